/*
 * Checks how the automatic fire picks a target, launches pooled bullets and sets the player's
 * state, and how a bullet gets its look, damage and lifetime on a trip from the pool. Setup builds
 * the level with a 0.25 s firing timer and stops midway between two steps, so a later
 * quarter-second wait crosses one step. Targets enter the auto-fire's list through the fixture,
 * and results are read from the pool's active copies, the player's state and the bullets
 * themselves. Tests of the bullet alone skip the firing and activate a pooled copy by hand.
 */
#include "PlayerFixture.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/bullet/Bullet.h"
#include "game/ashgrove/player/PlayerUpgrade.h"
#include "game/tollwick/manager/UIManager.h"

namespace playertest {
namespace {

using engine::Vec3;
namespace math = engine::math;

class FireTest : public PlayerTest {
  protected:
    // Firing steps come every 0.25 s from the first tick; each wait below holds one of them.
    void SetUp() override {
        Build(R"({"PlayerAutoFire": {"_timer": 0.25}})");
        // Half a period past a step: a wait from 0.125 to 0.375 s holds only the step at 0.25 s,
        // with slack on both sides for frame rounding.
        Seconds(0.125);
    }
    void NextFiringStep() { Seconds(0.25); }
    game::Bullet* TakeBullet() {
        engine::SceneObject* copy = game::Pool::Instance()->GetPooledObject(0);
        // Activation starts a trip. The bullet takes its look at this moment, so the look index
        // has to be raised before the call.
        copy->SetActive(true);
        return copy->GetComponent<game::Bullet>();
    }
};

struct Range {
    float distance;
    bool shoots;
};

class FireRange : public FireTest, public testing::WithParamInterface<Range> {};

TEST_P(FireRange, ShootsOnlyCloserThanTen) {
    Target(Vec3(GetParam().distance, 0.0f, 0.0f));
    NextFiringStep();
    // The distance is recorded even when the target is too far to shoot at, so it has to match in
    // the false cases too.
    EXPECT_FLOAT_EQ(fire->Distance(), GetParam().distance);
    EXPECT_EQ(ActiveBullets(), GetParam().shoots ? 1 : 0);
    EXPECT_EQ(move->playerState,
              GetParam().shoots ? game::PlayerState::Fire : game::PlayerState::Idle);
}

// The limit itself is outside: 9.99 shoots, exactly 10 does not.
INSTANTIATE_TEST_SUITE_P(Distances, FireRange,
                         testing::Values(Range{9.99f, true}, Range{10.0f, false}, Range{3.0f, true},
                                         Range{10.01f, false}));

TEST_F(FireTest, TheShotLeavesTheMuzzleAlongItsForwardAtTenAndThePlayerTurns) {
    // The target lies straight ahead of the starting facing, so no turn is needed and the whole
    // speed of 10 shows on z.
    Target(Vec3(0.0f, 0.0f, 6.0f));
    NextFiringStep();
    ASSERT_EQ(ActiveBullets(), 1);
    engine::SceneObject* shot = game::Pool::Instance()->PooledObjects[0][0].Get();
    auto* bullet = shot->GetComponent<game::Bullet>();
    EXPECT_FLOAT_EQ(glm::length(bullet->BulletRigidbody()->velocity), 10.0f);
    EXPECT_NEAR(bullet->BulletRigidbody()->velocity.z, 10.0f, 1e-5f);

    // The turn toward a new target takes 0.03 s; the shot of that step leaves along the old
    // facing, the next one along the new.
    fire->enemyPoint.clear();
    // Left in the list, the old target would still win, since this one is no closer. The 3 units
    // of height must not tilt the player, which is why up is compared exactly below.
    Target(Vec3(-6.0f, 3.0f, 0.0f));
    NextFiringStep();
    EXPECT_NEAR(glm::dot(player->GetTransform().Forward(), -math::kRight), 1.0f, 1e-5f);
    EXPECT_EQ(player->GetTransform().Up(), math::kUp);
    NextFiringStep();
    engine::PhysicsBody* latest = nullptr;
    // Shots leave at about 0.25, 0.5 and 0.75 s and live 1 s, so all three still fly here. The
    // loop ends on the last active copy in pool order, the newest shot.
    for (auto& copy : game::Pool::Instance()->PooledObjects[0]) {
        if (copy->ActiveInTree()) latest = copy->GetComponent<game::Bullet>()->BulletRigidbody();
    }
    ASSERT_NE(latest, nullptr);
    EXPECT_NEAR(latest->velocity.x, -10.0f, 1e-4f);
}

struct Order {
    bool firstOnTheRight;
};

class EqualTargets : public FireTest, public testing::WithParamInterface<Order> {};

TEST_P(EqualTargets, TheEarlierEntryWins) {
    float first = GetParam().firstOnTheRight ? 4.0f : -4.0f;
    Target(Vec3(first, 0.0f, 0.0f));
    Target(Vec3(-first, 0.0f, 0.0f));
    // The first two targets are both 4 units away, so only list order can decide, and the flipped
    // case rules out a preference for one side. This farther entry comes last, so a search that
    // simply kept the last one would fail.
    Target(Vec3(0.0f, 0.0f, 9.0f));
    NextFiringStep();
    Frames(3);
    EXPECT_NEAR(player->GetTransform().Forward().x, first > 0.0f ? 1.0f : -1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Orders, EqualTargets, testing::Values(Order{true}, Order{false}));

TEST_F(FireTest, AnEmptyListSetsIdleAndKeepsTheDistance) {
    Target(Vec3(0.0f, 0.0f, 7.5f));
    NextFiringStep();
    ASSERT_EQ(move->playerState, game::PlayerState::Fire);
    fire->enemyPoint.clear();
    NextFiringStep();
    EXPECT_EQ(move->playerState, game::PlayerState::Idle);
    // With an empty list nothing is measured, so a reader of Distance() can get a value that no
    // longer has a target behind it.
    EXPECT_FLOAT_EQ(fire->Distance(), 7.5f);
}

class FiringAtTheEnd : public FireTest, public testing::WithParamInterface<bool> {};

TEST_P(FiringAtTheEnd, StopsWithTheLevelAndNotWithTheUpgradePanel) {
    Target(Vec3(0.0f, 0.0f, 5.0f));
    fire->ZombieDeadCount = 4;
    game::UIManager::OnUpgradePanelOpen.Raise();
    EXPECT_EQ(fire->ZombieDeadCount, 0);
    NextFiringStep();
    EXPECT_EQ(ActiveBullets(), 1);
    if (GetParam()) {
        game::UIManager::OnGameSuccess.Raise();
    } else {
        game::UIManager::OnGameLose.Raise();
    }
    // This spans several firing steps and outlasts the 1 s life of the bullet in flight, so a
    // count of 0 means no new shot left.
    Seconds(1.5);
    EXPECT_EQ(ActiveBullets(), 0);
    // The firing steps write the state; once they stop, it keeps its last value although nothing
    // is shot.
    EXPECT_EQ(move->playerState, game::PlayerState::Fire);
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, FiringAtTheEnd, testing::Bool(),
                         [](const auto& info) { return info.param ? "Won" : "Lost"; });

TEST_F(FireTest, TheLookIndexWrapsAndEachTripShowsTheLookOfItsActivation) {
    std::vector<int> indices;
    for (int i = 0; i < 6; ++i) {
        game::PlayerUpgrade::OnSetBulletParticle.Raise(1);
        indices.push_back(fire->BulletParticleIndex());
    }
    // There are five looks, so 4 is followed by 0, and the sixth raise leaves index 1 for the
    // bullet taken next.
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 4, 0, 1}));

