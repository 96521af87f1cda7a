#include <gtest/gtest.h>

#include <cstdlib>

#include "HousesFixture.h"
#include "engine/assets/Content.h"
#include "game/ashgrove/GameTypes.h"
#include "game/ashgrove/defense/HouseHealth.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/ashgrove/manager/HouseManager.h"
#include "game/ashgrove/zombie/ZombieHouseHealth.h"

namespace housestest {
namespace {

// How a level places the area templates: each with its own index, the pool holding the
// turrets' bullet in slot 1 and the house manager listing the zombie houses.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Managers", "children": [
    {"name": "DataManager", "components": [{"type": "DataManager"}]},
    {"name": "Pool", "components": [
      {"type": "Pool", "parent": "Pooled", "pooledAmount": 2,
       "prefabs": ["templates/Bullet", "templates/Bullet"]}]},
    {"name": "HouseManager", "components": [
      {"type": "HouseManager", "ZombieHouseList": ["ZombieHouse"]}]}
  ]},
  {"name": "Pooled"},
  {"template": "templates/houses/House", "transform": {"position": [0, 0, 0]},
   "overrides": {"HouseHealth": {"index": 11}}},
  {"template": "templates/houses/TowerHouse", "transform": {"position": [20, 0, 0]},
   "overrides": {"TowerDefenseHealth": {"index": 12, "houseCapacity": 2}}},
  {"template": "templates/houses/CarHouse", "transform": {"position": [40, 0, 0]},
   "overrides": {"CarDefenseHealth": {"index": 13}}},
  {"template": "templates/houses/DefenseArea", "transform": {"position": [0, 0, 20]}},
  {"template": "templates/houses/ZombieHouse", "transform": {"position": [20, 0, 20]},
   "overrides": {"ZombieHouseHealth": {"houseCapacity": 2},
                 "Turret:HouseDefense": {"index": 1, "layerMask": 64, "timer": 0.8}}},
  {"template": "templates/houses/PlayerHouse", "transform": {"position": [40, 0, 20]}}
]})";

class TemplateTest : public HousesTest {
  protected:
    void SetUp() override {
        game::RegisterGameTypes();
        const char* root = std::getenv("ASHGROVE_CONTENT");
        ASSERT_NE(root, nullptr);
        std::string error;
        content = engine::Content::Open(root, error);
        ASSERT_TRUE(content) << error;
        ASSERT_TRUE(content->BuildFromText("Level.json", kLevel, *scene, error)) << error;
        FinishScene();
        Frames(1);
    }
    template <class T>
    T& Area(const char* path) {
        engine::SceneObject* object = scene->FindPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<T>();
    }
    static void Deliver(game::AreaHealth& area, int people) {
        for (int i = 0; i < people; ++i) area.PeopleHouse();
    }

    std::unique_ptr<engine::Content> content;
};

TEST_F(TemplateTest, AHouseTemplateFillsGrowsAndFiresFromItsNextBuilding) {
    auto& house = Area<game::HouseHealth>("House");
    game::DefenseBase* turret = house.DefenseArea();
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(house.LevelCount(), 3);
    EXPECT_EQ(house.ZoneText()->text, "0/4");
    // Locked: the model painted in the locked greys.
    EXPECT_EQ(turret->ModelRenderer()->GetColor(0), engine::math::ToColor(turret->darkColor));

    Deliver(house, 4);
    EXPECT_EQ(house.ZoneText()->text, "0/10");
    EXPECT_FLOAT_EQ(turret->Radius(), 5.0f);
    EXPECT_TRUE(scene->FindPath("House/Buildings/Level2")->ActiveSelf());
    EXPECT_EQ(turret->BulletSpawnPoints().size(), 2u);

    AddTarget(engine::Vec3(0.0f, 0.0f, 4.0f)).SetLayer(6);
    world->RunFirstTicks();
    int flying = 0;
    for (int frame = 0; frame < 90 && flying == 0; ++frame) {
        Frames(1);
        for (auto& copy : game::Pool::Instance()->PooledObjects[1]) flying += copy->ActiveSelf();
    }
    EXPECT_EQ(flying, 2);
}

TEST_F(TemplateTest, TheOtherAreaTemplatesWorkAsPlaced) {
    auto& tower = Area<game::TowerDefenseHealth>("TowerHouse");
    Deliver(tower, 2);
    EXPECT_FLOAT_EQ(tower.DefenseArea()->Radius(), 4.0f);
    EXPECT_EQ(tower.ZoneText()->text, "0/5");

    auto& car = Area<game::CarDefenseHealth>("CarHouse");
    Deliver(car, 4);
    EXPECT_FLOAT_EQ(car.DefenseArea()->Radius(), 5.0f);

    auto& defense = Area<game::AreaHealth>("DefenseArea");
    Deliver(defense, 3);
    EXPECT_EQ(defense.DefenseAreaTypeState(), game::DefenseAreaType::Full);
    EXPECT_FLOAT_EQ(defense.DefenseArea()->Radius(), 5.0f);
    EXPECT_EQ(defense.DefenseArea()->GunPoints().size(), 1u);

    auto& zombie = Area<game::ZombieHouseHealth>("ZombieHouse");
    EXPECT_FLOAT_EQ(zombie.HouseSkinnedMeshRenderer()->GetBlendShapeWeight(0), 100.0f);
    Deliver(zombie, 2);
    EXPECT_FLOAT_EQ(zombie.HouseSkinnedMeshRenderer()->GetBlendShapeWeight(0), 50.0f);
    EXPECT_EQ(game::HouseManager::Instance()->PeopleHouseList.size(), 1u);
    EXPECT_TRUE(zombie.IsPeopleAreaController());

    auto& player = Area<game::PlayerHouse>("PlayerHouse");
    EXPECT_EQ(player.ZoneText()->text, "0/5");
    EXPECT_EQ(player.jumpPoints.size(), 4u);
}

// A zombie house sets no radius on its turret when it changes sides, so the template's own
// radius is what the converted house fires within.
TEST_F(TemplateTest, AConvertedZombieHouseFiresAtAZombieInRange) {
    auto& zombie = Area<game::ZombieHouseHealth>("ZombieHouse");
    game::DefenseBase* turret = zombie.DefenseArea();
    ASSERT_NE(turret, nullptr);
    Deliver(zombie, 2);
    ASSERT_TRUE(zombie.IsPeopleAreaController());
    ASSERT_TRUE(turret->IsFiring());

    AddTarget(engine::Vec3(23.0f, 0.0f, 22.0f)).SetLayer(6);
    world->RunFirstTicks();
    int flying = 0;
    for (int frame = 0; frame < 90 && flying == 0; ++frame) {
        Frames(1);
        for (auto& copy : game::Pool::Instance()->PooledObjects[1]) flying += copy->ActiveSelf();
    }
    EXPECT_EQ(flying, 1);
    EXPECT_EQ(turret->BulletsFired(), 1);
}

}  // namespace
}  // namespace housestest
