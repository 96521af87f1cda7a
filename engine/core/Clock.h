#pragma once
// Game time: frame deltas, the fixed physics step, time scale and counters.

namespace engine {

class Clock {
  public:
    static constexpr float kPhysicsStep = 0.02f;
    static constexpr double kMaxFrame = 0.1;

    // Inside a physics step this is the step; elsewhere the frame's scaled delta.
    float DeltaTime() const { return _inPhysicsStep ? kPhysicsStep : _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float PhysicsStep() const { return kPhysicsStep; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    long long FrameCount() const { return _frameCount; }
    double Time() const { return _time; }
    double UnscaledTime() const { return _unscaledTime; }
    bool InPhysicsStep() const { return _inPhysicsStep; }

  private:
    friend class World;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _timeScale = 1.0f;
    long long _frameCount = 0;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _physicsAccumulator = 0.0;
    bool _inPhysicsStep = false;
};

}  // namespace engine
