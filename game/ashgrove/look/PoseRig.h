#pragma once
// Turns the child parts named after the animator's joints (Body, Head, ArmL, ArmR, LegL, LegR)
// by the animator's pose every frame, on top of the rest rotations they were authored with. Only
// what the main camera can see is posed: thousands of agents off screen (or a world without a
// camera) cost one test each, and a rig keeps its last pose until it comes into view.

#include <array>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class PoseRig : public engine::Component {
  public:
    void OnCreate() override;
    void OnLateFrame() override;

  private:
    bool InView();

    // Rigs further than this angle's cosine from the camera's forward are out of any phone
    // screen's view, with room to spare for the parts that reach past the rig's origin.
    static constexpr float kViewCos = 0.5f;
    static constexpr std::size_t kJoints = static_cast<std::size_t>(engine::Joint::Count);

    engine::Animator* _animator = nullptr;
    // Parts live below this object, so plain pointers die with it.
    std::array<engine::Transform*, kJoints> _parts{};
    std::array<engine::Quat, kJoints> _rest{};
    float _bodyRestY = 0.0f;
};

}  // namespace game
