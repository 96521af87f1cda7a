/*
 * Checks the rules of zombie houses: filling one with people moves it to the people's side, and
 * the level is won when the list of zombie houses runs empty. AddZombieHouse assembles a house
 * with its turret and mesh, and AddManagers adds the flow panels and the house manager; both
 * belong before FinishScene. After that, PeopleHouse calls drive the count, the look and the
 * conversion. A win is read from the recorded analytics events and from how often the success
 * panel was opened.
 */
#include <gtest/gtest.h>

#include "HousesFixture.h"
#include "engine/services/TestServices.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/defense/HouseDefense.h"
#include "game/ashgrove/manager/HouseManager.h"
#include "game/ashgrove/zombie/ZombieHouseHealth.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/PanelBase.h"

namespace housestest {
namespace {

// Replaces the opening of a panel with a counter, so a test can tell one win from two.
class CountingPanel : public game::PanelBase {
  public:
    int opened = 0;
    void OpenPanel() override { ++opened; }
};

struct ZombieRig {
    game::ZombieHouseHealth* house = nullptr;
    game::DefenseBase* turret = nullptr;
    engine::SkinnedMesh* mesh = nullptr;
    AreaParts parts;
};

class ZombieHouseTest : public HousesTest {
  protected:
    ZombieRig AddZombieHouse(int index, int capacity, int count = 0) {
        auto& root = Root("ZombieHouse" + std::to_string(index));
        ZombieRig rig;
        rig.house = &root.AddComponent<game::ZombieHouseHealth>();
        rig.turret = &root.AddComponent<game::HouseDefense>();
        rig.turret->areaHealth = rig.house;
        rig.house->index = index;
        rig.house->houseCapacity = capacity;
        rig.house->peopleCount = count;
        rig.parts = Furnish(root, rig.turret);
        rig.mesh = &Child(root, "Look").AddComponent<engine::SkinnedMesh>();
        // The look is read back from material 0, so the mesh needs that slot.
        rig.mesh->materials.resize(1);
        rig.house->houseMaterial = rig.mesh;
        return rig;
    }

    // The flow manager with its four panels, and the house manager listing `zombies`.
    void AddManagers(std::vector<game::AreaHealth*> zombies) {
        auto& flow = Root("UIManager").AddComponent<game::UIManager>();
        // Loops over the addresses of the fields, so each assignment lands in the flow manager
        // itself.
        for (auto* field :
             {&flow.successPanel, &flow.losePanel, &flow.startPanel, &flow.gamePanel}) {
            auto& panel = Root("Panel").AddComponent<CountingPanel>();
            *field = &panel;
        }
        // The cast holds because every panel assigned above was created as a CountingPanel.
        success = static_cast<CountingPanel*>(flow.successPanel.Get());
        auto& houses = Root("HouseManager").AddComponent<game::HouseManager>();
        for (auto* z : zombies) houses.ZombieHouseList.emplace_back(z);
        manager = &houses;
    }

    // A total over all events recorded so far, so a level won twice would show as 2.
    int Completions() {
        int n = 0;
        for (auto& e : services->RecordedAnalytics().Events())
            n += e.status == engine::ProgressionStatus::Complete;
        return n;
    }

