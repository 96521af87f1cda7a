#pragma once
// A pooled bullet: shows the current look, takes its lifetime and damage for the trip when it is
// activated, and removes itself after that lifetime.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ashgrove/bullet/IBullet.h"

namespace engine {
class ParticleEffect;
class PhysicsBody;
}  // namespace engine

namespace game {

class Bullet : public engine::Component, public IBullet {
  public:
    // The five looks, picked by the auto-fire's bullet look index.
    std::vector<engine::Ref<engine::ParticleEffect>> bulletParticles;
    // Seconds of the current trip; every activation takes it from the bullet stats.
    float timer = 1.0f;

    std::int32_t Damage() const override { return _damage; }
    void SetDamage(std::int32_t damage) override { _damage = damage; }
    engine::PhysicsBody* BulletRigidbody() override;
    // The look shown on the current trip.
    engine::ParticleEffect* BulletParticle() const { return bulletParticle.Get(); }

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    engine::Routine BulletActive();

    std::int32_t _damage = 0;
    engine::Ref<engine::ParticleEffect> bulletParticle;
    engine::Ref<engine::PhysicsBody> _bulletRigidbody;
    engine::RoutineHandle _bulletCoroutine;
};

}  // namespace game
