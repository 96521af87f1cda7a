#pragma once
// A bullet as every shooter and every zombie it hits sees it.

#include <cstdint>

namespace engine {
class PhysicsBody;
}

namespace game {

class IBullet {
  public:
    virtual ~IBullet() = default;
    // The health one hit takes from a zombie.
    virtual std::int32_t Damage() const = 0;
    virtual void SetDamage(std::int32_t damage) = 0;
    // Shooters set its velocity after activating the bullet.
    virtual engine::PhysicsBody* BulletRigidbody() = 0;
};

}  // namespace game
