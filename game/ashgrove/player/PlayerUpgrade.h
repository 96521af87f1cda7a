#pragma once
// The player's permanent upgrades, a step added and saved at each choice of the upgrade panel, and
// its timed boosts, a larger step for 30 s of game time, one boost at a time.

#include <cstdint>

#include "engine/core/Channel.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class CharacterItem;

class PlayerUpgrade : public engine::Component {
  public:
    static constexpr float kSpeedStep = 0.3f;
    static constexpr float kLifetimeStep = 0.2f;
    static constexpr std::int32_t kDamageStep = 15;
    static constexpr float kSpeedBoost = 5.0f;
    static constexpr float kLifetimeBoost = 1.0f;
    static constexpr std::int32_t kDamageBoost = 50;
    static constexpr float kBoostSeconds = 30.0f;

    // Played at every upgrade and at the start of every boost.
    engine::Ref<engine::ParticleEffect> upgradeParticle;

    static inline engine::Channel<CharacterItem*> OnCharacterSpeedUpgrade;
    static inline engine::Channel<CharacterItem*> OnCharacterSpeedBoosterUpgrade;
    static inline engine::Channel<std::int32_t> OnSetBulletParticle;

    // A boost runs, so no booster can be picked up.
    bool IsCollectBooster() const { return _isCollectBooster; }

    void CharacterSpeedUpgrade(CharacterItem* characterItem);
    void FireRateUpgrade();
    void BulletPowerUpgrade();
    // Each starts its boost unless one already runs.
    void SpeedBoosterStartCoroutine(CharacterItem* characterItem);
    void FireRateBoosterStartCoroutine();
    void BulletPowerBoosterStartCoroutine();

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    enum class Boost { None, Speed, FireRate, BulletPower };

    engine::Routine SpeedBoosterUpgrade(CharacterItem* characterItem);
    engine::Routine FireRateBoosterUpgrade();
    engine::Routine BulletPowerBoosterUpgrade();
    void BoosterBegin(Boost boost);
    void BoosterTimer();
    void BoosterEnd();
    void PlayUpgradeParticle();

    bool _isCollectBooster = false;
    Boost _boost = Boost::None;
    // The speed boost's character and its un-boosted speed, which an upgrade during the boost
    // raises and which comes back when the boost ends.
    CharacterItem* _boostedItem = nullptr;
    float _speedBeforeBoost = 0.0f;
};

}  // namespace game
