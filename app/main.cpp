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
#include "app/Replay.h"
#include "app/Runtime.h"
#include "app/UiDump.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Digest.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/services/SaveCommand.h"
#include "engine/services/SqliteSaveStore.h"
#include "engine/ui/Graphics.h"
#include "game/ashgrove/StateHash.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/bot/Bot.h"
#include "game/bot/PlayReport.h"
#include "game/tollwick/scene/LoadScene.h"

#ifdef ASHGROVE_WITH_RENDER
#include "engine/render/Offscreen.h"
#include "engine/render/Window.h"
#endif

namespace {

std::string StateHashText(const engine::World& world) {
    return engine::Digest::Hex(game::StateHash(world));
}

// What every driver does around its frames: the event report, the recording's checks and the
// state hash lines of --hash-every.
struct Session {
    ashgrove::Runtime& runtime;
    // Points at a system added to the world, not owned here; null when main runs with neither a
    // bot nor a recording.
    const game::bot::PlayReport* report = nullptr;
    // Null unless the run is recorded; AfterFrame and WriteRecording then skip the recording.
    engine::InputRecorder* recorder = nullptr;
    long long hashEvery = 0;

    // Drivers call this once after each world.Frame, before they decide whether to stop, so the
    // last frame played is covered too.
    void AfterFrame() {
        const engine::World& world = runtime.World();
        // The hash goes in as a callable, which leaves it to the recorder whether to compute it
        // for this frame.
        if (recorder) recorder->AfterFrame([&world] { return game::StateHash(world); });
        // With hashEvery 60 the lines come at frames 60, 120, 180. The test for 0 stands first, as
        // the remainder would otherwise divide by zero.
        if (hashEvery <= 0 || world.Time().FrameCount() % hashEvery != 0) return;
        std::printf("[%7.2fs] frame %lld state_hash %s\n", world.Time().UnscaledTime(),
                    world.Time().FrameCount(), StateHashText(world).c_str());
        std::fflush(stdout);
    }

    void PrintSummary(double wallSeconds) const {
        const engine::World& world = runtime.World();
        // The leading comma is needed because the fields are printed straight after the
        // scenes_loaded number. With neither report nor audio the string is empty and the JSON
        // still closes correctly.
        std::string fields =
            report ? std::string(",").append(report->SummaryFields()) : std::string();
        if (runtime.Audio()) fields += ",\"sounds\":" + runtime.Audio()->PlayCountsJson();
        std::printf(
            "{\"sim_seconds\":%.3f,\"frames\":%lld,\"wall_seconds\":%.3f,\"scenes_loaded\":%d%s,"
            "\"state_hash\":\"%s\"}\n",
            world.Time().UnscaledTime(), world.Time().FrameCount(), wallSeconds,
            world.ScenesLoaded(), fields.c_str(), StateHashText(world).c_str());
        std::fflush(stdout);
    }

