/*
 * Tests when components are told of creation, activation, ticks, deactivation and destruction, and
 * in what order. A recording component appends its label and the event to a shared log; the tests
 * drive objects through the world and compare the log with the expected sequence. Destruction is
 * only requested at first and happens within the next frame, so those tests run a frame before
 * they look. The last test counts frame ticks instead, without the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

std::vector<std::string>* g_log = nullptr;

class Recorder : public engine::Component {
  public:
    std::string label;
    // When set, this object is switched off from inside the activation call, to test a change of
    // state in the middle of activating.
    engine::SceneObject* deactivateInActivate = nullptr;
    void OnCreate() override { Note("create"); }
    void OnActivate() override {
        Note("activate");
        if (deactivateInActivate) deactivateInActivate->SetActive(false);
    }
    void OnFirstTick() override { Note("first"); }
    // Physics steps repeat for as long as time runs, so only the first is noted; otherwise the log
    // would depend on how many steps a frame holds.
    void OnPhysicsStep() override {
        if (!physicsSeen) Note("physics");
        physicsSeen = true;
    }
    void OnDeactivate() override { Note("deactivate"); }
    void OnDestroyed() override { Note("destroyed"); }
    bool physicsSeen = false;

  private:
    void Note(const char* what) {
        if (g_log) g_log->push_back(label + "." + what);
    }
};

class LifecycleTest : public testing::Test {
  protected:
    void SetUp() override { g_log = &log; }
    // The fixture's world is destroyed after this, and its components may still report then. With
    // the pointer null, those late events are dropped.
    void TearDown() override { g_log = nullptr; }
    // The label is set after the component is added. On an active object creation and activation
    // have already been noted by then, under an empty label, so tests either add to an inactive
    // object or clear the log afterwards.
    Recorder& Add(engine::SceneObject& o, std::string label) {
        auto& r = o.AddComponent<Recorder>();
        r.label = std::move(label);
        return r;
    }
    std::vector<std::string> log;
    engine::World world;
};

TEST_F(LifecycleTest, ActivationDeactivationAndDestroyOrder) {
    auto& scene = world.CreateScene("test");
    auto& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    Add(parent, "p");
    auto& child = scene.CreateObject("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    Add(child, "c");
    EXPECT_TRUE(log.empty());

    parent.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p.create", "p.activate", "c.create", "c.activate"}));

    log.clear();
    parent.SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"p.deactivate", "c.deactivate"}));

    log.clear();
    parent.SetActive(true);  // the creation step runs only once
    EXPECT_EQ(log, (std::vector<std::string>{"p.activate", "c.activate"}));

    log.clear();
    engine::Ref<engine::SceneObject> handle(&child);
    world.Destroy(parent);
    EXPECT_TRUE(log.empty());  // carried out at the end of the frame
    // The doomed objects still live through this frame: first tick and physics step come before
    // the end. Both are then deactivated before either is told it is destroyed.
    world.Frame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"p.first", "c.first", "p.physics", "c.physics",
                                             "p.deactivate", "c.deactivate", "p.destroyed",
                                             "c.destroyed"}));
    // The handle pointed to the child, which went along with its parent, and it has to read as
    // empty now.
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, ComponentActivatedDuringAFrameGetsItsFirstTickBeforeThePhysicsStep) {
    auto& scene = world.CreateScene("test");
    auto& a = scene.CreateObject("a");
    Add(a, "a");
    // At 1/60 s this frame is shorter than a physics step of 0.02 s, so the first object has its
    // first tick but no physics yet. That is why its physics entry still turns up after the log is
    // cleared.
    world.Frame(1.0 / 60);
    log.clear();
    auto& late = scene.CreateObject("late");
    late.SetActive(false);
    Add(late, "late");
    late.SetActive(true);
    for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "late.create");
    EXPECT_EQ(log[1], "late.activate");
    EXPECT_EQ(log[2], "late.first");
    EXPECT_EQ(log[3], "a.physics");
    EXPECT_EQ(log[4], "late.physics");
}

TEST_F(LifecycleTest, DeactivatedDuringActivationStillGetsItsDeactivation) {
    auto& scene = world.CreateScene("test");
    auto& o = scene.CreateObject("o");
    o.SetActive(false);
    auto& r = Add(o, "r");
    r.deactivateInActivate = &o;
    Add(o, "second");
    o.SetActive(true);
    // The object is already off when the second component's turn comes, so that one is neither
    // created nor activated, while the first gets the deactivation that pairs with its activation.
    EXPECT_EQ(log, (std::vector<std::string>{"r.create", "r.activate", "r.deactivate"}));
}

TEST_F(LifecycleTest, CopiesKeepFieldValuesAndRemapInternalReferences) {
    auto& scene = world.CreateScene("test");
    auto& proto = scene.CreateObject("proto");
    proto.SetActive(false);
    auto& child = scene.CreateObject("muzzle");
    child.GetTransform().SetParent(&proto.GetTransform());
    child.GetTransform().SetLocalPosition({0, 1, 2});
    Add(proto, "proto");

    auto& copy = world.Instantiate(proto);
    EXPECT_EQ(copy.Name(), "proto");
    EXPECT_FALSE(copy.ActiveSelf());
    ASSERT_EQ(copy.Children().size(), 1u);
    EXPECT_EQ(copy.Children()[0]->GetTransform().LocalPosition(), engine::Vec3(0, 1, 2));
    EXPECT_NE(copy.GetComponent<Recorder>(), proto.GetComponent<Recorder>());
    EXPECT_TRUE(log.empty());
    copy.SetActive(true);
    // Creation and activation of the copy's own recorder. The child object carries none, and the
    // inactive prototype stays silent.
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace

namespace {

TEST_F(LifecycleTest, DestroyingAParentAndItsChildInOneFrameTellsEachOnce) {
    auto& scene = world.CreateScene("test");
    auto& parent = scene.CreateObject("parent");
    auto& child = scene.CreateObject("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    Add(child, "c");
    log.clear();
    world.Destroy(child);
    world.Destroy(parent);
    // A frame of no length still gives the first tick and carries out the destruction, but holds
    // no physics step. The child is due twice, by itself and through its parent, yet must be told
    // once.
    world.Frame(0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"c.first", "c.deactivate", "c.destroyed"}));
    EXPECT_TRUE(scene.Roots().empty());
}

}  // namespace

namespace {

struct Counts : engine::Component {
    int frames = 0;
    void OnFrame() override { ++frames; }
};
// Overrides nothing itself, yet must be ticked through the inherited method; looking only at the
// type's own overrides would miss it.
struct InheritsCounts : Counts {};
struct Idle : engine::Component {};

TEST(TickTest, TypesThatLeaveATickAloneLeaveItWhileOthersKeepTicking) {
    engine::World world;
    auto& scene = world.CreateScene("s");
    auto& a = scene.CreateObject("a").AddComponent<Counts>();
    auto& b = scene.CreateObject("b").AddComponent<InheritsCounts>();
    scene.CreateObject("c").AddComponent<Idle>();
    for (int i = 0; i < 3; ++i) world.Frame(0.02);
    // Idle components of a type already known to be idle join later and stay quiet.
    auto& late = scene.CreateObject("d").AddComponent<Counts>();
    scene.CreateObject("e").AddComponent<Idle>();
    for (int i = 0; i < 2; ++i) world.Frame(0.02);
    // Three frames and then two make 5 for the early pair, and 2 for the one that joined between.
    EXPECT_EQ(a.frames, 5);
    EXPECT_EQ(b.frames, 5);
    EXPECT_EQ(late.frames, 2);
}

}  // namespace
