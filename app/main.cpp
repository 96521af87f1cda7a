// The ashgrove executable: the command line picks a driver.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameNames.h"
#include "app/Options.h"
#include "app/Runtime.h"
#include "app/UiDump.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/services/SaveCommand.h"
#include "engine/services/SqliteSaveStore.h"
#include "engine/ui/Graphics.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/bot/Bot.h"
#include "game/bot/PlayReport.h"
#include "game/tollwick/scene/LoadScene.h"

#ifdef ASHGROVE_WITH_RENDER
#include "engine/render/Offscreen.h"
#include "engine/render/Window.h"
#endif

namespace {

// With a bot, the run ends when it has played its levels (or at the time limit). A wave file,
// when asked for, holds the sound of every frame played.
int RunHeadless(ashgrove::Runtime& runtime, double seconds, const game::bot::PlayReport* report,
                int levels, engine::WaveFileOutput* wave) {
    using Clock = std::chrono::steady_clock;
    auto started = Clock::now();
    std::string error;
    if (!runtime.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto& world = runtime.World();
    const long long frames = static_cast<long long>(seconds * 60.0 + 0.5);
    for (long long f = 0; f < frames; ++f) {
        world.Frame(1.0 / 60.0);
        if (world.QuitRequested()) break;
        if (report && report->LevelsEnded() >= levels) break;
    }
    double wall = std::chrono::duration<double>(Clock::now() - started).count();
    std::string fields = report ? std::string(",").append(report->SummaryFields()) : std::string();
    fields += ",\"sounds\":" + runtime.Audio()->PlayCountsJson();
    std::printf(
        "{\"sim_seconds\":%.3f,\"frames\":%lld,\"wall_seconds\":%.3f,\"scenes_loaded\":%d%s}\n",
        world.Time().UnscaledTime(), world.Time().FrameCount(), wall, world.ScenesLoaded(),
        fields.c_str());
    if (wave) {
        wave->Close();
        if (!wave->Ok()) {
            std::fprintf(stderr, "ashgrove: --audio-out %s\n", wave->Error().c_str());
            return 1;
        }
    }
    return 0;
}

// An active object named `what`, or a text that reads it.
bool Shows(engine::World& world, const std::string& what) {
    if (world.Find(what)) return true;
    for (const auto& group : world.ActiveByType()) {
        if (group.components.empty() || !dynamic_cast<engine::Text*>(group.components.front()))
            continue;
        for (engine::Component* c : group.components)
            if (static_cast<engine::Text*>(c)->text == what) return true;
    }
    return false;
}

// Headless at 60 frames a second to --seconds (0 by default); with --when, to the moment WHAT
// shows and --after seconds more, waiting --seconds (600 by default) at most.
bool PlayToTheMoment(engine::World& world, const ashgrove::Options& options) {
    auto play = [&world](double seconds) {
        const long long frames = static_cast<long long>(seconds * 60.0 + 0.5);
        for (long long f = 0; f < frames; ++f) world.Frame(1.0 / 60.0);
    };
    if (options.when.empty()) {
        play(options.seconds < 0.0 ? 0.0 : options.seconds);
        return true;
    }
    const double limit = options.seconds < 0.0 ? 600.0 : options.seconds;
    const long long frames = static_cast<long long>(limit * 60.0 + 0.5);
    // WHAT must show after two frames running: a freshly loaded scene shows all its panels
    // until its first frame hides them.
    int shown = 0;
    for (long long f = 0; shown < 2; ++f) {
        if (f >= frames) {
            std::fprintf(stderr, "ashgrove: '%s' did not show within %g s\n", options.when.c_str(),
                         limit);
            return false;
        }
        world.Frame(1.0 / 60.0);
        shown = Shows(world, options.when) ? shown + 1 : 0;
    }
    play(options.after);
    return true;
}

// The screen's elements at the moment asked for, as one JSON line.
int RunUiDump(ashgrove::Runtime& runtime, const ashgrove::Options& options) {
    std::string error;
    if (!runtime.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto& world = runtime.World();
    if (!PlayToTheMoment(world, options)) return 1;
    std::printf("%s\n", ashgrove::UiDumpJson(world).c_str());
    return 0;
}

// The frame of the moment asked for, drawn off screen.
int RunScreenshot(ashgrove::Runtime& runtime, const ashgrove::Options& options) {
#ifdef ASHGROVE_WITH_RENDER
    std::string error;
    if (!runtime.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto& world = runtime.World();
    if (!PlayToTheMoment(world, options)) return 1;
    engine::render::RenderOptions render;
    render.fontFolder = ashgrove::FontFolderFromEnvironment();
    if (!engine::render::SaveScreenshot(world, options.screenshot, options.width, options.height,
                                        render, &error)) {
        std::fprintf(stderr, "ashgrove: no screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("{\"screenshot\":\"%s\",\"sim_seconds\":%.3f,\"width\":%d,\"height\":%d}\n",
                options.screenshot.c_str(), world.Time().UnscaledTime(), options.width,
                options.height);
    return 0;
#else
    (void)runtime;
    (void)options;
    std::fprintf(stderr, "ashgrove: this build has no renderer, so no screenshots\n");
    return 1;
#endif
}

#ifdef ASHGROVE_WITH_RENDER
int RunInWindow(ashgrove::Runtime& runtime, const ashgrove::Options& options) {
    runtime.Audio()->SetOutput(engine::OpenSoundDevice());
    std::string error;
    if (!runtime.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    engine::render::WindowOptions window;
    window.title = ashgrove::kWindowTitle;
    window.render.fontFolder = ashgrove::FontFolderFromEnvironment();
    window.width = options.width;
    window.height = options.height;
    window.seconds = options.seconds;
    const int code = engine::render::RunWindow(runtime.World(), window, &error);
    if (code != 0) std::fprintf(stderr, "ashgrove: %s\n", error.c_str());
    return code;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write fails and the save store reports it, rather than the
    // kernel ending the game with no word.
    std::signal(SIGXFSZ, SIG_IGN);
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
        const engine::ServiceNames names = ashgrove::GameServiceNames();
        auto dataDir = options.dataDir.empty() ? engine::DefaultDataDir(names.dataFolder)
                                               : std::filesystem::path(options.dataDir);
        return engine::RunSaveCommand(words, dataDir, names, &game::SaveKeys::Rule, std::cout,
                                      std::cerr);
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
    // Layout and the pointer work in the pixels of the frame that will be shown.
    if (auto* input = engine::Input::Of(runtime->World())) {
        input->SetScreenSize(
            {static_cast<float>(options.width), static_cast<float>(options.height)});
        input->SetSafeInsets(
            {options.safeTop, options.safeRight, options.safeBottom, options.safeLeft});
    }
    const game::bot::PlayReport* report = nullptr;
    if (options.bot) {
        auto& world = runtime->World();
        auto& bot = world.AddSystem<game::bot::Bot>(
            world, *game::bot::ParseProfile(options.profile), options.seed);
        if (options.pauseAt >= 0.0) bot.PauseDuringPlay(options.pauseAt);
        // A UI dump's standard output is its one JSON line.
        FILE* lines = options.uiDump ? stderr : stdout;
        report = &world.AddSystem<game::bot::PlayReport>(
            world, [&world, lines](const std::string& line) {
                std::fprintf(lines, "[%7.2fs] %s\n", world.Time().UnscaledTime(), line.c_str());
                std::fflush(lines);
            });
    }
    if (options.uiDump) return RunUiDump(*runtime, options);
    if (!options.screenshot.empty()) return RunScreenshot(*runtime, options);
    if (!options.headless) {
#ifdef ASHGROVE_WITH_RENDER
        if (engine::render::CanOpenWindow()) return RunInWindow(*runtime, options);
        std::fprintf(stderr, "ashgrove: no display found; running headless.\n");
#else
        std::fprintf(stderr, "ashgrove: this build has no window driver; running headless.\n");
#endif
    }
    engine::WaveFileOutput* wave = nullptr;
    if (!options.audioOut.empty()) {
        auto file = std::make_unique<engine::WaveFileOutput>(options.audioOut);
        if (!file->Ok()) {
            std::fprintf(stderr, "ashgrove: --audio-out %s\n", file->Error().c_str());
            return 1;
        }
        wave = file.get();
        runtime->Audio()->SetOutput(std::move(file));
    }
    double limit = options.seconds;
    if (limit < 0.0) limit = options.bot ? 900.0 * options.levels : 60.0;
    return RunHeadless(*runtime, limit, report, options.levels, wave);
}
