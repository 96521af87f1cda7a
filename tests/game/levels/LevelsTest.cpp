#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "engine/core/ClassWide.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/navigation/WalkableGrid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/view/Camera.h"
#include "game/ashgrove/ContactLayers.h"
#include "game/ashgrove/bullet/IBullet.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/defense/DefenseHealth.h"
#include "game/ashgrove/defense/DefenseManager.h"
#include "game/ashgrove/manager/HouseManager.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/ashgrove/player/PlayerUpgrade.h"
#include "game/ashgrove/zombie/ZombieHouseHealth.h"
#include "game/ashgrove/zombie/ZombieSpawnManager.h"
#include "game/tollwick/scene/LoadScene.h"

namespace {

int SceneCount() {
    const char* root = std::getenv("ASHGROVE_CONTENT");
    std::string error;
    auto content = engine::Content::Open(root ? root : "", error);
    return content ? content->SceneCount() : 0;
}

// Every level scene of the shipped build order, loaded the way the game loads it (splash, base,
// then the level on top), each checked for what its play depends on.
class LevelsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        game::LoadScene::ChooseScene(-1);
        engine::ClassWide::ResetAll();
        std::filesystem::remove_all(_dataDir);
    }

    std::unique_ptr<ashgrove::Runtime> Open(int scene) {
        const char* root = std::getenv("ASHGROVE_CONTENT");
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        _dataDir = std::filesystem::temp_directory_path() /
                   ("ashgrove-levels-" + std::to_string(::getpid()) + "-" + std::to_string(scene));
        std::filesystem::remove_all(_dataDir);
        ashgrove::RuntimeSettings settings{root, _dataDir, 1};
        std::string error;
        auto runtime = ashgrove::Runtime::Create(settings, error);
        EXPECT_TRUE(runtime) << error;
        if (!runtime) return nullptr;
        game::LoadScene::ChooseScene(scene);
        EXPECT_TRUE(runtime->Start(error)) << error;
        runtime->World().Frame(1.0 / 60.0);
        return runtime;
    }

    // Loads each level scene in turn and hands its world to `check`; a level is dropped, with
    // the class-wide state it set, before the next one loads.
    void ForEachLevel(const std::function<void(int scene, engine::World& world)>& check) {
        const int count = SceneCount();
        ASSERT_GT(count, 2);
        for (int scene = 2; scene < count; ++scene) {
            SCOPED_TRACE("scene " + std::to_string(scene));
            auto runtime = Open(scene);
            ASSERT_TRUE(runtime);
            check(scene, runtime->World());
            runtime.reset();
            engine::ClassWide::ResetAll();
        }
    }

    std::filesystem::path _dataDir;
};

bool HasTrigger(const engine::SceneObject& object) {
    for (const auto& component : object.Components())
        if (auto* collider = dynamic_cast<const engine::Collider*>(component.get()))
            if (collider->trigger) return true;
    return false;
}

TEST_F(LevelsTest, TheBuildHoldsTwelveLevelsAfterSplashAndBase) {
    EXPECT_EQ(SceneCount(), 14);
}