    game::Bullet* bullet = TakeBullet();
    ASSERT_EQ(bullet->BulletParticle(), bullet->bulletParticles[1].Get());
    game::PlayerUpgrade::OnSetBulletParticle.Raise(1);
    // The index is 2 by now, but the bullet in flight keeps the look 1 that it was activated with.
    EXPECT_EQ(bullet->BulletParticle(), bullet->bulletParticles[1].Get());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bullet->bulletParticles[i]->Object().ActiveSelf(), i == 1) << i;
    }
    // Off and on again makes a new trip of the same copy. It picks up index 2 and must switch look
    // 1 off, or two would show at once.
    bullet->Object().SetActive(false);
    bullet->Object().SetActive(true);
    EXPECT_EQ(bullet->BulletParticle(), bullet->bulletParticles[2].Get());
    EXPECT_FALSE(bullet->bulletParticles[1]->Object().ActiveSelf());
}

TEST_F(FireTest, AFreshSaveGivesDamageTwentyAndALifetimeOfOneSecond) {
    game::Bullet* bullet = TakeBullet();
    Frames(1);
    EXPECT_EQ(bullet->Damage(), 20);
    EXPECT_FLOAT_EQ(bullet->timer, 1.0f);
    // Still flying after 58 frames and gone after 62, which brackets one second closely.
    Frames(57);
    EXPECT_TRUE(bullet->Object().ActiveSelf());
    Frames(4);
    EXPECT_FALSE(bullet->Object().ActiveSelf());
}

