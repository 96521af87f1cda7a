// The game's animator tables: how the parameters its components set move the states, and that
// the shipped levels give every animator the table its component drives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/ashgrove/GameTypes.h"
#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/defense/NextHouseDefense.h"
#include "game/ashgrove/look/AnimatorControllers.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/npc/PeopleState.h"
#include "game/ashgrove/npc/ZombieState.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/ashgrove/player/PlayerMove.h"

namespace {

using engine::Animator;
using K = engine::ParameterKind;

// Each test gets a fresh world with its own animator, sets parameters as the game's components
// would, steps frames, then reads the state by name.
class AnimatorControllersTest : public testing::Test {
  protected:
    // Registration comes first because Make looks a table up by its name.
    AnimatorControllersTest() { game::RegisterAnimatorControllers(); }
    // The returned animator belongs to an object inside `world`, so the reference is good only
    // while the fixture lives. A failed lookup is reported but does not stop the test, since the
    // expectation is non-fatal.
    Animator& Make(const char* controller) {
        auto& a = world.CreateScene("s").CreateObject("model").AddComponent<Animator>();
        EXPECT_TRUE(a.SetController(controller)) << controller;
        return a;
    }
    // Advances by sixtieths of a second, so Run(30) is half a second and Run(120) two seconds.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(1.0 / 60);
    }
    engine::World world;
};

struct Step {
    float speed;
    bool fire;
    const char* expected;
};

TEST_F(AnimatorControllersTest, SpeedAndFireDriveTheCharactersStates) {
    auto& a = Make("Character");
    // One animator goes through all the rows, so each row starts from the state the row before
    // left and their order matters. A speed of 0.05 must still count as standing, and Fire wins
    // over Idle at speed 0 and over Run at speed 4.
    const Step steps[] = {
        {0.0f, false, "Idle"}, {0.05f, false, "Idle"}, {4.0f, false, "Run"},
        {4.0f, true, "Fire"},  {0.0f, true, "Fire"},   {0.0f, false, "Idle"},
        {0.0f, true, "Fire"},  {6.0f, false, "Run"},   {0.0f, false, "Idle"},
    };
    for (const auto& s : steps) {
        a.SetFloat("Speed", s.speed);
        a.SetBool("Fire", s.fire);
        Run(2);
        EXPECT_EQ(a.StateName(), s.expected) << "speed " << s.speed << " fire " << s.fire;
    }
}

TEST_F(AnimatorControllersTest, ADeadCharacterKeepsLaterTriggersAndIgnoresValues) {
    auto& a = Make("Character");
    a.SetTrigger("Dead");
    Run(1);
    ASSERT_EQ(a.StateName(), "Dead");
    // Nothing leaves or re-enters Dead, so this second trigger is never consumed: it is still set
    // after 30 frames and the entry count stays at 1.
    a.SetTrigger("Dead");
    a.SetBool("Fire", true);
    a.SetFloat("Speed", 5.0f);
    Run(30);
    EXPECT_EQ(a.StateName(), "Dead");
    EXPECT_TRUE(a.IsTriggerSet("Dead"));
    EXPECT_EQ(a.TimesEntered("Dead"), 1);
}

TEST_F(AnimatorControllersTest, AnAgentsAttackPlaysOnceAndReturnsToIdle) {
    auto& a = Make("Agent");
    a.SetTrigger(game::ZombieState::Attack);
    // A trigger is a flag, not a counter: set twice before a frame, it is used up by a single
    // entry into Attack. Were the second one queued, the count after two seconds would be 2.
    a.SetTrigger(game::ZombieState::Attack);
    Run(1);
    EXPECT_EQ(a.StateName(), "Attack");
    EXPECT_FALSE(a.IsTriggerSet("Attack"));
    Run(120);
    EXPECT_EQ(a.StateName(), "Idle");
    EXPECT_EQ(a.TimesEntered("Attack"), 1);
}

// A shooter's "Idle" set during a volley's pose waits for that pose to end.
TEST_F(AnimatorControllersTest, AShootersIdleWaitsForTheVolleysPose) {
    auto& a = Make("Shooter");
    a.SetTrigger(game::DefenseBase::Fire);
    Run(1);
    ASSERT_EQ(a.StateName(), "Fire");
    a.SetTrigger(game::DefenseBase::Idle);
    // Eleven frames in, about 0.18 s, the pose still holds and the trigger stays pending; by frame
    // 31, about 0.52 s, the pose has ended and Idle has consumed it.
    Run(10);
    EXPECT_EQ(a.StateName(), "Fire");
    EXPECT_TRUE(a.IsTriggerSet("Idle"));
    Run(20);
    EXPECT_EQ(a.StateName(), "Idle");
    EXPECT_FALSE(a.IsTriggerSet("Idle"));
}