TEST_F(LevelsTest, EveryLevelHasWhatPlayNeeds) {
    std::map<int, std::string> indexOwner;  // area index -> "scene N: path"
    ForEachLevel([&](int scene, engine::World& world) {
        ASSERT_EQ(world.Scenes().size(), 2u) << "base and level";
        EXPECT_EQ(world.Scenes()[1]->BuildIndex(), scene);

        engine::SceneObject* player = world.Find("Player");
        ASSERT_NE(player, nullptr);
        engine::SceneObject* stick = world.Find("Floating Joystick");
        ASSERT_NE(stick, nullptr);
        EXPECT_NE(stick->GetComponent<engine::FloatingJoystick>(), nullptr);

        // The game's own virtual camera follows the player at priority 10.
        bool followed = false;
        for (auto* camera : world.FindAll<engine::VirtualCamera>())
            if (camera->priority == 10 && camera->follow.Get() == &player->GetTransform())
                followed = true;
        EXPECT_TRUE(followed);
        EXPECT_NE(engine::Camera::Main(world), nullptr);

        auto* houses = game::HouseManager::Instance();
        ASSERT_NE(houses, nullptr);
        ASSERT_FALSE(houses->ZombieHouseList.empty());
        EXPECT_LE(houses->ZombieHouseList.size(), 5u);
        // A zombie house sets no radius on its turret when it changes sides: the one authored
        // is what the converted house fires within.
        for (auto& house : houses->ZombieHouseList) {
            ASSERT_TRUE(house);
            ASSERT_NE(house->DefenseArea(), nullptr) << house->Object().PathInScene();
            EXPECT_GT(house->DefenseArea()->Radius(), 0.0f) << house->Object().PathInScene();
        }

        auto* spawner = game::ZombieSpawnManager::Instance();
        ASSERT_NE(spawner, nullptr);
        EXPECT_GE(spawner->zombieSpawnPoint.size(), 2u);
        for (auto& point : spawner->zombieSpawnPoint) EXPECT_TRUE(point);
        EXPECT_GT(spawner->timer, 0.0f);

        // Pool: the player's bullet at 0, the zombie agent on layer 6 at 2, and every turret's
        // bullet slot inside the list and scanning the zombies' layer.
        auto* pool = game::Pool::Instance();
        ASSERT_NE(pool, nullptr);
        ASSERT_GE(pool->PooledObjects.size(), 3u);
        ASSERT_FALSE(pool->PooledObjects[2].empty());
        engine::SceneObject* zombie = pool->PooledObjects[2].front().Get();
        ASSERT_NE(zombie, nullptr);
        EXPECT_NE(zombie->GetComponent<game::AgentController>(), nullptr);
        EXPECT_EQ(zombie->Layer(), 6);
        std::vector<game::DefenseBase*> turrets = world.FindAll<game::DefenseBase>();
        for (auto* turret : turrets) {
            EXPECT_GE(turret->index, 1);
            EXPECT_LT(turret->index, static_cast<int>(pool->PooledObjects.size()));
            EXPECT_EQ(turret->layerMask, 1u << 6) << turret->Object().PathInScene();
        }

        // The registry lists every turret that belongs to a house or defense area.
        auto* defenses = game::DefenseManager::Instance();
        ASSERT_NE(defenses, nullptr);
        for (auto& listed : defenses->DefenseBaseList) EXPECT_TRUE(listed);

        std::set<int> ownTens;              // the level's indices from N0 to N9
        std::vector<std::string> overflow;  // areas numbered past them
        // Areas: a trigger of their own that the player meets (the people drop reads the area
        // on the object it touches) and a child trigger tagged "Zone" that people meet (a person
        // reads the area on the zone's parent); an index no other area of any level uses.
        for (auto* area : world.FindAll<game::AreaHealth>()) {
            const std::string where =
                "scene " + std::to_string(scene) + ": " + area->Object().PathInScene();
            EXPECT_TRUE(HasTrigger(area->Object())) << where;
            int zones = 0;
            for (const auto& child : area->Object().Children())
                zones += child->Tag() == "Zone" && child->ActiveSelf() && HasTrigger(*child);
            EXPECT_EQ(zones, 1) << where;
            // Level N numbers its areas N0 to N9 and, once those ten are taken, 5N0 to 5N9, so
            // no two levels can ever pick the same one.
            const int level = scene - 1;
            if (area->index >= 0 && area->index / 10 == level) {
                ownTens.insert(area->index);
            } else {
                // 5N0 is a 5 written before the digits of N0.
                int width = 10;
                while (width <= level * 10 + 9) width *= 10;
                const int second = area->index - 5 * width;
                EXPECT_TRUE(second >= 0 && second / 10 == level)
                    << where << " has index " << area->index;
                overflow.push_back(where);
            }
            // From a fresh save every area takes people: a house with one building level
            // would stand full from the start and never fill.
            EXPECT_GT(area->HouseCapacity(), 0) << where << " is full before anyone goes in";
            EXPECT_NE(area->DefenseAreaTypeState(), game::DefenseAreaType::Full) << where;
            auto [it, added] = indexOwner.emplace(area->index, where);
            EXPECT_TRUE(added) << where << " shares index " << area->index << " with "
                               << it->second;
        }
        for (const std::string& where : overflow)
            EXPECT_EQ(ownTens.size(), 10u)
                << where << " takes an index past the level's own ten while some are free";
        // A "Zone" anywhere else would do nothing: only a zone whose parent is an area counts.
        for (auto* collider : world.FindAll<engine::Collider>()) {
            const engine::SceneObject& object = collider->Object();
            if (object.Tag() != "Zone") continue;
            EXPECT_TRUE(object.Parent() && object.Parent()->GetComponent<game::AreaHealth>())
                << "scene " << scene << ": " << object.PathInScene();
        }
    });
}