    // The recording ends with the state after the last frame, and is written whole.
    bool WriteRecording(const std::string& file) {
        // Nothing to write counts as success, so main can call this after runs that were not
        // recorded.
        if (!recorder) return true;
        // This closing call has to come before Full() is asked and the recording is written, or
        // the final state would be missing from both.
        recorder->AfterFrame([this] { return game::StateHash(runtime.World()); }, true);
        // A recording that ran out of room is refused rather than saved, since its file would stop
        // short of the game's end.
        if (recorder->Full()) {
            std::fprintf(stderr,
                         "ashgrove: no replay written: %s: the game outlasted what a replay "
                         "holds (%zu frames, %zu input events)\n",
                         file.c_str(), engine::InputRecording::kMaxFrames,
                         engine::InputRecording::kMaxEvents);
            return false;
        }
        std::string error;
        if (ashgrove::WriteReplay(file, recorder->Recording(), error)) return true;
        std::fprintf(stderr, "ashgrove: no replay written: %s\n", error.c_str());
        return false;
    }
};

// Loads the build order's first scenes; a failure is told on stderr, naming what is wrong.
bool StartOrSay(ashgrove::Runtime& runtime) {
    std::string error;
    if (runtime.Start(error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
}

// The steady clock does not jump when the system time is changed, so the difference is a true
// duration.
double Since(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// With a bot, the run ends when it has played its levels (or at the time limit). A wave file,
// when asked for, holds the sound of every frame played.
int RunHeadless(Session& session, double seconds, int levels, engine::WaveFileOutput* wave) {
    // Taken before the first scenes load, so wall_seconds includes the loading.
    auto started = std::chrono::steady_clock::now();
    if (!StartOrSay(session.runtime)) return 1;
    auto& world = session.runtime.World();
    // Adding 0.5 before the cut rounds to the nearest frame: 0.33 s gives 19.8, then 20.3, then 20
    // frames, where a plain cast would give 19.
    const long long frames = static_cast<long long>(seconds * 60.0 + 0.5);
    for (long long f = 0; f < frames; ++f) {
        // The step is fixed and nothing waits between frames, so simulated time can run far ahead
        // of the clock on the wall.
        world.Frame(1.0 / 60.0);
        session.AfterFrame();
        if (world.QuitRequested()) break;
        // The level count is tested whenever there is a report, and main adds one for a recording
        // even without a bot.
        if (session.report && session.report->LevelsEnded() >= levels) break;
    }
    session.PrintSummary(Since(started));
    if (wave) {
        // Closed before Ok() is asked, so that a failure while finishing the file also ends in
        // exit code 1. The summary is already out by then.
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
    // The object's name is tried first; texts are searched when no object is found.
    if (world.Find(what)) return true;
    for (const auto& group : world.ActiveByType()) {
        // Looking at the first component decides for the whole group, which relies on a group
        // holding one type; the static_cast below rests on the same rule. The empty test must come
        // before front().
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
    // A negative options.seconds stands for a limit that was not given: no frames here, 600 s when
    // waiting below.
    if (options.when.empty()) {
        play(options.seconds < 0.0 ? 0.0 : options.seconds);
        return true;
    }
    const double limit = options.seconds < 0.0 ? 600.0 : options.seconds;
    const long long frames = static_cast<long long>(limit * 60.0 + 0.5);
    // WHAT must show after two frames running: a freshly loaded scene shows all its panels
    // until its first frame hides them.
    int shown = 0;
    // If WHAT shows in frame 1, is hidden in frame 2 and shows again in frames 10 and 11, the
    // count goes 1, 0, then 1, 2, and the loop ends after frame 11.
    for (long long f = 0; shown < 2; ++f) {
        // Tested before the frame is played, so a limit of 600 s allows exactly 36000 frames and a
        // limit of 0 fails without playing one.
        if (f >= frames) {
            std::fprintf(stderr, "ashgrove: '%s' did not show within %g s\n", options.when.c_str(),
                         limit);
            return false;
        }
        world.Frame(1.0 / 60.0);
        // One frame without WHAT sets the count back to 0, since the two sightings must be
        // consecutive.
        shown = Shows(world, options.when) ? shown + 1 : 0;
    }
    play(options.after);
    return true;
}

// The screen's elements at the moment asked for, as one JSON line.
int RunUiDump(ashgrove::Runtime& runtime, const ashgrove::Options& options) {
    if (!StartOrSay(runtime)) return 1;
    auto& world = runtime.World();
    // Both failures tell their reason on stderr and return before the print, so a caller gets
    // either the JSON line or a non-zero exit code.
    if (!PlayToTheMoment(world, options)) return 1;
    std::printf("%s\n", ashgrove::UiDumpJson(world).c_str());
    return 0;
}

// Plays a replay file's frames headless with their recorded lengths and input. Exit 1 when the
// file is refused, 3 when the game parts from the recorded one (the first frame where it does
// is named), 0 when it plays the recorded game to its end.
int RunReplay(const ashgrove::Options& options) {
    auto started = std::chrono::steady_clock::now();
    engine::InputRecording recording;
    ashgrove::ReplayStart start;
    std::string error;
    if (!ashgrove::ReadReplay(options.replay, recording, start, error)) {
        std::fprintf(stderr, "ashgrove: not replayed: %s\n", error.c_str());
        return 1;
    }
    ashgrove::RuntimeSettings settings;
    settings.contentDir = options.contentDir.empty() ? ashgrove::DefaultContentDir()
                                                     : std::filesystem::path(options.contentDir);
    // Seed and save come from the replay file, so the game begins as the recorded one did;
    // options.seed and options.dataDir are not read here.
    settings.seed = start.seed;
    settings.memorySave = start.save;
    const std::string content = ashgrove::ContentDigestText(settings.contentDir, error);
    // An empty digest means the content could not be read; the reason is in error.
    if (content.empty()) {
        std::fprintf(stderr, "ashgrove: not replayed: %s\n", error.c_str());
        return 1;
    }
    // Other content would make the same input lead to another game, so this refuses the file
    // before a runtime is created.
    if (content != start.content) {
        std::fprintf(stderr,
                     "ashgrove: not replayed: %s was recorded with other content (digest %s; "
                     "the content in %s has %s)\n",
                     options.replay.c_str(), start.content.c_str(),
                     settings.contentDir.string().c_str(), content.c_str());
        return 1;
    }
    // Another program version gets a warning and no refusal: the state checks below show whether
    // the game really differs.
    if (start.program != ashgrove::ProgramVersion()) {
        std::fprintf(
            stderr, "ashgrove: %s was recorded by %s; this is %s, whose game may part from it\n",
            options.replay.c_str(), start.program.c_str(), ashgrove::ProgramVersion().c_str());
    }
    auto runtime = ashgrove::Runtime::Create(settings, error);
    if (!runtime) {
        std::fprintf(stderr, "ashgrove: the content could not be loaded: %s\n", error.c_str());
        return 1;
    }
    auto& world = runtime->World();
    // Scenes count from 0, so with 10 in the build order 9 is the highest accepted. A negative
    // number, which the browser driver records, passes and chooses no scene below.
    if (start.scene >= world.SceneCount()) {
        std::fprintf(stderr, "ashgrove: not replayed: %s plays scene %d; the build order has %d\n",
                     options.replay.c_str(), start.scene, world.SceneCount());
        return 1;
    }
    // Must come before Start and keep the same threshold as main, or a replay would open another
    // scene than its recording.
    if (start.scene >= 2) game::LoadScene::ChooseScene(start.scene);
    Session session{*runtime};
    session.hashEvery = options.hashEvery;
    // The report is added but no bot, even for a game a bot played: the recorded events drive this
    // run.
    session.report =
        &world.AddSystem<game::bot::PlayReport>(world, [&world](const std::string& line) {
            std::printf("[%7.2fs] %s\n", world.Time().UnscaledTime(), line.c_str());
            std::fflush(stdout);
        });
    if (!runtime->Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto* input = engine::Input::Of(world);
    const double limit = options.seconds;
    // Moves forward only, so the checks have to be in ascending frame order.
    std::size_t nextCheck = 0;
    long long parted = 0;
    for (const auto& frame : recording.frames) {
        // Sums of frame lengths such as 1/60 can land a hair below the limit; the 1e-9 keeps that
        // from costing one frame more. A negative limit plays the whole recording.
        if (limit >= 0.0 && world.Time().UnscaledTime() >= limit - 1e-9) break;
        // A frame owns a run of the shared event list: firstEvent 12 and eventCount 3 feed events
        // 12, 13 and 14. They go in before Frame, so that this frame sees them.
        for (std::uint32_t i = 0; i < frame.eventCount; ++i)
            input->Feed(world, recording.events[frame.firstEvent + i]);
        // The recorded length, not a fixed 1/60, since a game played in a window or browser has
        // uneven frames.
        world.Frame(frame.seconds);
        session.AfterFrame();
        const long long played = world.Time().FrameCount();
        // Passes over checks for frames already behind. With checks at 60 and 120, frame 61 moves
        // on to the second, which then waits for frame 120.
        while (nextCheck < recording.checks.size() && recording.checks[nextCheck].frame < played)
            ++nextCheck;
        if (nextCheck < recording.checks.size() && recording.checks[nextCheck].frame == played) {
            const auto hash = game::StateHash(world);
            // Only the first mismatch is told, as later states usually differ in its wake. The
            // message says "by frame" because the games may have parted anywhere since the check
            // before.
            if (!parted && hash != recording.checks[nextCheck].stateHash) {
                parted = played;
                std::fprintf(stderr,
                             "ashgrove: the replay parts from the recorded game by frame %lld "
                             "(state_hash %s, recorded %s)\n",
                             played, engine::Digest::Hex(hash).c_str(),
                             engine::Digest::Hex(recording.checks[nextCheck].stateHash).c_str());
            }
        }
        if (world.QuitRequested()) break;
    }
    session.PrintSummary(Since(started));
    // A replay cut short by the limit or by a quit also returns 0 if the checks it reached all
    // matched.
    return parted ? 3 : 0;
}

// The frame of the moment asked for, drawn off screen.
int RunScreenshot(ashgrove::Runtime& runtime, const ashgrove::Options& options) {
#ifdef ASHGROVE_WITH_RENDER
    if (!StartOrSay(runtime)) return 1;
    auto& world = runtime.World();
    if (!PlayToTheMoment(world, options)) return 1;
    engine::render::RenderOptions render;
    render.fontFolder = ashgrove::FontFolderFromEnvironment();
    std::string error;
    // Width and height are the ones main gave to Input, so the layout and the picture agree in
    // size.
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
// A run with a report or a recording ends with the summary, as a headless one does.
int RunInWindow(Session& session, const ashgrove::Options& options) {
    auto started = std::chrono::steady_clock::now();
    ashgrove::Runtime& runtime = session.runtime;
    // Set before Start, so the device is in place when the first scenes load.
    runtime.Audio()->SetOutput(engine::OpenSoundDevice());
    if (!StartOrSay(runtime)) return 1;
    engine::render::WindowOptions window;
    window.title = ashgrove::kWindowTitle;
    window.render.fontFolder = ashgrove::FontFolderFromEnvironment();
    window.width = options.width;
    window.height = options.height;
    window.seconds = options.seconds;
    // The callback holds the session by reference; that works because main's session outlives
    // RunWindow.
    window.afterFrame = [&session](engine::World&) { session.AfterFrame(); };
    std::string error;
    const int code = engine::render::RunWindow(runtime.World(), window, &error);
    if (code != 0) {
        std::fprintf(stderr, "ashgrove: %s\n", error.c_str());
        return code;
    }
    if (session.report || session.recorder) session.PrintSummary(Since(started));
    return 0;
}
#endif

}  // namespace

// Settles the run in a fixed order: help, save command and replay return before the runtime below
// is created; then the game is set up, and a UI dump, a screenshot, the window or the headless
// loop plays it. Exit code 2 is for a wrong command line, 1 for a failed run and 3 for a replay
// that parted.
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
        // Skips the first entry of saveCommand; the test above makes sure there is one.
        std::vector<std::string> words(options.saveCommand.begin() + 1, options.saveCommand.end());
        const engine::ServiceNames names = ashgrove::GameServiceNames();
        auto dataDir = options.dataDir.empty() ? engine::DefaultDataDir(names.dataFolder)
                                               : std::filesystem::path(options.dataDir);
        return engine::RunSaveCommand(words, dataDir, names, &game::SaveKeys::Rule, std::cout,
                                      std::cerr);
    }

    if (!options.replay.empty()) return RunReplay(options);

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
    // Has to wait until the content is loaded, because the number of scenes comes from the world.
    // It still exits with 2, as a wrong option does.
    if (options.scene >= runtime->World().SceneCount()) {
        std::fprintf(stderr, "ashgrove: --scene %d: the build order has %d scenes\n", options.scene,
                     runtime->World().SceneCount());
        return 2;
    }
    if (options.scene >= 2) game::LoadScene::ChooseScene(options.scene);
    if (options.level > 0) {
        // The value stored is one above the level asked for: 3 is saved as 4. This comes before
        // TagStart receives the runtime and before a driver calls Start.
        runtime->Services().Save().SetInt(game::SaveKeys::Level, options.level + 1);
    }
    // Layout and the pointer work in the pixels of the frame that will be shown.
    if (auto* input = engine::Input::Of(runtime->World())) {
        input->SetScreenSize(
            {static_cast<float>(options.width), static_cast<float>(options.height)});
        // The insets are filled by position, in the order top, right, bottom, left; swapped values
        // would compile without complaint.
        input->SetSafeInsets(
            {options.safeTop, options.safeRight, options.safeBottom, options.safeLeft});
    }
    auto& world = runtime->World();
    Session session{*runtime};
    session.hashEvery = options.hashEvery;
    if (options.bot) {
        // The bot gets the same seed as the game, so one option sets both.
        auto& bot = world.AddSystem<game::bot::Bot>(
            world, *game::bot::ParseProfile(options.profile), options.seed);
        // A negative pauseAt means no pause was asked for.
        if (options.pauseAt >= 0.0) bot.PauseDuringPlay(options.pauseAt);
    }
    // A recorded run tells its events as its replay will. A UI dump's standard output is its
    // one JSON line.
    if (options.bot || !options.record.empty()) {
        FILE* lines = options.uiDump ? stderr : stdout;
        session.report = &world.AddSystem<game::bot::PlayReport>(
            world, [&world, lines](const std::string& line) {
                std::fprintf(lines, "[%7.2fs] %s\n", world.Time().UnscaledTime(), line.c_str());
                std::fflush(lines);
            });
    }
    if (!options.record.empty()) {
        // Worked out before play begins, so content that cannot be read ends the run here and not
        // after a whole game.
        const std::string content = ashgrove::ContentDigestText(settings.contentDir, error);
        if (content.empty()) {
            std::fprintf(stderr, "ashgrove: %s\n", error.c_str());
            return 1;
        }
        session.recorder = &world.AddSystem<engine::InputRecorder>(world);
        // Tagged before a driver calls Start; RunReplay reads the seed, save, scene, content
        // digest and program back to begin from the same point.
        ashgrove::TagStart(session.recorder->Recording(), settings, content, *runtime,
                           options.scene);
    }
    if (options.uiDump) return RunUiDump(*runtime, options);
    if (!options.screenshot.empty()) return RunScreenshot(*runtime, options);
    // Stays -1 when no window is run: headless was asked for, no display was found, or the build
    // has no window driver. The headless loop below then takes over.
    int code = -1;
    if (!options.headless) {
#ifdef ASHGROVE_WITH_RENDER
        if (engine::render::CanOpenWindow()) {
            code = RunInWindow(session, options);
        } else {
            std::fprintf(stderr, "ashgrove: no display found; running headless.\n");
        }
#else
        std::fprintf(stderr, "ashgrove: this build has no window driver; running headless.\n");
#endif
    }
    if (code < 0) {
        engine::WaveFileOutput* wave = nullptr;
        if (!options.audioOut.empty()) {
            auto file = std::make_unique<engine::WaveFileOutput>(options.audioOut);
            // Checked before the game starts, so a file that cannot be opened does not cost a
            // whole run.
            if (!file->Ok()) {
                std::fprintf(stderr, "ashgrove: --audio-out %s\n", file->Error().c_str());
                return 1;
            }
            // The plain pointer is taken before the move, which leaves file empty. From then on
            // the audio owns the output, and RunHeadless borrows it to close it and ask for
            // errors.
            wave = file.get();
            runtime->Audio()->SetOutput(std::move(file));
        }
        double limit = options.seconds;
        // Without a given limit a bot gets 900 s for each level, so 3 levels make 2700 s; a run
        // without a bot gets 60 s.
        if (limit < 0.0) limit = options.bot ? 900.0 * options.levels : 60.0;
        code = RunHeadless(session, limit, options.levels, wave);
    }
    // A recording is written only after a run that ended with 0, and a failed write turns that
    // success into exit code 1.
    if (code == 0 && !session.WriteRecording(options.record)) return 1;
    return code;
}
