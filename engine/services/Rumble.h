#pragma once
// A device that can shake: the rumble of a gamepad, where the build has SDL and one is plugged in.

#include <memory>

namespace engine {

class Rumble {
  public:
    virtual ~Rumble() = default;
    // Strengths from 0 to 1 for the low- and high-frequency motors.
    virtual void Pulse(float low, float high, int milliseconds) = 0;
};

// The first gamepad SDL finds (also one plugged in later); empty in a build without SDL.
std::unique_ptr<Rumble> OpenGamepadRumble();

}  // namespace engine
