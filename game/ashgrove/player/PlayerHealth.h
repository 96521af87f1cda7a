#pragma once
// The player's health: a bar facing the camera, a blood effect on every blow, and the loss of the
// level on the first blow after the health is used up.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Camera;
class Image;
class ParticleEffect;
}  // namespace engine

namespace game {

class PlayerHealth : public engine::Component {
  public:
    static constexpr std::int32_t kMaxHealth = 100;
    static constexpr float kBarSeconds = 0.2f;

    engine::Ref<engine::Animator> characterAnimator;
    // Its fill is the health fraction; its parent object is the bar holder.
    engine::Ref<engine::Image> zombieHealthBar;
    engine::Ref<engine::ParticleEffect> bloodParticle;

    std::int32_t Health() const { return _health; }
    // A blow: a zombie sets the health less its damage. Once the health is used up, the next
    // blow starts the death, once.
    void SetHealth(std::int32_t value);

    // The authored animator, or the first one on this object or below it.
    engine::Animator* CharacterAnimator() const;
    // The authored camera, or the world's main camera.
    engine::Camera* MainCamera() const;
    bool IsDying() const { return static_cast<bool>(_deadCoroutine); }

    void OnFrame() override;

  private:
    friend void RegisterPlayerTypes();

    engine::Routine PlayerDead();

    std::int32_t _health = kMaxHealth;
    engine::RoutineHandle _deadCoroutine;
    engine::Ref<engine::Camera> _mainCamera;
};

}  // namespace game
