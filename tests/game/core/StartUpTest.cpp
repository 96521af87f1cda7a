/*
 * Follows the start of the game from the splash through the base scene to a level, along with the
 * analytics and social services started on the way. Scenes are numbered in the order they are
 * added: 0 is the splash, 1 the base and levels begin at 2. Tests set the store and services
 * first, then call Start() for the splash or Start(1) for the base, and read back which scene was
 * loaded. Service answers arrive in a later frame, so the frame counts between checks matter.
 */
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
    // The count includes the splash and the base: Build(10) gives levels 2 to 9. Call it before
    // Start().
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
        Store().SetInt("KEY_LEVEL", saved);
        Start(1);
        // The base stays open beside the level, so position 0 is the base and position 1 the
        // level.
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

// With 10 scenes the last index is 9, so 8 is the highest level used directly. With 3 scenes the
// sole level is 2, so even a random draw for 7 or 1000 must give 2. Saved values below 2 count as
// 2.
INSTANTIATE_TEST_SUITE_P(Cases, LevelIndexTest,
                         testing::Values(IndexCase{10, 2, 2}, IndexCase{10, 5, 5},
                                         IndexCase{10, 8, 8}, IndexCase{3, 2, 2},
                                         IndexCase{3, 7, 2}, IndexCase{3, 1000, 2},
                                         IndexCase{10, 1, 2}, IndexCase{10, 0, 2},
                                         IndexCase{10, -4, 2}, IndexCase{3, 0, 2}));

TEST_F(StartUpTest, FromTheLastSceneOnEveryLoadDrawsAnyLevelScene) {
    Build(10);
    // 9 is the last scene itself and already draws at random.
    for (std::int32_t saved : {9, 10, 57}) {
        std::set<int> drawn;
        // With even draws over eight levels, 100 loads miss some level about once in 80,000 runs.
        for (int load = 0; load < 100; ++load) drawn.insert(LevelSceneFor(saved));
        EXPECT_EQ(drawn, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9})) << "saved level " << saved;
    }
}

TEST_F(StartUpTest, FreshInstallStoresTheFirstLevelBeforeTheLevelSceneLoads) {
    Build(4);
    std::int32_t seenByLevel = -1;
    // Replaces the builder of the first level, so the store is read while that level is being
    // built. The default of -1 would show that nothing had been stored yet.
    scenes->scenes[2].second = [&](engine::Scene&) {
        seenByLevel = Store().GetInt("KEY_LEVEL", -1);
    };
    Start(1);
    EXPECT_EQ(seenByLevel, 2);
    EXPECT_EQ(LoadedIndex(1), 2);
}

TEST_F(StartUpTest, SavedLevelBelowTwoReadsAsTwo) {
    // Nothing is stored yet, so this covers the missing key.
    EXPECT_EQ(game::LoadScene::SavedLevel(Store()), 2);
    for (std::int32_t saved : {-1, 0, 1}) {
        Store().SetInt("KEY_LEVEL", saved);
        EXPECT_EQ(game::LoadScene::SavedLevel(Store()), 2);
    }
    Store().SetInt("KEY_LEVEL", 3);
    EXPECT_EQ(game::LoadScene::SavedLevel(Store()), 3);
}

TEST_F(StartUpTest, OffIOSTheSplashInitialisesAnalyticsAndLoadsTheBase) {
    Build(3);
    Start();
    Frames(1);
    EXPECT_EQ(Analytics().InitializeCalls(), 1);
    EXPECT_EQ(Analytics().AuthorizationRequests(), 0);
    EXPECT_EQ(LoadedIndex(0), 1);
}

class TrackingAnswerTest : public StartUpTest,
                           public testing::WithParamInterface<engine::TrackingAnswer> {};

