/*
 * Drives the recording test services through a world: requests go in through the general service
 * interfaces, and the checks read either what a callback heard or what the recorder kept. Answers
 * to tracking and social requests are held back until world.Frame runs, so those tests look once
 * before the frame, to see that nothing came early, and again after it. The save test hands one
 * run's store to a second world to stand for a restart.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/services/TestServices.h"

namespace {

using engine::TrackingAnswer;

// Keeps each answer in the order it came, so a test can tell a missing answer from a repeated one.
struct Listener : engine::TrackingListener {
    std::vector<TrackingAnswer> answers;
    void OnTrackingAnswer(TrackingAnswer answer) override { answers.push_back(answer); }
};

class TestServicesTest : public testing::Test {
  protected:
    engine::World world;
    // Bound from world in its initialiser, so world has to stay declared above it. The system is
    // registered under the base type, which is what Services::Of looks for.
    engine::TestServices& services = world.AddSystemAs<engine::Services, engine::TestServices>();
};

TEST_F(TestServicesTest, FoundThroughTheWorld) {
    EXPECT_EQ(engine::Services::Of(world), &services);
    engine::World bare;
    EXPECT_EQ(engine::Services::Of(bare), nullptr);
}

TEST_F(TestServicesTest, TrackingAnswerArrivesOnTheNextFrameOnly) {
    services.SetPlatform(engine::Platform::IOS);
    EXPECT_EQ(engine::Services::Of(world)->RunningPlatform(), engine::Platform::IOS);
    services.SetTrackingAnswer(TrackingAnswer::Denied);
    auto listener = std::make_shared<Listener>();
    services.GetAnalytics().RequestTrackingAuthorization(listener);
    EXPECT_TRUE(listener->answers.empty());
    world.Frame(1.0 / 60);
    EXPECT_EQ(listener->answers, std::vector<TrackingAnswer>{TrackingAnswer::Denied});
    // A further frame with no new request must not deliver the answer again.
    world.Frame(1.0 / 60);
    EXPECT_EQ(listener->answers.size(), 1u);
    EXPECT_EQ(services.RecordedAnalytics().AuthorizationRequests(), 1);
}

TEST_F(TestServicesTest, AnswerToAListenerThatIsGoneIsSkipped) {
    auto listener = std::make_shared<Listener>();
    services.GetAnalytics().RequestTrackingAuthorization(listener);
    // Drops the test's only owner before the frame. The pending request must not keep the listener
    // alive, and it is cleared rather than kept for another try.
    listener.reset();
    world.Frame(1.0 / 60);
    EXPECT_EQ(services.RecordedAnalytics().AnswersDelivered(), 0);
    EXPECT_FALSE(services.HasPendingAnswers());
}

TEST_F(TestServicesTest, ProgressionEventsAreRecordedInOrder) {
    auto& analytics = services.GetAnalytics();
    EXPECT_FALSE(analytics.IsInitialized());
    analytics.Initialize();
    EXPECT_TRUE(analytics.IsInitialized());
    analytics.Progression(engine::ProgressionStatus::Start, "1");
    analytics.Progression(engine::ProgressionStatus::Complete, "1");
    std::vector<engine::ProgressionEvent> expected{{engine::ProgressionStatus::Start, "1"},
                                                   {engine::ProgressionStatus::Complete, "1"}};
    EXPECT_EQ(services.RecordedAnalytics().Events(), expected);
}

TEST_F(TestServicesTest, SocialInitialisationCompletesOnALaterFrame) {
    struct Case {
        bool fails;
        bool initialized;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        engine::World w;
        auto& s = w.AddSystemAs<engine::Services, engine::TestServices>();
        s.SetSocialInitializeFails(c.fails);
        int completions = 0;
        // Starts as the opposite of what is expected, so the check below cannot pass unless the
        // completion action really wrote it.
        bool initializedAtCompletion = !c.initialized;
        s.GetSocial().Initialize(
            [&] {
                ++completions;
                initializedAtCompletion = s.GetSocial().IsInitialized();
            },
            nullptr);
        EXPECT_EQ(completions, 0);
        EXPECT_FALSE(s.GetSocial().IsInitialized());
        // Completion runs on a failure too; only IsInitialized, read inside the action, tells the
        // two cases apart.
        w.Frame(1.0 / 60);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(initializedAtCompletion, c.initialized);
        EXPECT_EQ(s.RecordedSocial().InitializeCalls(), 1);
    }
}

TEST_F(TestServicesTest, HideCallbackHearsTheServiceCoverAndUncoverTheGame) {
    std::vector<bool> shown;
    services.GetSocial().Initialize(nullptr, [&](bool isShown) { shown.push_back(isShown); });
    services.RecordedSocial().SetGameShown(false);
    services.RecordedSocial().SetGameShown(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    services.GetSocial().ActivateApp();
    services.GetSocial().ActivateApp();
    EXPECT_EQ(services.RecordedSocial().Activations(), 2);
}

TEST_F(TestServicesTest, HapticsAreRecorded) {
    services.GetHaptics().Play(engine::HapticPreset::Warning);
    services.GetHaptics().Play(engine::HapticPreset::SoftImpact);
    EXPECT_EQ(services.RecordedHaptics().Played(),
              (std::vector<engine::HapticPreset>{engine::HapticPreset::Warning,
                                                 engine::HapticPreset::SoftImpact}));
}

TEST_F(TestServicesTest, ACarriedOverStoreStartsTheNextRun) {
    services.Save().SetInt("KEY_LEVEL", 3);
    engine::World next;
    // Built on the first run's store, so the level 3 read below can only have come from there.
    auto& again = next.AddSystemAs<engine::Services, engine::TestServices>(services.Store());
    EXPECT_EQ(again.Save().GetInt("KEY_LEVEL"), 3);
    EXPECT_TRUE(again.Save().FileExists());
}

}  // namespace
