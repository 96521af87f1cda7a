#pragma once
// A small level around the shipped player and bullet templates: the pool, the flow manager, a
// main camera and the floating joystick, on a world with physics, input and test services.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Content.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/TestServices.h"
#include "engine/ui/UiTypes.h"
#include "engine/view/ViewTypes.h"
#include "game/ashgrove/AshgroveCoreTypes.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/ashgrove/player/PlayerMove.h"
#include "game/tollwick/panel/PanelBase.h"

namespace playertest {

// A panel with no entrance of its own.
class PlainPanel : public game::PanelBase {
  public:
    void OpenPanel() override {}
};

class PlayerTest : public testing::Test {
  protected:
    PlayerTest()
        : services(world.AddSystemAs<engine::Services, engine::TestServices>()),
          input(world.AddSystem<engine::Input>()),
          physics(world.AddSystem<engine::PhysicsWorld>(world)) {
        engine::RegisterPhysicsTypes();
        engine::RegisterAnimationTypes();
        engine::RegisterViewTypes();
        engine::RegisterUiTypes();
        game::RegisterAshgroveCoreTypes();
        engine::RegisterType<PlainPanel>("PlainPanel");
        input.SetScreenSize({1080.0f, 1920.0f});  // the canvas's reference: one pixel a unit
    }

    // `player` holds the player template's overrides; `extra` more objects of the level.
    void Build(const std::string& player = "{}", const std::string& extra = "") {
        const char* root = std::getenv("ASHGROVE_CONTENT");
        ASSERT_NE(root, nullptr);
        std::string error;
        content = engine::Content::Open(root, error);
        ASSERT_TRUE(content) << error;
        scene = &world.CreateScene("Level");
        std::string text = R"({"objects": [
            {"name": "Pool", "components": [{"type": "Pool", "parent": "Pooled",
                "pooledAmount": 2, "prefabs": ["templates/Bullet"]}]},
            {"name": "UIManager", "components": [{"type": "UIManager", "successPanel": "Panels/Success",
                "losePanel": "Panels/Lose", "startPanel": "Panels/Start",
                "gamePanel": "Panels/Game"}]},
            {"name": "Panels", "children": [
                {"name": "Success", "components": [{"type": "PlainPanel"}]},
                {"name": "Lose", "components": [{"type": "PlainPanel"}]},
                {"name": "Start", "components": [{"type": "PlainPanel"}]},
                {"name": "Game", "components": [{"type": "PlainPanel"}]}]},
            {"name": "Pooled"},
            {"name": "Main Camera", "transform": {"position": [0, 12, -9]},
             "components": [{"type": "Camera", "main": true}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Floating Joystick", "components": [
                    {"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "size": [0, 0]},
                    {"type": "FloatingJoystick", "background": "Canvas/Floating Joystick/Ring",
                     "handle": "Canvas/Floating Joystick/Ring/Knob"}],
                 "children": [{"name": "Ring", "components": [{"type": "UiRect", "size": [300, 300]}],
                     "children": [{"name": "Knob", "components": [{"type": "UiRect"}]}]}]}]},
            {"template": "templates/Player", "overrides": )" +
                           player + "}" + extra + "]}";
        ASSERT_TRUE(content->BuildFromText("PlayerTest.json", text, *scene, error)) << error;
        world.FinishLoad(*scene);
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

    // One frame of exactly one physics step.
    void Step() { world.Frame(engine::Clock::kPhysicsStep); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(1.0 / 60);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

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

    engine::World world;
    engine::TestServices& services;
    engine::Input& input;
    engine::PhysicsWorld& physics;
    std::unique_ptr<engine::Content> content;
    engine::Scene* scene = nullptr;
    engine::SceneObject* player = nullptr;
    game::PlayerMove* move = nullptr;
    game::PlayerAutoFire* fire = nullptr;
    game::PlayerHealth* health = nullptr;
    engine::Animator* animator = nullptr;
    engine::PhysicsBody* body = nullptr;
};

}  // namespace playertest
