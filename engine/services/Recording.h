#pragma once
// Analytics, social and haptics layers that record every call (tests read them) and, given an
// event log or a rumble, also write or play it. Answers come through a queue run on a later frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/services/CallbackQueue.h"
#include "engine/services/Rumble.h"
#include "engine/services/Services.h"

namespace engine {

class EventLog;

std::string_view ProgressionStatusName(ProgressionStatus status);
std::string_view TrackingAnswerName(TrackingAnswer answer);
std::string_view HapticPresetName(HapticPreset preset);

struct ProgressionEvent {
    ProgressionStatus status;
    std::string level;
    bool operator==(const ProgressionEvent&) const = default;
};

class RecordingAnalytics : public Analytics {
  public:
    explicit RecordingAnalytics(CallbackQueue& later, EventLog* log = nullptr);

    void Initialize() override;
    bool IsInitialized() const override { return _initializeCalls > 0; }
    void RequestTrackingAuthorization(std::weak_ptr<TrackingListener> listener) override;
    void Progression(ProgressionStatus status, const std::string& level) override;

    void SetTrackingAnswer(TrackingAnswer answer) { _answer = answer; }
    int InitializeCalls() const { return _initializeCalls; }
    int AuthorizationRequests() const { return _authorizationRequests; }
    // Answers that reached a listener still alive.
    int AnswersDelivered() const { return _answersDelivered; }
    const std::vector<ProgressionEvent>& Events() const { return _events; }

  private:
    CallbackQueue& _later;
    EventLog* _log;
    TrackingAnswer _answer = TrackingAnswer::Authorized;
    int _initializeCalls = 0;
    int _authorizationRequests = 0;
    int _answersDelivered = 0;
    std::vector<ProgressionEvent> _events;
};

class RecordingSocial : public Social {
  public:
    explicit RecordingSocial(CallbackQueue& later, EventLog* log = nullptr);

    bool IsInitialized() const override { return _initialized; }
    void Initialize(std::function<void()> onComplete, std::function<void(bool)> onHide) override;
    void ActivateApp() override;

    // Initialisation then completes without the layer becoming initialised.
    void SetInitializeFails(bool fails) { _fails = fails; }
    // The service covers (false) or uncovers (true) the game: the latest hide callback hears it.
    void SetGameShown(bool shown);
    int InitializeCalls() const { return _initializeCalls; }
    int Activations() const { return _activations; }

  private:
    CallbackQueue& _later;
    EventLog* _log;
    bool _fails = false;
    bool _initialized = false;
    int _initializeCalls = 0;
    int _activations = 0;
    std::function<void(bool)> _onHide;
};

class RecordingHaptics : public Haptics {
  public:
    explicit RecordingHaptics(std::unique_ptr<Rumble> rumble = nullptr);
    ~RecordingHaptics() override;

    void Play(HapticPreset preset) override;
    void SetEnabled(bool enabled) override { _enabled = enabled; }
    bool Enabled() const override { return _enabled; }
    // What reached the device, and what was asked for while haptics were off.
    const std::vector<HapticPreset>& Played() const { return _played; }
    const std::vector<HapticPreset>& Suppressed() const { return _suppressed; }

  private:
    std::unique_ptr<Rumble> _rumble;
    bool _enabled = true;
    std::vector<HapticPreset> _played;
    std::vector<HapticPreset> _suppressed;
};

}  // namespace engine