    CountingPanel* success = nullptr;
    game::HouseManager* manager = nullptr;
};

struct LookCase {
    const char* name;
    int capacity;
    int delivery;  // the k-th person
    // The count before the k-th person divided by the capacity: the third of four gives 2 / 4 =
    // 0.5.
    float texLerp;
    // The same share taken from 100 downwards: 2 of 4 gives 50, and 3 of 4 gives 25.
    float weight;
    // Unlike the two values above, the label already includes the new person.
    const char* label;
};

class ZombieLookTest : public ZombieHouseTest, public testing::WithParamInterface<LookCase> {};

TEST_P(ZombieLookTest, TheLookShowsTheCountBeforeThePerson) {
    ZombieRig rig = AddZombieHouse(1, GetParam().capacity);
    FinishScene();
    for (int i = 0; i < GetParam().delivery; ++i) rig.house->PeopleHouse();
    EXPECT_FLOAT_EQ(rig.mesh->GetFloat(0, game::ZombieHouseHealth::kTexLerp, -1.0f),
                    GetParam().texLerp);
    EXPECT_FLOAT_EQ(rig.mesh->GetBlendShapeWeight(0), GetParam().weight);
    EXPECT_EQ(rig.parts.label->text, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZombieLookTest,
                         testing::Values(LookCase{"FirstOfFive", 5, 1, 0.0f, 100.0f, "1/5"},
                                         LookCase{"ThirdOfFour", 4, 3, 0.5f, 50.0f, "3/4"},
                                         LookCase{"FillingOfFour", 4, 4, 0.75f, 25.0f, "4/4"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZombieHouseTest, TheFillingPersonShrinksTheZoneMarkerAwayInAFifthOfASecond) {
    ZombieRig rig = AddZombieHouse(3, 2);
    FinishScene();
    engine::Transform& marker = rig.parts.marker->GetTransform();
    engine::Transform& image = rig.parts.fill->GetTransform();
    rig.house->PeopleHouse();
    Frames(20);
    EXPECT_EQ(marker.LocalScale(), engine::Vec3(1.0f));
    rig.house->PeopleHouse();
    // Six frames are 0.1 s, halfway through the shrink, so both scales must lie strictly between 1
    // and 0. The six after them complete the 0.2 s.
    Frames(6);
    for (engine::Transform* t : {&marker, &image}) {
        EXPECT_GT(t->LocalScale().x, 0.05f) << t->Object().Name();
        EXPECT_LT(t->LocalScale().x, 0.95f) << t->Object().Name();
    }
    Frames(6);
    for (engine::Transform* t : {&marker, &image})
        EXPECT_EQ(t->LocalScale(), engine::Vec3(0.0f)) << t->Object().Name();
    // Shrunk away, not hidden: the base rule leaves the marker active.
    EXPECT_TRUE(rig.parts.marker->ActiveSelf());
}

TEST_F(ZombieHouseTest, RemapIsLinearAndUnclamped) {
    // A quarter of the way from 100 to 0 is 75. An input of 1.5 lies past the end of its range and
    // runs on to 100 - 150 = -50, and 3 is the midpoint of 2 to 4, giving 15.
    EXPECT_FLOAT_EQ(game::ZombieHouseHealth::Remap(0.25f, 0.0f, 1.0f, 100.0f, 0.0f), 75.0f);
    EXPECT_FLOAT_EQ(game::ZombieHouseHealth::Remap(1.5f, 0.0f, 1.0f, 100.0f, 0.0f), -50.0f);
    EXPECT_FLOAT_EQ(game::ZombieHouseHealth::Remap(3.0f, 2.0f, 4.0f, 10.0f, 20.0f), 15.0f);
}

TEST_F(ZombieHouseTest, AZombieHouseReadsNothingFromTheSave) {
    // Stored under the same index, 4, as the house but with a different count. Had the house read
    // it, the label would say 3/5; had it written its own count, the stored 3 would have become 2.
    Store().SetInt(game::SaveKeys::AreaKey(game::SaveKeys::PeopleCount, 4), 3);
    ZombieRig rig = AddZombieHouse(4, 5, 1);
    FinishScene();
    EXPECT_EQ(rig.house->PeopleCount(), 1);
    EXPECT_EQ(rig.parts.label->text, "1/5");
    rig.house->PeopleHouse();
    EXPECT_EQ(Store().GetInt(game::SaveKeys::AreaKey(game::SaveKeys::PeopleCount, 4)), 3);
}

TEST_F(ZombieHouseTest, ConvertingTheLastZombieHouseWinsTheLevelOnce) {
    ZombieRig a = AddZombieHouse(1, 2);
    ZombieRig b = AddZombieHouse(2, 1);
    AddPool();
    AddManagers({a.house, b.house});
    FinishScene();
    Frames(1);

    a.house->PeopleHouse();
    a.house->PeopleHouse();
    EXPECT_EQ(a.house->DefenseAreaTypeState(), game::DefenseAreaType::Full);
    ASSERT_EQ(manager->PeopleHouseList.size(), 1u);
    EXPECT_EQ(manager->PeopleHouseList[0].Get(), a.house);
    ASSERT_EQ(manager->ZombieHouseList.size(), 1u);
    EXPECT_EQ(manager->ZombieHouseList[0].Get(), b.house);
    // One house is still on the zombie list, so the level goes on.
    EXPECT_EQ(Completions(), 0);
    // Converted, it fires, but its radius and its locked look stay.
    EXPECT_TRUE(a.turret->IsFiring());
    EXPECT_FLOAT_EQ(a.turret->Radius(), 0.0f);
    // Longer than the 19 frames in which the turret tests expect an unlock fade to finish, so a
    // fade started by the conversion would show in the colour.
    Frames(30);
    EXPECT_EQ(a.parts.model->GetColor(0), engine::math::ToColor(a.turret->darkColor));

    // This house has capacity 1, so a single person converts it and empties the zombie list.
    b.house->PeopleHouse();
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(success->opened, 1);
    EXPECT_TRUE(manager->ZombieHouseList.empty());
    EXPECT_EQ(manager->PeopleHouseList.size(), 2u);
}

TEST_F(ZombieHouseTest, AnUnlistedHouseJoinsThePeopleSideAndWinsOnlyOnAnEmptyList) {
    ZombieRig listed = AddZombieHouse(1, 1);
    ZombieRig unlisted = AddZombieHouse(2, 1);
    AddManagers({listed.house});
    FinishScene();
    // The conversion adds the house to the people's list but has no entry to remove from the
    // zombie list. That list still holds the other house, so the win has to wait for it.
    unlisted.house->PeopleHouse();
    EXPECT_EQ(manager->PeopleHouseList.size(), 1u);
    EXPECT_EQ(Completions(), 0);
    listed.house->PeopleHouse();
    EXPECT_EQ(Completions(), 1);
}

}  // namespace
}  // namespace housestest