TEST_F(FireTest, ALifetimeRaisedInFlightKeepsThatTripAndTheNextTripReadsTheSave) {
    game::Bullet* bullet = TakeBullet();
    Frames(1);
    // A trip's length is fixed once its wait has begun. If the raise counted, the bullet would
    // last 1.2 s, yet it is gone after 62 frames.
    bullet->timer += 0.2f;
    bullet->SetDamage(35);
    services.Store().SetFloat("FIRE_RATE_KEY", 2.0f);
    services.Store().SetInt("BULLET_POWER_KEY", 50);
    Frames(61);
    EXPECT_FALSE(bullet->Object().ActiveSelf());

    // The pool hands back the same copy, which still carries timer 1.2 and damage 35 unless the
    // save overwrites them.
    ASSERT_EQ(TakeBullet(), bullet);
    Frames(1);
    EXPECT_FLOAT_EQ(bullet->timer, 2.0f);
    EXPECT_EQ(bullet->Damage(), 50);  // read at every trip
    Frames(100);
    EXPECT_TRUE(bullet->Object().ActiveSelf());
    Frames(22);
    EXPECT_FALSE(bullet->Object().ActiveSelf());
}

// What a zombie does to a bullet that enters it.
class BulletCatcher : public engine::Component {
  public:
    int hits = 0;
    void OnTriggerBegin(engine::Collider& other) override {
        if (!other.GetComponent<game::IBullet>()) return;
        ++hits;
        // The bullet is switched off from outside before its lifetime is up, so the return to the
        // origin has to come with deactivation, not with the timer.
        other.Object().SetActive(false);
    }
};

TEST_F(FireTest, ABulletDeactivatedByAHitIsAtTheOrigin) {
    auto& zombie = Target(Vec3(0.0f, 1.1f, 4.0f));
    auto& catcher = zombie.AddComponent<BulletCatcher>();
    zombie.AddComponent<engine::Collider>().radius = 0.5f;
    NextFiringStep();
    ASSERT_EQ(ActiveBullets(), 1);
    engine::SceneObject* shot = game::Pool::Instance()->PooledObjects[0][0].Get();

    // Without a target no second shot leaves, so one hit is expected. At speed 10 the bullet
    // covers the 3.5 units to the collider's edge in roughly 0.35 s.
    fire->enemyPoint.clear();
    Seconds(0.5);
    EXPECT_EQ(catcher.hits, 1);
    EXPECT_FALSE(shot->ActiveSelf());
    EXPECT_EQ(shot->GetTransform().Position(), Vec3(0.0f));
}

}  // namespace
}  // namespace playertest
