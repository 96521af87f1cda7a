/*
 * Checks the player's house, which throws a booster when it fills and then asks for more people
 * the next time. Tests build it with AddPlayerHouse, run creation with FinishScene and deliver
 * people one by one; a fill updates level, count and capacity in the save and starts a jump that
 * needs frames to land. Restarts go through NewRun, which keeps the store and drops the objects.
 * One test puts an ordinary house on the same index to show which saved values the two share, and
 * the last one covers the arrow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "HousesFixture.h"
#include "engine/tween/TweenSystem.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/defense/HouseDefense.h"
#include "game/ashgrove/defense/HouseHealth.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouseArrow.h"

namespace housestest {
namespace {

using game::SaveKeys::AreaKey;
// The one index used for the save keys here, so that a house built after NewRun finds what the one
// before it saved.
constexpr int kIndex = 2;

class PlayerHouseTest : public HousesTest {
  protected:
    // The house at (10, 0, 0) with `landings` landing points, the first at (14, 0, 3), and
    // `templates` booster templates.
    game::PlayerHouse& AddPlayerHouse(int templates = 1, int landings = 1) {
        auto& root = Root("PlayerHouse");
        root.GetTransform().SetPosition(engine::Vec3(10.0f, 0.0f, 0.0f));
        auto& house = root.AddComponent<game::PlayerHouse>();
        house.index = kIndex;
        // No turret and no building levels: the player's house uses the marker, label and fill
        // from Furnish.
        parts = Furnish(root, nullptr);
        for (int i = 0; i < templates; ++i)
            house.booster.push_back(
                std::make_shared<engine::SceneObject>("Booster" + std::to_string(i)));
        for (int i = 0; i < landings; ++i) {
            auto& landing = Root("Landing" + std::to_string(i));
            // Points lie 4 apart along z, at 3, 7, 11 and so on, so a landing position tells which
            // point was chosen.
            landing.GetTransform().SetPosition(
                engine::Vec3(14.0f, 0.0f, 3.0f + 4.0f * static_cast<float>(i)));
            house.jumpPoints.emplace_back(&landing.GetTransform());
        }
        return house;
    }

    static void Deliver(game::PlayerHouse& house, int people) {
        for (int i = 0; i < people; ++i) house.PeopleHouse();
    }

    // Overwritten by each AddPlayerHouse call, so after a restart it refers to the new house once
    // that one is built.
    AreaParts parts;
};

// With nothing saved the house starts at level 1 with room for 5. The fill makes that 5 * 1.3 =
// 6.5, cut to 6.
TEST_F(PlayerHouseTest, TheFirstFillThrowsTheFirstBoosterAndGrowsTheHouse) {
    game::PlayerHouse& house = AddPlayerHouse();
    FinishScene();
    EXPECT_EQ(parts.label->text, "0/5");
    EXPECT_EQ(house.Level(), 1);

    Deliver(house, 4);
    EXPECT_EQ(house.LastBooster(), nullptr);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::PeopleCount, kIndex)), 4);
    int before = Store().Commits();
    Deliver(house, 1);
    // Level, count and capacity of the fill in one transaction.
    EXPECT_EQ(Store().Commits(), before + 1);

    engine::SceneObject* thrown = house.LastBooster();
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->Name(), "Booster0");
    EXPECT_EQ(thrown->Parent(), &house.Object());
    EXPECT_EQ(thrown->GetTransform().Position(), engine::Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(parts.label->text, "0/6");
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::HouseLevel, kIndex)), 2);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::PeopleCount, kIndex)), 0);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::NewHouseCapacity, kIndex)), 6);
    // A fill does not close this house; it is open again for the next 6 people.
    EXPECT_EQ(house.DefenseAreaTypeState(), game::DefenseAreaType::Empty);

    // Half-way through its one-second jump it is high in the air; then it lands.
    Frames(30);
    EXPECT_GT(thrown->GetTransform().Position().y, 5.0f);
    // 62 frames in total, two more than the one-second jump needs.
    Frames(32);
    engine::Vec3 landed = thrown->GetTransform().Position();
    EXPECT_NEAR(landed.x, 14.0f, 1e-4f);
    EXPECT_NEAR(landed.y, 0.0f, 1e-4f);
    EXPECT_NEAR(landed.z, 3.0f, 1e-4f);
}

TEST_F(PlayerHouseTest, BoostersAreHandedOutInTurn) {
    game::PlayerHouse& house = AddPlayerHouse(2);
    // A capacity of 1 never grows, since 1.3 is cut back to 1, so one person is one fill. Writing
    // it after AddPlayerHouse still works because the save is read during FinishScene.
    Store().SetInt(AreaKey(game::SaveKeys::NewHouseCapacity, kIndex), 1);
    FinishScene();
    std::vector<std::string> thrown;
    for (int fill = 0; fill < 3; ++fill) {
        Deliver(house, 1);
        thrown.push_back(house.LastBooster()->Name());
    }
    // With two templates the third throw wraps around to the first.
    EXPECT_EQ(thrown, (std::vector<std::string>{"Booster0", "Booster1", "Booster0"}));
}

TEST_F(PlayerHouseTest, EachBoosterLandsOnALandingPointChosenAtRandom) {
    game::PlayerHouse& house = AddPlayerHouse(1, 3);
    Store().SetInt(AreaKey(game::SaveKeys::NewHouseCapacity, kIndex), 1);
    FinishScene();
    constexpr int kFills = 300;
    std::vector<engine::SceneObject*> thrown;
    for (int fill = 0; fill < kFills; ++fill) {
        Deliver(house, 1);
        thrown.push_back(house.LastBooster());
    }
    // The 300 throws happened with no frame between them, so one wait lands them together.
    Frames(62);
    int landed[3] = {0, 0, 0};
    for (engine::SceneObject* booster : thrown) {
        engine::Vec3 at = booster->GetTransform().Position();
        // Reverses the spacing of the landing points: a z of 11 gives (11 - 3) / 4 = 2. The range
        // check has to come before the result is used as an array index.
        int point = static_cast<int>(std::lround((at.z - 3.0f) / 4.0f));
        ASSERT_TRUE(point >= 0 && point < 3) << at.z;
        ASSERT_NEAR(at.z, 3.0f + 4.0f * static_cast<float>(point), 1e-3f);
        ++landed[point];
    }
    // Each near a third: far outside what chance gives a fair draw, well inside a skewed one.
    for (int count : landed) {
        // For a fair draw the mean is 100 and the standard deviation about 8.2, the root of 300 *
        // 1/3 * 2/3, so 40 is nearly five deviations.
        EXPECT_GT(count, kFills / 3 - 40);
        EXPECT_LT(count, kFills / 3 + 40);
    }
}

struct GrowthCase {
    const char* name;
    int saved;  // 0: none saved
    // Expected capacity after each fill; its length also sets the number of fills, and back()
    // below needs at least one entry.
    std::vector<int> capacities;
};

class PlayerHouseGrowthTest : public PlayerHouseTest,
                              public testing::WithParamInterface<GrowthCase> {};

TEST_P(PlayerHouseGrowthTest, EachFillGrowsTheCapacityByOnePointThree) {
    if (GetParam().saved)
        Store().SetInt(AreaKey(game::SaveKeys::NewHouseCapacity, kIndex), GetParam().saved);
    game::PlayerHouse& house = AddPlayerHouse();
    FinishScene();
    std::vector<int> seen;
    for (std::size_t fill = 0; fill < GetParam().capacities.size(); ++fill) {
        Deliver(house, house.HouseCapacity());
        seen.push_back(house.HouseCapacity());
    }
    EXPECT_EQ(seen, GetParam().capacities);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::NewHouseCapacity, kIndex)), seen.back());
    // The level counts fills from 1 and has no upper limit in these cases: nine fills give level
    // 10.
    EXPECT_EQ(house.Level(), 1 + static_cast<int>(seen.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerHouseGrowthTest,
    testing::Values(GrowthCase{"FromFive", 0, {6, 7, 9, 11, 14, 18, 23, 29, 37}},
                    GrowthCase{"SavedThreeStaysThree", 3, {3, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerHouseTest, ThePeopleCountedSurviveARestartAndTheBoosterCycleDoesNot) {
    game::PlayerHouse& first = AddPlayerHouse(2);
    Store().SetInt(AreaKey(game::SaveKeys::NewHouseCapacity, kIndex), 7);
    FinishScene();
    // Seven people fill the house and raise the capacity from 7 to 9; the other four stay counted,
    // giving 4/9 after the restart.
    Deliver(first, 11);
    EXPECT_EQ(first.LastBooster()->Name(), "Booster0");

    NewRun();
    game::PlayerHouse& again = AddPlayerHouse(2);
    FinishScene();
    EXPECT_EQ(parts.label->text, "4/9");
    Deliver(again, 5);
    // A saved cycle would hand out Booster1 here.
    EXPECT_EQ(again.LastBooster()->Name(), "Booster0");
}

// Both write "HOUSE_LEVEL_KEY " + index: the player's house counts fills past any house's
// building list, and a house on the same index then reads its last level.
TEST_F(PlayerHouseTest, AHouseSharingThePlayerHousesIndexReadsAClampedLevel) {
    game::PlayerHouse& player = AddPlayerHouse();
    Store().SetInt(AreaKey(game::SaveKeys::NewHouseCapacity, kIndex), 1);
    FinishScene();
    // Six fills of one person each take the level from 1 to 7.
    Deliver(player, 6);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::HouseLevel, kIndex)), 7);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::PeopleCount, kIndex)), 0);

    NewRun();
    auto& root = Root("House");
    auto& house = root.AddComponent<game::HouseHealth>();
    auto& turret = root.AddComponent<game::HouseDefense>();
    turret.areaHealth = &house;
    house.index = kIndex;
    // This value is not replaced by the player's house, which saves its capacity under
    // NewHouseCapacity rather than HouseCapacity.
    house.houseCapacity = 4;
    AreaParts rig = Furnish(root, &turret, 3);
    house.nextBuilding = rig.buildings[0];
    for (auto* b : rig.buildings) house.nextBuildings.emplace_back(b);
    FinishScene();
    // The saved 7 is cut to 2, the last index of three buildings, so the house starts full.
    EXPECT_EQ(house.Level(), 2);
    EXPECT_TRUE(rig.buildings[2]->Object().ActiveSelf());
    EXPECT_EQ(house.DefenseAreaTypeState(), game::DefenseAreaType::Full);
    EXPECT_FALSE(rig.marker->ActiveSelf());
}

TEST_F(PlayerHouseTest, TheArrowBobsAndPulsesFromItsFirstTick) {
    auto& arrow = Root("Arrow");
    arrow.GetTransform().SetPosition(engine::Vec3(0.0f, 4.0f, 0.0f));
    arrow.AddComponent<game::PlayerHouseArrow>();
    FinishScene();
    Frames(42);  // one leg of 0.7 s
    // Up 1.3 from the starting height of 4 while the scale goes from 1 to 1.2.
    EXPECT_NEAR(arrow.GetTransform().Position().y, 5.3f, 1e-3f);
    EXPECT_NEAR(arrow.GetTransform().LocalScale().x, 1.2f, 1e-3f);
    Frames(42);  // and back
    EXPECT_NEAR(arrow.GetTransform().Position().y, 4.0f, 1e-3f);
    EXPECT_NEAR(arrow.GetTransform().LocalScale().x, 1.0f, 1e-3f);
    // Both tweens are still active after a full trip up and back, so the motion repeats instead of
    // ending.
    EXPECT_EQ(engine::TweenSystem::Of(*world).ActiveCount(), 2);
}

}  // namespace
}  // namespace housestest
