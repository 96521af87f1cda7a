/*
 * Exercises the engine's animator: how triggers, floats and bools move it between the states of a
 * table, which pose it then shows, and which tables and scene fields are refused. The tests share
 * one small table, built by Walker and registered under the name "Walker", which an animator picks
 * up by that name. A test sets parameters first and then steps the world, since a state changes as
 * time advances and not at the moment a parameter is set. The last group reaches the same table
 * through a scene file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorTable.h"
#include "engine/assets/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

using engine::Animator;
using engine::AnimatorTable;
using K = engine::ParameterKind;
using M = engine::Motion;
using T = AnimatorTable::Test;

// Sixty frames make one second, so a state of 0.25 s lasts 15 frames and one of 0.5 s lasts 30.
// The frame counts in the tests are picked to fall just before or after these ends.
constexpr double kFrame = 1.0 / 60;

// A length of 0 gives the state no end of its own, as for Stand and Walk, which loop. A one-off
// uses the same seconds for its motion and for its stay, and `next` names the state that takes
// over afterwards.
AnimatorTable::State State(const char* name, M motion, float length = 0.0f, const char* next = "") {
    AnimatorTable::State s;
    s.name = name;
    s.motion = motion;
    s.motionSeconds = length;
    s.length = length;
    s.next = next;
    return s;
}

// A walker: "Pace" makes it walk, "Wave" (while it stands) and "Hit" (anywhere) play once,
// "Down" ends it for good.
AnimatorTable Walker() {
    AnimatorTable table;
    table.parameters = {{"Pace", K::Float},
                        {"Carry", K::Bool},
                        {"Wave", K::Trigger},
                        {"Hit", K::Trigger},
                        {"Down", K::Trigger}};
    // The stride takes its rate from Pace, which has to be a float: the bad table that names the
    // bool Carry here is refused.
    AnimatorTable::State walk = State("Walk", M::Stride);
    walk.rate = "Pace";
    AnimatorTable::State down = State("Down", M::Fall);
    // The fall has a motion time but a length of 0, so nothing takes over when its 0.5 s are up.
    // Being final, the state is not left even by the transitions that apply anywhere.
    down.motionSeconds = 0.5f;
    down.final = true;
    // An animator begins in the first state, Stand. The bad tables further down edit states and
    // transitions by index, so inserting or reordering entries here means changing those indices
    // as well.
    table.states = {State("Stand", M::Breathe), walk, State("Wave", M::Strike, 0.5f, "Stand"),
                    State("Hit", M::Flinch, 0.25f, "Stand"), down};
    // An empty source matches whichever state is current, unless that state is final. Walk is
    // entered on two conditions but left on Pace alone, so Carry turning true does not stop a walk
    // under way.
    table.transitions = {
        {"", "Down", {{T::Trigger, "Down"}}},
        {"", "Hit", {{T::Trigger, "Hit"}}},
        {"Stand", "Wave", {{T::Trigger, "Wave"}}},
        {"Stand", "Walk", {{T::AtLeast, "Pace", 0.5f}, {T::False, "Carry"}}},
        {"Walk", "Stand", {{T::Below, "Pace", 0.5f}}},
    };
    return table;
}

class AnimatorTest : public testing::Test {
  protected:
    // The table has to be registered before SetController can find it by name. This runs anew for
    // each test, so registering "Walker" a second time in one process must succeed too.
    AnimatorTest() {
        std::string error;
        EXPECT_TRUE(engine::RegisterAnimatorTable("Walker", Walker(), &error)) << error;
    }
    Animator& Make(const char* table = "Walker") {
        auto& a = world.CreateScene("s").CreateObject("model").AddComponent<Animator>();
        EXPECT_TRUE(a.SetController(table));
        return a;
    }
    // Steps the whole world rather than the animator alone, so the world's time scale takes effect
    // as it does in play.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
    }
    engine::World world;
};

// Known 32-bit FNV-1a values.
TEST(AnimatorIdTest, IdIsTheFnv1aHashOfTheName) {
    // The cast compares bit patterns: all three values have the top bit set and would be negative
    // as signed 32-bit numbers.
    EXPECT_EQ(static_cast<unsigned>(Animator::Id("")), 0x811c9dc5u);
    EXPECT_EQ(static_cast<unsigned>(Animator::Id("a")), 0xe40c292cu);
    EXPECT_EQ(static_cast<unsigned>(Animator::Id("foobar")), 0xbf9cf968u);
}

// A hashed id and the plain name reach the same parameter, and a value can be read back without a
// frame in between.
TEST_F(AnimatorTest, ParameterSetByIdReadsByName) {
    auto& a = Make();
    a.SetFloat(Animator::Id("Pace"), 3.5f);
    a.SetBool(Animator::Id("Carry"), true);
    EXPECT_FLOAT_EQ(a.GetFloat("Pace"), 3.5f);
    EXPECT_TRUE(a.GetBool("Carry"));
    EXPECT_EQ(a.Controller(), "Walker");
}

// Setting a trigger twice before a frame still gives one entry, as a trigger is a flag and not a
// count. Hit lasts 15 frames: it is current after 1 + 14 and gone after 2 more. Stand counts one
// entry, the hand-over, so beginning in it is not counted.
TEST_F(AnimatorTest, TriggerIsConsumedOnceAndAOneOffHandsOver) {
    auto& a = Make();
    a.SetTrigger("Hit");
    a.SetTrigger("Hit");
    EXPECT_TRUE(a.IsTriggerSet("Hit"));
    Run(1);
    EXPECT_EQ(a.StateName(), "Hit");
    EXPECT_FALSE(a.IsTriggerSet("Hit"));
    Run(14);
    EXPECT_EQ(a.StateName(), "Hit");
    Run(2);
    EXPECT_EQ(a.StateName(), "Stand");
    EXPECT_EQ(a.TimesEntered("Hit"), 1);
    EXPECT_EQ(a.TimesEntered("Stand"), 1);
}

// A trigger only one state reacts to waits, set, until that state is current.
TEST_F(AnimatorTest, TriggerStaysSetUntilTheCurrentStateConsumesIt) {
    // Wave can start from Stand alone. After 11 frames Hit is still playing and the trigger waits.
    // By frame 21 Hit has ended at 15, Stand has taken over and passed on to Wave, whose 30 frames
    // are not yet up.
    auto& a = Make();
    a.SetTrigger("Hit");
    Run(1);
    ASSERT_EQ(a.StateName(), "Hit");
    a.SetTrigger("Wave");
    Run(10);
    EXPECT_EQ(a.StateName(), "Hit");
    EXPECT_TRUE(a.IsTriggerSet("Wave"));
    Run(10);
    EXPECT_EQ(a.StateName(), "Wave");
    EXPECT_FALSE(a.IsTriggerSet("Wave"));
}

// A one-off triggered again while it plays starts over.
TEST_F(AnimatorTest, AOneOffTriggeredAgainRestarts) {
    // The second trigger comes after 10 of Hit's 15 frames. One frame later the state's time is at
    // most about 0.0167 s, where carrying on would have given some 0.18 s.
    auto& a = Make();
    a.SetTrigger("Hit");
    Run(10);
    a.SetTrigger("Hit");
    Run(1);
    EXPECT_EQ(a.StateName(), "Hit");
    EXPECT_EQ(a.TimesEntered("Hit"), 2);
    EXPECT_LT(a.StateTime(), 0.02f);
}

// Nothing leaves Down, not even its own trigger, so both triggers stay set through 30 frames and
// the entry count stays at 1.
TEST_F(AnimatorTest, AFinalStateKeepsLaterTriggersAndIgnoresValues) {
    auto& a = Make();
    a.SetTrigger("Down");
    Run(1);
    ASSERT_EQ(a.StateName(), "Down");
    a.SetTrigger("Down");
    a.SetTrigger("Hit");
    a.SetFloat("Pace", 5.0f);
    Run(30);
    EXPECT_EQ(a.StateName(), "Down");
    EXPECT_TRUE(a.IsTriggerSet("Down"));
    EXPECT_TRUE(a.IsTriggerSet("Hit"));
    EXPECT_EQ(a.TimesEntered("Down"), 1);
}

// One change of both values and the state expected after it. The steps run in order on one
// animator, so each begins in the state the one before it left.
struct Step {
    float pace;
    bool carry;
    const char* expected;
};

// Every condition of a transition must hold; values that keep a loop going do not restart it.
TEST_F(AnimatorTest, ValuesDriveTheLoopingStates) {
    auto& a = Make();
    // Pace 0.4 is below the threshold and 0.5 meets it, but Carry holds the walk back until it is
    // false. Once walking, neither a higher Pace nor Carry ends or restarts it; 0.1 does.
    const Step steps[] = {
        {0.0f, false, "Stand"}, {0.4f, false, "Stand"}, {0.5f, true, "Stand"},
        {0.5f, false, "Walk"},  {4.0f, false, "Walk"},  {4.0f, true, "Walk"},
        {0.1f, false, "Stand"},
    };
    for (const auto& s : steps) {
        a.SetFloat("Pace", s.pace);
        a.SetBool("Carry", s.carry);
        Run(2);
        EXPECT_EQ(a.StateName(), s.expected) << "pace " << s.pace << " carry " << s.carry;
    }
    EXPECT_EQ(a.TimesEntered("Walk"), 1);
}

// `set` takes no captures, so a plain function pointer is enough to hold each lambda.
struct UnknownCase {
    const char* name;
    void (*set)(Animator&);
};

// Names the table lacks, or names of another kind, change nothing.
TEST_F(AnimatorTest, SettingAnUnknownParameterIsHarmless) {
    const UnknownCase cases[] = {
        {"unknown float", [](Animator& a) { a.SetFloat("Nope", 4.0f); }},
        {"bool named like a float", [](Animator& a) { a.SetBool("Pace", true); }},
        {"trigger named like a bool", [](Animator& a) { a.SetTrigger("Carry"); }},
        {"float named like a trigger", [](Animator& a) { a.SetFloat("Down", 1.0f); }},
        {"unknown trigger", [](Animator& a) { a.SetTrigger(Animator::Id("Jump")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new animator for each case keeps a value set by one case from reaching the next. The
        // frames after it would let a wrongly accepted parameter show as a change of state.
        auto& a = Make();
        c.set(a);
        Run(2);
        EXPECT_EQ(a.StateName(), "Stand");
        EXPECT_FLOAT_EQ(a.GetFloat("Pace"), 0.0f);
        EXPECT_FALSE(a.GetBool("Carry"));
        EXPECT_FALSE(a.IsTriggerSet("Down"));
        EXPECT_FALSE(a.HasParameter("Nope", K::Float));
    }
}

// An animator given no table (or an unknown one) has no parameters and holds the rest pose.
TEST_F(AnimatorTest, AnAnimatorWithoutATableIsHarmless) {
    auto& a = world.CreateScene("s").CreateObject("model").AddComponent<Animator>();
    // The refused name leaves the controller empty, and setting parameters and running frames must
    // still work without a table to look them up in.
    EXPECT_FALSE(a.SetController("Nobody"));
    a.SetFloat("Pace", 3.0f);
    a.SetTrigger("Down");
    Run(5);
    EXPECT_EQ(a.Controller(), "");
    EXPECT_EQ(a.StateName(), "");
    EXPECT_FALSE(a.HasParameter("Pace", K::Float));
    for (const auto& q : a.CurrentPose().joints)
        EXPECT_LT(engine::math::Angle(q, engine::math::Identity()), 1e-3f);
}

TEST_F(AnimatorTest, WalkingSwingsTheLegsInOppositePhase) {
    auto& a = Make();
    // This is a reference to the animator's own pose, so it shows the new joints after every run,
    // while the legs read further down are copies that stay as they were.
    const auto& pose = a.CurrentPose();
    EXPECT_LT(engine::math::Angle(pose.Rotation(engine::Joint::LegL), engine::math::Identity()),
              1e-3f);
    a.SetFloat("Pace", 3.0f);
    Run(10);
    ASSERT_EQ(a.StateName(), "Walk");
    auto legL = pose.Rotation(engine::Joint::LegL);
    auto legR = pose.Rotation(engine::Joint::LegR);
    // Angles are in degrees. Each leg is more than 5 from rest and both by the same amount, yet
    // they are more than 10 apart, which is possible only if they do not swing the same way
    // together.
    EXPECT_GT(engine::math::Angle(legL, engine::math::Identity()), 5.0f);
    EXPECT_NEAR(engine::math::Angle(legL, engine::math::Identity()),
                engine::math::Angle(legR, engine::math::Identity()), 1e-2f);
    EXPECT_GT(engine::math::Angle(legL, legR), 10.0f);
    // A stopped game holds the pose.
    world.Time().SetTimeScale(0.0f);
    // Frames still pass with a time scale of 0, but no time does, so the leg must match the copy
    // taken before.
    Run(5);
    EXPECT_LT(engine::math::Angle(pose.Rotation(engine::Joint::LegL), legL), 1e-3f);
}

// A fall takes its seconds and then lies still.
TEST_F(AnimatorTest, AFallEndsLyingStill) {
    // The fall takes 30 frames: 15 is halfway, 35 is past the end, and another 30 must change
    // nothing.
    auto& a = Make();
    a.SetTrigger("Down");
    Run(15);
    const engine::Quat halfway = a.CurrentPose().Rotation(engine::Joint::Body);
    Run(20);
    const engine::Quat lying = a.CurrentPose().Rotation(engine::Joint::Body);
    EXPECT_GT(engine::math::Angle(halfway, lying), 20.0f);
    EXPECT_NEAR(engine::math::Angle(lying, engine::math::Identity()), 90.0f, 0.1f);
    EXPECT_FLOAT_EQ(a.CurrentPose().lift, -0.4f);
    Run(30);
    EXPECT_LT(engine::math::Angle(a.CurrentPose().Rotation(engine::Joint::Body), lying), 1e-3f);
}

// `spoil` breaks one thing in a sound Walker table, and `reason` is a part of the message expected
// for it. The name also serves as the name to register under.
struct BadTable {
    const char* name;
    void (*spoil)(AnimatorTable&);
    const char* reason;
};

// A table that names what it lacks is refused with the name, never run.
TEST(AnimatorTableTest, AnUnsoundTableIsRefusedWithTheNameItLacks) {
    // Messages count transitions from one while the code indexes from zero, so transitions[1] is
    // reported as transition 2.
    const BadTable cases[] = {
        {"NoStates", [](AnimatorTable& t) { t.states.clear(); }, "has no states"},
        {"UnknownTarget", [](AnimatorTable& t) { t.transitions[1].to = "Fly"; },
         "transition 2 names \"Fly\", which is no state"},
        {"UnknownSource", [](AnimatorTable& t) { t.transitions[3].from = "Sit"; },
         "transition 4 names \"Sit\""},
        {"UnknownParameter", [](AnimatorTable& t) { t.transitions[4].when[0].parameter = "Pase"; },
         "\"Pase\", which is no float parameter"},
        {"ParameterOfAnotherKind",
         [](AnimatorTable& t) { t.transitions[0].when[0].test = T::True; },
         "\"Down\", which is no bool parameter"},
        {"StrideWithoutRate", [](AnimatorTable& t) { t.states[1].rate = "Carry"; },
         "state \"Walk\" names \"Carry\", which is no float parameter"},
        {"OneOffGoingNowhere", [](AnimatorTable& t) { t.states[2].next = "Home"; },
         "state \"Wave\" names \"Home\""},
        {"StateTwice", [](AnimatorTable& t) { t.states[3].name = "Walk"; }, "state \"Walk\" twice"},
        {"ThreeConditions",
         [](AnimatorTable& t) {
             // The fourth transition already has two conditions, so this is the third.
             t.transitions[3].when.push_back({T::Below, "Pace", 9.0f});
         },
         "transition 4 has more than two conditions"},
        {"TooManyParameters",
         [](AnimatorTable& t) {
             // The table has five parameters, and four more make nine, one past the limit of 8.
             for (int i = 0; i < 4; ++i)
                 t.parameters.push_back({std::string("P").append(std::to_string(i))});
         },
         "more than 8 parameters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils its own copy, so the faults do not add up.
        AnimatorTable table = Walker();
        c.spoil(table);
        std::string error;
        EXPECT_FALSE(engine::RegisterAnimatorTable(c.name, table, &error));
        EXPECT_NE(error.find(std::string("\"") + c.name + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refused table must not be left in the registry. The names differ from case to case, so
        // no earlier entry can be found in its place.
        EXPECT_EQ(engine::FindAnimatorTable(c.name), nullptr);
    }
}

// Loads animators from scene text. The component types and the table are registered before
// anything is built, because the "controller" field is checked against the known tables while
// loading. The folder carries the process id, so test processes running side by side do not share
// it.
class AnimatorFieldsTest : public testing::Test {
  protected:
    AnimatorFieldsTest() {
        engine::RegisterAnimationTypes();
        engine::RegisterAnimatorTable("Walker", Walker());
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Main"]})";
        std::string error;
        content = engine::Content::Open(root, error);
        EXPECT_TRUE(content) << error;
    }
    ~AnimatorFieldsTest() override { std::filesystem::remove_all(root); }

    // `controller` goes into the JSON as it stands, so a caller passes the quotes of a text
    // itself, or a bare 3 to give a number. Returns the load error, empty on success.
    std::string Build(const char* file, const std::string& controller, engine::Scene& scene) {
        std::string error;
        content->BuildFromText(file,
                               R"({"objects": [{"name": "Gunner", "components": [{"type": )"
                               R"("Animator", "controller": )" +
                                   controller + "}]}]}",
                               scene, error);
        return error;
    }

    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("animation-fields-" + std::to_string(::getpid()));
    std::unique_ptr<engine::Content> content;
    engine::World world;
};

TEST_F(AnimatorFieldsTest, SceneFileNamesTheTableAndCopiesKeepIt) {
    auto& scene = world.CreateScene("Main");
    EXPECT_EQ(Build("Main.json", "\"Walker\"", scene), "");
    auto* a = scene.FindPath("Gunner")->GetComponent<Animator>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Controller(), "Walker");
    EXPECT_TRUE(a->HasParameter("Down", K::Trigger));

    a->SetTrigger("Down");
    // Advances this animator directly, without a world frame, far enough to take the trigger.
    a->Advance(0.1f);
    ASSERT_EQ(a->StateName(), "Down");
    auto& copy = world.Instantiate(*scene.FindPath("Gunner"));
    auto* copied = copy.GetComponent<Animator>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->Controller(), "Walker");
    // A copy takes the table but not the progress: it begins in Stand with no trigger set,
    // although the source is already down.
    EXPECT_EQ(copied->StateName(), "Stand");
    EXPECT_FALSE(copied->IsTriggerSet("Down"));
}

TEST_F(AnimatorFieldsTest, AnUnknownTableIsALoadErrorListingTheKnownOnes) {
    // An unknown name and a value that is no text at all must both give the file, the field and
    // the tables that would have been accepted.
    for (const char* controller : {"\"Tank\"", "3"}) {
        SCOPED_TRACE(controller);
        auto& other = world.CreateScene("Other");
        std::string error = Build("Other.json", controller, other);
        EXPECT_NE(error.find("Other.json"), std::string::npos) << error;
        EXPECT_NE(error.find("controller"), std::string::npos) << error;
        EXPECT_NE(error.find("Walker"), std::string::npos) << error;
    }
}

}  // namespace
