// The ashgrove executable: the command line picks a driver.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runtime.h"
#include "engine/core/Log.h"
#include "engine/services/SaveCommand.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/tollwick/scene/LoadScene.h"

namespace {

int RunHeadless(ashgrove::Runtime& runtime, double seconds) {
    using Clock = std::chrono::steady_clock;
    auto started = Clock::now();
    std::string error;
    if (!runtime.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto& world = runtime.World();
    const long long frames = static_cast<long long>(seconds * 60.0 + 0.5);
    for (long long f = 0; f < frames; ++f) world.Frame(1.0 / 60.0);
    double wall = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf(
        "{\"sim_seconds\":%.3f,\"frames\":%lld,\"wall_seconds\":%.3f,\"scenes_loaded\":%d}\n",
        world.Time().UnscaledTime(), world.Time().FrameCount(), wall, world.ScenesLoaded());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ashgrove::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "ashgrove: %s\n", parsed.error.c_str());
        return 2;
    }
    const auto& options = parsed.options;
    if (options.help) {
        std::fputs(ashgrove::HelpText().c_str(), stdout);
        return 0;
    }

    if (!options.saveCommand.empty()) {
        std::vector<std::string> words(options.saveCommand.begin() + 1, options.saveCommand.end());
        auto keyTypes = [](std::string_view key) -> std::optional<engine::SaveType> {
            const auto* info = game::SaveKeys::Find(key);
            if (!info) return std::nullopt;
            return info->type;
        };
        auto dataDir = options.dataDir.empty() ? engine::DefaultDataDir()
                                               : std::filesystem::path(options.dataDir);
        return engine::RunSaveCommand(words, dataDir, keyTypes, std::cout, std::cerr);
    }

    ashgrove::RuntimeSettings settings;
    settings.contentDir = options.contentDir.empty() ? ashgrove::DefaultContentDir()
                                                     : std::filesystem::path(options.contentDir);
    settings.dataDir = options.dataDir;
    settings.seed = options.seed;
    std::string error;
    auto runtime = ashgrove::Runtime::Create(settings, error);
    if (!runtime) {
        std::fprintf(stderr, "ashgrove: the content could not be loaded: %s\n", error.c_str());
        return 1;
    }
    if (options.scene >= runtime->World().SceneCount()) {
        std::fprintf(stderr, "ashgrove: --scene %d: the build order has %d scenes\n", options.scene,
                     runtime->World().SceneCount());
        return 2;
    }
    if (options.scene >= 2) game::LoadScene::ChooseScene(options.scene);
    if (options.level > 0) {
        runtime->Services().Save().SetInt(game::SaveKeys::Level, options.level + 1);
    }
    if (!options.headless) {
        std::fprintf(stderr, "ashgrove: this build has no window driver; running headless.\n");
    }
    return RunHeadless(*runtime, options.seconds < 0.0 ? 60.0 : options.seconds);
}
