#pragma once
// A small level around the shipped player and bullet templates: the pool, the flow manager, a
// main camera and the floating joystick, on a world with physics, input and test services.

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/ashgrove/player/PlayerMove.h"
#include "game/tollwick/panel/PanelBase.h"
#include "tests/support/GameLevel.h"

namespace playertest {

// A panel with no entrance of its own.
class PlainPanel : public game::PanelBase {
  public:
    void OpenPanel() override {}
};

class PlayerTest : public gametest::LevelTest {
  protected:
    PlayerTest() : physics(world.AddSystem<engine::PhysicsWorld>(world)) {
        engine::RegisterType<PlainPanel>("PlainPanel");
        input.SetScreenSize({1080.0f, 1920.0f});  // the canvas's reference: one pixel a unit
    }

    // `player` holds the player template's overrides; `extra` more objects of the level.
    void Build(const std::string& player = "{}", const std::string& extra = "") {
        std::string text = R"({"objects": [
            {"name": "Pool", "components": [{"type": "Pool", "parent": "Pooled",
                "pooledAmount": 2, "prefabs": ["templates/Bullet"]}]},)" +
                           gametest::FlowManager("PlainPanel") + R"(,
            {"name": "Pooled"},)" +
                           gametest::kMainCamera + "," + gametest::kJoystickCanvas + R"(,
            {"template": "templates/Player", "overrides": )" +
                           player + "}" + extra + "]}";
        ASSERT_NO_FATAL_FAILURE(BuildScene("Level", "PlayerTest.json", text));
        this->player = scene->FindPath("Player");
        ASSERT_NE(this->player, nullptr);
        move = this->player->GetComponent<game::PlayerMove>();
        fire = this->player->GetComponent<game::PlayerAutoFire>();
        health = this->player->GetComponent<game::PlayerHealth>();
        ASSERT_TRUE(move && fire && health);
        animator = move->CharacterAnimator();
        body = move->PlayerRigidbody();
        ASSERT_TRUE(animator && body);
    }

    // Arrow keys drive the joystick while no finger holds it: -1, 0 or 1 on each axis.
    void Stick(int h, int v) {
        for (auto key : {engine::Key::Left, engine::Key::Right, engine::Key::Up, engine::Key::Down})
            input.KeyUp(key);
        // A key let go still counts as held until its frame ends; a frame of no time ends it.
        world.Frame(0.0);
        if (h > 0) input.KeyDown(engine::Key::Right);
        if (h < 0) input.KeyDown(engine::Key::Left);
        if (v > 0) input.KeyDown(engine::Key::Up);
        if (v < 0) input.KeyDown(engine::Key::Down);
    }

    // A target the auto-fire may aim at, listed last.
    engine::SceneObject& Target(engine::Vec3 position) {
        auto& target = scene->CreateObject("Zombie");
        target.GetTransform().SetPosition(position);
        fire->enemyPoint.push_back(&target.GetTransform());
        return target;
    }

    int ActiveBullets() const {
        int count = 0;
        for (auto& copy : game::Pool::Instance()->PooledObjects[game::Pool::kPlayerBulletSlot])
            count += copy && copy->ActiveInTree();
        return count;
    }

    engine::PhysicsWorld& physics;
    engine::SceneObject* player = nullptr;
    game::PlayerMove* move = nullptr;
    game::PlayerAutoFire* fire = nullptr;
    game::PlayerHealth* health = nullptr;
    engine::Animator* animator = nullptr;
    engine::PhysicsBody* body = nullptr;
};

}  // namespace playertest
