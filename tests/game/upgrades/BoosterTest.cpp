/*
 * Drives the booster pickups through a small level: a case places pickup templates, moves the
 * player or another body onto them, and reads what followed from counters, panel log and the next
 * bullet. The fixture listens on the static channels of the three boosters, while the player's
 * components come from UpgradesTest. BuildWith has to run before StandAt, At or Shoot, because the
 * scene, the player and the pickup list are filled there. Time passes only through Frames and
 * Seconds, so countdowns run in simulated frames of 1/60 s.
 */
#include "UpgradesFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Graphics.h"
#include "game/ashgrove/booster/Booster.h"
#include "game/ashgrove/booster/BulletPowerBooster.h"
#include "game/ashgrove/booster/FireRateBooster.h"
#include "game/ashgrove/booster/SpeedBooster.h"

namespace upgradetest {
namespace {

using engine::Vec3;

// Counts the raises of the three kinds' channels.
struct KindLog {
    int speed = 0, fireRate = 0, bulletPower = 0;
    void Speed() { ++speed; }
    void FireRate() { ++fireRate; }
    void BulletPower() { ++bulletPower; }
    // Compared with one kind's counter, the sum shows that no other kind was raised along with it.
    int Total() const { return speed + fireRate + bulletPower; }
};

// Notes what the countdown image shows when it is destroyed.
class ImageWitness : public engine::Component {
  public:
    // Static, so the values outlive the component, which is gone when the test reads them. Only
    // this flag is reset for each test, so fill and color count only once it is true.
    static inline bool destroyed = false;
    static inline float fill = -1.0f;
    static inline engine::Color color;
    void OnDestroyed() override {
        auto* image = GetComponent<engine::Image>();
        destroyed = true;
        fill = image->FillAmount();
        color = image->color;
    }
};

class BoosterTest : public UpgradesTest {
  protected:
    BoosterTest() {
        game::SpeedBooster::OnCharacterSpeedBooster.Subscribe<&KindLog::Speed>(&kinds);
        game::FireRateBooster::OnFireRateBooster.Subscribe<&KindLog::FireRate>(&kinds);
        game::BulletPowerBooster::OnBulletPowerBooster.Subscribe<&KindLog::BulletPower>(&kinds);
        ImageWitness::destroyed = false;
    }

    // Pickups of the given templates, two units apart along x from (4, 0, 0).
    void BuildWith(std::initializer_list<const char*> templates) {
        std::string extra;
        float x = 4.0f;
        for (const char* name : templates) {
            // Each pickup brings its own leading comma, because Build appends the text after the
            // level's last object. The first lands at x = 4, the second at x = 8.
            extra += std::string(R"(, {"template": "templates/)") + name +
                     R"(", "transform": {"position": [)" + std::to_string(x) + ", 0, 0]}}";
            x += 4.0f;
        }
        ASSERT_NO_FATAL_FAILURE(Build(extra));
        for (const char* name : templates) {
            // The lookup needs the template's root object to bear the template's name. The list
            // keeps the order of the arguments, so At(0) is the first template.
            engine::SceneObject* pickup = scene->FindPath(name);
            ASSERT_NE(pickup, nullptr) << name;
            pickups.push_back(pickup);
        }
    }

    // Places the player's feet at a point and lets one physics step see it there.
    void StandAt(Vec3 point) {
        player->GetTransform().SetPosition(point);
        Frames(2);
    }
    Vec3 At(int pickup) const { return pickups[pickup]->GetTransform().Position(); }

    KindLog kinds;
    std::vector<engine::SceneObject*> pickups;
};

struct Kind {
    const char* pickup;
    const char* caption;
    // A pointer to member, so that one test body can read whichever counter the case is about.
    int KindLog::*raised;
};

class Collecting : public BoosterTest, public testing::WithParamInterface<Kind> {};

