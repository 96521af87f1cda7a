#pragma once
// Replay files of this game: a recording of the input layer tagged with everything a game
// starts from (program, seed, content, platform, scene, save), written by --record and by the
// page, read back by --replay.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/Runtime.h"
#include "engine/input/InputRecording.h"

namespace ashgrove {

// The first bytes of every replay file; what tells one from any other file.
inline constexpr std::string_view kReplayMark = "ashgrove replay\n";

// "ashgrove" and the version of this build.
std::string ProgramVersion();

// The content folder's digest as 16 hexadecimal digits; empty and a message when unreadable.
std::string ContentDigestText(const std::filesystem::path& contentDir, std::string& error);

// Tags the recording with where the game starts: the runtime's settings, the content's digest,
// the save as it stands now and the scene chosen with --scene (-1: none).
void TagStart(engine::InputRecording& recording, const RuntimeSettings& settings,
              const std::string& contentDigest, Runtime& runtime, int scene);

// What a replay starts from, read back from its tags.
struct ReplayStart {
    std::string program;
    std::string content;
    std::uint64_t seed = 1;
    int scene = -1;
    MemorySave save;
};

// Reads and checks a replay file: false and a message naming the file when it is no replay,
// truncated, damaged, or lacks what a game starts from.
bool ReadReplay(const std::filesystem::path& file, engine::InputRecording& recording,
                ReplayStart& start, std::string& error);

// The recording as a replay file's bytes.
std::string ReplayBytes(const engine::InputRecording& recording);

// Writes the file whole or not at all (a new file moved over the old one); a recording that
// holds more than a replay may is refused, as ReadReplay would refuse its file.
bool WriteReplay(const std::filesystem::path& file, const engine::InputRecording& recording,
                 std::string& error);

}  // namespace ashgrove
