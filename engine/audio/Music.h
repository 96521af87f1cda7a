#pragma once
// A looping music track as code writes it: instruments made like clips, each with its notes on
// a grid of beats.

#include <vector>

#include "engine/audio/Synth.h"

namespace engine {

struct Note {
    float beat = 0.0f;      // where it starts in the loop, 0 <= beat < TrackRecipe::beats
    int pitch = 0;          // semitones above the instrument's own pitch, -24..24
    float beats = 1.0f;     // how long it is held, > 0 (the instrument's sample may end sooner)
    float velocity = 1.0f;  // 0..1
};

// One instrument of a track and what it plays: its sample is synthesized once at the
// instrument's own pitch, and each note plays it faster or slower.
struct MusicPart {
    ClipRecipe instrument;
    float volume = 1.0f;  // 0..1
    float pan = 0.0f;     // -1 left .. 1 right
    std::vector<Note> notes;
};

struct TrackRecipe {
    float bpm = 100.0f;   // beats a minute, 30..300
    float beats = 16.0f;  // the loop's length in beats, > 0
    std::vector<MusicPart> parts;
};

}  // namespace engine
