#pragma once
// Turns the floating joystick into the player's motion on every physics step: velocity, a bounded
// turn toward the direction of travel, and the animator's speed and strafe values.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/ashgrove/player/PlayerState.h"

namespace engine {
class Animator;
class FloatingJoystick;
class PhysicsBody;
}  // namespace engine

namespace game {

class CharacterItem;
class PlayerAutoFire;

class PlayerMove : public engine::Component {
  public:
    static constexpr const char* kJoystickName = "Floating Joystick";
    // Strafe values are fed while the nearest target is at most this far.
    static constexpr float kAimDistance = 50.0f;
    static constexpr float kStrafeScale = 5.0f;

    std::shared_ptr<CharacterItem> characterItem;
    // Looked up by name at the first unpaused physics step when not authored.
    engine::Ref<engine::FloatingJoystick> Joystick;
    // Written by the auto-fire.
    PlayerState playerState = PlayerState::Idle;
    engine::Ref<engine::PhysicsBody> playerRigidbody;
    engine::Ref<engine::Animator> characterAnimator;
    engine::Ref<PlayerAutoFire> autoFire;

    PlayerAutoFire* AutoFire();
    engine::Animator* CharacterAnimator();
    engine::PhysicsBody* PlayerRigidbody();
    bool IsGamePause() const { return _isGamePause; }

    void JoystickClose();
    void JoystickOpen();
    void SpeedInvoke();
    void SpeedBooster();

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

  private:
    void PausedStep();
    void MoveStep();
    engine::FloatingJoystick* FindJoystick();

    engine::Vec3 _characterMoveVector{0.0f};
    bool _isGamePause = false;
    bool _joystickMissingTold = false;
};

}  // namespace game
