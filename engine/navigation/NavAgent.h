#pragma once
// A navigation agent: walks its scene object toward a destination on the walkable area, keeping
// apart from other agents. The world's NavigationWorld moves it in every physics step.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavigationWorld;

class NavAgent final : public Component {
  public:
    // Settings, authored or changed by code at any time.
    float speed = 3.5f;           // metres per second
    float angularSpeed = 120.0f;  // degrees per second the object turns at most
    float acceleration = 8.0f;    // metres per second squared
    float radius = 0.4f;
    float stoppingDistance = 0.1f;

    void SetDestination(Vec3 point) {
        _destination = point;
        _hasDestination = true;
    }
    Vec3 Destination() const { return _destination; }
    bool HasDestination() const { return _hasDestination; }
    // Forgets the destination; the agent stays where it is.
    void ResetPath() { _hasDestination = false; }

    // A stopped agent halts within one step and keeps its destination for when it resumes.
    void SetStopped(bool stopped) { _stopped = stopped; }
    bool IsStopped() const { return _stopped; }

    Vec3 Velocity() const { return _velocity; }

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    friend class NavigationWorld;
    friend void RegisterNavigationTypes();

    Vec3 _destination{0.0f};
    bool _hasDestination = false;
    bool _stopped = false;
    Vec3 _velocity{0.0f};
    NavigationWorld* _navigation = nullptr;
    int _slot = -1;
    bool _warnedNoNavigation = false;
};

}  // namespace engine
