// A game played in a window, frames as long as the display's clock makes them, replays headless
// to the same events and summary. The window opens on a virtual X display (Xvfb); where there
// is none, or it offers no OpenGL ES 3, the test says so and is skipped.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "app/Replay.h"
#include "engine/input/InputRecording.h"

namespace {

namespace fs = std::filesystem;

// A virtual X display of its own for as long as it lives.
class VirtualDisplay {
  public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(fds[1], 3);
            const char* args[] = {"Xvfb",        "-displayfd", "3",   "-screen", "0",
                                  "600x1000x24", "-nolisten",  "tcp", nullptr};
            std::freopen("/dev/null", "w", stderr);
            execvp("Xvfb", const_cast<char* const*>(args));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display's number once it takes connections.
        char number[16] = {};
        std::size_t got = 0;
        for (ssize_t n; got < sizeof number - 1 && (n = read(fds[0], number + got, 1)) > 0;) {
            if (number[got] == '\n') break;
            ++got;
        }
        close(fds[0]);
        if (got > 0) _display = ":" + std::string(number, got);
    }
    ~VirtualDisplay() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return _display; }

  private:
    pid_t _pid = -1;
    std::string _display;
};

struct Outcome {
    int code = -1;
    std::string out, err;
};

Outcome Program(const std::string& command, const fs::path& errFile) {
    Outcome run;
    FILE* pipe = popen((command + " 2>" + errFile.string()).c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

std::string Told(const std::string& out) {
    return std::regex_replace(out, std::regex("\"wall_seconds\":[0-9.]+,"), "");
}

TEST(WindowReplayTest, AGameRecordedInAWindowReplaysHeadlessToTheSameGame) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Xvfb (scripts/deps installs the package xvfb)";
    VirtualDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "Xvfb did not start";
    const fs::path dir =
        fs::temp_directory_path() / ("ashgrove-window-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "window.replay").string();

    // A sanitizer build's leak checker must not take Mesa's leftovers at exit for the game's.
    const std::string environment =
        "DISPLAY=" + display.Name() + " ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ";
    const Outcome recorded = Program(environment + ASHGROVE_EXE + " --bot --seconds 5 --data-dir " +
                                         (dir / "data").string() + " --record " + file,
                                     dir / "window.err");
    if (recorded.code != 0 && (recorded.err.find("no OpenGL ES 3 context") != std::string::npos ||
                               recorded.err.find("no display found") != std::string::npos)) {
        fs::remove_all(dir);
        GTEST_SKIP() << recorded.err;
    }
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    ASSERT_EQ(recorded.err.find("running headless"), std::string::npos) << recorded.err;
    // Frames follow the display's clock, so they are not all of 1/60 s.
    engine::InputRecording recording;
    std::string error;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(engine::DecodeRecording(bytes, ashgrove::kReplayMark, recording, error)) << error;
    ASSERT_FALSE(recording.frames.empty());
    bool varied = false;
    for (const auto& frame : recording.frames) varied |= frame.seconds != 1.0 / 60.0;
    EXPECT_TRUE(varied) << "every frame of the window lasted 1/60 s";

    const Outcome replayed =
        Program(std::string(ASHGROVE_EXE) + " --replay " + file, dir / "replay.err");
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(Told(replayed.out), Told(recorded.out));
    EXPECT_NE(recorded.out.find("level 1 start"), std::string::npos) << recorded.out;
    fs::remove_all(dir);
}

}  // namespace
