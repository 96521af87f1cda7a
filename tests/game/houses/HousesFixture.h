#pragma once
// Levels of houses, areas and turrets built in code, on a save that carries over from one run
// to the next.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/TestServices.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Particles.h"
#include "engine/view/Renderers.h"
#include "game/ashgrove/ContactLayers.h"
#include "game/ashgrove/bullet/IBullet.h"
#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/defense/NextHouseDefense.h"
#include "game/ashgrove/look/AnimatorControllers.h"
#include "game/ashgrove/manager/Pool.h"

namespace housestest {

inline constexpr int kZombieLayer = 9;
inline constexpr int kTurretSlot = 1;

// A pooled bullet as a turret sees it.
class TestBullet : public engine::Component, public game::IBullet {
  public:
    std::int32_t Damage() const override { return 20; }
    void SetDamage(std::int32_t) override {}
    engine::PhysicsBody* BulletRigidbody() override { return GetComponent<engine::PhysicsBody>(); }
};

// What one turret, with its zone marker and building levels, is made of.
struct AreaParts {
    engine::SceneObject* root = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* label = nullptr;
    engine::SceneObject* marker = nullptr;
    engine::Sprite* circle = nullptr;
    engine::MeshRenderer* model = nullptr;
    std::vector<game::NextHouseDefense*> buildings;
};

class HousesTest : public testing::Test {
  protected:
    HousesTest() {
        game::RegisterAnimatorControllers();
        NewRun();
    }

    // A new world on the save of the previous one: the next run of the game.
    void NewRun() {
        engine::MemorySaveStore carried = services ? services->Store() : engine::MemorySaveStore{};
        world.reset();
        world = std::make_unique<engine::World>();
        services = &world->AddSystemAs<engine::Services, engine::TestServices>(std::move(carried));
        game::SetContactLayers(world->AddSystem<engine::PhysicsWorld>(*world));
        scene = &world->CreateScene("Level");
        scene->SetLoading(true);
    }

    // Runs every creation step of the scene built so far, in order, as a level load does.
    void FinishScene() { world->FinishLoad(*scene); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world->Frame(1.0 / 60);
    }

    engine::SceneObject& Root(const std::string& name) { return scene->CreateObject(name); }
    static engine::SceneObject& Child(engine::SceneObject& parent, const std::string& name) {
        return parent.AdoptChild(std::make_unique<engine::SceneObject>(name));
    }

    // Marker, model, zone circle and `levels` buildings with `spawnPoints` bullet spawn points
    // each on `root`, whose turret is `turret`.
    AreaParts Furnish(engine::SceneObject& root, game::DefenseBase* turret, int levels = 0,
                      int spawnPoints = 1, int materials = 6) {
        AreaParts parts;
        parts.root = &root;
        parts.marker = &Child(root, "Marker");
        parts.fill = &Child(*parts.marker, "Fill").AddComponent<engine::Image>();
        parts.fill->fillMethod = engine::FillMethod::Radial;
        parts.label = &Child(*parts.marker, "Label").AddComponent<engine::Text>();
        parts.model = &Child(root, "Model").AddComponent<engine::MeshRenderer>();
        for (int i = 0; i < materials; ++i) {
            engine::Material m;
            m.color = engine::Color{0.1f * static_cast<float>(i), 0.5f, 1.0f, 1.0f};
            parts.model->materials.push_back(m);
        }
        auto& circle = Child(root, "ZoneCircle");
        parts.circle = &circle.AddComponent<engine::Sprite>();
        if (turret) turret->zoneCircle = &circle.GetTransform();
        for (int level = 0; level < levels; ++level) {
            auto& building = Child(root, "Building" + std::to_string(level));
            building.SetActive(level == 0);
            auto& next = building.AddComponent<game::NextHouseDefense>();
            auto& shooter = Child(building, "Shooter");
            auto& animator = shooter.AddComponent<engine::Animator>();
            animator.SetController("Shooter");
            next.ShooterStickmanAnimator.emplace_back(&animator);
            next.GunPoints.emplace_back(&Child(building, "Gun").GetTransform());
            for (int p = 0; p < spawnPoints; ++p) {
                auto& point = Child(building, "Spawn" + std::to_string(p));
                point.GetTransform().SetLocalPosition(
                    engine::Vec3(static_cast<float>(p), 1.0f, 0.0f));
                next.BulletSpawnPoints.emplace_back(&point.GetTransform());
            }
            parts.buildings.push_back(&next);
        }
        return parts;
    }

    // A pool whose turret slot holds a bullet with a body.
    game::Pool& AddPool(int amount = 2) {
        auto bullet = std::make_shared<engine::SceneObject>("Bullet");
        bullet->AddComponent<engine::PhysicsBody>().kinematic = true;
        bullet->AddComponent<TestBullet>();
        auto& holder = Root("Pooled");
        auto& object = Root("Pool");
        auto& pool = object.AddComponent<game::Pool>();
        pool.parent = &holder.GetTransform();
        pool.pooledAmount = amount;
        pool.prefabs = {bullet, bullet};
        return pool;
    }

    // A zombie-like target on the turrets' layer.
    engine::SceneObject& AddTarget(engine::Vec3 at) {
        auto& target = Root("Zombie");
        target.SetLayer(kZombieLayer);
        target.GetTransform().SetPosition(at);
        target.AddComponent<engine::PhysicsBody>().kinematic = true;
        target.AddComponent<engine::Collider>().radius = 0.5f;
        return target;
    }

    engine::MemorySaveStore& Store() { return services->Store(); }
    int SavedInt(const std::string& key) { return Store().GetInt(key, -999); }

    std::unique_ptr<engine::World> world;
    engine::TestServices* services = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace housestest
