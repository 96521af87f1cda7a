/*
 * Supplies the shared ground for physics tests: a world with one scene, short builders for
 * objects, and a component that turns callbacks into text lines. A test builds its objects, calls
 * Step to run frames, and compares the log with the expected lines, so both the content and the
 * order of callbacks are checked.
 */
#pragma once
// A world with physics and helpers that build small scenes of bodies and colliders in code.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

// Writes every trigger callback and first tick it receives as "object.what:other".
class ContactLog : public engine::Component {
  public:
    // Borrowed, and must outlive the component; while null, nothing is written.
    std::vector<std::string>* log = nullptr;
    // Deactivates the other collider's object on contact (a zombie taking a bullet).
    bool deactivateOther = false;

    void OnFirstTick() override { Note("first", nullptr); }
    void OnTriggerBegin(engine::Collider& other) override {
        Note("begin", &other);
        // Comes after Note because deactivating ends contacts at once, and the resulting end line
        // must follow the begin line.
        if (deactivateOther) other.Object().SetActive(false);
    }
    void OnTriggerEnd(engine::Collider& other) override { Note("end", &other); }

  private:
    void Note(const char* what, engine::Collider* other) {
        if (!log) return;
        std::string line = Object().Name() + "." + what;
        if (other) line += ":" + other->Object().Name();
        log->push_back(line);
    }
};

class PhysicsFixture : public testing::Test {
  protected:
    PhysicsFixture()
        : physics(world.AddSystem<engine::PhysicsWorld>(world)), scene(world.CreateScene("test")) {}

    engine::SceneObject& Object(const std::string& name, engine::Vec3 position,
                                engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = scene.CreateObject(name);
        // Parenting comes first, so the position is read relative to the parent: (0, 0.5, 0) under
        // an unrotated parent at (5, 0, 0) lies at (5, 0.5, 0).
        if (parent) o.GetTransform().SetParent(&parent->GetTransform(), false);
        o.GetTransform().SetLocalPosition(position);
        return o;
    }
    engine::Collider& Sphere(engine::SceneObject& o, float radius, bool trigger) {
        auto& c = o.AddComponent<engine::Collider>();
        c.shape = engine::ColliderShape::Sphere;
        c.radius = radius;
        c.trigger = trigger;
        return c;
    }
    // The size holds full edge lengths, so a size of 1 reaches 0.5 from the centre.
    engine::Collider& Box(engine::SceneObject& o, engine::Vec3 size, bool trigger) {
        auto& c = o.AddComponent<engine::Collider>();
        c.shape = engine::ColliderShape::Box;
        c.size = size;
        c.trigger = trigger;
        return c;
    }
    engine::PhysicsBody& Body(engine::SceneObject& o, bool kinematic,
                              engine::Vec3 velocity = engine::Vec3(0.0f)) {
        auto& b = o.AddComponent<engine::PhysicsBody>();
        b.kinematic = kinematic;
        b.velocity = velocity;
        return b;
    }
    ContactLog& Logged(engine::SceneObject& o) {
        auto& l = o.AddComponent<ContactLog>();
        l.log = &log;
        return l;
    }
    void Step(int steps = 1) {
        // Each frame is handed exactly one physics step of time, which lets tests count steps
        // instead of seconds.
        for (int i = 0; i < steps; ++i) world.Frame(engine::Clock::kPhysicsStep);
    }

    // Declared before the world so that it is destroyed after it: contacts ended during teardown
    // can still write here. The references below the world need it constructed first.
    std::vector<std::string> log;
    engine::World world;
    engine::PhysicsWorld& physics;
    engine::Scene& scene;
};
