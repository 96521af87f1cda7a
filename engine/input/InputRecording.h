#pragma once
// A played game as the input layer saw it: every frame's length and the events fed before it,
// the state hashes taken along the way, and tags naming what the game started from (seed,
// content, save). Written to and read from a small versioned file.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

struct InputRecording {
    static constexpr std::uint8_t kFormatVersion = 1;
    // What a file may hold; anything larger is refused before it is read.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    static constexpr std::size_t kMaxTags = 64;
    static constexpr std::size_t kMaxTagKeyBytes = 64;
    static constexpr std::size_t kMaxTagValueBytes = 4u << 20;
    static constexpr std::size_t kMaxEventsPerFrame = 4096;
    // Frames and events a replay may hold: some 19 hours at 60 frames a second, held so that
    // what the reader keeps stays near 160 MB whatever the file claims or packs in.
    static constexpr std::size_t kMaxFrames = std::size_t{1} << 22;
    static constexpr std::size_t kMaxEvents = std::size_t{1} << 22;
    // Pointer ids and coordinates a driver can feed (pixels, either side of the screen).
    static constexpr std::int32_t kMaxPointerId = 65535;
    static constexpr float kMaxCoordinate = 1.0e6f;

    struct Frame {
        double seconds = 0.0;  // as World::Frame was given it
        std::uint32_t firstEvent = 0;
        std::uint32_t eventCount = 0;
    };
    // The state hash after a frame (frames count from 1).
    struct Check {
        std::int64_t frame = 0;
        std::uint64_t stateHash = 0;
        friend bool operator==(const Check&, const Check&) = default;
    };

    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<Frame> frames;
    std::vector<InputEvent> events;
    std::vector<Check> checks;

    // The tag's value, or nullptr.
    const std::string* Tag(std::string_view key) const;
    // Replaces a tag of that key, or adds one.
    void SetTag(std::string_view key, std::string value);
    void AddFrame(double seconds, const std::vector<InputEvent>& frameEvents);
};

// The file: `mark` (what tells this program's replays from any other file), the format
// version, the tags, the frames with their events, the checks, then a checksum of it all.
std::string EncodeRecording(const InputRecording& recording, std::string_view mark);

// A file's body (everything before the checksum) with the checksum it ends with: for bytes
// put together otherwise than by EncodeRecording, as tests and fuzzing do.
std::string SealRecording(std::string_view body);

// Reads what EncodeRecording wrote. Any other input (another file, a truncated or damaged one,
// a newer format) gives false and a message saying what is wrong and where; nothing is read
// past the input's end and nothing grows beyond what the input holds.
bool DecodeRecording(std::string_view bytes, std::string_view mark, InputRecording& out,
                     std::string& error);

}  // namespace engine
