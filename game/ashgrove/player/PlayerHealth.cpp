/*
 * Keeps the player's health and turns its exhaustion into a lost level. While health is left,
 * SetHealth stores the new value and plays the effects of a blow; a call after that hides the bar
 * and starts PlayerDead, which reports the loss a frame later. Apart from this, OnFrame keeps the
 * bar turned to the camera and the sound listener at the player.
 */
#include "game/ashgrove/player/PlayerHealth.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Camera.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/feedback/Feedback.h"
#include "game/ashgrove/look/HealthBarColor.h"
#include "game/ashgrove/npc/LevelEnd.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

engine::Animator* PlayerHealth::CharacterAnimator() const {
    if (characterAnimator) return characterAnimator.Get();
    return GetComponentInChildren<engine::Animator>();
}

engine::Camera* PlayerHealth::MainCamera() const {
    if (_mainCamera) return _mainCamera.Get();
    return engine::Camera::Main(GetWorld());
}

void PlayerHealth::SetHealth(std::int32_t value) {
    engine::Image* bar = zombieHealthBar.Get();
    // Tests the old value, so the blow that empties the health still gets its effects and bar
    // movement.
    if (_health >= 1) {
        _health = value;
        if (bloodParticle) bloodParticle->Play();
        if (Feedback* feedback = Feedback::Instance()) feedback->PlayerHit();
        PlaySound(GetWorld(), SoundKind::PlayerBitten, GetTransform().Position());
        if (bar) {
            // A health of 58 fills 0.58 of the bar, while -5 is clamped to 0.
            float fill = std::clamp(static_cast<float>(_health) / kMaxHealth, 0.0f, 1.0f);
            TweenHealthBar(*bar, fill, kBarSeconds);
        }
        return;
    }
    if (bar && bar->Object().Parent()) bar->Object().Parent()->SetActive(false);
    // The handle stays set once the death has begun, so further blows from other zombies do not
    // start it again.
    if (!_deadCoroutine) _deadCoroutine = StartRoutine(PlayerDead());
}

void PlayerHealth::OnFrame() {
    engine::Camera* camera = MainCamera();
    engine::SceneObject* holder = zombieHealthBar ? zombieHealthBar->Object().Parent() : nullptr;
    if (camera && holder) holder->GetTransform().LookAt(camera->GetTransform().Position());
    // The player hears the level: left and right as the camera shows them.
    SetListener(GetWorld(), GetTransform().Position(),
                camera ? camera->GetTransform().Right() : engine::math::kRight);
}

engine::Routine PlayerHealth::PlayerDead() {
    co_await engine::NextFrame{};
    // The animation and the haptic signal play even if the level was settled during the wait; only
    // GameLose depends on that.
    if (auto* animator = CharacterAnimator()) animator->SetTrigger("Dead");
    if (auto* services = engine::Services::Of(GetWorld()))
        services->GetHaptics().Play(engine::HapticPreset::Warning);
    // A win during the wait stands.
    if (auto* ui = UIManager::Instance(); ui && !LevelEnded()) ui->GameLose();
}

}  // namespace game
