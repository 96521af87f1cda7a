#pragma once
// The outside services the game talks to, reached through one per-world set.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/services/SaveStore.h"

namespace engine {

class World;

enum class Platform { Desktop, Browser, IOS };

enum class TrackingAnswer { NotDetermined, Restricted, Denied, Authorized };

class TrackingListener {
  public:
    virtual ~TrackingListener() = default;
    virtual void OnTrackingAnswer(TrackingAnswer answer) = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // The answer reaches the listener on a later frame; a listener that is gone by then is skipped.
    virtual void RequestTrackingAuthorization(std::weak_ptr<TrackingListener> listener) = 0;
    virtual void Progression(ProgressionStatus status, const std::string& level) = 0;
};

class Social {
  public:
    virtual ~Social() = default;
    virtual bool IsInitialized() const = 0;
    // Completes on a later frame; onHide(bool shown) is called when the service covers the game.
    virtual void Initialize(std::function<void()> onComplete, std::function<void(bool)> onHide) = 0;
    virtual void ActivateApp() = 0;
};

enum class HapticPreset { Success, Selection, Warning, SoftImpact };

class Haptics {
  public:
    virtual ~Haptics() = default;
    // Does nothing on the device while haptics are switched off.
    virtual void Play(HapticPreset preset) = 0;
    // On by default; the player's setting switches it.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

// The per-world services; game code reaches them through Of(world).
class Services : public System {
  public:
    static Services* Of(World& world);

    virtual SaveStore& Save() = 0;
    virtual Analytics& GetAnalytics() = 0;
    virtual Social& GetSocial() = 0;
    virtual Haptics& GetHaptics() = 0;
    virtual Platform RunningPlatform() const = 0;
};

}  // namespace engine
