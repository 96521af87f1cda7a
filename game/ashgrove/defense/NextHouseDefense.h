#pragma once
// One building level of a house: the shooters, gun points and bullet spawn points its turret
// takes over while the level is shown.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class NextHouseDefense : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Animator>> ShooterStickmanAnimator;
    std::vector<engine::Ref<engine::Transform>> GunPoints;
    std::vector<engine::Ref<engine::Transform>> BulletSpawnPoints;
};

}  // namespace game
