/*
 * Checks how an area counts the people delivered to it, fills up, and passes the result on to its
 * turret. A test builds both with AddArea, runs the creation steps with FinishScene, then mixes
 * Deliver and Frames and reads the label, fill, turret and save store. Values meant to be restored
 * go into the store before FinishScene, because creation reads them, though the turret's restored
 * state waits for the first frame. The store survives NewRun while the objects do not, which is
 * how restarts and shared indices are tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "HousesFixture.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/defense/CarDefense.h"
#include "game/ashgrove/defense/DefenseHealth.h"
#include "game/ashgrove/defense/HouseDefense.h"
#include "game/ashgrove/defense/HouseHealth.h"
#include "game/ashgrove/defense/TowerDefense.h"

namespace housestest {
namespace {

using game::SaveKeys::AreaKey;

// Picks the area and turret components that AddArea pairs up. Tower and Car bring their own turret
// type, while House and Defense share HouseDefense and differ in the area component and in having
// buildings.
enum class Kind { House, Tower, Car, Defense };

// Non-owning pointers into the current scene. NewRun destroys the world they point into, so a Rig
// must not be used after it.
struct Rig {
    game::AreaHealth* area = nullptr;
    game::DefenseBase* turret = nullptr;
    AreaParts parts;
    // Null when the area is not a HouseHealth, which AddArea uses to decide whether buildings are
    // wired up. A test that calls Level() through it must use a kind for which the cast succeeds;
    // Car is one.
    game::HouseHealth* House() const { return dynamic_cast<game::HouseHealth*>(area); }
};

class AreaTest : public HousesTest {
  protected:
    // Builds an area that is wired but not yet created: the fields set here have to be in place
    // before FinishScene runs the creation steps. The `levels` argument is ignored for
    // Kind::Defense. For a house, the highest level index is `levels` - 1, so three levels allow
    // two fills.
    Rig AddArea(Kind kind, int index, int capacity, int levels = 3) {
        auto& root = Root("Area" + std::to_string(index));
        Rig rig;
        switch (kind) {
            case Kind::House:
                rig.area = &root.AddComponent<game::HouseHealth>();
                break;
            case Kind::Tower:
                rig.area = &root.AddComponent<game::TowerDefenseHealth>();
                break;
            case Kind::Car:
                rig.area = &root.AddComponent<game::CarDefenseHealth>();
                break;
            case Kind::Defense:
                rig.area = &root.AddComponent<game::DefenseHealth>();
                break;
        }
        if (kind == Kind::Tower) {
            rig.turret = &root.AddComponent<game::TowerDefense>();
        } else if (kind == Kind::Car) {
            rig.turret = &root.AddComponent<game::CarDefense>();
        } else {
            rig.turret = &root.AddComponent<game::HouseDefense>();
        }
        rig.turret->areaHealth = rig.area;
        rig.turret->index = kTurretSlot;
        rig.area->index = index;
        rig.area->houseCapacity = capacity;
        // Furnish stores the zone circle in the turret, so the turret has to exist by now.
        rig.parts = Furnish(root, rig.turret, kind == Kind::Defense ? 0 : levels);
        rig.area->housePeopleCountPlusParticle =
            &Child(root, "Puff").AddComponent<engine::ParticleEffect>();
        if (auto* house = rig.House()) {
            // front() needs a non-empty list, so an area that casts to HouseHealth must be given
            // at least one level.
            house->nextBuilding = rig.parts.buildings.front();
            for (auto* b : rig.parts.buildings) house->nextBuildings.emplace_back(b);
        }
        return rig;
    }

    // One PeopleHouse call per person with no frame in between, so several people, or even several
    // fills, can land before a tween moves. Zero people is a valid no-op.
    static void Deliver(const Rig& rig, int people) {
        for (int i = 0; i < people; ++i) rig.area->PeopleHouse();
    }
};

TEST_F(AreaTest, AnEmptyAreaOfCapacityZeroShowsZeroOfZeroAndNoFill) {
    Rig rig = AddArea(Kind::Defense, 1, 0);
    FinishScene();
    EXPECT_EQ(rig.parts.label->text, "0/0");
    EXPECT_FLOAT_EQ(rig.parts.fill->FillAmount(), 0.0f);
    // The fraction is held to 0..1 and a zero capacity gives 0 instead of a division by zero: 12
    // of 10 is 1, and -1 of 10 is 0.
    EXPECT_FLOAT_EQ(game::FillFraction(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(game::FillFraction(12, 10), 1.0f);
    EXPECT_FLOAT_EQ(game::FillFraction(-1, 10), 0.0f);
}

TEST_F(AreaTest, AHouseSavedAtItsLastLevelIsFullAndRestoresItsTurretAtTheFirstTick) {
    // Levels count from 0, so 2 is the last of three buildings. The saved 25 is what an authored
    // capacity of 4 reaches after two fills: 4, 10, 25.
    Store().SetInt(AreaKey(game::SaveKeys::HouseLevel, 3), 2);
    Store().SetInt(AreaKey(game::SaveKeys::HouseCapacity, 3), 25);
    Store().SetBool(AreaKey(game::SaveKeys::IsPeopleAreaController, 3), true);
    Store().SetFloat(AreaKey(game::SaveKeys::Radius, 3), 6.0f);
    Rig rig = AddArea(Kind::House, 3, 4, 3);
    AddPool();
    FinishScene();

    EXPECT_EQ(rig.area->DefenseAreaTypeState(), game::DefenseAreaType::Full);
    // A full house reports a capacity of 0 whatever is saved, so this is not the 25 in the store.
    EXPECT_EQ(rig.area->HouseCapacity(), 0);
    EXPECT_FALSE(rig.parts.marker->ActiveSelf());
    EXPECT_TRUE(rig.parts.buildings[2]->Object().ActiveSelf());
    EXPECT_FALSE(rig.parts.buildings[0]->Object().ActiveSelf());
    EXPECT_EQ(rig.turret->BulletSpawnPoints(), rig.parts.buildings[2]->BulletSpawnPoints);
    // Still locked until the first tick.
    EXPECT_FALSE(rig.turret->IsFiring());
    EXPECT_FLOAT_EQ(rig.turret->Radius(), 0.0f);

    Frames(1);
    EXPECT_TRUE(rig.area->IsPeopleAreaController());
    EXPECT_TRUE(rig.turret->IsFiring());
    EXPECT_FLOAT_EQ(rig.turret->Radius(), 6.0f);
    // The saved capacity keeps the grown value.
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::HouseCapacity, 3)), 25);

    // A full area ignores further people, so the count stays at 0.
    rig.area->PeopleHouse();
    EXPECT_EQ(rig.area->PeopleCount(), 0);
}

// `saved` is the raw value put in the store, `level` the building index it must be read as, and
// `full` whether that index is the last one.
struct ClampCase {
    const char* name;
    int saved;
    int level;
    bool full;
};

class SavedLevelTest : public AreaTest, public testing::WithParamInterface<ClampCase> {};

// A level re-authored with fewer buildings, or a player house on the same index, leaves a
// saved level the building list does not have.
TEST_P(SavedLevelTest, IsReadClampedToTheBuildingLevels) {
    Store().SetInt(AreaKey(game::SaveKeys::HouseLevel, 5), GetParam().saved);
    Rig rig = AddArea(Kind::House, 5, 4, 3);
    FinishScene();
    EXPECT_EQ(rig.House()->Level(), GetParam().level);
    // Checks the inactive buildings as well as the active one: a saved 9 must show building 2
    // alone, and -3 building 0 alone.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rig.parts.buildings[i]->Object().ActiveSelf(), i == GetParam().level) << i;
    // Compares two booleans, so the cases that expect an open house fail if it turns out full.
    EXPECT_EQ(rig.area->DefenseAreaTypeState() == game::DefenseAreaType::Full, GetParam().full);
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedLevelTest,
                         testing::Values(ClampCase{"Middle", 1, 1, false},
                                         ClampCase{"Last", 2, 2, true},
                                         ClampCase{"PastTheEnd", 9, 2, true},
                                         ClampCase{"Negative", -3, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With one building, level 0 is already the last level. The house therefore has no fill left to
// make, and since a fill is what makes an area a controller, the five people change nothing.
TEST_F(AreaTest, ASingleLevelHouseIsFullFromCreationAndNeverBecomesAController) {
    Rig rig = AddArea(Kind::House, 2, 3, 1);
    FinishScene();
    Frames(1);
    EXPECT_EQ(rig.area->DefenseAreaTypeState(), game::DefenseAreaType::Full);
    EXPECT_EQ(rig.area->HouseCapacity(), 0);
    Deliver(rig, 5);
    EXPECT_EQ(rig.area->PeopleCount(), 0);
    EXPECT_FALSE(rig.area->IsPeopleAreaController());
}

// `fills` is how many times the area is filled in a row and `radius` what the turret must have
// afterwards. The tower cases go 4, 6, 8 over three fills, while the house goes from 5 at the
// first to 7 at the third.
struct RadiusCase {
    const char* name;
    Kind kind;
    int fills;
    float radius;
};

class RadiusTest : public AreaTest, public testing::WithParamInterface<RadiusCase> {};

TEST_P(RadiusTest, EachFillSetsAndSavesTheTurretRadius) {
    // Four levels leave room for exactly three fills, the most that a case asks for.
    Rig rig = AddArea(GetParam().kind, 7, 2, 4);
    FinishScene();
    int capacity = 2;
    for (int fill = 0; fill < GetParam().fills; ++fill) {
        Deliver(rig, capacity);
        // The capacity has to be read again because a fill raises it. For the HouseThird case the
        // deliveries are 2, 5 and 12 people; the third fill makes the house full, and the 0 then
        // read is not used.
        capacity = rig.area->HouseCapacity();
    }
    EXPECT_FLOAT_EQ(rig.turret->Radius(), GetParam().radius);
    // The default of -1 is no valid radius, so a missing key fails the check.
    EXPECT_FLOAT_EQ(Store().GetFloat(AreaKey(game::SaveKeys::Radius, 7), -1.0f), GetParam().radius);
    EXPECT_TRUE(rig.area->IsPeopleAreaController());
    EXPECT_TRUE(Store().GetBool(AreaKey(game::SaveKeys::IsPeopleAreaController, 7)));
}

INSTANTIATE_TEST_SUITE_P(Cases, RadiusTest,
                         testing::Values(RadiusCase{"TowerFirst", Kind::Tower, 1, 4.0f},
                                         RadiusCase{"HouseFirst", Kind::House, 1, 5.0f},
                                         RadiusCase{"CarFirst", Kind::Car, 1, 5.0f},
                                         RadiusCase{"TowerSecond", Kind::Tower, 2, 6.0f},
                                         RadiusCase{"HouseThird", Kind::House, 3, 7.0f},
                                         RadiusCase{"TowerThird", Kind::Tower, 3, 8.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows one house through its four fills. The capacity is multiplied by 2.5 and loses its
// fraction: 4, 10, 25, 62 (from 62.5), 155.
TEST_F(AreaTest, AFillGrowsTheCapacityByTwoAndAHalfAndShowsTheNextBuilding) {
    Rig rig = AddArea(Kind::House, 4, 4, 5);
    FinishScene();
    Deliver(rig, 3);
    EXPECT_EQ(rig.parts.label->text, "3/4");
    // People counted on a house play no particle here, unlike on a defense area, where two people
    // give two plays.
    EXPECT_EQ(rig.area->housePeopleCountPlusParticle->PlayCount(), 0);
    Deliver(rig, 1);
    EXPECT_EQ(rig.parts.label->text, "0/10");
    EXPECT_EQ(rig.House()->Level(), 1);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::HouseCapacity, 4)), 10);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::HouseLevel, 4)), 1);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::PeopleCount, 4)), 0);
    EXPECT_FALSE(rig.parts.buildings[0]->Object().ActiveSelf());
    EXPECT_TRUE(rig.parts.buildings[1]->Object().ActiveSelf());
    EXPECT_EQ(rig.turret->GunPoints(), rig.parts.buildings[1]->GunPoints);
    // The house stays open and its marker visible below the last level.
    EXPECT_EQ(rig.area->DefenseAreaTypeState(), game::DefenseAreaType::Empty);
    EXPECT_TRUE(rig.parts.marker->ActiveSelf());
    // The new building grows in from nothing.
    EXPECT_EQ(rig.parts.buildings[1]->GetTransform().LocalScale(), engine::Vec3(0.0f));
    // More than the 42 frames that the 0.7 s growth takes.
    Frames(50);
    EXPECT_EQ(rig.parts.buildings[1]->GetTransform().LocalScale(), engine::Vec3(1.0f));

    // Three more fills take the level from 1 to 4, the last of five. The final value is 0 because
    // the house is then full, although the store still receives the grown 155.
    for (int expected : {25, 62, 0}) {
        Deliver(rig, rig.area->HouseCapacity());
        EXPECT_EQ(rig.area->HouseCapacity(), expected);
    }
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::HouseCapacity, 4)), 155);
    EXPECT_EQ(rig.area->DefenseAreaTypeState(), game::DefenseAreaType::Full);
    EXPECT_FALSE(rig.parts.marker->ActiveSelf());
}

TEST_F(AreaTest, ANewBuildingBouncesInOverSevenTenthsOfASecond) {
    Rig rig = AddArea(Kind::House, 4, 2, 3);
    FinishScene();
    Deliver(rig, 2);
    engine::Transform& building = rig.parts.buildings[1]->GetTransform();
    // The InBounce curve at 1/3, 1/2, 2/3 and 5/6 of the way, from its closed form: it dips
    // back between the middle and two thirds, as no plain rise does.
    const std::pair<int, float> kSamples[] = {
        {14, 0.138889f}, {21, 0.234375f}, {28, 0.159722f}, {35, 0.789931f}, {42, 1.0f}};
    int frame = 0;
    for (auto [at, scale] : kSamples) {
        // Frames takes a number of frames to advance, not a position, so the loop passes the
        // distance from the last sample.
        Frames(at - frame);
        frame = at;
        EXPECT_NEAR(building.LocalScale().x, scale, 1e-4f) << "frame " << at;
        EXPECT_NEAR(building.LocalScale().y, scale, 1e-4f) << "frame " << at;
    }
}

struct FillCase {
    const char* name;
    Kind kind;
    int capacity;
    int before;  // people counted, and their tweens done, before the one watched
    // Fill amounts before and after the watched person. In the House case one of four people is
    // in, so the bar goes from 0.25 to 0.5.
    float from, to;
};

class FillTweenTest : public AreaTest, public testing::WithParamInterface<FillCase> {};

// 0.3 s is 18 frames: moving at 9, not yet there at 17, there at 18.
TEST_P(FillTweenTest, EachPersonMovesTheFillOverThreeTenthsOfASecond) {
    const FillCase& c = GetParam();
    Rig rig = AddArea(c.kind, 11, c.capacity);
    FinishScene();
    Deliver(rig, c.before);
    // Two frames more than a tween lasts, so the bar rests at `from` before the watched person
    // arrives.
    Frames(20);
    ASSERT_NEAR(rig.parts.fill->FillAmount(), c.from, 1e-6f);
    Deliver(rig, 1);
    // Delivering only starts the tween; the bar does not move until a frame runs.
    EXPECT_NEAR(rig.parts.fill->FillAmount(), c.from, 1e-6f);
    Frames(9);
    float middle = rig.parts.fill->FillAmount();
    // Demands a tenth of the distance from both ends without fixing the easing curve. The absolute
    // values matter because the HouseFilling case runs downwards.
    EXPECT_GT(std::abs(middle - c.from), 0.1f * std::abs(c.to - c.from));
    EXPECT_GT(std::abs(middle - c.to), 0.1f * std::abs(c.to - c.from));
    Frames(8);
    EXPECT_GT(std::abs(rig.parts.fill->FillAmount() - c.to), 1e-4f);
    Frames(1);
    EXPECT_NEAR(rig.parts.fill->FillAmount(), c.to, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillTweenTest,
                         testing::Values(FillCase{"DefenseArea", Kind::Defense, 4, 0, 0.0f, 0.25f},
                                         FillCase{"House", Kind::House, 4, 1, 0.25f, 0.5f},
                                         // The fill that raises the level empties the bar.
                                         FillCase{"HouseFilling", Kind::House, 2, 1, 0.5f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct UnlockCase {
    const char* name;
    Kind kind;
    bool restored;  // saved as a controller by an earlier run
    int delivered;
    bool unlocks;
};

class UnlockTest : public AreaTest, public testing::WithParamInterface<UnlockCase> {};

// Covers the two ways to unlock, a fill in this run and a controller flag read from the save, and
// checks that a half-full area stays dark.
TEST_P(UnlockTest, TheTurretFadesToItsColoursWhenItsAreaIsFilledOrRestored) {
    const UnlockCase& c = GetParam();
    if (c.restored) {
        Store().SetBool(AreaKey(game::SaveKeys::IsPeopleAreaController, 12), true);
        Store().SetFloat(AreaKey(game::SaveKeys::Radius, 12), 5.0f);
    }
    Rig rig = AddArea(c.kind, 12, 2);
    // The colours have to be copied before FinishScene, because creation paints the model with the
    // turret's darkColor.
    std::vector<engine::Color> authored;
    for (std::size_t i = 0; i < rig.parts.model->materials.size(); ++i)
        authored.push_back(rig.parts.model->GetColor(i));
    FinishScene();
    ASSERT_EQ(rig.parts.model->GetColor(0), engine::math::ToColor(rig.turret->darkColor));
    // A restored area unlocks at its first tick, so this frame runs before people are delivered.
    // The 19 frames that follow give the fade time to end.
    Frames(1);
    Deliver(rig, c.delivered);
    Frames(19);
    if (!c.unlocks) {
        EXPECT_EQ(rig.parts.model->GetColor(0), engine::math::ToColor(rig.turret->darkColor));
        return;
    }
    for (std::size_t i = 0; i < authored.size(); ++i) {
        // Sends the authored colour through ToColor32 and back, so that any rounding in that
        // conversion is in the expected value too. Comparing with the raw floats could miss the
        // 1e-5 tolerance.
        engine::Color want = engine::math::ToColor(engine::math::ToColor32(authored[i]));
        engine::Color now = rig.parts.model->GetColor(i);
        EXPECT_NEAR(now.r, want.r, 1e-5f) << i;
        EXPECT_NEAR(now.g, want.g, 1e-5f) << i;
        EXPECT_NEAR(now.b, want.b, 1e-5f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnlockTest,
    testing::Values(UnlockCase{"HouseFilled", Kind::House, false, 2, true},
                    UnlockCase{"HouseHalfFull", Kind::House, false, 1, false},
                    UnlockCase{"HouseRestored", Kind::House, true, 0, true},
                    UnlockCase{"TowerFilled", Kind::Tower, false, 2, true},
                    UnlockCase{"DefenseAreaFilled", Kind::Defense, false, 2, true},
                    UnlockCase{"DefenseAreaHalfFull", Kind::Defense, false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AreaTest, ThePeopleCountedSurviveARestart) {
    // A saved capacity wins over the authored 4, which is why the label ends in 10.
    Store().SetInt(AreaKey(game::SaveKeys::HouseCapacity, 6), 10);
    Rig first = AddArea(Kind::House, 6, 4);
    FinishScene();
    Deliver(first, 3);

    NewRun();
    Rig again = AddArea(Kind::House, 6, 4);
    FinishScene();
    EXPECT_EQ(again.area->PeopleCount(), 3);
    EXPECT_EQ(again.parts.label->text, "3/10");
    // No frame has run since loading, so a restored fill is set at once rather than tweened from
    // 0.
    EXPECT_FLOAT_EQ(again.parts.fill->FillAmount(), 0.3f);
}

TEST_F(AreaTest, TwoAreasWithOneIndexShareTheirSavedValues) {
    Rig house = AddArea(Kind::House, 8, 4);
    FinishScene();
    // The first four people fill the house, which saves level 1 and capacity 10; the next two stay
    // counted towards that 10. The car then reads these three values instead of its authored
    // capacity of 3.
    Deliver(house, 4);
    Deliver(house, 2);

    // Another level, another kind of house on the same index.
    NewRun();
    Rig car = AddArea(Kind::Car, 8, 3);
    FinishScene();
    EXPECT_EQ(car.area->PeopleCount(), 2);
    EXPECT_EQ(car.area->HouseCapacity(), 10);
    EXPECT_EQ(car.House()->Level(), 1);
}

TEST_F(AreaTest, ADefenseAreaFilledInOneRunIsEmptyAgainInTheNext) {
    Rig rig = AddArea(Kind::Defense, 9, 2);
    FinishScene();
    Deliver(rig, 2);
    EXPECT_EQ(rig.area->DefenseAreaTypeState(), game::DefenseAreaType::Full);
    EXPECT_TRUE(rig.area->IsPeopleAreaController());
    EXPECT_FALSE(rig.parts.marker->ActiveSelf());
    EXPECT_EQ(rig.area->housePeopleCountPlusParticle->PlayCount(), 2);
    EXPECT_FLOAT_EQ(rig.turret->Radius(), 5.0f);
    EXPECT_FLOAT_EQ(rig.parts.circle->size.x, 10.8f);
    // A defense area sets the turret's radius without saving it, unlike the houses and towers in
    // RadiusTest.
    EXPECT_FALSE(Store().HasKey(AreaKey(game::SaveKeys::Radius, 9)));

    NewRun();
    Rig again = AddArea(Kind::Defense, 9, 2);
    FinishScene();
    EXPECT_EQ(again.area->PeopleCount(), 0);
    EXPECT_EQ(again.area->DefenseAreaTypeState(), game::DefenseAreaType::Empty);
    EXPECT_EQ(again.parts.label->text, "0/2");
}

TEST_F(AreaTest, TheWritesOfOneFillLandInOneTransaction) {
    Rig rig = AddArea(Kind::House, 10, 2);
    FinishScene();
    Deliver(rig, 1);
    // Taken after the first person, whose count is saved on its own, so that the difference covers
    // the filling person alone.
    int before = Store().Commits();
    Deliver(rig, 1);
    EXPECT_EQ(Store().Commits(), before + 1);
    // Zero means that the transaction opened for the fill was closed again. The capacity checked
    // below is 2 * 2.5 = 5.
    EXPECT_EQ(Store().TransactionDepth(), 0);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::PeopleCount, 10)), 0);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::HouseLevel, 10)), 1);
    EXPECT_EQ(SavedInt(AreaKey(game::SaveKeys::HouseCapacity, 10)), 5);
    EXPECT_TRUE(Store().GetBool(AreaKey(game::SaveKeys::IsPeopleAreaController, 10)));
    EXPECT_FLOAT_EQ(Store().GetFloat(AreaKey(game::SaveKeys::Radius, 10)), 5.0f);
}

}  // namespace
}  // namespace housestest
