#pragma once
// A small level around the shipped player, bullet and booster pickup templates: the pool, the
// floating joystick and whatever a case adds, on a world with physics, input and test services.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/booster/BoosterPanel.h"
#include "game/ashgrove/bullet/Bullet.h"
#include "game/ashgrove/data/CharacterItem.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerMove.h"
#include "game/ashgrove/player/PlayerUpgrade.h"
#include "tests/support/GameLevel.h"

namespace upgradetest {

// What the booster panel is told.
struct PanelLog {
    int active = 0, passive = 0;
    std::vector<std::string> texts;
    void Active() { ++active; }
    void Passive() { ++passive; }
    void Text(std::string text) { texts.push_back(std::move(text)); }
};

class UpgradesTest : public gametest::LevelTest {
  protected:
    UpgradesTest() : physics(world.AddSystem<engine::PhysicsWorld>(world)) {
        game::BoosterPanel::OnPanelBoosterActive.Subscribe<&PanelLog::Active>(&panel);
        game::BoosterPanel::OnPanelBoosterPassive.Subscribe<&PanelLog::Passive>(&panel);
        game::BoosterPanel::OnBoosterPanelText.Subscribe<&PanelLog::Text>(&panel);
    }

    // `extra` are more objects of the level, each with a leading comma.
    void Build(const std::string& extra = "") {
        std::string text = R"({"objects": [
            {"name": "Pool", "components": [{"type": "Pool", "parent": "Pooled",
                "pooledAmount": 3, "prefabs": ["templates/Bullet"]}]},
            {"name": "Pooled"},)" +
                           std::string(gametest::kMainCamera) + R"(,
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Floating Joystick", "components": [
                    {"type": "UiRect"}, {"type": "FloatingJoystick"}]}]},
            {"template": "templates/Player"})" +
                           extra + "]}";
        ASSERT_NO_FATAL_FAILURE(BuildScene("Level", "UpgradesTest.json", text));
        player = scene->FindPath("Player");
        ASSERT_NE(player, nullptr);
        upgrade = player->GetComponent<game::PlayerUpgrade>();
        move = player->GetComponent<game::PlayerMove>();
        fire = player->GetComponent<game::PlayerAutoFire>();
        ASSERT_TRUE(upgrade && move && fire && move->characterItem);
        ASSERT_TRUE(upgrade->upgradeParticle);
        Frames(1);
    }

    // A bullet taken from the player's pool slot and sent out, as a shooter does.
    game::Bullet* Shoot() {
        engine::SceneObject* copy = game::Pool::Instance()->GetPooledObject(0);
        EXPECT_NE(copy, nullptr);
        copy->SetActive(true);
        return copy->GetComponent<game::Bullet>();
    }

    float Speed() const { return move->characterItem->moveSpeed; }
    int Selections() {
        int n = 0;
        for (auto preset : services.RecordedHaptics().Played())
            n += preset == engine::HapticPreset::Selection;
        return n;
    }

    engine::PhysicsWorld& physics;
    PanelLog panel;
    engine::SceneObject* player = nullptr;
    game::PlayerUpgrade* upgrade = nullptr;
    game::PlayerMove* move = nullptr;
    game::PlayerAutoFire* fire = nullptr;
};

}  // namespace upgradetest
