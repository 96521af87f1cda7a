/*
 * Checks the rotation and colour helpers and, above all, transforms: how local and world poses
 * convert through parents, and that a kept world pose is renewed when an ancestor changes.
 * ChainPose works a pose out from local values alone and is the yardstick of the random test,
 * where ExpectKeptPoseIsTheChains compares exactly. Cases worked by hand use ExpectNear and its
 * tolerance instead. The last test covers lookups of components and objects, which leave inactive
 * objects out by default.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

// The tolerance is absolute and per axis. Floats near 100 lie about 0.000008 apart, so positions
// of that size may gather several roundings and still pass.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(MathTest, LookRotationPointsForwardAndKeepsUp) {
    // The directions need not have length one: (-3, 0, 4) has length 5 and is compared as (-0.6,
    // 0, 0.8). The last one climbs at 45 degrees, where up still has a y of about 0.71.
    for (Vec3 dir : {Vec3(1, 0, 0), Vec3(0, 0, -1), Vec3(-3, 0, 4), Vec3(1, 1, 0)}) {
        Quat q = math::LookRotation(dir);
        ExpectNear(q * math::kForward, glm::normalize(dir));
        EXPECT_GT((q * math::kUp).y, 0.0f);
    }
    // +90 degrees about up turns forward to the right.
    ExpectNear(math::Euler(0, 90, 0) * math::kForward, math::kRight);
}

TEST(MathTest, RotateTowardsStepsByAtMostTheLimitAndSnapsWithinTolerance) {
    Quat from = math::Identity();
    Quat to = math::Euler(0, 90, 0);
    Quat step = math::RotateTowards(from, to, 30.0f);
    EXPECT_NEAR(math::Angle(from, step), 30.0f, 1e-3f);
    EXPECT_NEAR(math::Angle(step, to), 60.0f, 1e-3f);
    // The limit of 120 exceeds the 90 degrees to go, so the step must end on the target and not
    // overshoot it.
    EXPECT_EQ(math::Angle(math::RotateTowards(from, to, 120.0f), to), 0.0f);
    // The two rotations differ in their bits, yet Angle reads exactly 0 between them.
    // RotateTowards must then hand back the target itself, not stay where it started.
    Quat almost = math::Euler(0, 0.0001f, 0);
    EXPECT_EQ(math::Angle(from, almost), 0.0f);
    EXPECT_EQ(math::RotateTowards(from, almost, 1.0f), almost);
}

TEST(MathTest, ChannelsBecomeBytesWithHalvesToEven) {
    EXPECT_EQ(math::ChannelToByte(0.5f), 128);  // 127.5 -> 128 (even)
    // Channels outside 0 to 1 are clamped: scaled by 255, 1.5 gives 382.5 and -0.2 gives -51,
    // neither of which fits a byte.
    EXPECT_EQ(math::ChannelToByte(1.5f), 255);
    EXPECT_EQ(math::ChannelToByte(-0.2f), 0);
    EXPECT_EQ(math::ChannelToByte(0.5f / 255.0f * 3.0f), 2);  // 1.5 -> 2
}

TEST(TransformTest, WorldAndLocalPosesThroughAParent) {
    engine::World world;
    auto& scene = world.CreateScene("s");
    auto& parent = scene.CreateObject("p");
    auto& child = scene.CreateObject("c");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetRotation(math::Euler(0, 90, 0));
    parent.GetTransform().SetLocalScale(Vec3(2.0f));
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0, 0, 1) doubles to (0, 0, 2), the quarter turn makes it (2,
    // 0, 0), and the parent's position brings it to (12, 0, 0).
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), math::kRight);

    child.GetTransform().SetPosition({10, 4, 0});
    // The way back: (10, 4, 0) less the parent's position is (0, 4, 0), which a turn about up
    // leaves alone, and halving for the scale gives (0, 2, 0).
    ExpectNear(child.GetTransform().LocalPosition(), {0, 2, 0});
    // Keeping the world pose while leaving the parent.
    child.GetTransform().SetParent(nullptr, true);
    ExpectNear(child.GetTransform().LocalPosition(), {10, 4, 0});
    // The child's own scale was 1 and its world scale 2 came from the parent, so keeping the world
    // pose moves the 2 into the local scale.
    ExpectNear(child.GetTransform().LocalScale(), Vec3(2.0f));
}

// The world pose by the chain of local poses, walked afresh from the root on every call.
engine::WorldPose ChainPose(const engine::Transform& t) {
    engine::WorldPose pose;
    if (const engine::Transform* parent = t.Parent()) pose = ChainPose(*parent);
    // A root's local pose is its world pose, which ends the recursion.
    if (!t.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    // The grouping counts: float products and sums round differently in another order, and the
    // result is compared for exact equality.
    return {pose.position + pose.rotation * (pose.scale * t.LocalPosition()),
            pose.rotation * t.LocalRotation(), pose.scale * t.LocalScale()};
}

void ExpectKeptPoseIsTheChains(const engine::SceneObject& o, const std::string& when) {
    // Built from local values only, so a stale kept pose cannot vouch for itself.
    const engine::WorldPose chain = ChainPose(o.GetTransform());
    const engine::Transform& t = o.GetTransform();
    EXPECT_EQ(t.Position(), chain.position) << o.PathInScene() << " after " << when;
    EXPECT_EQ(t.Rotation(), chain.rotation) << o.PathInScene() << " after " << when;
    EXPECT_EQ(t.LossyScale(), chain.scale) << o.PathInScene() << " after " << when;
}

// Moves an ancestor and then its grandparent to another parent inside one frame tick, and reads
// where the child stands after each, before the frame goes on.
struct MovesAndReads : engine::Component {
    // These pointers own nothing. The test sets them before the first frame, and the ancestor must
    // have a parent, since OnFrame reaches the grandparent through it.
    engine::Transform* ancestor = nullptr;
    engine::Transform* otherParent = nullptr;
    engine::Transform* child = nullptr;
    Vec3 afterMove{0.0f}, afterReparent{0.0f};
    // The first read drops its result but gives the child a chance to keep a world pose; without
    // it the later reads might be the first ones and prove nothing about renewal.
    void OnFrame() override {
        (void)child->Position();
        ancestor->SetLocalPosition(ancestor->LocalPosition() + Vec3(0.0f, 0.0f, 5.0f));
        afterMove = child->Position();
        // This changes a link two levels above the child. With false the local poses stay as they
        // are, so the whole branch jumps to its new place.
        ancestor->Parent()->SetParent(otherParent, false);
        afterReparent = child->Position();
    }
};

TEST(TransformTest, AChildReadsItsNewPlaceTheMomentAnAncestorMovesOrChangesParent) {
    engine::World world;
    auto& scene = world.CreateScene("s");
    auto& top = scene.CreateObject("Top");
    auto& other = scene.CreateObject("Other");
    other.GetTransform().SetLocalPosition({100.0f, 0.0f, 0.0f});
    other.GetTransform().SetLocalRotation(math::Euler(0, 90, 0));
    auto& middle = scene.CreateObject("Middle");
    middle.GetTransform().SetParent(&top.GetTransform(), false);
    auto& ancestor = scene.CreateObject("Ancestor");
    ancestor.GetTransform().SetParent(&middle.GetTransform(), false);
    auto& child = scene.CreateObject("Child");
    child.GetTransform().SetParent(&ancestor.GetTransform(), false);
    child.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    auto& mover = scene.CreateObject("Mover").AddComponent<MovesAndReads>();
    mover.ancestor = &ancestor.GetTransform();
    mover.otherParent = &other.GetTransform();
    mover.child = &child.GetTransform();

    world.Frame(1.0 / 60.0);
    // The ancestor stands at (0, 0, 5) and the child 1 along x from it. Under the other parent the
    // quarter turn sends x to -z and z to x, so (1, 0, 5) becomes (5, 0, -1), and adding 100 along
    // x gives the place expected next.
    ExpectNear(mover.afterMove, {1.0f, 0.0f, 5.0f});
    // Under the other parent: turned a quarter to the right and 100 m along x.
    ExpectNear(mover.afterReparent, {105.0f, 0.0f, -1.0f});
    ExpectNear(child.GetTransform().Position(), {105.0f, 0.0f, -1.0f});
}

// Random changes anywhere in a small forest (moves, turns, scales, new parents with and without
// keeping the world pose, world-space sets, new objects, destroyed ones) with random reads in
// between, so that every mix of kept and stale poses occurs: every read equals the pose walked
// from the root afresh, to the last bit.
TEST(TransformTest, KeptPosesEqualTheChainWalkedAfreshThroughRandomChanges) {
    engine::World world;
    auto& scene = world.CreateScene("s");
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < 12; ++i) objects.push_back(&scene.CreateObject("o" + std::to_string(i)));
    // The fixed seed gives the same run of draws each time, so a failure can be repeated.
    std::mt19937 draw(3);
    // Two picks can give the same object, or one below the other. ChainPose ends only if SetParent
    // lets no loop arise from that.
    auto pick = [&] { return objects[draw() % objects.size()]; };
    auto number = [&](float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(draw() % 10001) / 10000.0f;
    };
    // C++ leaves the order of these three calls to the compiler, so the axes may swap their draws
    // between compilers; the checks do not depend on which value goes where.
    auto place = [&] { return Vec3(number(-5, 5), number(-5, 5), number(-5, 5)); };
    auto turn = [&] {
        return math::Euler(number(-180, 180), number(-180, 180), number(-180, 180));
    };

    // Each change has a name for the failure message. The lambdas capture by reference and so see
    // the object list as it grows and shrinks.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a move", [&] { pick()->GetTransform().SetLocalPosition(place()); }},
        {"a turn", [&] { pick()->GetTransform().SetLocalRotation(turn()); }},
        {"a scale", [&] { pick()->GetTransform().SetLocalScale(Vec3(number(0.5f, 2.0f))); }},
        {"a world move", [&] { pick()->GetTransform().SetPosition(place()); }},
        {"a world turn", [&] { pick()->GetTransform().SetRotation(turn()); }},
        {"a new parent", [&] { pick()->GetTransform().SetParent(&pick()->GetTransform(), false); }},
        {"a new parent keeping the pose",
         [&] { pick()->GetTransform().SetParent(&pick()->GetTransform(), true); }},
        {"leaving the parent", [&] { pick()->GetTransform().SetParent(nullptr, draw() % 2); }},
        {"a new child",
         [&] {
             auto& made = scene.CreateObject("new" + std::to_string(objects.size()));
             made.GetTransform().SetParent(&pick()->GetTransform(), false);
             made.GetTransform().SetLocalPosition(place());
             objects.push_back(&made);
         }},
        {"an object adopted after its child was read",
         [&] {
             // Made outside the scene and read while still a root, so the inner object can hold a
             // world pose that adoption under a picked object must outdate.
             auto made = std::make_unique<engine::SceneObject>("adopted");
             made->GetTransform().SetLocalPosition(place());
             auto& inner = made->AdoptChild(std::make_unique<engine::SceneObject>("inner"));
             inner.GetTransform().SetLocalPosition(place());
             (void)inner.GetTransform().Position();
             engine::SceneObject& adopted = pick()->AdoptChild(std::move(made));
             objects.push_back(&adopted);
             // Adoption moves the owning pointer, not the object, so the reference to the inner
             // object still holds.
             objects.push_back(&inner);
         }},
        {"a copy",
         [&] {
             engine::SceneObject& copy = world.Instantiate(*pick(), &pick()->GetTransform());
             std::function<void(engine::SceneObject&)> gather = [&](engine::SceneObject& o) {
                 objects.push_back(&o);
                 for (auto& c : o.Children()) gather(*c);
             };
             // A copy brings its whole subtree, and each object in it must be listed to be picked
             // and checked later.
             gather(copy);
         }},
        {"a destroyed one",
         [&] {
             if (objects.size() < 8) return;
             world.Destroy(*pick());
             // The frame of no length lets the destruction be carried out before the list is
             // rebuilt. Pointers into the gone subtree must not be picked again.
             world.Frame(0.0);
             // What is left: every object of the scene, the gone one's subtree no more.
             objects.clear();
             std::function<void(engine::SceneObject&)> gather = [&](engine::SceneObject& o) {
                 objects.push_back(&o);
                 for (auto& c : o.Children()) gather(*c);
             };
             for (auto& root : scene.Roots()) gather(*root);
             // Destroying a root may take most of the forest along; filling up to 12 keeps enough
             // objects to pick from.
             while (objects.size() < 12)
                 objects.push_back(&scene.CreateObject("root" + std::to_string(objects.size())));
         }},
    };
    for (int round = 0; round < 3000; ++round) {
        const auto& [what, change] = changes[draw() % changes.size()];
        change();
        // Some objects read now, so the next change meets kept poses at random places.
        for (int r = 0; r < 3; ++r) (void)pick()->GetTransform().Position();
        // A full check reads every object and would leave no stale pose behind, so it runs on one
        // round in ten and lets changes pile up in between. The name in a failure is that of the
        // latest change only.
        if (round % 10 != 0) continue;
        for (const engine::SceneObject* o : objects) ExpectKeptPoseIsTheChains(*o, what);
        if (testing::Test::HasFailure()) return;
    }
}

struct Marker : engine::Component {};
struct OtherMarker : engine::Component {};

TEST(TransformTest, LookupsOnAnObjectItsChildrenAndTheWorld) {
    engine::World world;
    auto& scene = world.CreateScene("s");
    auto& root = scene.CreateObject("Root");
    auto& hidden = scene.CreateObject("Hidden");
    hidden.GetTransform().SetParent(&root.GetTransform());
    auto& hiddenMarker = hidden.AddComponent<Marker>();
    // The hidden child comes first among the children, so finding the shown one proves that the
    // inactive one was passed over, and with true the hidden one is found first.
    hidden.SetActive(false);
    auto& shown = scene.CreateObject("Shown");
    shown.GetTransform().SetParent(&root.GetTransform());
    auto& shownMarker = shown.AddComponent<Marker>();

    EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(), &shownMarker);
    EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &hiddenMarker);
    EXPECT_EQ(root.GetComponentInChildren<OtherMarker>(true), nullptr);
    EXPECT_EQ(world.Find("Shown"), &shown);
    EXPECT_EQ(world.Find("Hidden"), nullptr);  // only active objects are found by name
    EXPECT_EQ(world.Find("Root/Shown"), &shown);
    EXPECT_EQ(world.FindAll<Marker>(), (std::vector<Marker*>{&shownMarker}));
}

}  // namespace