struct Needed {
    const char* controller;
    int id;
    K kind;
};

// What the game's components set on the animators they drive.
TEST_F(AnimatorControllersTest, EveryTableHasTheParametersItsComponentsSet) {
    const Needed needed[] = {
        {"Character", Animator::Id("Speed"), K::Float},
        {"Character", Animator::Id("MoveX"), K::Float},
        {"Character", Animator::Id("MoveZ"), K::Float},
        {"Character", Animator::Id("Fire"), K::Bool},
        {"Character", Animator::Id("Dead"), K::Trigger},
        {"Agent", game::PeopleState::Speed, K::Float},
        {"Agent", game::ZombieState::Attack, K::Trigger},
        {"Agent", game::ZombieState::Damage, K::Trigger},
        {"Shooter", game::DefenseBase::Idle, K::Trigger},
        {"Shooter", game::DefenseBase::Fire, K::Trigger},
    };
    for (const Needed& n : needed) {
        const engine::CompiledAnimatorTable* table = engine::FindAnimatorTable(n.controller);
        ASSERT_NE(table, nullptr) << n.controller;
        // The lookup takes the kind as well as the id, and a negative place means the table has no
        // such parameter.
        EXPECT_GE(table->ParameterPlace(n.id, n.kind), 0) << n.controller << " " << n.id;
    }
}

// Every animator a component of the shipped levels drives runs that component's table.
class ShippedAnimators {
  public:
    // Visits the object, then its children depth first. One object may carry several of these
    // components, so the checks are independent rather than alternatives.
    void Walk(const engine::SceneObject& object) {
        if (auto* move = object.GetComponent<game::PlayerMove>())
            Expect(move->CharacterAnimator(), "Character", object);
        if (auto* health = object.GetComponent<game::PlayerHealth>())
            Expect(health->CharacterAnimator(), "Character", object);
        if (auto* agent = object.GetComponent<game::AgentController>()) {
            Expect(agent->ZombieAnimator(), "Agent", object);
            Expect(agent->PeopleAnimator(), "Agent", object);
        }
        if (auto* turret = object.GetComponent<game::DefenseBase>())
            for (const auto& a : turret->ShooterCharacterAnimators())
                Expect(a.Get(), "Shooter", object);
        if (auto* building = object.GetComponent<game::NextHouseDefense>())
            for (const auto& a : building->ShooterStickmanAnimator)
                Expect(a.Get(), "Shooter", object);
        // Pooled prefabs are reached through the pool's own list, and empty entries are skipped.
        if (auto* pool = object.GetComponent<game::Pool>())
            for (const auto& prefab : pool->prefabs)
                if (prefab) Walk(*prefab);
        for (const auto& child : object.Children()) Walk(*child);
    }

    // Counts checks, not distinct animators: one shared by PlayerMove and PlayerHealth adds two.
    std::map<std::string, int> found;

  private:
    void Expect(const Animator* animator, const char* controller,
                const engine::SceneObject& owner) {
        // A fatal failure returns from this function only, so the walk goes on to report other
        // objects, and a missing animator is not counted.
        ASSERT_NE(animator, nullptr) << owner.Name() << " drives no animator";
        EXPECT_EQ(animator->Controller(), controller) << owner.Name();
        ++found[controller];
    }
};

TEST(ShippedAnimatorsTest, EachRunsTheTableOfTheComponentThatDrivesIt) {
    game::RegisterGameTypes();
    const char* root = std::getenv("ASHGROVE_CONTENT");
    ASSERT_NE(root, nullptr);
    std::string error;
    auto content = engine::Content::Open(root, error);
    ASSERT_TRUE(content) << error;
    engine::World world;
    ShippedAnimators walk;
    // Starts at scene 0, so the scenes before the levels are walked too. No frame is run: the
    // animators are checked just as the content builds them.
    for (int i = 0; i < content->SceneCount(); ++i) {
        auto& scene = world.CreateScene(content->SceneName(i));
        ASSERT_TRUE(content->Build(i, scene, error)) << error;
        for (const auto& object : scene.Roots()) walk.Walk(*object);
    }
    // Without these the test would pass if the walk met no driven animator at all.
    EXPECT_GT(walk.found["Character"], 0);
    EXPECT_GT(walk.found["Agent"], 0);
    EXPECT_GT(walk.found["Shooter"], 0);
}

}  // namespace
