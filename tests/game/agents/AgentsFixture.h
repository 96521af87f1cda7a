#pragma once
// A small level around the shipped player and zombie templates: pool, flow manager with panels
// that settle the flow state as the real ones do, people manager, an optional spawner, a main
// camera and the joystick, on a world with navigation, physics, input and test services.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ashgrove/ContactLayers.h"
#include "game/ashgrove/bullet/IBullet.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/manager/PeopleManager.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/npc/PeopleState.h"
#include "game/ashgrove/npc/ZombieState.h"
#include "game/ashgrove/player/PeopleDrop.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/ashgrove/zombie/ZombieSpawnManager.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/PanelBase.h"
#include "tests/support/GameLevel.h"

namespace agentstest {

// A panel that settles the flow state on opening, as the success and lose panels do.
class StatePanel : public game::PanelBase {
  public:
    std::int32_t sets = -1;
    void OpenPanel() override {
        if (sets >= 0) game::UIManager::Instance()->gameState = static_cast<game::GameState>(sets);
    }
};

// An area that counts people by the common rule: full at its capacity.
class TestArea : public game::AreaHealth {
  public:
    int delivered = 0;
    void PeopleHouse() override {
        ++delivered;
        IsPeopleArea();
    }
};

class TestBullet : public engine::Component, public game::IBullet {
  public:
    std::int32_t damage = 50;
    std::int32_t Damage() const override { return damage; }
    void SetDamage(std::int32_t value) override { damage = value; }
    engine::PhysicsBody* BulletRigidbody() override { return GetComponent<engine::PhysicsBody>(); }
};

class AgentsTest : public gametest::LevelTest {
  protected:
    AgentsTest()
        : navigation(world.AddSystem<engine::NavigationWorld>(world)),
          physics(world.AddSystem<engine::PhysicsWorld>(world)) {
        game::SetContactLayers(physics);
        engine::RegisterType<StatePanel>("StatePanel").Field("sets", &StatePanel::sets);
        input.SetScreenSize({1080.0f, 1920.0f});
    }

    // `spawner` is the spawner's component text ("" for none); `extra` more root objects.
    void Build(const std::string& spawner = "", const std::string& extra = "") {
        std::string text =
            R"({"objects": [
            {"name": "Pool", "components": [{"type": "Pool", "parent": "Pooled", "pooledAmount": 2,
                "prefabs": ["templates/Bullet", "templates/Bullet", "templates/Zombie"]}]},)" +
            gametest::FlowManager("StatePanel", R"("sets": 4)", R"("sets": 5)", R"("sets": 1)") +
            R"(,
            {"name": "PeopleManager", "components": [{"type": "PeopleManager"}]},
            {"name": "Spawner", "transform": {"position": [0, 0, 8]}, "components": [)" +
            spawner + R"(], "children": [
                {"name": "A", "transform": {"position": [-6, 0, 8]}},
                {"name": "B", "transform": {"position": [6, 0, 8]}}]},
            {"name": "Pooled"},)" +
            gametest::kMainCamera + "," + gametest::kJoystickCanvas + R"(,
            {"template": "templates/Player", "overrides": {}})" +
            extra + "]}";
        ASSERT_NO_FATAL_FAILURE(BuildScene("Level", "AgentsTest.json", text));
        player = scene->FindPath("Player");
        ASSERT_NE(player, nullptr);
        fire = player->GetComponent<game::PlayerAutoFire>();
        health = player->GetComponent<game::PlayerHealth>();
        drop = player->GetComponent<game::PeopleDrop>();
        ASSERT_TRUE(fire && health && drop);
        ui = game::UIManager::Instance();
        people = game::PeopleManager::Instance();
        spawnManager = game::ZombieSpawnManager::Instance();
        ASSERT_TRUE(ui && people);
        // First ticks run; the tests shoot by hand.
        world.Frame(0.0);
        fire->BulletStopCoroutine();
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) Step();
    }
    // Seconds of one-physics-step frames.
    void Seconds(double seconds) {
        Steps(static_cast<int>(seconds / engine::Clock::kPhysicsStep + 0.5));
    }

    // What the spawner does with one zombie, at `at`; it stands still unless told to walk.
    game::AgentController& Spawn(engine::Vec3 at, bool walks = false) {
        engine::SceneObject* object =
            game::Pool::Instance()->GetPooledObject(game::Pool::kZombieSlot);
        object->SetActive(true);
        fire->enemyPoint.push_back(&object->GetTransform());
        object->GetTransform().SetPosition(at);
        auto* agent = object->GetComponent<game::AgentController>();
        agent->MeshAgent()->SetStopped(!walks);
        return *agent;
    }

    // A bullet of `damage` appears on the agent and meets it in the next physics step.
    engine::SceneObject& Shoot(game::AgentController& agent, std::int32_t damage = 50) {
        auto& bullet = scene->CreateObject("Bullet");
        bullet.SetLayer(8);
        bullet.GetTransform().SetPosition(agent.GetTransform().Position() + engine::Vec3(0, 1, 0));
        bullet.AddComponent<engine::PhysicsBody>();
        bullet.AddComponent<engine::Collider>().trigger = true;
        bullet.AddComponent<TestBullet>().damage = damage;
        Step();
        return bullet;
    }

    // A zombie shot down into a person, at `at`.
    game::AgentController& Person(engine::Vec3 at, bool walks = false) {
        game::AgentController& agent = Spawn(at, walks);
        agent.SetHealth(0);
        Shoot(agent);
        agent.MeshAgent()->SetStopped(!walks);
        return agent;
    }

    // An area around `at` that the player's collider meets, with a "Zone" and a target point.
    TestArea& Area(engine::Vec3 at, std::int32_t capacity, const std::string& name = "Area") {
        auto& object = scene->CreateObject(name);
        object.GetTransform().SetPosition(at);
        auto& collider = object.AddComponent<engine::Collider>();
        collider.shape = engine::ColliderShape::Box;
        collider.size = engine::Vec3(4.0f, 2.0f, 4.0f);
        collider.centre = engine::Vec3(0.0f, 1.0f, 0.0f);
        collider.trigger = true;
        auto& point = object.AdoptChild(std::make_unique<engine::SceneObject>("Point"));
        point.GetTransform().SetLocalPosition(engine::Vec3(0.0f, 0.0f, 1.0f));
        auto& area = object.AddComponent<TestArea>();
        area.houseCapacity = capacity;
        area.targetPoint = &point.GetTransform();
        return area;
    }

    void MovePlayer(engine::Vec3 to) { player->GetTransform().SetPosition(to); }

    engine::NavigationWorld& navigation;
    engine::PhysicsWorld& physics;
    engine::SceneObject* player = nullptr;
    game::PlayerAutoFire* fire = nullptr;
    game::PlayerHealth* health = nullptr;
    game::PeopleDrop* drop = nullptr;
    game::UIManager* ui = nullptr;
    game::PeopleManager* people = nullptr;
    game::ZombieSpawnManager* spawnManager = nullptr;
};

}  // namespace agentstest
