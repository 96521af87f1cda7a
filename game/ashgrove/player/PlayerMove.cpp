/*
 * Each physics step either stops the player or reads the stick, sets the body's velocity from it
 * and turns the player toward that direction, unless a fight or a resting stick keeps the facing.
 * A pause flag picks between the two: the upgrade panel sets and clears it, and a lost game sets
 * it. Components are looked up on first use and kept, and a missing one drops out of the step. The
 * speed is read from the character data, which activation fills from the save. Speed events are
 * passed on to the upgrade channels with that same data.
 */
#include "game/ashgrove/player/PlayerMove.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/services/Services.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/ashgrove/booster/SpeedBooster.h"
#include "game/ashgrove/data/CharacterItem.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerUpgrade.h"
#include "game/tollwick/base/KeptLookup.h"
#include "game/tollwick/manager/UIManager.h"

namespace game {

namespace {
// Below this squared length the stick counts as released.
constexpr float kStillSquared = 9.9999994e-11f;
}  // namespace

// Fills the reference on first use unless it was already set. While nothing is found it stays
// empty, so the next call searches again and callers have to test for null.
PlayerAutoFire* PlayerMove::AutoFire() {
    if (!autoFire) autoFire = GetComponent<PlayerAutoFire>();
    return autoFire.Get();
}

engine::Animator* PlayerMove::CharacterAnimator() {
    if (!characterAnimator) characterAnimator = GetComponentInChildren<engine::Animator>();
    return characterAnimator.Get();
}

engine::PhysicsBody* PlayerMove::PlayerRigidbody() {
    if (!playerRigidbody) playerRigidbody = GetComponent<engine::PhysicsBody>();
    return playerRigidbody.Get();
}

void PlayerMove::OnActivate() {
    if (characterItem) {
        auto* services = engine::Services::Of(GetWorld());
        // Loaded at every activation over whatever speed the character data holds, so an authored
        // value or a boost still added to it gives way to the saved speed.
        characterItem->moveSpeed = services
                                       ? services->Save().GetFloat(SaveKeys::CharacterSpeed,
                                                                   SaveKeys::CharacterSpeedDefault)
                                       : SaveKeys::CharacterSpeedDefault;
    } else {
        engine::Log::Error("PlayerMove on '" + Object().PathInScene() +
                           "': field 'characterItem' is empty");
    }
    UIManager::OnUpgradePanelOpen.Subscribe<&PlayerMove::JoystickClose>(this);
    UIManager::OnUpgradePanelClose.Subscribe<&PlayerMove::JoystickOpen>(this);
    UIManager::OnPlayerSpeed.Subscribe<&PlayerMove::SpeedInvoke>(this);
    game::SpeedBooster::OnCharacterSpeedBooster.Subscribe<&PlayerMove::SpeedBooster>(this);
    UIManager::OnGameLose.Subscribe<&PlayerMove::JoystickClose>(this);
}

// The channels are static and outlive this component, so each subscription made in OnActivate
// needs its match here.
void PlayerMove::OnDeactivate() {
    UIManager::OnUpgradePanelOpen.Unsubscribe<&PlayerMove::JoystickClose>(this);
    UIManager::OnUpgradePanelClose.Unsubscribe<&PlayerMove::JoystickOpen>(this);
    UIManager::OnPlayerSpeed.Unsubscribe<&PlayerMove::SpeedInvoke>(this);
    game::SpeedBooster::OnCharacterSpeedBooster.Unsubscribe<&PlayerMove::SpeedBooster>(this);
    UIManager::OnGameLose.Unsubscribe<&PlayerMove::JoystickClose>(this);
}

// Sets the flag and leaves the stick's object as it is. The velocity stays until the next physics
// step, where PausedStep clears it.
void PlayerMove::JoystickClose() {
    _isGamePause = true;
}

void PlayerMove::JoystickOpen() {
    if (Joystick) Joystick->Object().SetActive(true);
    _isGamePause = false;
}

void PlayerMove::SpeedInvoke() {
    // The raised pointer is lent, not owned, and is null when characterItem is empty; the handlers
    // in PlayerUpgrade return on null.
    if (PlayerUpgrade::OnCharacterSpeedUpgrade.HasSubscribers())
        PlayerUpgrade::OnCharacterSpeedUpgrade.Raise(characterItem.get());
}

void PlayerMove::SpeedBooster() {
    if (PlayerUpgrade::OnCharacterSpeedBoosterUpgrade.HasSubscribers())
        PlayerUpgrade::OnCharacterSpeedBoosterUpgrade.Raise(characterItem.get());
}

void PlayerMove::OnFrame() {
    if (auto* animator = CharacterAnimator())
        animator->SetBool("Fire", playerState == PlayerState::Fire);
}

void PlayerMove::OnPhysicsStep() {
    if (_isGamePause) {
        PausedStep();
    } else {
        MoveStep();
    }
}

void PlayerMove::PausedStep() {
    _characterMoveVector = engine::Vec3(0.0f);
    if (auto* body = PlayerRigidbody()) body->velocity = engine::Vec3(0.0f);
    if (auto* animator = CharacterAnimator()) {
        // MoveStep does not run during a pause, so all three values are zeroed here or the
        // animation would keep the last ones.
        animator->SetFloat("Speed", 0.0f);
        animator->SetFloat("MoveZ", 0.0f);
        animator->SetFloat("MoveX", 0.0f);
    }
    // Released on every paused step, so a finger held on the stick does nothing until it lifts
    // and touches again.
    if (Joystick) Joystick->Release();
}

engine::FloatingJoystick* PlayerMove::FindJoystick() {
    if (Joystick) return Joystick.Get();
    if (engine::SceneObject* found = FindKept(GetWorld(), kJoystickName))
        Joystick = found->GetComponent<engine::FloatingJoystick>();
    // The search repeats on each unpaused step until it succeeds; this flag keeps the error to a
    // single log line.
    if (!Joystick && !_joystickMissingTold) {
        _joystickMissingTold = true;
        engine::Log::Error("PlayerMove on '" + Object().PathInScene() +
                           "': field 'Joystick' is empty and no object named \"" + kJoystickName +
                           "\" carries a FloatingJoystick; the player stands still");
    }
    return Joystick.Get();
}

void PlayerMove::MoveStep() {
    engine::FloatingJoystick* stick = FindJoystick();
    float v = stick ? stick->Vertical() : 0.0f;
    float h = stick ? stick->Horizontal() : 0.0f;
    _characterMoveVector = engine::math::kForward * v + engine::math::kRight * h;

    engine::PhysicsBody* body = PlayerRigidbody();
    float speed = characterItem ? characterItem->moveSpeed : 0.0f;
    // The stick is not normalized here, so a half push gives half speed: length 0.5 at moveSpeed 6
    // moves 3 units/s.
    if (body) body->velocity = _characterMoveVector * speed;
    engine::Animator* animator = CharacterAnimator();
    if (animator) animator->SetFloat("Speed", body ? glm::length(body->velocity) : 0.0f);

    // The limit matches a length of about 0.00001. A shorter vector gives LookRotation no usable
    // direction.
    bool still = glm::dot(_characterMoveVector, _characterMoveVector) < kStillSquared;
    if (still || playerState == PlayerState::Fire) {
        // Strafe values: the stick in the player's own frame, while a target is near enough.
        PlayerAutoFire* fire = AutoFire();
        if (!fire || fire->enemyPoint.empty() || fire->Distance() > kAimDistance) return;
        // The stick's x is negated before the rotation and MoveX is negated after it, which
        // together undo the player's yaw instead of adding it. With forward on +Z and right on +X,
        // a player facing right with the stick pushed right gets (0, 0, 1), so MoveZ is 5 and
        // MoveX is 0: running forward.
        auto aim = [&] {
            float v2 = stick ? stick->Vertical() : 0.0f;
            float h2 = stick ? stick->Horizontal() : 0.0f;
            return GetTransform().TransformDirection(engine::math::kForward * v2 +
                                                     engine::math::kRight * -h2);
        };
        if (animator) {
            animator->SetFloat("MoveZ", aim().z * kStrafeScale);
            animator->SetFloat("MoveX", aim().x * -kStrafeScale);
        }
        return;
    }
    engine::Quat target = engine::math::LookRotation(_characterMoveVector, engine::math::kUp);
    float rotateSpeed = characterItem ? characterItem->rotateSpeed : 0.0f;
    // Caps the turn of one step: 720 degrees/s with a 0.02 s step allows 14.4 degrees, so a
    // quarter turn takes seven steps.
    float maxDegrees = rotateSpeed * GetWorld().Time().PhysicsStep();
    GetTransform().SetRotation(
        engine::math::RotateTowards(GetTransform().Rotation(), target, maxDegrees));
}

}  // namespace game
