/*
 * Checks how MonoSingleton finds, remembers and gives up the instance of a class. Each test adds
 * managers to a scene and compares what Instance() returns with the component it expects. The
 * lookup happens on request, so the order of adding, deactivating, destroying and asking is what
 * each test is about.
 */
#include <gtest/gtest.h>

#include "GameCoreFixture.h"
#include "engine/core/Log.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace coretest {
namespace {

// Each class passes itself as the template argument, so each has an instance of its own to
// remember.
class Manager : public game::MonoSingleton<Manager> {};
class OtherManager : public game::MonoSingleton<OtherManager> {};

constexpr const char* kDuplicate =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
    "Reopening the Init scene and destroying all instances";

class SingletonTest : public GameCoreTest {
  protected:
    Manager& Add(engine::Scene& scene, const char* name) {
        return scene.CreateObject(name).AddComponent<Manager>();
    }
};

TEST_F(SingletonTest, FindsTheActiveInstanceAndKeepsItPerClass) {
    auto& scene = world.CreateScene("Level");
    // An empty result is not remembered: the same call finds the manager once one exists.
    EXPECT_EQ(Manager::Instance(), nullptr);
    // Added before the active one, so a lookup that ignored the active state would meet this one
    // first.
    auto& inactive = scene.CreateObject("Asleep");
    inactive.SetActive(false);
    inactive.AddComponent<Manager>();
    Manager& manager = Add(scene, "Manager");
    EXPECT_EQ(Manager::Instance(), &manager);
    EXPECT_EQ(OtherManager::Instance(), nullptr);

    // Remembered: deactivated, it is still the level's instance.
    manager.Object().SetActive(false);
    EXPECT_EQ(Manager::Instance(), &manager);
}

TEST_F(SingletonTest, ADestroyedInstanceCountsAsEmpty) {
    auto& scene = world.CreateScene("Level");
    Manager& old = Add(scene, "Old");
    EXPECT_EQ(Manager::Instance(), &old);
    world.Destroy(old.Object());
    // The frame lets the destruction take effect before the next lookup.
    Frames(1);
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager& fresh = Add(scene, "New");
    EXPECT_EQ(Manager::Instance(), &fresh);
}

TEST_F(SingletonTest, AfterASceneLoadTheNewScenesManagerIsFound) {
    AddScene("One", [](engine::Scene& s) { s.CreateObject("M").AddComponent<Manager>(); });
    Start();
    Manager* first = Manager::Instance();
    ASSERT_NE(first, nullptr);
    Start();
    Manager* second = Manager::Instance();
    ASSERT_NE(second, nullptr);
    // Compared with the object now in the world and not with the first pointer, since a new
    // component may be given the old one's address.
    EXPECT_EQ(second, world.Find("M")->GetComponent<Manager>());
}

TEST_F(SingletonTest, TwoActiveCopiesLogOnceAndThenTheFirstIsRemembered) {
    auto& scene = world.CreateScene("Level");
    Manager& first = Add(scene, "First");
    Add(scene, "Second");
    engine::LogCapture log;
    // The first lookup with two candidates logs the error and returns nothing; the next returns
    // the first copy without logging again.
    EXPECT_EQ(Manager::Instance(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, kDuplicate);
    EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace coretest
