#include <cstdlib>
#include <string>
#include <string_view>

#include "Harnesses.h"
#include "Scratch.h"
#include "app/Replay.h"

namespace fuzz {

namespace {

void Read(const std::string& bytes) {
    static const Scratch scratch("replay-file");
    engine::InputRecording recording;
    std::string error;
    const bool decoded = engine::DecodeRecording(bytes, ashgrove::kReplayMark, recording, error);
    if (!decoded && error.empty()) std::abort();
    if (decoded) {
        // What was read writes out as bytes that read back to the same bytes again.
        const std::string written = ashgrove::ReplayBytes(recording);
        engine::InputRecording again;
        if (!engine::DecodeRecording(written, ashgrove::kReplayMark, again, error) ||
            ashgrove::ReplayBytes(again) != written)
            std::abort();
    }
    // The program's reader: the file, then what a game starts from, taken from its tags.
    scratch.Write("game.replay", bytes);
    engine::InputRecording read;
    ashgrove::ReplayStart start;
    error.clear();
    const bool accepted = ashgrove::ReadReplay(scratch.Path() / "game.replay", read, start, error);
    if (accepted ? !decoded : error.empty()) std::abort();
}

}  // namespace

int ReplayFile(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Read(std::string(bytes));
    // The same bytes with their last four replaced by the checksum of the rest, so that changes
    // inside reach the reader's every check rather than only the checksum's.
    if (size >= 4) Read(engine::SealRecording(bytes.substr(0, size - 4)));
    return 0;
}

}  // namespace fuzz
