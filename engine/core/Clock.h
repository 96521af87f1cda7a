#pragma once
// Game time: frame deltas, the fixed physics step, time scale and counters.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Clock {
  public:
    static constexpr float kPhysicsStep = 0.02f;
    static constexpr double kMaxFrame = 0.1;

    // Inside a physics step this is the step; elsewhere the frame's scaled delta.
    float DeltaTime() const { return _inPhysicsStep ? kPhysicsStep : _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    // The frame's length as the driver gave it, after the clamp, at full precision: what a
    // replay gives again to play the same frame.
    double FrameSeconds() const { return _frameSeconds; }
    float PhysicsStep() const { return kPhysicsStep; }
    // 0 while any hold is on, the set scale otherwise.
    float TimeScale() const { return _holds.empty() ? _timeScale : 0.0f; }
    // At least 0; what the time scale returns to once every hold is off.
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    // A reason to stand time still (a pause screen, an overlay covering the game). Holds by
    // different reasons add up, so releasing one leaves the others on; holding a reason that
    // is on already, or releasing one that is off, changes nothing.
    void SetHold(std::string_view reason, bool on);
    bool IsHeld(std::string_view reason) const;
    bool AnyHold() const { return !_holds.empty(); }
    long long FrameCount() const { return _frameCount; }
    // Physics steps run since the world began.
    long long PhysicsStepCount() const { return _physicsSteps; }
    // Waits on scaled seconds that have run out, since the world began.
    long long ScaledWaitsDone() const { return _scaledWaitsDone; }
    double Time() const { return _time; }
    double UnscaledTime() const { return _unscaledTime; }
    bool InPhysicsStep() const { return _inPhysicsStep; }

  private:
    friend class World;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _timeScale = 1.0f;
    std::vector<std::string> _holds;
    long long _frameCount = 0;
    long long _physicsSteps = 0;
    long long _scaledWaitsDone = 0;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _frameSeconds = 0.0;
    double _physicsAccumulator = 0.0;
    bool _inPhysicsStep = false;
};

}  // namespace engine
