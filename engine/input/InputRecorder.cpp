/*
 * Fills a recording frame by frame: BeginFrame stores the journaled input with the frame's length,
 * and AfterFrame adds state hashes.
 */
#include "engine/input/InputRecorder.h"

#include "engine/core/World.h"

namespace engine {

InputRecorder::InputRecorder(World& world) : _world(world) {
    if (Input* input = Input::Of(world)) input->StartJournal();
}

void InputRecorder::BeginFrame() {
    Input* input = Input::Of(_world);
    const std::vector<InputEvent> events = input ? input->TakeJournal() : std::vector<InputEvent>{};
    // Once full, it stays full. Events are added only after this test, so the subtraction cannot
    // wrap.
    _full = _full || _recording.frames.size() >= InputRecording::kMaxFrames ||
            events.size() > InputRecording::kMaxEventsPerFrame ||
            events.size() > InputRecording::kMaxEvents - _recording.events.size();
    if (!_full) _recording.AddFrame(_world.Time().FrameSeconds(), events);
}

void InputRecorder::AfterFrame(const std::function<std::uint64_t()>& stateHash, bool always) {
    const auto frame = static_cast<std::int64_t>(_recording.frames.size());
    if (_full || frame == 0 || (!always && frame % kCheckEvery != 0)) return;
    // A second call after the same frame replaces the hash, since encoded checks must have rising
    // frame numbers.
    if (!_recording.checks.empty() && _recording.checks.back().frame == frame) {
        _recording.checks.back().stateHash = stateHash();
        return;
    }
    _recording.checks.push_back({frame, stateHash()});
}

}  // namespace engine
