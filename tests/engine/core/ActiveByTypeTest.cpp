/*
 * Checks that the world's lists of active components, grouped by type, agree with what is really
 * active. The test builds a small tree, then switches objects off and on, destroys one, and does
 * the same to a larger crowd, reading the groups again after each change. Groups are compared as
 * sorted lists, since only their contents matter here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

struct Shown : engine::Component {};
struct Hidden : engine::Component {};

// Returns a sorted copy of the group's list, leaving the world's own order alone. A type with no
// group gives an empty list, so the caller need not tell that from a group with no members.
std::vector<engine::Component*> ActiveOf(const engine::World& world, const std::type_info& type) {
    for (const auto& group : world.ActiveByType()) {
        if (group.type->type == &type) {
            auto list = group.components;
            std::sort(list.begin(), list.end());
            return list;
        }
    }
    return {};
}

std::vector<engine::Component*> Sorted(std::vector<engine::Component*> list) {
    std::sort(list.begin(), list.end());
    return list;
}

TEST(ActiveByType, FollowsActivationDeactivationAndDestruction) {
    engine::World world;
    auto& scene = world.CreateScene("s");
    auto& parent = scene.CreateObject("parent");
    auto& a = parent.AddComponent<Shown>();
    auto& child = scene.CreateObject("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    auto& b = child.AddComponent<Shown>();
    auto& other = scene.CreateObject("other");
    auto& c = other.AddComponent<Shown>();
    auto& h = other.AddComponent<Hidden>();

    EXPECT_EQ(ActiveOf(world, typeid(Shown)), Sorted({&a, &b, &c}));
    EXPECT_EQ(ActiveOf(world, typeid(Hidden)), Sorted({&h}));

    // Deactivating a parent takes its whole subtree out; the rest stays.
    parent.SetActive(false);
    EXPECT_EQ(ActiveOf(world, typeid(Shown)), Sorted({&c}));
    parent.SetActive(true);
    EXPECT_EQ(ActiveOf(world, typeid(Shown)), Sorted({&a, &b, &c}));

    // Destruction is carried out by the frame that follows, so the groups are read only after it.
    // The object held one component of each type, and both must go.
    world.Destroy(other);
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(ActiveOf(world, typeid(Shown)), Sorted({&a, &b}));
    EXPECT_TRUE(ActiveOf(world, typeid(Hidden)).empty());

    // Many leave and come back in any order: the groups stay exact.
    std::vector<engine::SceneObject*> many;
    for (int i = 0; i < 50; ++i) {
        many.push_back(&scene.CreateObject("n"));
        many.back()->AddComponent<Hidden>();
    }
    // Multiples of 3 below 50 are 17 objects switched off; the 9 multiples of 6 come back, leaving
    // 42 active.
    for (int i = 0; i < 50; i += 3) many[i]->SetActive(false);
    for (int i = 0; i < 50; i += 6) many[i]->SetActive(true);
    std::size_t expected = 0;
    for (auto* o : many) expected += o->ActiveInTree();
    EXPECT_EQ(ActiveOf(world, typeid(Hidden)).size(), expected);
    for (auto* comp : ActiveOf(world, typeid(Hidden))) EXPECT_TRUE(comp->IsActive());
}

}  // namespace
