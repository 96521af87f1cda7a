// A whole level played headless by the bot, from a fresh save: how many times faster than real
// time the game runs (simulated seconds over wall seconds, scene loads included).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/Runtime.h"
#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/bot/Bot.h"
#include "game/bot/PlayReport.h"
#include "game/tollwick/scene/LoadScene.h"

namespace {

// state.range(0): the level scene; state.range(1): the profile.
void BM_BotPlaysALevel(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const auto profile = static_cast<game::bot::Profile>(state.range(1));
    // The process id keeps two runs at the same time from sharing a save directory.
    const auto dataDir = std::filesystem::temp_directory_path() /
                         ("ashgrove-game-bench-" + std::to_string(::getpid()));
    double simulated = 0.0, wall = 0.0;
    int won = 0, played = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        // Static state outlives the previous iteration's runtime, so it is reset before the next
        // one is created.
        engine::ClassWide::ResetAll();
        // The clean-up above falls outside this clock but inside the benchmark's own reported
        // time.
        auto started = std::chrono::steady_clock::now();
        ashgrove::RuntimeSettings settings;
        settings.contentDir = ashgrove::DefaultContentDir();
        settings.dataDir = dataDir;
        settings.seed = 1;
        std::string error;
        auto runtime = ashgrove::Runtime::Create(settings, error);
        if (!runtime) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine::World& world = runtime->World();
        game::LoadScene::ChooseScene(static_cast<int>(state.range(0)));
        engine::Input::Of(world)->SetScreenSize({540.0f, 960.0f});
        // The bot and the report join the world before Start, so both are in place when play
        // begins.
        world.AddSystem<game::bot::Bot>(world, profile, 1);
        auto& report = world.AddSystem<game::bot::PlayReport>(world, nullptr);
        if (!runtime->Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Caps a level that never ends at 36000 frames of 1/60 s, or 600 simulated seconds; such a
        // run still counts as played.
        for (int f = 0; f < 600 * 60 && report.LevelsEnded() == 0; ++f) world.Frame(1.0 / 60.0);
        // Read while the runtime is still alive, so tearing it down is not in the wall time.
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        simulated += world.Time().UnscaledTime();
        won += report.LevelsWon();
        ++played;
    }
    std::filesystem::remove_all(dataDir);
    // A ratio of sums, so slow runs weigh more: 120 s simulated in 1 s and 60 s in 2 s give 180 /
    // 3 = 60, not the mean of 120 and 30.
    state.counters["times_real_time"] = simulated / wall;
    state.counters["sim_seconds"] = simulated / played;
    state.counters["won"] = static_cast<double>(won) / played;
}
// Twelve scenes with one profile make twelve separate benchmarks, each with its own counters.
BENCHMARK(BM_BotPlaysALevel)
    ->ArgsProduct({{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
                   {static_cast<int>(game::bot::Profile::Good)}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
