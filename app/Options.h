#pragma once
// The command line of the ashgrove executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ashgrove {

struct Options {
    bool help = false;
    bool headless = false;
    double seconds = -1.0;  // < 0: until the window closes (headless: 60 s)
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir;
    int level = 0;
    int scene = -1;  // >= 2: load this build index as the level  // > 0: start from this level (the
                     // saved number becomes level + 1)
    bool bot = false;
    int levels = 1;                // --levels: how many levels the bot plays
    std::string profile = "good";  // --profile: good, direct, new or idle
    double pauseAt = -1.0;         // --pause-at: seconds of play before the bot pauses; < 0 never
    std::string screenshot;        // a PNG of the frame at --seconds, drawn off screen
    int width = 540;               // --size: the window's or the screenshot's size
    int height = 960;
    // --safe-area: pixels covered at the top, right, bottom and left (a notched phone's).
    float safeTop = 0.0f, safeRight = 0.0f, safeBottom = 0.0f, safeLeft = 0.0f;
    bool uiDump = false;  // print the screen's elements at --seconds as one JSON line
    // --when: the screenshot or dump is of the moment WHAT first shows (an active object of
    // that name, or a text that reads it), --after seconds later; --seconds is then the most
    // to wait.
    std::string when;
    double after = 0.0;
    long long hashEvery = 0;  // --hash-every: print the state hash every N frames (0: never)
    std::string record;       // --record: write the game's input to this replay file
    std::string replay;       // --replay: play this replay file headless
    std::vector<std::string> saveCommand;  // "save dump", "save get KEY", ...
    std::string audioOut;                  // --audio-out: the headless run's sound as a wave file
};

struct ParseResult {
    Options options;
    std::string error;  // set when the command line is wrong (exit code 2)
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace ashgrove
