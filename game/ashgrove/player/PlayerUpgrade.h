#pragma once
// The player's permanent upgrades and timed boosts.

#include <cstdint>

#include "engine/core/Channel.h"
#include "engine/core/Component.h"

namespace game {

class Bullet;
class CharacterItem;
class IBullet;

class PlayerUpgrade : public engine::Component {
  public:
    static inline engine::Channel<CharacterItem*> OnCharacterSpeedUpgrade;
    static inline engine::Channel<Bullet*> OnFireRateUpgrade;
    static inline engine::Channel<IBullet*> OnBulletPowerUpgrade;
    static inline engine::Channel<CharacterItem*> OnCharacterSpeedBoosterUpgrade;
    static inline engine::Channel<Bullet*> OnFireRateBoosterUpgrade;
    static inline engine::Channel<IBullet*> OnBulletPowerBoosterUpgrade;
    static inline engine::Channel<std::int32_t> OnSetBulletParticle;
};

}  // namespace game
