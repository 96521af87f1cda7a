/*
 * Checks what permanent upgrades and timed boosts do to speed, bullet lifetime and bullet damage,
 * by raising their channels directly instead of pressing buttons or touching pickups. An upgrade
 * adds a small step and saves it; a boost adds a larger one for thirty seconds and saves nothing.
 * Speed is read from the character item, while lifetime and damage show only on a bullet activated
 * after the change, hence the call to Shoot after each step. Stored values must be set before
 * Build where a case starts from an existing save.
 */
#include "UpgradesFixture.h"
#include "game/ashgrove/booster/BulletPowerBooster.h"
#include "game/ashgrove/booster/FireRateBooster.h"
#include "game/ashgrove/booster/SpeedBooster.h"
#include "game/tollwick/manager/UIManager.h"

namespace upgradetest {
namespace {

using game::UIManager;

struct SpeedCase {
    int upgrades;
    float speed;
};

class SpeedUpgrades : public UpgradesTest, public testing::WithParamInterface<SpeedCase> {};

// Floats are compared exactly, so the order of additions matters. From 5, each 0.3f step rounds up
// a little, and ten of them end at 8.000002 rather than 8.
TEST_P(SpeedUpgrades, EachAddsASinglePrecisionStepAndSavesIt) {
    Build();
    for (int i = 0; i < GetParam().upgrades; ++i) {
        UIManager::OnPlayerSpeed.Raise();
        // The fallback of -1 is no possible speed, so a value that was never saved fails the
        // comparison.
        EXPECT_EQ(services.Store().GetFloat("CHARACTER_SPEED", -1.0f), Speed()) << i;
    }
    EXPECT_EQ(Speed(), GetParam().speed);
    EXPECT_EQ(upgrade->upgradeParticle->PlayCount(), GetParam().upgrades);
}

INSTANTIATE_TEST_SUITE_P(FromAFreshSave, SpeedUpgrades,
                         testing::Values(SpeedCase{1, 5.3f}, SpeedCase{10, 8.000002f}));

TEST_F(UpgradesTest, ASpeedBoostAddsFiveForThirtySecondsAndPutsBackExactlyWhatItFound) {
    services.Store().SetFloat("CHARACTER_SPEED", 5.3f);
    Build();
    game::SpeedBooster::OnCharacterSpeedBooster.Raise();
    EXPECT_EQ(Speed(), 10.3f);
    EXPECT_TRUE(upgrade->IsCollectBooster());
    EXPECT_EQ(panel.active, 1);
    EXPECT_EQ(Selections(), 1);
    // A speed boost leaves the bullets' particle index alone, unlike the two bullet boosts.
    EXPECT_EQ(fire->BulletParticleIndex(), 0);
    // 1794 frames here and 12 more below set the end of the boost between 29.9 and 30.1 s.
    Seconds(29.9);
    EXPECT_EQ(Speed(), 10.3f);
    EXPECT_EQ(panel.passive, 0);
    Seconds(0.2);
    EXPECT_EQ(Speed(), 5.3f);
    EXPECT_FALSE(upgrade->IsCollectBooster());
    EXPECT_EQ(panel.passive, 1);
    // The store still holds the speed without the boost's 5, so a boost cannot leak into the save.
    EXPECT_EQ(services.Store().GetFloat("CHARACTER_SPEED", -1.0f), 5.3f);
}

TEST_F(UpgradesTest, ABulletPowerUpgradeReachesEveryLaterTripPooledBulletsIncluded) {
    Build();
    game::Bullet* early = Shoot();
    EXPECT_EQ(early->Damage(), 20);
    // Deactivating the bullet makes it available to the pool again, with the damage of its first
    // trip still behind it.
    early->Object().SetActive(false);

    UIManager::OnBulletPower.Raise();
    EXPECT_EQ(services.Store().GetInt("BULLET_POWER_KEY", -1), 35);
    EXPECT_EQ(fire->BulletParticleIndex(), 1);
    std::vector<game::Bullet*> shots;
    // Five shots with none put back exceed the pooled amount of 3, so the early bullet should come
    // round again. Recycled or not, each must carry 20 + 15 = 35.
    for (int i = 0; i < 5; ++i) shots.push_back(Shoot());
    EXPECT_NE(std::find(shots.begin(), shots.end(), early), shots.end());
    for (auto* shot : shots) EXPECT_EQ(shot->Damage(), 35);
}

// The buttons stand for saved upgrades, the pickups for timed boosts of the same two bullet
// values.
enum class Choice { FireRateButton, BulletPowerButton, FireRatePickup, BulletPowerPickup };

struct OnceCase {
    // Bullets already out when the choice is made; 3 empties the fixture's pool, 0 leaves it full.
    Choice choice;
    int inFlight;
};

class TakesEffectOnce : public UpgradesTest, public testing::WithParamInterface<OnceCase> {
  protected:
    void Choose() {
        switch (GetParam().choice) {
            case Choice::FireRateButton:
                return UIManager::OnFireRate.Raise();
            case Choice::BulletPowerButton:
                return UIManager::OnBulletPower.Raise();
            case Choice::FireRatePickup:
                return game::FireRateBooster::OnFireRateBooster.Raise();
            case Choice::BulletPowerPickup:
                return game::BulletPowerBooster::OnBulletPowerBooster.Raise();
        }
    }
};

TEST_P(TakesEffectOnce, WhateverTheBulletsInFlight) {
    Build();
    std::vector<game::Bullet*> inFlight;
    for (int i = 0; i < GetParam().inFlight; ++i) inFlight.push_back(Shoot());
    Choose();

    Choice choice = GetParam().choice;
    // These two flags sort the four choices: boost or upgrade, lifetime or damage. The expected
    // values below all follow from them.
    bool boost = choice == Choice::FireRatePickup || choice == Choice::BulletPowerPickup;
    bool lifetime = choice == Choice::FireRateButton || choice == Choice::FireRatePickup;
    EXPECT_EQ(fire->BulletParticleIndex(), 1);
    EXPECT_EQ(upgrade->upgradeParticle->PlayCount(), 1);
    EXPECT_EQ(panel.active, boost ? 1 : 0);
    EXPECT_EQ(upgrade->IsCollectBooster(), boost);
    // Bullets in flight keep the trip they were activated with.
    for (auto* shot : inFlight) {
        // No frame has run since these bullets were shot, so the timer still holds what activation
        // gave it.
        EXPECT_EQ(shot->timer, 1.0f);
        EXPECT_EQ(shot->Damage(), 20);
    }
    game::Bullet* next = Shoot();
    // A boost's step is the larger one: lifetime goes from 1 to 2 against 1.2 for the upgrade,
    // damage from 20 to 70 against 35.
    float stepLifetime = boost ? 1.0f : 0.2f;
    int stepDamage = boost ? 50 : 15;
    EXPECT_EQ(next->timer, lifetime ? 1.0f + stepLifetime : 1.0f);
    EXPECT_EQ(next->Damage(), lifetime ? 20 : 20 + stepDamage);
    // The fallbacks equal the base values, so a key that was never written reads as unchanged.
    EXPECT_EQ(services.Store().GetFloat("FIRE_RATE_KEY", 1.0f), lifetime && !boost ? 1.2f : 1.0f);
    EXPECT_EQ(services.Store().GetInt("BULLET_POWER_KEY", 20), !lifetime && !boost ? 35 : 20);

    // Past the thirty seconds a boost's step is gone, while an upgrade's must remain.
    Seconds(30.1);
    EXPECT_EQ(panel.passive, boost ? 1 : 0);
    EXPECT_FALSE(upgrade->IsCollectBooster());
    game::Bullet* after = Shoot();
    EXPECT_EQ(after->timer, lifetime && !boost ? 1.2f : 1.0f);
    EXPECT_EQ(after->Damage(), !lifetime && !boost ? 35 : 20);
}

INSTANTIATE_TEST_SUITE_P(
    NoneOrThree, TakesEffectOnce,
    testing::Values(OnceCase{Choice::FireRateButton, 0}, OnceCase{Choice::FireRateButton, 3},
                    OnceCase{Choice::BulletPowerButton, 0}, OnceCase{Choice::BulletPowerButton, 3},
                    OnceCase{Choice::FireRatePickup, 0}, OnceCase{Choice::FireRatePickup, 3},
                    OnceCase{Choice::BulletPowerPickup, 0},
                    OnceCase{Choice::BulletPowerPickup, 3}));

TEST_F(UpgradesTest, AnUpgradeDuringABoostSavesTheUnboostedValuePlusItsStep) {
    services.Store().SetFloat("CHARACTER_SPEED", 5.3f);
    Build();
    game::SpeedBooster::OnCharacterSpeedBooster.Raise();
    UIManager::OnPlayerSpeed.Raise();
    // Written as the same float additions in the same order as the expected sums below, since the
    // comparison is exact. The save gets about 5.6 while the player runs at about 10.6.
    EXPECT_EQ(services.Store().GetFloat("CHARACTER_SPEED", -1.0f), 5.3f + 0.3f);
    EXPECT_EQ(Speed(), 5.3f + 0.3f + 5.0f);
    Seconds(30.1);
    EXPECT_EQ(Speed(), 5.3f + 0.3f);

    // The wait above lets the speed boost end first; a boost requested while another runs would
    // not start.
    game::FireRateBooster::OnFireRateBooster.Raise();
    UIManager::OnFireRate.Raise();
    UIManager::OnBulletPower.Raise();
    EXPECT_EQ(services.Store().GetFloat("FIRE_RATE_KEY", -1.0f), 1.2f);
    EXPECT_EQ(services.Store().GetInt("BULLET_POWER_KEY", -1), 35);
    game::Bullet* during = Shoot();
    EXPECT_EQ(during->timer, 1.2f + 1.0f);
    // Only the fire rate is boosted here, so damage shows just the saved upgrade, 20 + 15.
    EXPECT_EQ(during->Damage(), 35);
    Seconds(30.1);

    game::BulletPowerBooster::OnBulletPowerBooster.Raise();
    UIManager::OnBulletPower.Raise();
    EXPECT_EQ(services.Store().GetInt("BULLET_POWER_KEY", -1), 50);
    // 35 saved, 50 from the boost and 15 from the new upgrade make 100; without the boost 50
    // remain.
    EXPECT_EQ(Shoot()->Damage(), 100);
    Seconds(30.1);
    game::Bullet* after = Shoot();
    EXPECT_EQ(after->timer, 1.2f);
    EXPECT_EQ(after->Damage(), 50);
}

TEST_F(UpgradesTest, ABoostRequestedWhileOneRunsStartsNoSecondBoost) {
    Build();
    game::FireRateBooster::OnFireRateBooster.Raise();
    Seconds(10.0);
    game::BulletPowerBooster::OnBulletPowerBooster.Raise();
    game::FireRateBooster::OnFireRateBooster.Raise();
    EXPECT_EQ(panel.active, 1);
    EXPECT_EQ(fire->BulletParticleIndex(), 1);
    EXPECT_EQ(Shoot()->Damage(), 20);
    // 10 + 20.1 s after the first request the boost is over, so the repeated request did not
    // extend it.
    Seconds(20.1);
    EXPECT_FALSE(upgrade->IsCollectBooster());
    EXPECT_EQ(Shoot()->timer, 1.0f);
}

class CutShort : public UpgradesTest, public testing::WithParamInterface<Choice> {};

TEST_P(CutShort, ABoostEndedByTheLevelLeavesNoStepBehind) {
    Build();
    // Anything but the bullet power pickup is treated as fire rate, so a new choice in the list
    // below needs its own branch.
    bool power = GetParam() == Choice::BulletPowerPickup;
    if (power) {
        game::BulletPowerBooster::OnBulletPowerBooster.Raise();
    } else {
        game::FireRateBooster::OnFireRateBooster.Raise();
    }
    game::Bullet* during = Shoot();
    EXPECT_EQ(during->Damage(), power ? 70 : 20);
    EXPECT_EQ(during->timer, power ? 1.0f : 2.0f);
    // Switching the player off ends the boost at once. Shoot still works afterwards because it
    // takes bullets from the pool, not from the player.
    player->SetActive(false);
    EXPECT_FALSE(upgrade->IsCollectBooster());
    game::Bullet* after = Shoot();
    EXPECT_EQ(after->Damage(), 20);
    EXPECT_EQ(after->timer, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(TwoBulletBoosts, CutShort,
                         testing::Values(Choice::BulletPowerPickup, Choice::FireRatePickup),
                         [](const auto& info) {
                             // GoogleTest needs these suffixes to be unique and free of spaces or
                             // punctuation.
                             return info.param == Choice::BulletPowerPickup ? "BulletPower"
                                                                            : "FireRate";
                         });

}  // namespace
}  // namespace upgradetest
