#pragma once
// The bullet lifetime and damage that every bullet, the player's and the turrets', takes when it
// is activated: the saved value plus the boost that runs at that moment.

#include <cstdint>

#include "engine/core/System.h"

namespace engine {
class World;
}

namespace game {

class BulletStats final : public engine::System {
  public:
    // The world's values, added on first use.
    static BulletStats& Of(engine::World& world);

    explicit BulletStats(engine::World& world) : _world(world) {}

    // What a bullet activated now carries.
    float Lifetime() const { return SavedLifetime() + _lifetimeBoost; }
    std::int32_t Damage() const { return SavedDamage() + _damageBoost; }

    // The permanent values, without any boost.
    float SavedLifetime() const;
    std::int32_t SavedDamage() const;
    void SaveLifetime(float seconds);
    void SaveDamage(std::int32_t damage);

    // Added on top of the saved values while a boost runs; never saved.
    void SetLifetimeBoost(float seconds) { _lifetimeBoost = seconds; }
    void SetDamageBoost(std::int32_t damage) { _damageBoost = damage; }

  private:
    engine::World& _world;
    float _lifetimeBoost = 0.0f;
    std::int32_t _damageBoost = 0;
};

}  // namespace game
