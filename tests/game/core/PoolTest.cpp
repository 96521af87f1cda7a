#include <gtest/gtest.h>

#include <random>

#include "GameCoreFixture.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/ashgrove/manager/Pool.h"

namespace coretest {
namespace {

// Counts what the pool's copies go through.
class Pooled : public engine::Component {
  public:
    int activations = 0;
    void OnActivate() override { ++activations; }
};

class PoolTest : public GameCoreTest {
  protected:
    // A pool with `amount` copies of each of `slots` templates, under a "Pooled" holder.
    game::Pool& MakePool(int slots, int amount, engine::Vec3 holderAt = engine::Vec3(0.0f)) {
        for (int i = 0; i < slots; ++i) {
            auto prototype = std::make_shared<engine::SceneObject>("Copy" + std::to_string(i));
            prototype->AddComponent<Pooled>();
            prototype->GetTransform().SetLocalPosition(engine::Vec3(1.0f, 0.0f, 0.0f));
            templates.push_back(prototype);
        }
        auto& scene = world.CreateScene("Level");
        holder = &scene.CreateObject("Pooled");
        holder->GetTransform().SetPosition(holderAt);
        auto& object = scene.CreateObject("Pool");
        object.SetActive(false);
        auto& pool = object.AddComponent<game::Pool>();
        pool.parent = &holder->GetTransform();
        pool.pooledAmount = amount;
        pool.prefabs = templates;
        object.SetActive(true);
        return pool;
    }

    std::vector<engine::TemplateRef> templates;
    engine::SceneObject* holder = nullptr;
};

TEST_F(PoolTest, MakesInactiveCopiesUnderTheParentKeepingTheirWorldPosition) {
    auto& pool = MakePool(3, 2, engine::Vec3(0.0f, 5.0f, 0.0f));
    ASSERT_EQ(pool.PooledObjects.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(pool.PooledObjects[k].size(), 2u);
        for (auto& copy : pool.PooledObjects[k]) {
            EXPECT_EQ(copy->Name(), "Copy" + std::to_string(k));
            EXPECT_FALSE(copy->ActiveSelf());
            EXPECT_EQ(copy->Parent(), holder);
            EXPECT_EQ(copy->GetTransform().Position(), engine::Vec3(1.0f, 0.0f, 0.0f));
            // Made active from an active template, so its activation ran once before it rested.
            EXPECT_EQ(copy->GetComponent<Pooled>()->activations, 1);
        }
    }
    EXPECT_EQ(holder->Children().size(), 6u);
}

TEST_F(PoolTest, GrowsWhenEveryCopyIsInUseAndReusesTheEarliestFreeCopy) {
    auto& pool = MakePool(1, 2);
    engine::SceneObject* first = pool.GetPooledObject(0);
    EXPECT_EQ(first, pool.PooledObjects[0][0].Get());
    EXPECT_EQ(pool.GetPooledObject(0), first);  // not activated by the pool: still free
    first->SetActive(true);
    engine::SceneObject* second = pool.GetPooledObject(0);
    EXPECT_EQ(second, pool.PooledObjects[0][1].Get());
    second->SetActive(true);

    engine::SceneObject* third = pool.GetPooledObject(0);
    ASSERT_EQ(pool.PooledObjects[0].size(), 3u);
    EXPECT_EQ(third, pool.PooledObjects[0][2].Get());
    EXPECT_TRUE(third->ActiveSelf());  // returned in its template's state
    EXPECT_EQ(third->Parent(), holder);

    second->SetActive(false);
    EXPECT_EQ(pool.GetPooledObject(0), second);
    first->SetActive(false);
    EXPECT_EQ(pool.GetPooledObject(0), first);
    EXPECT_EQ(pool.PooledObjects[0].size(), 3u);
}

TEST_F(PoolTest, ACopyUnderAnInactiveParentCountsAsFree) {
    auto& pool = MakePool(1, 1);
    engine::SceneObject* copy = pool.GetPooledObject(0);
    copy->SetActive(true);
    holder->SetActive(false);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(pool.GetPooledObject(0), copy);
    EXPECT_EQ(pool.PooledObjects[0].size(), 1u);
}

// What a take hands out: the first copy of the slot, in the order they were made, that is not
// active in the tree; a new one when there is none.
engine::SceneObject* FirstFree(const game::Pool& pool, int k) {
    for (const auto& copy : pool.PooledObjects[static_cast<std::size_t>(k)])
        if (copy && !copy->ActiveInTree()) return copy.Get();
    return nullptr;
}

// Takes, activations, deactivations of copies, of their holder and of a second holder some are
// moved under, copies destroyed, all at random over two slots: every take hands out the very
// copy a scan of the slot from its first copy would, and grows the slot exactly when the scan
// finds none.
TEST_F(PoolTest, EveryTakeHandsOutTheCopyAScanFromTheFirstWould) {
    auto& pool = MakePool(2, 3);
    world.Frame(0.0);
    auto& other = world.Scenes().back()->CreateObject("Elsewhere");
    std::mt19937 draw(17);
    auto copyAt = [&](int k) -> engine::SceneObject* {
        auto& copies = pool.PooledObjects[static_cast<std::size_t>(k)];
        return copies[draw() % copies.size()].Get();
    };
    for (int round = 0; round < 4000; ++round) {
        const int k = static_cast<int>(draw() % 2);
        const unsigned roll = draw() % 100;
        if (roll < 40) {
            engine::SceneObject* expected = FirstFree(pool, k);
            const std::size_t before = pool.PooledObjects[static_cast<std::size_t>(k)].size();
            engine::SceneObject* taken = pool.GetPooledObject(k);
            ASSERT_NE(taken, nullptr);
            if (expected) {
                ASSERT_EQ(taken, expected) << "round " << round;
            } else {
                ASSERT_EQ(pool.PooledObjects[static_cast<std::size_t>(k)].size(), before + 1);
                ASSERT_EQ(taken, pool.PooledObjects[static_cast<std::size_t>(k)].back().Get());
            }
            if (draw() % 4 != 0) taken->SetActive(true);
        } else if (roll < 75) {
            if (engine::SceneObject* copy = copyAt(k)) copy->SetActive(!copy->ActiveSelf());
        } else if (roll < 85) {
            holder->SetActive(!holder->ActiveSelf());
        } else if (roll < 92) {
            if (engine::SceneObject* copy = copyAt(k))
                copy->GetTransform().SetParent(copy->Parent() == holder ? &other.GetTransform()
                                                                        : &holder->GetTransform());
        } else if (roll < 95) {
            other.SetActive(!other.ActiveSelf());
        } else if (roll < 97) {
            if (engine::SceneObject* copy = copyAt(k)) world.Destroy(*copy);
            world.Frame(0.0);
        }
    }
}

TEST_F(PoolTest, NoTemplatesGiveNoSlots) {
    auto& pool = MakePool(0, 2);
    EXPECT_TRUE(pool.PooledObjects.empty());
}

TEST_F(PoolTest, ASlotTheLevelDoesNotHaveIsNamedNotACrash) {
    auto& pool = MakePool(1, 1);
    engine::LogCapture log;
    EXPECT_EQ(pool.GetPooledObject(4), nullptr);
    EXPECT_TRUE(log.Contains("Pool on 'Pool': no slot 4 (the pool has 1)"));
}

}  // namespace
}  // namespace coretest
