/*
 * Checks how the defense registry pairs its listed turrets with the saved unlock records: pairing
 * goes by list position, and a record's flag decides whether the turret's object is switched on. A
 * test that needs a save writes it to the store before building the scene, because the pairing has
 * already happened when Build returns. The save test builds twice with NewRun in between, so the
 * second scene starts from what the first one wrote.
 */
#include <gtest/gtest.h>

#include "HousesFixture.h"
#include "game/ashgrove/data/GameData.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/defense/DefenseManager.h"
#include "game/ashgrove/defense/TowerDefense.h"
#include "game/ashgrove/manager/DataManager.h"

namespace housestest {
namespace {

class RegistryTest : public HousesTest {
  protected:
    // The data manager first, then the registry listing three switched-off turrets.
    void Build() {
        Root("DataManager").AddComponent<game::DataManager>();
        auto& registry = Root("DefenseManager").AddComponent<game::DefenseManager>();
        // A test may build twice, and the pointers into the first scene must not stay in the list.
        turrets.clear();
        for (int i = 0; i < 3; ++i) {
            auto& object = Root("Turret" + std::to_string(i));
            // Switched off up front, so a turret found active after the build was switched on by
            // its record.
            object.SetActive(false);
            auto& turret = object.AddComponent<game::TowerDefense>();
            Furnish(object, &turret, 0, 1, 4);
            turrets.push_back(&turret);
            registry.DefenseBaseList.emplace_back(&turret);
        }
        manager = &registry;
        FinishScene();
    }
    void SaveRecord(std::vector<bool> flags) {
        game::GameData data;
        // One record per flag, so the list can be shorter than the three turrets: {true} covers
        // only the first.
        for (bool f : flags) {
            data.DefenseDataList.push_back(std::make_shared<game::DefenseData>());
            data.DefenseDataList.back()->IsUnlock = f;
        }
        Store().SetRecord(game::SaveKeys::Main, data.ToJson());
    }
    std::vector<bool> Active() const {
        std::vector<bool> out;
        for (auto* t : turrets) out.push_back(t->Object().ActiveSelf());
        return out;
    }

    std::vector<game::DefenseBase*> turrets;
    game::DefenseManager* manager = nullptr;
};

TEST_F(RegistryTest, TurretsPairWithTheSavedRecordsByPosition) {
    SaveRecord({false, true, false});
    Build();
    EXPECT_EQ(Active(), (std::vector<bool>{false, true, false}));
    auto& saved = game::DataManager::Instance()->GameDataClass.DefenseDataList;
    // Turret and data manager hold the same record object, not equal copies, which is how a change
    // made through a turret reaches the next save.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(turrets[i]->defenseData, saved[i]) << i;
}

TEST_F(RegistryTest, AFirstRunUnlocksNothingAndASaveWritesEveryRecordForTheNextRun) {
    Build();
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, false}));
    // Only the third record is unlocked, yet the text written below holds all three in list order.
    turrets[2]->defenseData->Save();
    manager->Save();
    auto record = Store().GetRecord(game::SaveKeys::Main);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record,
              R"({"DefenseDataList":[{"IsUnlock":false},{"IsUnlock":false},{"IsUnlock":true}]})");

    NewRun();
    Build();
    EXPECT_EQ(Active(), (std::vector<bool>{false, false, true}));
}

TEST_F(RegistryTest, AShorterSavedListLeavesTheRestLocked) {
    SaveRecord({true});
    Build();
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(turrets[1]->defenseData->IsUnlock);
}

}  // namespace
}  // namespace housestest
