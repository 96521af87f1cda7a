/*
 * Builds a level from JSON text with the game's own content and checks that the area templates
 * work as placed: they fill from delivered people, change their zone text and turret radius, and
 * fire pooled bullets. The fixture opens the content, builds the scene and runs one frame before a
 * test body starts. Tests then look areas up by path, deliver people one at a time, add a target
 * and step frames until bullets are active in pool slot 1. A parameterized suite repeats the
 * fill-and-fire check for two areas with different gunner counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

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
      {"type": "Pool", "parent": "Pooled", "pooledAmount": 3,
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
  {"template": "templates/houses/PlayerHouse", "transform": {"position": [40, 0, 20]}},
  {"template": "templates/houses/GuardPost", "transform": {"position": [0, 0, 40]},
   "overrides": {"DefenseHealth": {"index": 14}}}
]})";

class TemplateTest : public HousesTest {
  protected:
    // The environment variable ASHGROVE_CONTENT must name the content folder; when it is unset,
    // the failed assertion ends SetUp and gtest skips the test body. The game's types are
    // registered before the level is built because the JSON refers to components by type name.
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
    // T may be a base class of the component on the object: the parameterized suite asks for
    // AreaHealth whichever template it looks up.
    template <class T>
    T& Area(const char* path) {
        engine::SceneObject* object = scene->FindPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<T>();
    }
    // Each call counts one person, so delivering exactly the capacity fills the area.
    static void Deliver(game::AreaHealth& area, int people) {
        for (int i = 0; i < people; ++i) area.PeopleHouse();
    }

    // Held by the fixture so that the opened content lasts through the test body and not just
    // through SetUp.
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

    // The fourth person fills the 0/4 level and moves the house to its next one: the count starts
    // over at 0 of 10, the Level2 building is on, and the turret now has two spawn points, hence
    // the two bullets expected at the end.
    Deliver(house, 4);
    EXPECT_EQ(house.ZoneText()->text, "0/10");
    EXPECT_FLOAT_EQ(turret->Radius(), 5.0f);
    EXPECT_TRUE(scene->FindPath("House/Buildings/Level2")->ActiveSelf());
    EXPECT_EQ(turret->BulletSpawnPoints().size(), 2u);

    AddTarget(engine::Vec3(0.0f, 0.0f, 4.0f)).SetLayer(6);
    world->RunFirstTicks();
    int flying = 0;
    // Stops at the first frame with an active bullet, so the sum is the size of one volley; 90
    // frames is the limit for a turret that never fires.
    for (int frame = 0; frame < 90 && flying == 0; ++frame) {
        Frames(1);
        for (auto& copy : game::Pool::Instance()->PooledObjects[1]) flying += copy->ActiveSelf();
    }
    EXPECT_EQ(flying, 2);
}

TEST_F(TemplateTest, TheOtherAreaTemplatesWorkAsPlaced) {
    auto& tower = Area<game::TowerDefenseHealth>("TowerHouse");
    // The level text overrides the capacity to 2, so two people complete the first level and the
    // text shows the next one, 0/5.
    Deliver(tower, 2);
    EXPECT_FLOAT_EQ(tower.DefenseArea()->Radius(), 4.0f);
    EXPECT_EQ(tower.ZoneText()->text, "0/5");

    auto& car = Area<game::CarDefenseHealth>("CarHouse");
    Deliver(car, 4);
    EXPECT_FLOAT_EQ(car.DefenseArea()->Radius(), 5.0f);

    auto& zombie = Area<game::ZombieHouseHealth>("ZombieHouse");
    // The weight falls from 100 as the house fills, but each delivery shows the count from before
    // that person. After the second of two people it therefore stands for 1 of 2, which is 50 and
    // not 0.
    EXPECT_FLOAT_EQ(zombie.HouseSkinnedMeshRenderer()->GetBlendShapeWeight(0), 100.0f);
    Deliver(zombie, 2);
    EXPECT_FLOAT_EQ(zombie.HouseSkinnedMeshRenderer()->GetBlendShapeWeight(0), 50.0f);
    EXPECT_EQ(game::HouseManager::Instance()->PeopleHouseList.size(), 1u);
    EXPECT_TRUE(zombie.IsPeopleAreaController());

    auto& player = Area<game::PlayerHouse>("PlayerHouse");
    EXPECT_EQ(player.ZoneText()->text, "0/5");
    EXPECT_EQ(player.jumpPoints.size(), 4u);
}

// The single-level defense areas: a template and the gunners its turret fires with.
struct DefenseTemplate {
    // Serves as the object path to look up and as the suffix of the test's name, so it must match
    // the placed object and hold only characters gtest accepts in test names.
    const char* name;
    std::size_t gunners;
};

// gtest finds this by overload and prints the name in failures; without it the struct would appear
// as raw bytes.
void PrintTo(const DefenseTemplate& t, std::ostream* out) {
    *out << t.name;
}

class DefenseTemplateTest : public TemplateTest,
                            public testing::WithParamInterface<DefenseTemplate> {};

// Filled, the area stands full with its marker gone and its turret reaching 5 units; one volley
// sends a bullet from every gunner's muzzle.
TEST_P(DefenseTemplateTest, FillsAndFiresFromEveryGunner) {
    auto& area = Area<game::AreaHealth>(GetParam().name);
    game::DefenseBase* turret = area.DefenseArea();
    ASSERT_NE(turret, nullptr);
    EXPECT_FLOAT_EQ(turret->Radius(), 0.0f);
    ASSERT_NE(area.ZoneMarker(), nullptr);
    EXPECT_TRUE(area.ZoneMarker()->ActiveSelf());
    // The capacity is read once, before the first delivery, so the loop in Deliver keeps its count
    // whatever filling does to the area.
    Deliver(area, area.HouseCapacity());
    EXPECT_EQ(area.DefenseAreaTypeState(), game::DefenseAreaType::Full);
    EXPECT_FLOAT_EQ(turret->Radius(), 5.0f);
    EXPECT_FALSE(area.ZoneMarker()->ActiveSelf());

    // Every gunner of its own: one listed twice would aim or cheer while another stands still.
    const std::size_t gunners = GetParam().gunners;
    // Sets of addresses drop duplicates: with three gunners, a gun listed twice would leave the
    // list at 3 but the set at 2.
    std::set<const void*> guns, shooters;
    for (const auto& gun : turret->GunPoints()) guns.insert(gun.Get());
    for (const auto& shooter : turret->ShooterCharacterAnimators()) shooters.insert(shooter.Get());
    EXPECT_EQ(turret->GunPoints().size(), gunners);
    EXPECT_EQ(guns.size(), gunners);
    EXPECT_EQ(turret->ShooterCharacterAnimators().size(), gunners);
    EXPECT_EQ(shooters.size(), gunners);
    ASSERT_EQ(turret->BulletSpawnPoints().size(), gunners);

    // Placed relative to the turret because the templates stand at different spots; 4 units ahead
    // is inside the radius of 5.
    AddTarget(turret->GetTransform().Position() + engine::Vec3(0.0f, 0.0f, 4.0f)).SetLayer(6);
    world->RunFirstTicks();
    std::vector<engine::SceneObject*> flying;
    for (int frame = 0; frame < 90 && flying.empty(); ++frame) {
        Frames(1);
        for (auto& copy : game::Pool::Instance()->PooledObjects[1])
            if (copy->ActiveSelf()) flying.push_back(copy.Get());
    }
    EXPECT_EQ(turret->BulletsFired(), static_cast<int>(gunners));
    ASSERT_EQ(flying.size(), gunners);
    // Fired this frame, so within a frame's flight (10 units a second) of where they left:
    // each muzzle sent one.
    for (const auto& point : turret->BulletSpawnPoints()) {
        ASSERT_TRUE(point);
        const engine::Vec3 muzzle = point->Position();
        // At 60 frames a second a bullet covers 10 / 60, about 0.17 units, in a frame, so the
        // limit of 0.3 admits one frame's flight and little more.
        const auto near = std::count_if(flying.begin(), flying.end(), [&](auto* bullet) {
            return glm::distance(bullet->GetTransform().Position(), muzzle) < 0.3f;
        });
        EXPECT_EQ(near, 1) << muzzle.x << ", " << muzzle.y << ", " << muzzle.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, DefenseTemplateTest,
                         testing::Values(DefenseTemplate{"DefenseArea", 1},
                                         DefenseTemplate{"GuardPost", 3}),
                         [](const testing::TestParamInfo<DefenseTemplate>& info) {
                             return std::string(info.param.name);
                         });

// A zombie house sets no radius on its turret when it changes sides, so the template's own
// radius is what the converted house fires within.
TEST_F(TemplateTest, AConvertedZombieHouseFiresAtAZombieInRange) {
    auto& zombie = Area<game::ZombieHouseHealth>("ZombieHouse");
    game::DefenseBase* turret = zombie.DefenseArea();
    ASSERT_NE(turret, nullptr);
    Deliver(zombie, 2);
    ASSERT_TRUE(zombie.IsPeopleAreaController());
    // Firing here means that the volley routine has been started; no target has been added yet.
    ASSERT_TRUE(turret->IsFiring());

    // Layer 6 matches the turret's overridden layerMask of 64, which is 1 << 6. The house stands
    // at (20, 0, 20), so the target is 3 and 2 units off along x and z, about 3.6 in a straight
    // line.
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
