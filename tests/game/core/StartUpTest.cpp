#include <gtest/gtest.h>

#include <set>

#include "GameCoreFixture.h"
#include "engine/core/Log.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/scene/SplashScene.h"
#include "game/tollwick/services/SocialAnalyticsScript.h"

namespace coretest {
namespace {

// A build of `count` scenes: splash, base with the loader, then empty levels.
class StartUpTest : public GameCoreTest {
  protected:
    void Build(int count) {
        AddScene("Splash", [](engine::Scene& s) {
            s.CreateObject("Splash").AddComponent<game::SplashScene>();
        });
        AddScene("Base", [](engine::Scene& s) {
            s.CreateObject("Loader").AddComponent<game::LoadScene>();
        });
        for (int i = 2; i < count; ++i) AddScene("Level" + std::to_string(i), nullptr);
    }
    // The level scene that the base scene loads for a saved level.
    int LevelSceneFor(std::int32_t saved) {
        services.store.SetInt("KEY_LEVEL", saved);
        Start(1);
        EXPECT_EQ(world.Scenes().size(), 2u);
        return LoadedIndex(1);
    }
};

struct IndexCase {
    int scenes;
    std::int32_t saved;
    int index;
};

class LevelIndexTest : public StartUpTest, public testing::WithParamInterface<IndexCase> {};

TEST_P(LevelIndexTest, SavedLevelBelowTheLastSceneIsUsedDirectly) {
    Build(GetParam().scenes);
    EXPECT_EQ(LevelSceneFor(GetParam().saved), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelIndexTest,
                         testing::Values(IndexCase{10, 2, 2}, IndexCase{10, 5, 5},
                                         IndexCase{10, 8, 8}, IndexCase{3, 2, 2},
                                         IndexCase{3, 7, 2}, IndexCase{3, 1000, 2},
                                         IndexCase{10, 1, 2}, IndexCase{10, 0, 2},
                                         IndexCase{10, -4, 2}, IndexCase{3, 0, 2}));

TEST_F(StartUpTest, FromTheLastSceneOnEveryLoadDrawsAnyLevelScene) {
    Build(10);
    for (std::int32_t saved : {9, 10, 57}) {
        std::set<int> drawn;
        for (int load = 0; load < 100; ++load) drawn.insert(LevelSceneFor(saved));
        EXPECT_EQ(drawn, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9})) << "saved level " << saved;
    }
}

TEST_F(StartUpTest, FreshInstallStoresTheFirstLevelBeforeTheLevelSceneLoads) {
    Build(4);
    std::int32_t seenByLevel = -1;
    scenes->scenes[2].second = [&](engine::Scene&) {
        seenByLevel = services.store.GetInt("KEY_LEVEL", -1);
    };
    Start(1);
    EXPECT_EQ(seenByLevel, 2);
    EXPECT_EQ(LoadedIndex(1), 2);
}

TEST_F(StartUpTest, SavedLevelBelowTwoReadsAsTwo) {
    EXPECT_EQ(game::LoadScene::SavedLevel(services.store), 2);
    for (std::int32_t saved : {-1, 0, 1}) {
        services.store.SetInt("KEY_LEVEL", saved);
        EXPECT_EQ(game::LoadScene::SavedLevel(services.store), 2);
    }
    services.store.SetInt("KEY_LEVEL", 3);
    EXPECT_EQ(game::LoadScene::SavedLevel(services.store), 3);
}

TEST_F(StartUpTest, OffIOSTheSplashInitialisesAnalyticsAndLoadsTheBase) {
    Build(3);
    Start();
    Frames(1);
    EXPECT_EQ(services.analytics.initializations, 1);
    EXPECT_TRUE(services.analytics.waiting.empty());
    EXPECT_EQ(LoadedIndex(0), 1);
}

class TrackingAnswerTest : public StartUpTest,
                           public testing::WithParamInterface<engine::TrackingAnswer> {};

TEST_P(TrackingAnswerTest, OnIOSEveryAnswerAfterTheSplashIsGoneInitialisesAnalytics) {
    services.platform = engine::Platform::IOS;
    Build(3);
    Start();
    Frames(1);
    EXPECT_EQ(services.analytics.initializations, 0);
    ASSERT_EQ(services.analytics.waiting.size(), 1u);
    EXPECT_EQ(LoadedIndex(0), 1);  // the splash did not wait for the answer

    Frames(5);
    EXPECT_EQ(services.analytics.Answer(GetParam()), 1);
    EXPECT_EQ(services.analytics.initializations, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, TrackingAnswerTest,
                         testing::Values(engine::TrackingAnswer::NotDetermined,
                                         engine::TrackingAnswer::Restricted,
                                         engine::TrackingAnswer::Denied,
                                         engine::TrackingAnswer::Authorized));

class SocialTest : public GameCoreTest {
  protected:
    void AddScript() {
        auto& scene = world.CreateScene("Base");
        scene.CreateObject("Social").AddComponent<game::SocialAnalyticsScript>();
    }
    RecordingSocial& social = services.social;
};

TEST_F(SocialTest, InitialisesOnceThenReportsAnActivationOnEveryResume) {
    AddScript();
    EXPECT_EQ(social.activations, 0);
    social.CompleteInitialization();
    EXPECT_EQ(social.activations, 1);

    for (int i = 0; i < 3; ++i) {
        world.SetAppPaused(true);
        EXPECT_EQ(social.activations, 1 + i);
        world.SetAppPaused(false);
        EXPECT_EQ(social.activations, 2 + i);
    }
}

TEST_F(SocialTest, AlreadyInitialisedActivatesAtOnce) {
    social.initialized = true;
    AddScript();
    EXPECT_EQ(social.activations, 1);
    EXPECT_TRUE(social.pendingCompletions.empty());
}

TEST_F(SocialTest, AFailedInitialisationIsLoggedAndAResumeTriesAgain) {
    social.failInitialization = true;
    AddScript();
    engine::LogCapture log;
    social.CompleteInitialization();
    EXPECT_EQ(log.Count("Failed to initialise the social SDK"), 1);
    EXPECT_EQ(social.activations, 0);

    social.failInitialization = false;
    world.SetAppPaused(false);
    ASSERT_EQ(social.pendingCompletions.size(), 1u);
    social.CompleteInitialization();
    EXPECT_EQ(social.activations, 1);
}

TEST_F(SocialTest, HidingTheGameFreezesScaledTimeUntilItIsShownAgain) {
    AddScript();
    ASSERT_TRUE(social.onHide);
    social.onHide(false);
    Frames(6);
    EXPECT_EQ(world.Time().TimeScale(), 0.0f);
    EXPECT_EQ(world.Time().Time(), 0.0);
    social.onHide(true);
    Frames(6);
    EXPECT_EQ(world.Time().TimeScale(), 1.0f);
    EXPECT_NEAR(world.Time().Time(), 0.1, 1e-9);
}

TEST_F(SocialTest, CallbacksOutliveTheScriptsScene) {
    AddScript();
    engine::SceneObject* holder = world.Find("Social");
    world.Destroy(*holder);
    Frames(1);
    social.CompleteInitialization();
    EXPECT_EQ(social.activations, 1);
    social.onHide(false);
    EXPECT_EQ(world.Time().TimeScale(), 0.0f);
}

}  // namespace
}  // namespace coretest
