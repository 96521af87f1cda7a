/*
 * Checks how blows of 21 lower the player's health, how the bar follows, and when death begins. A
 * blow passes a new total to SetHealth: one that falls below zero only empties the bar, and the
 * blow after it starts the death, whose report and animation follow a frame later. Further blows
 * on a dying player hide the bar again and report nothing.
 */
#include "PlayerFixture.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Camera.h"
#include "engine/view/Particles.h"

namespace playertest {
namespace {

class HealthTest : public PlayerTest {
  protected:
    void SetUp() override { Build(); }
    // A zombie's blow, as its attack routine deals it.
    void Blow() { health->SetHealth(health->Health() - 21); }
    int FailReports() const {
        // A count, unlike a search for one event, also shows a failure reported twice.
        int count = 0;
        for (auto& e : services.RecordedAnalytics().Events())
            count += e.status == engine::ProgressionStatus::Fail;
        return count;
    }
    engine::Image* Bar() const { return health->zombieHealthBar.Get(); }
    engine::SceneObject* Holder() const { return Bar()->Object().Parent(); }
};

TEST_F(HealthTest, OneZombieEmptiesTheBarInFiveBlowsAndKillsWithTheSixth) {
    std::vector<int> seen;
    std::vector<float> fills;
    for (int blow = 0; blow < 5; ++blow) {
        Blow();
        seen.push_back(health->Health());
        // Leaves the bar time to reach its new fill before it is read.
        Seconds(1.0);
        fills.push_back(Bar()->FillAmount());
        EXPECT_FALSE(health->IsDying());
    }
    EXPECT_EQ(seen, (std::vector<int>{79, 58, 37, 16, -5}));
    EXPECT_NEAR(fills[0], 0.79f, 1e-6f);
    EXPECT_NEAR(fills[3], 0.16f, 1e-6f);
    EXPECT_EQ(fills[4], 0.0f);
    EXPECT_TRUE(Holder()->ActiveSelf());
    EXPECT_EQ(health->bloodParticle->PlayCount(), 5);
    EXPECT_EQ(FailReports(), 0);

    Blow();
    // The killing blow is not subtracted: health stays at -5 instead of -26, and no blood plays.
    EXPECT_EQ(health->Health(), -5);
    EXPECT_TRUE(health->IsDying());
    EXPECT_FALSE(Holder()->ActiveSelf());
    EXPECT_EQ(health->bloodParticle->PlayCount(), 5);
    EXPECT_EQ(FailReports(), 0);  // the death waits a frame
    Frames(1);
    EXPECT_EQ(FailReports(), 1);
    EXPECT_TRUE(animator->IsTriggerSet("Dead"));
    Frames(1);
    EXPECT_EQ(animator->StateName(), "Dead");
    EXPECT_EQ(services.RecordedHaptics().Played().back(), engine::HapticPreset::Warning);

    for (int blow = 0; blow < 3; ++blow) {
        // Shown again by hand, so that each late blow has a bar to hide.
        Holder()->SetActive(true);
        Blow();
        EXPECT_FALSE(Holder()->ActiveSelf());
        Seconds(1.0);
    }
    EXPECT_EQ(FailReports(), 1);
}

TEST_F(HealthTest, TheBlowThatUsesUpTheLastHealthOnlyEmptiesTheBar) {
    for (int i = 0; i < 4; ++i) Blow();  // 16 left
    // From 1 the blow goes to -20 and still does not kill, because death depends on the health
    // before the blow.
    health->SetHealth(1);
    Blow();
    EXPECT_EQ(health->Health(), -20);
    EXPECT_FALSE(health->IsDying());
    Frames(30);
    EXPECT_EQ(Bar()->FillAmount(), 0.0f);
    EXPECT_EQ(FailReports(), 0);
    Blow();
    Frames(1);
    EXPECT_EQ(FailReports(), 1);
}

TEST_F(HealthTest, TheBarHolderFacesTheMainCamera) {
    auto* camera = engine::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    Frames(1);
    engine::Vec3 toCamera =
        glm::normalize(camera->GetTransform().Position() - Holder()->GetTransform().Position());
    EXPECT_NEAR(glm::dot(Holder()->GetTransform().Forward(), toCamera), 1.0f, 1e-5f);
    // The direction from before the turn is reused, so the holder has to go on facing the camera
    // while the player turns under it.
    player->GetTransform().SetRotation(engine::math::Euler(0.0f, 130.0f, 0.0f));
    Frames(1);
    EXPECT_NEAR(glm::dot(Holder()->GetTransform().Forward(), toCamera), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace playertest
