#pragma once
// Clips made in code: oscillators and noise shaped by envelopes, pitch sweeps and filters.

#include <cstdint>
#include <vector>

namespace engine {

// Every clip, voice and output frame of the audio layer runs at this rate (frames a second).
inline constexpr int kSampleRate = 44100;

enum class Waveform { Sine, Triangle, Square, Saw, Noise };
enum class FilterMode { None, LowPass, BandPass, HighPass };

// One layer of a clip: a waveform whose pitch slides from `startHz` to `endHz`, under an
// envelope, through a filter whose cutoff slides likewise.
struct Tone {
    Waveform wave = Waveform::Sine;
    float delay = 0.0f;         // s from the clip's start, >= 0
    float seconds = 0.1f;       // s the layer lasts, > 0
    float startHz = 440.0f;     // Hz; for noise the rate of new values (0: a new value every frame)
    float endHz = 440.0f;       // Hz; the slide is exponential
    float level = 1.0f;         // 0..1, the layer's share before the clip is normalised
    float attack = 0.002f;      // s from silence to full level
    float decay = 0.1f;         // s for the level to fall by 1/e toward the sustain level
    float sustain = 0.0f;       // 0..1 of full level, held after the decay
    float release = 0.01f;      // s of fade to silence at the layer's end
    float duty = 0.5f;          // square only: the share of each period that is high, 0.05..0.95
    float vibratoHz = 0.0f;     // Hz of the pitch wobble
    float vibratoDepth = 0.0f;  // semitones of the pitch wobble either way
    // Frequency modulation: a sine at `modRatio` times the pitch bends the phase by `modIndex`
    // radians at full level, following the envelope (bells, plucks). Sine only.
    float modRatio = 0.0f;
    float modIndex = 0.0f;
    FilterMode filter = FilterMode::None;
    float cutoffStartHz = 2000.0f;  // Hz, 20..20000
    float cutoffEndHz = 2000.0f;    // Hz, 20..20000; the slide is exponential
    float resonance = 0.707f;       // the filter's Q, 0.5..10
};

struct ClipRecipe {
    std::vector<Tone> tones;
    float peak = 0.8f;       // 0..1: the loudest sample after the clip is normalised
    std::uint32_t seed = 1;  // the noise layers' values
};

// The clip's mono samples; the same recipe always gives the same samples. Its length is that of
// its longest layer; the first and last milliseconds fade so no clip starts or ends on a click.
std::vector<float> Synthesize(const ClipRecipe& recipe);

}  // namespace engine
