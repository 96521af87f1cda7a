/*
 * Runs the desktop services against a temporary directory and checks what they leave there: JSON
 * lines in an event log and a save file. The fixture puts the services into a World, and the log
 * is read back from disk rather than asked of the services. Requests to the platform are answered
 * during a world frame, so a test has to run one before it looks for the answers. The haptics
 * tests need no world and use a fake rumble that records its pulses, while the last test aims an
 * event log at a path that cannot be opened.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TestNames.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/DesktopServices.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;

// Each line is parsed on its own, so a blank or half-written line throws and fails the test. A
// file that cannot be opened gives an empty vector, which the size checks then catch.
std::vector<json> ReadLines(const std::filesystem::path& file) {
    std::vector<json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

struct Listener : engine::TrackingListener {
    int answers = 0;
    void OnTrackingAnswer(engine::TrackingAnswer) override { ++answers; }
};

class DesktopServicesTest : public testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse: the directory has to exist before
    // the services take its path, and it outlives the world.
    TempDir dir;
    engine::World world;
    // Registered as engine::Services, the type through which Services::Of finds it, while the
    // reference keeps the concrete type.
    engine::DesktopServices& services =
        world.AddSystemAs<engine::Services, engine::DesktopServices>(dir.Path(), kTestSaveFile);
    std::filesystem::path eventLog = dir.Path() / engine::DesktopServices::kEventLogName;
};

TEST_F(DesktopServicesTest, ProgressionEventsAreAppendedAsJsonLines) {
    auto& analytics = engine::Services::Of(world)->GetAnalytics();
    analytics.Initialize();
    analytics.Progression(engine::ProgressionStatus::Start, "1");
    analytics.Progression(engine::ProgressionStatus::Fail, "1");
    analytics.Progression(engine::ProgressionStatus::Complete, "12");

    auto lines = ReadLines(eventLog);
    // One line for Initialize and three for the progressions, hence the i + 1 below. ASSERT stops
    // the test before a short log is indexed past its end.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "analytics_initialize");
    const char* statuses[] = {"Start", "Fail", "Complete"};
    const char* levels[] = {"1", "1", "12"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i + 1]["event"], "progression");
        EXPECT_EQ(lines[i + 1]["status"], statuses[i]);
        EXPECT_EQ(lines[i + 1]["level"], levels[i]);
        // An ISO 8601 UTC time, with milliseconds.
        std::string time = lines[i + 1]["time"];
        // YYYY-MM-DDTHH:MM:SS.mmmZ has 10 characters of date, the T, 12 of time and the Z, so 24.
        EXPECT_EQ(time.size(), 24u) << time;
        EXPECT_EQ(time.back(), 'Z');
    }

    // A second run appends to the same log.
    engine::World next;
    next.AddSystemAs<engine::Services, engine::DesktopServices>(dir.Path(), kTestSaveFile);
    // Initialize is not called in this world, so exactly one line joins the four already there.
    engine::Services::Of(next)->GetAnalytics().Progression(engine::ProgressionStatus::Start, "2");
    EXPECT_EQ(ReadLines(eventLog).size(), 5u);
}

TEST_F(DesktopServicesTest, SocialAndAuthorizationAnswersAreLoggedWhenTheyArrive) {
    services.SetSocialInitializeFails(true);
    auto listener = std::make_shared<Listener>();
    services.GetAnalytics().RequestTrackingAuthorization(listener);
    bool completed = false;
    services.GetSocial().Initialize([&] { completed = true; }, nullptr);
    // Only the authorization request is written at once. Its answer and the social result wait for
    // the frame.
    EXPECT_EQ(ReadLines(eventLog).size(), 1u);
    world.Frame(1.0 / 60);
    // The completion callback runs even though the initialization failed, so a caller has to ask
    // IsInitialized for the outcome.
    EXPECT_TRUE(completed);
    EXPECT_EQ(listener->answers, 1);
    EXPECT_FALSE(services.GetSocial().IsInitialized());
    services.GetSocial().ActivateApp();

    auto lines = ReadLines(eventLog);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "tracking_authorization_request");
    EXPECT_EQ(lines[1]["event"], "tracking_authorization_answer");
    EXPECT_EQ(lines[2]["event"], "social_initialize");
    EXPECT_EQ(lines[2]["result"], "failed");
    EXPECT_EQ(lines[3]["event"], "social_activate_app");
}

TEST_F(DesktopServicesTest, SavesToTheDataDirectoryAndRunsOnTheDesktop) {
    EXPECT_EQ(services.RunningPlatform(), engine::Platform::Desktop);
    services.Save().SetInt("KEY_LEVEL", 2);
    // Checked while the services are still alive: the file does not wait for shutdown.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / engine::SqliteSaveStore::kFileName));
    services.GetHaptics().Play(engine::HapticPreset::Success);
    EXPECT_EQ(services.RecordedHaptics().Played().size(), 1u);
}

TEST(RecordingHaptics, PlaysEachPresetOnTheRumble) {
    struct FakeRumble : engine::Rumble {
        // Points at a vector owned by the test, because the rumble itself is moved into the
        // haptics and is out of reach afterwards. The vector is declared first and so outlives
        // both.
        std::vector<int>* pulses;
        explicit FakeRumble(std::vector<int>* p) : pulses(p) {}
        void Pulse(float low, float high, int ms) override {
            EXPECT_GE(low, 0.0f);
            EXPECT_LE(high, 1.0f);
            pulses->push_back(ms);
        }
    };
    std::vector<int> pulses;
    engine::RecordingHaptics haptics(std::make_unique<FakeRumble>(&pulses));
    for (auto preset : {engine::HapticPreset::Success, engine::HapticPreset::Selection,
                        engine::HapticPreset::Warning, engine::HapticPreset::SoftImpact})
        haptics.Play(preset);
    ASSERT_EQ(pulses.size(), 4u);
    for (int ms : pulses) EXPECT_GT(ms, 0);
    EXPECT_EQ(haptics.Played().size(), 4u);
}

TEST(RecordingHaptics, SwitchedOffNothingReachesTheRumbleAndTheRecordShowsItSuppressed) {
    struct FakeRumble : engine::Rumble {
        int* pulses;
        explicit FakeRumble(int* p) : pulses(p) {}
        void Pulse(float, float, int) override { ++*pulses; }
    };
    int pulses = 0;
    engine::RecordingHaptics haptics(std::make_unique<FakeRumble>(&pulses));
    haptics.SetEnabled(false);
    haptics.Play(engine::HapticPreset::Warning);
    haptics.Play(engine::HapticPreset::Success);
    EXPECT_EQ(pulses, 0);
    EXPECT_TRUE(haptics.Played().empty());
    // Suppressed presets are kept in the order they were played.
    EXPECT_EQ(haptics.Suppressed(),
              (std::vector<engine::HapticPreset>{engine::HapticPreset::Warning,
                                                 engine::HapticPreset::Success}));
    haptics.SetEnabled(true);
    haptics.Play(engine::HapticPreset::Selection);
    // Switching on again replays nothing: the single pulse is Selection's, and the two suppressed
    // entries stay on record.
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(haptics.Played(), std::vector<engine::HapticPreset>{engine::HapticPreset::Selection});
    EXPECT_EQ(haptics.Suppressed().size(), 2u);
}

}  // namespace

namespace {

TEST(EventLog, AnUnwritableLogIsReportedOnceAndPlayGoesOn) {
    TempDir dir;
    // A regular file stands where the log needs a directory, so opening the log fails whatever
    // rights the user has.
    std::ofstream(dir.Path() / "blocker") << "";
    engine::EventLog log(dir.Path() / "blocker" / "analytics.jsonl");
    // Both writes below fail and only the first is reported. The check on the total also rules out
    // a message with other wording.
    engine::LogCapture capture;
    log.Write("progression", {{"status", "Start"}, {"level", "1"}});
    log.Write("progression", {{"status", "Fail"}, {"level", "1"}});
    EXPECT_EQ(capture.Count("could not be written"), 1);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

}  // namespace
