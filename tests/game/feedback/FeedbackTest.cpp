#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "engine/core/Random.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Camera.h"
#include "engine/view/Renderers.h"
#include "game/ashgrove/feedback/Feedback.h"
#include "game/ashgrove/look/HealthBarColor.h"
#include "tests/game/player/PlayerFixture.h"

namespace feedbacktest {
namespace {

using engine::Vec3;

// The shipped player and feedback, with a game camera following the player as a level has it.
class FeedbackTest : public playertest::PlayerTest {
  protected:
    void SetUp() override {
        engine::Random::Seed(9);
        Build("{}", R"(,
            {"name": "Game Camera", "components": [{"type": "VirtualCamera", "priority": 10,
                "follow": "Player", "lookAt": "Player", "offset": [0, 27, -21]}]},
            {"name": "Feedback", "template": "templates/ui/Feedback"})");
        feedback = game::Feedback::Instance();
        ASSERT_NE(feedback, nullptr);
        camera = feedback->GameCamera();
        ASSERT_NE(camera, nullptr);
    }
    void Blow() { health->SetHealth(health->Health() - 21); }
    engine::SceneObject& EdgeFlash() { return feedback->edgeFlash->Object(); }

    game::Feedback* feedback = nullptr;
    engine::VirtualCamera* camera = nullptr;
};

TEST_F(FeedbackTest, ABlowShakesTheGameCameraForItsTimeInScaledTimeAndNeverMovesThePlayer) {
    const Vec3 rest = camera->offset;
    EXPECT_EQ(rest, Vec3(0, 27, -21));
    const Vec3 standing = player->GetTransform().Position();
    Blow();
    EXPECT_TRUE(feedback->Shaking());
    EXPECT_TRUE(EdgeFlash().ActiveInTree());
    EXPECT_EQ(services.RecordedHaptics().Played().back(), engine::HapticPreset::SoftImpact);

    // Half the shake, then time stands still (a pause): the shake waits with it.
    int moved = 0;
    float farthest = 0.0f;
    auto frame = [&] {
        Frames(1);
        EXPECT_EQ(player->GetTransform().Position(), standing);
        const float away = glm::length(camera->offset - rest);
        farthest = std::max(farthest, away);
        moved += away > 1e-4f;
    };
    for (int f = 0; f < 7; ++f) frame();
    world.Time().SetTimeScale(0.0f);
    for (int f = 0; f < 30; ++f) Frames(1);
    EXPECT_TRUE(feedback->Shaking());
    world.Time().SetTimeScale(1.0f);
    // 0.25 s is fifteen frames of 1/60 s; the sixteenth finds it over.
    for (int f = 7; f < 15; ++f) frame();
    EXPECT_GE(moved, 12);
    EXPECT_LE(farthest, game::Feedback::kShakeUnits + 1e-5f);
    EXPECT_GT(farthest, 0.3f * game::Feedback::kShakeUnits);
    EXPECT_FALSE(feedback->Shaking());
    EXPECT_EQ(camera->offset, rest);
    Frames(10);
    EXPECT_EQ(camera->offset, rest);
    EXPECT_EQ(player->GetTransform().Position(), standing);
    EXPECT_FALSE(EdgeFlash().ActiveInTree());

    // The shake drew from its own stream: the game's source is where the seed left it.
    const std::uint32_t next = engine::Random::Next();
    engine::Random::Seed(9);
    EXPECT_EQ(next, engine::Random::Next());
}

TEST_F(FeedbackTest, WithReduceMotionABlowNeitherShakesNorFlashesButStillBuzzes) {
    services.Store().SetBool("SETTING_REDUCE_MOTION", true);
    const engine::Vec3 rest = camera->offset;
    Blow();
    EXPECT_EQ(services.RecordedHaptics().Played().back(), engine::HapticPreset::SoftImpact);
    EXPECT_FALSE(feedback->Shaking());
    EXPECT_FALSE(EdgeFlash().ActiveInTree());
    for (int f = 0; f < 20; ++f) {
        Frames(1);
        EXPECT_EQ(camera->offset, rest);
    }
}

TEST_F(FeedbackTest, TheEdgeFlashFadesFromItsPeakAndABlowDuringItStartsItAgain) {
    Blow();
    const float peak = feedback->edgeFlash->color.a;
    Frames(6);
    const float later = feedback->edgeFlash->color.a;
    EXPECT_LT(later, peak);
    EXPECT_GT(later, 0.0f);
    Blow();
    Frames(1);
    EXPECT_GT(feedback->edgeFlash->color.a, later);
    Seconds(feedback->edgeFlashSeconds + 0.05);
    EXPECT_FALSE(EdgeFlash().ActiveInTree());
}

TEST_F(FeedbackTest, ThePlayersBarTurnsFromGreenTowardRedAsItEmptiesLikeEveryOther) {
    struct Case {
        float fill;
        engine::Color expected;
    };
    const engine::Color green = game::HealthBarColor(1.0f);
    const engine::Color yellow = game::HealthBarColor(0.5f);
    const engine::Color red = game::HealthBarColor(0.0f);
    EXPECT_GT(green.g, 2.0f * green.r);
    EXPECT_GT(red.r, 4.0f * red.g);
    EXPECT_GT(yellow.r, 0.9f);
    EXPECT_GT(yellow.g, 0.7f);
    // The bar as shipped, and after each blow once its tween has run.
    EXPECT_EQ(health->zombieHealthBar->color, green);
    const Case cases[] = {{0.79f, game::HealthBarColor(0.79f)},
                          {0.58f, game::HealthBarColor(0.58f)},
                          {0.37f, game::HealthBarColor(0.37f)},
                          {0.16f, game::HealthBarColor(0.16f)}};
    float lastRed = green.r, lastGreen = green.g + 1e-4f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        Blow();
        Seconds(0.5);
        const engine::Color seen = health->zombieHealthBar->color;
        EXPECT_NEAR(seen.r, c.expected.r, 1e-4f);
        EXPECT_NEAR(seen.g, c.expected.g, 1e-4f);
        EXPECT_LT(seen.g, lastGreen);
        lastRed = seen.r;
        lastGreen = seen.g;
    }
    EXPECT_GT(lastRed, 2.5f * lastGreen);
}

// Whether a character shows through a house depends on how both are authored: every part of
// the player and of an agent in either form carries a silhouette, and no house, building,
// turret or gunner does, so that it hides what stands behind it.
TEST_F(FeedbackTest, EveryCharacterPartShowsThroughAndNoHouseDoes) {
    struct Case {
        const char* path;
        // The subtree that is a character ("." the whole template); empty: nothing of it is.
        const char* under;
    };
    const Case cases[] = {
        {"templates/Player", "Model"},
        {"templates/Zombie", "ZombieModel"},
        {"templates/characters/PersonParts", "."},
        {"templates/characters/Gunner", ""},
        {"templates/houses/House", ""},
        {"templates/houses/CarHouse", ""},
        {"templates/houses/TowerHouse", ""},
        {"templates/houses/ZombieHouse", ""},
        {"templates/houses/PlayerHouse", ""},
        {"templates/houses/DefenseArea", ""},
        {"templates/houses/buildings/Level1", ""},
        {"templates/houses/buildings/Level2", ""},
        {"templates/houses/buildings/Level3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        engine::TemplateRef prototype = content->Template(c.path, error);
        ASSERT_TRUE(prototype) << error;
        const engine::SceneObject* root = prototype.get();
        if (*c.under && std::string_view(c.under) != ".") {
            root = nullptr;
            for (const auto& child : prototype->Children())
                if (child->Name() == c.under) root = child.get();
            ASSERT_NE(root, nullptr);
        }
        std::vector<engine::MeshRenderer*> parts;
        root->GetComponentsInChildren(parts, true);
        ASSERT_FALSE(parts.empty());
        for (const engine::MeshRenderer* part : parts) {
            const float alpha = part->silhouette.a;
            if (*c.under) {
                EXPECT_GT(alpha, 0.3f) << part->Object().PathInScene();
            } else {
                EXPECT_EQ(alpha, 0.0f) << part->Object().PathInScene();
            }
        }
    }
}

}  // namespace
}  // namespace feedbacktest