TEST_P(TrackingAnswerTest, OnIOSEveryAnswerAfterTheSplashIsGoneInitialisesAnalytics) {
    services.SetPlatform(engine::Platform::IOS);
    services.SetTrackingAnswer(GetParam());
    Build(3);
    Start();
    Frames(1);
    EXPECT_EQ(Analytics().AuthorizationRequests(), 1);
    EXPECT_EQ(Analytics().InitializeCalls(), 0);
    EXPECT_EQ(LoadedIndex(0), 1);  // the splash did not wait for the answer

    // The answer comes a frame after the splash has been replaced, so handling it must not depend
    // on the splash still existing.
    Frames(1);
    EXPECT_EQ(Analytics().AnswersDelivered(), 1);
    EXPECT_EQ(Analytics().InitializeCalls(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, TrackingAnswerTest,
                         testing::Values(engine::TrackingAnswer::NotDetermined,
                                         engine::TrackingAnswer::Restricted,
                                         engine::TrackingAnswer::Denied,
                                         engine::TrackingAnswer::Authorized));

class SocialTest : public GameCoreTest {
  protected:
    engine::SceneObject& AddScript() {
        auto& scene = world.CreateScene("Base");
        auto& object = scene.CreateObject("Social");
        object.AddComponent<game::SocialAnalyticsScript>();
        return object;
    }
};

TEST_F(SocialTest, InitialisesOnceThenReportsAnActivationOnEveryResume) {
    AddScript();
    EXPECT_EQ(Social().InitializeCalls(), 1);
    EXPECT_EQ(Social().Activations(), 0);
    // Initialisation finishes during this frame, and its completion reports the first activation.
    Frames(1);
    EXPECT_EQ(Social().Activations(), 1);

    for (int i = 0; i < 3; ++i) {
        world.SetAppPaused(true);
        // Pausing adds nothing; the resume does. In the first pass the count stays at 1, then
        // becomes 2.
        EXPECT_EQ(Social().Activations(), 1 + i);
        world.SetAppPaused(false);
        EXPECT_EQ(Social().Activations(), 2 + i);
    }
    EXPECT_EQ(Social().InitializeCalls(), 1);
}

TEST_F(SocialTest, AlreadyInitialisedActivatesAtOnce) {
    // The service stays initialised after its script is gone, so the second script activates on
    // being added, with no frame in between.
    world.Destroy(AddScript());
    Frames(1);
    ASSERT_TRUE(Social().IsInitialized());
    int before = Social().Activations();
    AddScript();
    EXPECT_EQ(Social().Activations(), before + 1);
    EXPECT_EQ(Social().InitializeCalls(), 1);
}

TEST_F(SocialTest, AFailedInitialisationIsLoggedAndAResumeTriesAgain) {
    services.SetSocialInitializeFails(true);
    AddScript();
    // Capturing can start after the script is added because the failure is reported in the next
    // frame.
    engine::LogCapture log;
    Frames(1);
    EXPECT_EQ(log.Count("Failed to initialise the social SDK"), 1);
    EXPECT_EQ(log.Lines().at(0).level, engine::LogLevel::Info);
    EXPECT_EQ(Social().Activations(), 0);

    services.SetSocialInitializeFails(false);
    // A resume counts even without a pause before it, and starts a second attempt.
    world.SetAppPaused(false);
    EXPECT_EQ(Social().InitializeCalls(), 2);
    Frames(1);
    EXPECT_EQ(Social().Activations(), 1);
}

TEST_F(SocialTest, HidingTheGameFreezesScaledTimeUntilItIsShownAgain) {
    AddScript();
    Social().SetGameShown(false);
    Frames(6);
    EXPECT_EQ(world.Time().TimeScale(), 0.0f);
    EXPECT_EQ(world.Time().Time(), 0.0);
    Social().SetGameShown(true);
    Frames(6);
    EXPECT_EQ(world.Time().TimeScale(), 1.0f);
    // Six frames of 1/60 s make 0.1 s; the six hidden frames added nothing.
    EXPECT_NEAR(world.Time().Time(), 0.1, 1e-9);
}

TEST_F(SocialTest, CallbacksOutliveTheScriptsScene) {
    // Destroyed before any frame has run, so the activation and the later hide are handled without
    // the script. The callbacks must not reach into it.
    world.Destroy(AddScript());
    Frames(1);
    EXPECT_EQ(Social().Activations(), 1);
    Social().SetGameShown(false);
    EXPECT_EQ(world.Time().TimeScale(), 0.0f);
}

}  // namespace
}  // namespace coretest
