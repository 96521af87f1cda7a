#pragma once
// Whole games on the shipped content: the real runtime with a data directory of its own, the
// bot at the controls and its report listening, stepped at 60 frames a simulated second.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "engine/input/Input.h"
#include "game/bot/Bot.h"
#include "game/bot/PlayReport.h"

namespace e2etest {

// One run of the program: from scene 0 until the level ends or the time is up.
class GameRun {
  public:
    GameRun(const std::filesystem::path& dataDir, game::bot::Profile profile, std::uint64_t seed,
            const std::filesystem::path& contentDir = ShippedContent(), bool audio = true) {
        ashgrove::RuntimeSettings settings;
        settings.contentDir = contentDir;
        settings.dataDir = dataDir;
        settings.seed = seed;
        settings.audio = audio;
        runtime = ashgrove::Runtime::Create(settings, error);
        if (!runtime) return;
        engine::World& world = runtime->World();
        engine::Input::Of(world)->SetScreenSize({540.0f, 960.0f});
        bot = &world.AddSystem<game::bot::Bot>(world, profile, seed);
        report = &world.AddSystem<game::bot::PlayReport>(
            world, [this](const std::string& line) { lines.push_back(line); });
        if (!runtime->Start(error)) runtime.reset();
    }

    static std::filesystem::path ShippedContent() {
        const char* content = std::getenv("ASHGROVE_CONTENT");
        return content ? std::filesystem::path(content) : ashgrove::DefaultContentDir();
    }

    bool Ready() const { return runtime != nullptr; }
    engine::World& World() { return runtime->World(); }
    engine::SaveStore& Save() { return runtime->Services().Save(); }

    // Frames until `done` holds or `seconds` of simulated time have passed; false on time-out.
    bool Until(const std::function<bool()>& done, double seconds) {
        const long long frames = static_cast<long long>(seconds * 60.0);
        for (long long f = 0; f < frames; ++f) {
            if (done()) return true;
            World().Frame(1.0 / 60.0);
        }
        return done();
    }
    bool PlayLevel(double seconds) {
        return Until([&] { return report->LevelsEnded() > 0; }, seconds);
    }
    std::string Transcript() const {
        std::string all;
        for (const auto& line : lines) all += line + "\n";
        return all;
    }

    std::string error;
    std::unique_ptr<ashgrove::Runtime> runtime;
    game::bot::Bot* bot = nullptr;
    game::bot::PlayReport* report = nullptr;
    std::vector<std::string> lines;
};

class E2eTest : public testing::Test {
  protected:
    E2eTest() {
        dataDir = std::filesystem::temp_directory_path() /
                  ("ashgrove-e2e-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
    ~E2eTest() override { std::filesystem::remove_all(dataDir); }

    std::unique_ptr<GameRun> Start(
        game::bot::Profile profile, std::uint64_t seed = 1,
        const std::filesystem::path& content = GameRun::ShippedContent()) {
        auto run = std::make_unique<GameRun>(dataDir, profile, seed, content);
        EXPECT_TRUE(run->Ready()) << run->error;
        return run;
    }

    // A copy of the shipped content whose first level has `object` (scene-file text) added
    // after the first object whose text begins with `after`; empty when that is not found.
    std::filesystem::path ContentWith(const std::string& after, const std::string& object) {
        auto dir = dataDir / "content";
        std::filesystem::copy(GameRun::ShippedContent(), dir,
                              std::filesystem::copy_options::recursive);
        auto file = dir / "scenes" / "Level01.json";
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto at = text.find(after);
        if (at == std::string::npos) return {};
        text.insert(at + after.size(), object + ",");
        std::ofstream(file) << text;
        return dir;
    }

    // Lines of the analytics log that hold `text`.
    int LogLines(const std::string& text) const {
        std::ifstream in(dataDir / "analytics.jsonl");
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
        return n;
    }

    std::filesystem::path dataDir;
};

}  // namespace e2etest