TEST_P(Collecting, ConsumesThePickupShowsTheCaptionTicksAndRaisesItsKindOnce) {
    BuildWith({GetParam().pickup});
    StandAt(At(0));
    EXPECT_FALSE(pickups[0]->ActiveSelf());
    EXPECT_EQ(panel.texts, std::vector<std::string>{GetParam().caption});
    EXPECT_EQ(kinds.*GetParam().raised, 1);
    EXPECT_EQ(kinds.Total(), 1);
    EXPECT_TRUE(upgrade->IsCollectBooster());
    EXPECT_EQ(panel.active, 1);
    // One tick for the pickup, one for the boost.
    EXPECT_EQ(Selections(), 2);

    // Collected, it is left inactive rather than removed when its countdown would have ended.
    Seconds(31.0);
    // The lookup finds inactive objects too, which tells a collected pickup from an expired one,
    // where it returns null.
    EXPECT_EQ(scene->FindPath(GetParam().pickup), pickups[0]);
    EXPECT_FALSE(pickups[0]->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    ThreeKinds, Collecting,
    testing::Values(Kind{"SpeedBoosterPickup", "SPEED", &KindLog::speed},
                    Kind{"FireRateBoosterPickup", "FIRE RATE", &KindLog::fireRate},
                    Kind{"BulletPowerBoosterPickup", "BULLET POWER", &KindLog::bulletPower}));

TEST_F(BoosterTest, APickupDuringABoostIsIgnoredAndStaysUntilTheBoostIsOverAndItIsEnteredAgain) {
    BuildWith({"SpeedBoosterPickup", "BulletPowerBoosterPickup"});
    // The second pickup is thrown out halfway through the boost.
    pickups[1]->SetActive(false);
    StandAt(At(0));
    ASSERT_TRUE(upgrade->IsCollectBooster());
    int ticks = Selections();
    Seconds(15.0);
    pickups[1]->SetActive(true);

    StandAt(At(1));
    EXPECT_TRUE(pickups[1]->ActiveInTree());
    EXPECT_EQ(panel.texts.size(), 1u);
    EXPECT_EQ(kinds.bulletPower, 0);
    EXPECT_EQ(Selections(), ticks);

    // Standing in it when the boost ends does not collect it: only entering counts.
    Seconds(15.0);
    ASSERT_FALSE(upgrade->IsCollectBooster());
    EXPECT_TRUE(pickups[1]->ActiveInTree());
    // Stepping back to the origin first makes the next move a fresh entry into the trigger.
    StandAt(Vec3(0.0f));
    StandAt(At(1));
    EXPECT_FALSE(pickups[1]->ActiveSelf());
    EXPECT_EQ(kinds.bulletPower, 1);
    // The base damage of 20 plus the boost's 50.
    EXPECT_EQ(Shoot()->Damage(), 70);
}

TEST_F(BoosterTest, APickupNobodyTouchesIsDestroyedAfterThirtySecondsEmptyAndRed) {
    BuildWith({"FireRateBoosterPickup"});
    auto* timer = pickups[0]->GetComponent<game::Booster>()->boosterTimer.Get();
    ASSERT_NE(timer, nullptr);
    timer->Object().AddComponent<ImageWitness>();
    Seconds(15.0);
    EXPECT_NEAR(timer->FillAmount(), 0.5f, 0.01f);
    // With the frame Build ran, 1 + 900 + 894 frames make 29.92 s, just short of the end; the 12
    // frames of the next wait reach 30.12 s, just past it.
    Seconds(14.9);
    EXPECT_FALSE(ImageWitness::destroyed);
    EXPECT_EQ(scene->FindPath("FireRateBoosterPickup"), pickups[0]);
    Seconds(0.2);
    EXPECT_TRUE(ImageWitness::destroyed);
    EXPECT_EQ(scene->FindPath("FireRateBoosterPickup"), nullptr);
    EXPECT_EQ(ImageWitness::fill, 0.0f);
    EXPECT_EQ(ImageWitness::color, (engine::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(kinds.Total(), 0);
}

TEST_F(BoosterTest, AZombieEnteringAPickupChangesNothing) {
    BuildWith({"BulletPowerBoosterPickup"});
    auto& zombie = scene->CreateObject("Zombie");
    // The body and trigger collider give physics an overlap to report, so that the test turns on
    // who entered.
    zombie.AddComponent<engine::PhysicsBody>().kinematic = true;
    zombie.AddComponent<engine::Collider>().trigger = true;
    zombie.GetTransform().SetPosition(At(0));
    Frames(2);
    EXPECT_TRUE(pickups[0]->ActiveInTree());
    EXPECT_TRUE(panel.texts.empty());
    EXPECT_EQ(kinds.Total(), 0);
    EXPECT_EQ(Selections(), 0);
    EXPECT_FALSE(upgrade->IsCollectBooster());
    EXPECT_EQ(Shoot()->Damage(), 20);
}

}  // namespace
}  // namespace upgradetest
