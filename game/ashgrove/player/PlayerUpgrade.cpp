/*
 * Applies permanent upgrades and timed boosts as their channels are raised. An upgrade adds its
 * step and saves it at once; a boost runs as a routine that adds a larger step, waits, and takes
 * it off again. The field _boost ties them together: it turns away a second boost, tells a speed
 * upgrade that the live speed is a boosted one, and tells OnDeactivate what to undo.
 */
#include "game/ashgrove/player/PlayerUpgrade.h"

#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/booster/BoosterPanel.h"
#include "game/ashgrove/booster/BulletPowerBooster.h"
#include "game/ashgrove/booster/FireRateBooster.h"
#include "game/ashgrove/bullet/BulletStats.h"
#include "game/ashgrove/data/CharacterItem.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/tollwick/manager/UIManager.h"

namespace game {

void PlayerUpgrade::OnActivate() {
    OnCharacterSpeedUpgrade.Subscribe<&PlayerUpgrade::CharacterSpeedUpgrade>(this);
    UIManager::OnFireRate.Subscribe<&PlayerUpgrade::FireRateUpgrade>(this);
    UIManager::OnBulletPower.Subscribe<&PlayerUpgrade::BulletPowerUpgrade>(this);
    OnCharacterSpeedBoosterUpgrade.Subscribe<&PlayerUpgrade::SpeedBoosterStartCoroutine>(this);
    game::FireRateBooster::OnFireRateBooster
        .Subscribe<&PlayerUpgrade::FireRateBoosterStartCoroutine>(this);
    game::BulletPowerBooster::OnBulletPowerBooster
        .Subscribe<&PlayerUpgrade::BulletPowerBoosterStartCoroutine>(this);
}

void PlayerUpgrade::OnDeactivate() {
    OnCharacterSpeedUpgrade.Unsubscribe<&PlayerUpgrade::CharacterSpeedUpgrade>(this);
    UIManager::OnFireRate.Unsubscribe<&PlayerUpgrade::FireRateUpgrade>(this);
    UIManager::OnBulletPower.Unsubscribe<&PlayerUpgrade::BulletPowerUpgrade>(this);
    OnCharacterSpeedBoosterUpgrade.Unsubscribe<&PlayerUpgrade::SpeedBoosterStartCoroutine>(this);
    game::FireRateBooster::OnFireRateBooster
        .Unsubscribe<&PlayerUpgrade::FireRateBoosterStartCoroutine>(this);
    game::BulletPowerBooster::OnBulletPowerBooster
        .Unsubscribe<&PlayerUpgrade::BulletPowerBoosterStartCoroutine>(this);
    // A running boost stops with the component. The bullet stats outlive the level, so its step is
    // taken back here; the speed comes back from the save when the player next activates.
    auto* stats = GetWorld().GetSystem<BulletStats>();
    // The boost is undone here because the rest of its routine, which would do it after the wait,
    // no longer runs.
    if (stats && _boost == Boost::FireRate) stats->SetLifetimeBoost(0.0f);
    if (stats && _boost == Boost::BulletPower) stats->SetDamageBoost(0);
    _boost = Boost::None;
    _boostedItem = nullptr;
    _isCollectBooster = false;
}

void PlayerUpgrade::PlayUpgradeParticle() {
    if (upgradeParticle) upgradeParticle->Play();
}

void PlayerUpgrade::CharacterSpeedUpgrade(CharacterItem* characterItem) {
    if (!characterItem) return;
    PlayUpgradeParticle();
    float saved;
    // With a base speed of 6 the boost gives 11. An upgrade now makes the base 6.3 and the live
    // speed 11.3, and saves 6.3. The other branch would save 11.3 and make the boost permanent.
    if (_boost == Boost::Speed && characterItem == _boostedItem) {
        // The boost stays on top of the upgraded speed, and only the upgraded speed is kept.
        _speedBeforeBoost += kSpeedStep;
        characterItem->moveSpeed = _speedBeforeBoost + kSpeedBoost;
        saved = _speedBeforeBoost;
    } else {
        characterItem->moveSpeed += kSpeedStep;
        saved = characterItem->moveSpeed;
    }
    if (auto* services = engine::Services::Of(GetWorld()))
        services->Save().SetFloat(SaveKeys::CharacterSpeed, saved);
}

void PlayerUpgrade::FireRateUpgrade() {
    PlayUpgradeParticle();
    OnSetBulletParticle.Raise(1);
    BulletStats& stats = BulletStats::Of(GetWorld());
    // Builds on the saved lifetime, while a boost is set separately through SetLifetimeBoost, so a
    // running boost needs no case of its own as it does for speed.
    stats.SaveLifetime(stats.SavedLifetime() + kLifetimeStep);
}

void PlayerUpgrade::BulletPowerUpgrade() {
    PlayUpgradeParticle();
    OnSetBulletParticle.Raise(1);
    BulletStats& stats = BulletStats::Of(GetWorld());
    stats.SaveDamage(stats.SavedDamage() + kDamageStep);
}

void PlayerUpgrade::SpeedBoosterStartCoroutine(CharacterItem* characterItem) {
    // A booster that arrives during a boost is dropped, not queued. The null test belongs here
    // because the routine uses the pointer without checking it.
    if (_boost != Boost::None || !characterItem) return;
    StartRoutine(SpeedBoosterUpgrade(characterItem));
}

void PlayerUpgrade::FireRateBoosterStartCoroutine() {
    if (_boost != Boost::None) return;
    StartRoutine(FireRateBoosterUpgrade());
}

void PlayerUpgrade::BulletPowerBoosterStartCoroutine() {
    if (_boost != Boost::None) return;
    StartRoutine(BulletPowerBoosterUpgrade());
}

// Holds a borrowed pointer across the whole wait, so the character data has to live at least as
// long as the boost.
engine::Routine PlayerUpgrade::SpeedBoosterUpgrade(CharacterItem* characterItem) {
    BoosterBegin(Boost::Speed);
    _boostedItem = characterItem;
    // Has to be read before the boost is added, since this is the value restored at the end.
    _speedBeforeBoost = characterItem->moveSpeed;
    characterItem->moveSpeed = _speedBeforeBoost + kSpeedBoost;
    BoosterTimer();
    co_await engine::WaitSeconds{kBoostSeconds};
    // Restores the kept base instead of subtracting the boost, so upgrades chosen meanwhile are
    // included, and any other change made to moveSpeed during the boost is overwritten.
    characterItem->moveSpeed = _speedBeforeBoost;
    _boostedItem = nullptr;
    BoosterEnd();
}

engine::Routine PlayerUpgrade::FireRateBoosterUpgrade() {
    BoosterBegin(Boost::FireRate);
    BulletStats::Of(GetWorld()).SetLifetimeBoost(kLifetimeBoost);
    BoosterTimer();
    co_await engine::WaitSeconds{kBoostSeconds};
    // The stats are fetched again after the wait, so no reference is held across it.
    BulletStats::Of(GetWorld()).SetLifetimeBoost(0.0f);
    BoosterEnd();
}

engine::Routine PlayerUpgrade::BulletPowerBoosterUpgrade() {
    BoosterBegin(Boost::BulletPower);
    BulletStats::Of(GetWorld()).SetDamageBoost(kDamageBoost);
    BoosterTimer();
    co_await engine::WaitSeconds{kBoostSeconds};
    BulletStats::Of(GetWorld()).SetDamageBoost(0);
    BoosterEnd();
}

void PlayerUpgrade::BoosterBegin(Boost boost) {
    PlayUpgradeParticle();
    // The speed boost does not touch the bullets, so it leaves their particle channel alone.
    if (boost != Boost::Speed) OnSetBulletParticle.Raise(1);
    _boost = boost;
    _isCollectBooster = true;
}

// Measures no time itself: it announces the boost to the panel and plays a haptic tick, while the
// routines do the waiting.
void PlayerUpgrade::BoosterTimer() {
    if (BoosterPanel::OnPanelBoosterActive.HasSubscribers())
        BoosterPanel::OnPanelBoosterActive.Raise();
    if (auto* services = engine::Services::Of(GetWorld()))
        services->GetHaptics().Play(engine::HapticPreset::Selection);
}

void PlayerUpgrade::BoosterEnd() {
    if (BoosterPanel::OnPanelBoosterPassive.HasSubscribers())
        BoosterPanel::OnPanelBoosterPassive.Raise();
    // Clearing _boost is what lets the next booster through the start methods.
    _boost = Boost::None;
    _isCollectBooster = false;
}

}  // namespace game
