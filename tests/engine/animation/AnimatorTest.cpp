#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using engine::AnimState;

constexpr double kFrame = 1.0 / 60;

class AnimatorTest : public testing::Test {
  protected:
    Animator& Make(AnimatorController controller) {
        auto& a = world.CreateScene("s").CreateObject("model").AddComponent<Animator>();
        a.controller = controller;
        return a;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }
    engine::World world;
};

// Known 32-bit FNV-1a values.
TEST(AnimatorIdTest, IdIsTheFnv1aHashOfTheName) {
    EXPECT_EQ(static_cast<unsigned>(Animator::Id("")), 0x811c9dc5u);
    EXPECT_EQ(static_cast<unsigned>(Animator::Id("a")), 0xe40c292cu);
    EXPECT_EQ(static_cast<unsigned>(Animator::Id("foobar")), 0xbf9cf968u);
}

TEST_F(AnimatorTest, ParameterSetByIdReadsByName) {
    auto& a = Make(AnimatorController::Character);
    a.SetFloat(Animator::Id("Speed"), 3.5f);
    a.SetBool(Animator::Id("Fire"), true);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 3.5f);
    EXPECT_TRUE(a.GetBool("Fire"));
}

TEST_F(AnimatorTest, TriggerIsConsumedOnce) {
    auto& a = Make(AnimatorController::Agent);
    a.SetTrigger("Attack");
    a.SetTrigger("Attack");
    EXPECT_TRUE(a.IsTriggerSet("Attack"));
    Run(1);
    EXPECT_EQ(a.State(), AnimState::Attack);
    EXPECT_FALSE(a.IsTriggerSet("Attack"));
    Run(120);
    EXPECT_EQ(a.State(), AnimState::Idle);
    EXPECT_EQ(a.TimesEntered(AnimState::Attack), 1);
}

// A shooter's "Idle" set during a volley's pose waits for that pose to end.
TEST_F(AnimatorTest, TriggerStaysSetUntilTheCurrentStateConsumesIt) {
    auto& a = Make(AnimatorController::Shooter);
    a.SetTrigger("Fire");
    Run(1);
    ASSERT_EQ(a.State(), AnimState::Fire);
    a.SetTrigger("Idle");
    Run(10);
    EXPECT_EQ(a.State(), AnimState::Fire);
    EXPECT_TRUE(a.IsTriggerSet("Idle"));
    Run(20);
    EXPECT_EQ(a.State(), AnimState::Idle);
    EXPECT_FALSE(a.IsTriggerSet("Idle"));
}

TEST_F(AnimatorTest, DeadCharacterKeepsLaterTriggersAndIgnoresValues) {
    auto& a = Make(AnimatorController::Character);
    a.SetTrigger("Dead");
    Run(1);
    ASSERT_EQ(a.State(), AnimState::Dead);
    a.SetTrigger("Dead");
    a.SetBool("Fire", true);
    a.SetFloat("Speed", 5.0f);
    Run(30);
    EXPECT_EQ(a.State(), AnimState::Dead);
    EXPECT_TRUE(a.IsTriggerSet("Dead"));
    EXPECT_EQ(a.TimesEntered(AnimState::Dead), 1);
}

struct UnknownCase {
    const char* name;
    void (*set)(Animator&);
};

