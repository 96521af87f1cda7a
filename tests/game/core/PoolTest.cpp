#include <gtest/gtest.h>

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
