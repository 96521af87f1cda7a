#include <gtest/gtest.h>

#include "GameCoreFixture.h"
#include "engine/core/SceneObject.h"
#include "game/tollwick/base/KeptLookup.h"

namespace coretest {
namespace {

class KeptLookupTest : public GameCoreTest {
  protected:
    engine::Scene& level = world.CreateScene("Level");
};

// Once found, the object is answered without a search: a second "Player" made since, which a
// search of the scenes would meet first, is not what the lookup hands out.
TEST_F(KeptLookupTest, TheFoundObjectIsKeptWhileItLivesAndIsActive) {
    auto& holder = level.CreateObject("Holder");
    auto& player = level.CreateObject("Player");
    ASSERT_EQ(game::FindKept(world, "Player"), &player);
    auto& earlier = holder.GetTransform();
    auto& second = level.CreateObject("Player");
    second.GetTransform().SetParent(&earlier, false);
    ASSERT_EQ(world.Find("Player"), &second) << "the search meets the holder's child first";
    EXPECT_EQ(game::FindKept(world, "Player"), &player);
    EXPECT_EQ(game::FindKept(world, "Holder"), &holder) << "each name is kept on its own";
    EXPECT_EQ(game::FindKept(world, "Nobody"), nullptr);
}

// A level that destroys its player and puts another in its place; one that deactivates it,
// where a search finds the other active one or none, and the kept one again when it returns.
TEST_F(KeptLookupTest, ADestroyedOrInactiveObjectIsSearchedForAgain) {
    auto& first = level.CreateObject("Player");
    ASSERT_EQ(game::FindKept(world, "Player"), &first);
    world.Destroy(first);
    Frames(1);
    EXPECT_EQ(game::FindKept(world, "Player"), nullptr);
    auto& replaced = level.CreateObject("Player");
    EXPECT_EQ(game::FindKept(world, "Player"), &replaced);

    replaced.SetActive(false);
    EXPECT_EQ(game::FindKept(world, "Player"), nullptr);
    replaced.SetActive(true);
    EXPECT_EQ(game::FindKept(world, "Player"), &replaced);
    auto& other = level.CreateObject("Player");
    replaced.SetActive(false);
    EXPECT_EQ(game::FindKept(world, "Player"), &other);
    replaced.SetActive(true);
    EXPECT_EQ(game::FindKept(world, "Player"), &other) << "kept from the last search";
}

TEST_F(KeptLookupTest, AnObjectOfAnotherWorldIsNotHandedOut) {
    auto& here = level.CreateObject("Player");
    ASSERT_EQ(game::FindKept(world, "Player"), &here);
    engine::World elsewhere;
    EXPECT_EQ(game::FindKept(elsewhere, "Player"), nullptr);
    auto& there = elsewhere.CreateScene("Other").CreateObject("Player");
    EXPECT_EQ(game::FindKept(elsewhere, "Player"), &there);
    EXPECT_EQ(game::FindKept(world, "Player"), &here);
}

}  // namespace
}  // namespace coretest
