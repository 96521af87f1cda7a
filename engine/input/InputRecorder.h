#pragma once
// Records a game as it is played: from its making on, each frame's length and the input fed
// before it, and the state hashes its driver hands in after frames.

#include <cstdint>
#include <functional>

#include "engine/core/System.h"
#include "engine/input/InputRecording.h"

namespace engine {

class World;

class InputRecorder final : public System {
  public:
    // A check every this many frames keeps a parting replay easy to place.
    static constexpr int kCheckEvery = 60;

    // Starts the world's input journal; the world must have an Input.
    explicit InputRecorder(World& world);

    void BeginFrame() override;
    // After a frame: the state hash is taken and kept every kCheckEvery frames, or now when
    // `always` (the last frame).
    void AfterFrame(const std::function<std::uint64_t()>& stateHash, bool always = false);

    // Whether the game has outgrown what a replay holds (InputRecording::kMaxFrames,
    // kMaxEvents); from that frame on nothing more is kept, so a game left running keeps no
    // growing recording.
    bool Full() const { return _full; }

    const InputRecording& Recording() const { return _recording; }
    InputRecording& Recording() { return _recording; }

  private:
    World& _world;
    InputRecording _recording;
    bool _full = false;
};

}  // namespace engine