// The centre of the trigger an object carries, in the world.
engine::Vec3 TriggerCentre(const engine::SceneObject& object) {
    for (const auto& component : object.Components())
        if (auto* collider = dynamic_cast<const engine::Collider*>(component.get()))
            if (collider->trigger) return object.GetTransform().TransformPoint(collider->centre);
    return object.GetTransform().Position();
}

// Where a level is walked: from the player's start, every area's zone (where the player stands
// to send people in) and every spawn point (where zombies set out from) is on the walkable area
// and joined to the start, so no fence or river shuts one off.
TEST_F(LevelsTest, EveryZoneAndSpawnPointIsReachableFromThePlayersStart) {
    ForEachLevel([&](int, engine::World& world) {
        auto* navigation = engine::NavigationWorld::Of(world);
        ASSERT_NE(navigation, nullptr);
        const engine::WalkableGrid& grid = navigation->Area();
        ASSERT_FALSE(grid.Empty());
        engine::SceneObject* player = world.Find("Player");
        ASSERT_NE(player, nullptr);

        // The cells a walk from the start reaches, one step at a time.
        const int w = grid.Width();
        std::vector<char> reached(static_cast<std::size_t>(w) * grid.Height(), 0);
        const engine::Vec3 start = player->GetTransform().Position();
        int first = grid.NearestWalkable(grid.ClampedCellAt(start.x, start.z));
        ASSERT_GE(first, 0);
        std::vector<int> open{first};
        reached[first] = 1;
        static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        static constexpr int dz[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        while (!open.empty()) {
            int cell = open.back();
            open.pop_back();
            for (int d = 0; d < 8; ++d) {
                if (!(grid.Steps()[cell] & (1u << d))) continue;
                int next = cell + dz[d] * w + dx[d];
                if (reached[next]) continue;
                reached[next] = 1;
                open.push_back(next);
            }
        }
        auto reachable = [&](engine::Vec3 at) {
            int cell = grid.CellAt(at.x, at.z);
            return grid.IsWalkable(cell) && reached[cell];
        };
        for (auto* area : world.FindAll<game::AreaHealth>()) {
            engine::Vec3 zone = TriggerCentre(area->Object());
            EXPECT_TRUE(reachable(zone))
                << area->Object().PathInScene() << " has its zone at " << zone.x << ", " << zone.z;
        }
        auto* spawner = game::ZombieSpawnManager::Instance();
        ASSERT_NE(spawner, nullptr);
        for (auto& point : spawner->zombieSpawnPoint) {
            ASSERT_TRUE(point);
            engine::Vec3 at = point->Position();
            EXPECT_TRUE(reachable(at))
                << point->Object().PathInScene() << " at " << at.x << ", " << at.z;
        }
    });
}

// Where people walk into an area: the trigger of its child tagged "Zone".
engine::Vec3 Doorstep(const engine::SceneObject& area) {
    for (const auto& child : area.Children())
        if (child->Tag() == "Zone" && HasTrigger(*child)) return TriggerCentre(*child);
    return TriggerCentre(area);
}

float Flat(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A guard post stands by the zombie house whose name ends as its own does, its turret so close
// to that house's doorstep zone that once filled it fires on the zombies there with room to
// spare (they crowd round, not onto, the spot); a level with guard posts has one at every
// zombie house, each in the registry that saves its unlock.
TEST_F(LevelsTest, EveryGuardPostCoversTheDoorstepOfItsZombieHouse) {
    constexpr float kMargin = 0.5f;
    const std::string post = "GuardPost", house = "ZombieHouse";
    int posts = 0;
    ForEachLevel([&](int, engine::World& world) {
        std::map<std::string, game::DefenseBase*> turrets;  // name's ending -> post's turret
        for (auto* area : world.FindAll<game::AreaHealth>()) {
            const std::string& name = area->Object().Name();
            if (name.rfind(post, 0) != 0) continue;
            EXPECT_NE(dynamic_cast<game::DefenseHealth*>(area), nullptr) << name;
            ASSERT_NE(area->DefenseArea(), nullptr) << name;
            turrets[name.substr(post.size())] = area->DefenseArea();
        }
        posts += static_cast<int>(turrets.size());
        if (turrets.empty()) return;
        std::set<std::string> covered;
        for (auto* zombies : world.FindAll<game::ZombieHouseHealth>()) {
            const std::string& name = zombies->Object().Name();
            ASSERT_EQ(name.rfind(house, 0), 0u) << name;
            auto it = turrets.find(name.substr(house.size()));
            if (it == turrets.end()) {
                ADD_FAILURE() << name << " has no " << post << name.substr(house.size());
                continue;
            }
            const engine::Vec3 doorstep = Doorstep(zombies->Object());
            const engine::Vec3 turret = it->second->GetTransform().Position();
            EXPECT_LT(Flat(turret, doorstep), game::DefenseHealth::kRadius - kMargin)
                << it->second->Object().PathInScene() << " at " << turret.x << ", " << turret.z
                << "; the doorstep of " << name << " at " << doorstep.x << ", " << doorstep.z;
            covered.insert(it->first);
        }
        auto* defenses = game::DefenseManager::Instance();
        ASSERT_NE(defenses, nullptr);
        for (const auto& [ending, turret] : turrets) {
            EXPECT_EQ(covered.count(ending), 1u)
                << post << ending << " stands by no " << house << ending;
            const auto& listed = defenses->DefenseBaseList;
            EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                                    [&](const auto& ref) { return ref.Get() == turret; }))
                << turret->Object().PathInScene() << " is not in the DefenseManager's list";
        }
    });
    EXPECT_GT(posts, 0) << "no level has a guard post to check";
}