// Names the controller lacks, or names of another kind, change nothing.
TEST_F(AnimatorTest, SettingAnUnknownParameterIsHarmless) {
    const UnknownCase cases[] = {
        {"unknown float", [](Animator& a) { a.SetFloat("Nope", 4.0f); }},
        {"bool named like a float", [](Animator& a) { a.SetBool("Speed", true); }},
        {"trigger named like a bool", [](Animator& a) { a.SetTrigger("Fire"); }},
        {"float named like a trigger", [](Animator& a) { a.SetFloat("Dead", 1.0f); }},
        {"unknown trigger", [](Animator& a) { a.SetTrigger(Animator::Id("Jump")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& a = Make(AnimatorController::Character);
        c.set(a);
        Run(2);
        EXPECT_EQ(a.State(), AnimState::Idle);
        EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.0f);
        EXPECT_FALSE(a.GetBool("Fire"));
        EXPECT_FALSE(a.IsTriggerSet("Dead"));
        EXPECT_FALSE(a.HasParameter("Nope", engine::ParameterKind::Float));
    }
}

struct Step {
    float speed;
    bool fire;
    AnimState expected;
};

TEST_F(AnimatorTest, SpeedAndFireDriveTheCharactersStates) {
    auto& a = Make(AnimatorController::Character);
    const Step steps[] = {
        {0.0f, false, AnimState::Idle}, {0.05f, false, AnimState::Idle},
        {4.0f, false, AnimState::Run},  {4.0f, true, AnimState::Fire},
        {0.0f, true, AnimState::Fire},  {0.0f, false, AnimState::Idle},
        {0.0f, true, AnimState::Fire},  {6.0f, false, AnimState::Run},
        {0.0f, false, AnimState::Idle},
    };
    for (const auto& s : steps) {
        a.SetFloat("Speed", s.speed);
        a.SetBool("Fire", s.fire);
        Run(2);
        EXPECT_EQ(a.State(), s.expected) << "speed " << s.speed << " fire " << s.fire;
    }
}

TEST_F(AnimatorTest, RunningPoseSwingsTheLegsInOppositePhase) {
    auto& a = Make(AnimatorController::Agent);
    const auto& pose = a.CurrentPose();
    EXPECT_LT(engine::math::Angle(pose.Rotation(engine::Joint::LegL), engine::math::Identity()),
              1e-3f);
    a.SetFloat("Speed", 3.0f);
    Run(10);
    ASSERT_EQ(a.State(), AnimState::Run);
    auto legL = pose.Rotation(engine::Joint::LegL);
    auto legR = pose.Rotation(engine::Joint::LegR);
    EXPECT_GT(engine::math::Angle(legL, engine::math::Identity()), 5.0f);
    EXPECT_NEAR(engine::math::Angle(legL, engine::math::Identity()),
                engine::math::Angle(legR, engine::math::Identity()), 1e-2f);
    EXPECT_GT(engine::math::Angle(legL, legR), 10.0f);
    // A stopped game holds the pose.
    world.Time().SetTimeScale(0.0f);
    Run(5);
    EXPECT_LT(engine::math::Angle(pose.Rotation(engine::Joint::LegL), legL), 1e-3f);
}

TEST(AnimatorFieldsTest, SceneFileNamesTheController) {
    engine::RegisterAnimationTypes();
    auto root = std::filesystem::temp_directory_path() /
                ("ashgrove-animation-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Main"]})";
    std::string error;
    auto content = engine::Content::Open(root, error);
    ASSERT_TRUE(content) << error;
    engine::World world;
    auto& scene = world.CreateScene("Main");
    content->BuildFromText(
        "Main.json",
        R"({"objects": [{"name": "Gunner", "components": [{"type": "Animator", "controller": "Shooter"}]}]})",
        scene, error);
    EXPECT_EQ(error, "");
    auto* a = scene.FindPath("Gunner")->GetComponent<Animator>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->controller, AnimatorController::Shooter);
    EXPECT_TRUE(a->HasParameter("Idle", engine::ParameterKind::Trigger));

    auto& other = world.CreateScene("Other");
    content->BuildFromText(
        "Other.json",
        R"({"objects": [{"name": "Gunner", "components": [{"type": "Animator", "controller": "Tank"}]}]})",
        other, error);
    EXPECT_NE(error.find("Other.json"), std::string::npos) << error;
    EXPECT_NE(error.find("controller"), std::string::npos) << error;
    std::filesystem::remove_all(root);
}

}  // namespace
