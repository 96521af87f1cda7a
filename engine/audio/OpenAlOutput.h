#pragma once
// The sound device as an output: one OpenAL source streaming the mixer's frames in short
// buffers, refilled from a thread of its own on the desktop (a long frame of the game starves
// nothing) and from the main loop in the browser, which has no threads to give. The queue is as
// shallow as plays without gaps (QueueDepth).

#include <memory>

#include "engine/audio/AudioOutput.h"

namespace engine {

// The default device, or, where none opens (no sound card), a silent output and one info line.
std::unique_ptr<AudioOutput> OpenSoundDevice();

}  // namespace engine
