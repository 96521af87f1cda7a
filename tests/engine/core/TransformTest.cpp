#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(MathTest, LookRotationPointsForwardAndKeepsUp) {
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
    EXPECT_EQ(math::Angle(math::RotateTowards(from, to, 120.0f), to), 0.0f);
    Quat almost = math::Euler(0, 0.0001f, 0);
    EXPECT_EQ(math::Angle(from, almost), 0.0f);
    EXPECT_EQ(math::RotateTowards(from, almost, 1.0f), almost);
}

TEST(MathTest, ChannelsBecomeBytesWithHalvesToEven) {
    EXPECT_EQ(math::ChannelToByte(0.5f), 128);  // 127.5 -> 128 (even)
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
    ExpectNear(child.GetTransform().Position(), {12, 0, 0});
    ExpectNear(child.GetTransform().Forward(), math::kRight);

    child.GetTransform().SetPosition({10, 4, 0});
    ExpectNear(child.GetTransform().LocalPosition(), {0, 2, 0});
    // Keeping the world pose while leaving the parent.
    child.GetTransform().SetParent(nullptr, true);
    ExpectNear(child.GetTransform().LocalPosition(), {10, 4, 0});
    ExpectNear(child.GetTransform().LocalScale(), Vec3(2.0f));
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