void EveryObject(const engine::SceneObject& object,
                 const std::function<void(const engine::SceneObject&)>& visit) {
    visit(object);
    for (const auto& child : object.Children()) EveryObject(*child, visit);
}

// The game's layer table lets zombies hear only the player, people and bullets, and bullets only
// zombies: every level and every copy its pool makes must keep those where the table expects
// them, or a contact that something handles would go unheard.
TEST_F(LevelsTest, EveryLevelKeepsPlayerBulletsAndZombiesOnTheLayersTheContactTableReads) {
    ForEachLevel([&](int scene, engine::World& world) {
        const engine::PhysicsWorld& physics = *engine::PhysicsWorld::Of(world);
        int players = 0, bullets = 0, zombies = 0;
        auto check = [&](const engine::SceneObject& o) {
            const std::string where = "scene " + std::to_string(scene) + ": " + o.PathInScene();
            const bool collides = o.GetComponent<engine::Collider>() != nullptr;
            if (o.GetComponent<game::PlayerHealth>() || o.GetComponent<game::PlayerUpgrade>()) {
                ++players;
                EXPECT_EQ(o.Layer(), game::kPlayerLayer) << where;
            }
            if (o.GetComponent<game::IBullet>()) {
                ++bullets;
                EXPECT_EQ(o.Layer(), game::kBulletLayer) << where;
            }
            if (o.GetComponent<game::AgentController>()) {
                ++zombies;
                EXPECT_EQ(o.Layer(), game::AgentController::kZombieLayer) << where;
            }
            // Nothing else collides on the two layers the table narrows.
            if (collides && o.Layer() == game::AgentController::kZombieLayer) {
                EXPECT_NE(o.GetComponent<game::AgentController>(), nullptr) << where;
            }
            if (collides && o.Layer() == game::kBulletLayer) {
                EXPECT_NE(o.GetComponent<game::IBullet>(), nullptr) << where;
            }
        };
        for (const auto& loaded : world.Scenes())
            for (const auto& root : loaded->Roots()) EveryObject(*root, check);
        EXPECT_EQ(players, 1) << "scene " << scene;
        EXPECT_GT(bullets, 0) << "scene " << scene;
        EXPECT_GT(zombies, 0) << "scene " << scene;
        // And the table the runtime set says so.
        EXPECT_FALSE(physics.LayersMeet(game::AgentController::kZombieLayer,
                                        game::AgentController::kZombieLayer));
        for (int other :
             {game::AgentController::kPeopleLayer, game::kPlayerLayer, game::kBulletLayer})
            EXPECT_TRUE(physics.LayersMeet(game::AgentController::kZombieLayer, other)) << other;
    });
}

}  // namespace
