/*
 * Renders a recipe's layers into one mono buffer. Synthesize sizes the buffer to the layer that
 * ends last, has AddTone mix the layers in recipe order, then scales the sum to the recipe's peak
 * and fades both ends. AddTone turns seconds and hertz into per-frame steps held in a Layer, and
 * RunFiltered and Run pick a loop compiled for that waveform and filter. One Noise generator
 * passes through the layers, so a layer's random values depend on those before it.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;
// Shortest attack and release: a layer never starts or stops on a step.
constexpr float kShortestEdge = 0.0005f;
constexpr int kFilterUpdate = 16;  // frames between cutoff updates of a sliding filter

// x - floor(x) without a call into the maths library, which a floor is on a plain x86-64.
float Fraction(float x) {
    int whole = static_cast<int>(x);
    // The cast rounds toward zero, so a negative x needs one less: -0.25 gives 0, then -1, and a
    // fraction of 0.75.
    if (x < static_cast<float>(whole)) --whole;
    return x - static_cast<float>(whole);
}

// A sine by table with linear interpolation: the synthesis runs at start-up, where a call of
// std::sin per frame of every layer would cost more than all the rest.
class SineTable {
  public:
    static constexpr int kSize = 2048;
    SineTable() {
        // One entry more than a turn has cells, so interpolating from cell 2047 has a right-hand
        // neighbour.
        for (int i = 0; i <= kSize; ++i) _table[i] = std::sin(kTwoPi * i / kSize);
    }
    // sin(2π·turns) for any turns.
    float operator()(float turns) const {
        float x = Fraction(turns) * kSize;
        int i = static_cast<int>(x);
        float f = x - static_cast<float>(i);
        return _table[i] + (_table[i + 1] - _table[i]) * f;
    }

  private:
    std::array<float, kSize + 1> _table{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Takes the corner off a waveform's jump so the saw and the square do not alias.
float PolyBlep(float t, float dt) {
    // Within one frame after the jump the correction runs from -1 up to 0; within one frame before
    // it, from 0 up to 1. A dt of 0 enters neither branch, so nothing divides by it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

class Noise {
  public:
    // Xorshift never leaves a state of zero, so a zero seed is replaced.
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) * (2.0f / 4294967295.0f) - 1.0f;
    }

  private:
    std::uint32_t _state;
};

// A two-pole state-variable filter in the trapezoidal form, stable while its cutoff moves.
class Filter {
  public:
    void Set(float cutoffHz, float q) {
        // The upper limit is 19845 Hz, short of half the sample rate, where the tangent below
        // would blow up.
        float fc = std::clamp(cutoffHz, 20.0f, 0.45f * kSampleRate);
        _g = std::tan(kPi * fc / kSampleRate);
        _k = 1.0f / std::clamp(q, 0.5f, 10.0f);
        _a1 = 1.0f / (1.0f + _g * (_g + _k));
        _a2 = _g * _a1;
        _a3 = _g * _a2;
    }
    template <FilterMode Mode>
    float Run(float x) {
        // Both outputs come from the old state; _ic1 and _ic2 may only move on once v1 and v2 are
        // known.
        float v3 = x - _ic2;
        float v1 = _a1 * _ic1 + _a2 * v3;
        float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2.0f * v1 - _ic1;
        _ic2 = 2.0f * v2 - _ic2;
        if constexpr (Mode == FilterMode::LowPass) return v2;
        if constexpr (Mode == FilterMode::BandPass) return v1;
        if constexpr (Mode == FilterMode::HighPass) return x - _k * v1 - v2;
        return x;
    }

  private:
    float _g = 0.0f, _k = 1.0f, _a1 = 0.0f, _a2 = 0.0f, _a3 = 0.0f;
    float _ic1 = 0.0f, _ic2 = 0.0f;
};

int Frames(float seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * kSampleRate)));
}

// A layer's fixed settings, worked out once before its frames are made.
struct Layer {
    int count = 0;
    int attack = 1, release = 1;
    float perAttack = 1.0f, perRelease = 1.0f;
    float startHz = 0.0f, pitchRatio = 1.0f, pitchStep = 0.0f;
    bool exponential = true;
    float sustain = 0.0f, decayCoef = 0.0f, duty = 0.5f, level = 1.0f;
    float vibrato = 0.0f, vibratoStep = 0.0f;
    float modulation = 0.0f, modRatio = 0.0f;
    FilterMode filter = FilterMode::None;
    float cutStart = 2000.0f, cutRatio = 1.0f, resonance = 0.707f;
};

// The frames of one layer, added into `out`. One loop per waveform and filter, so no frame
// asks which kind of layer it belongs to; the settings are copied to locals, which the writes
// to `out` cannot touch.
template <Waveform W, FilterMode Mode>
void Run(const Layer& layer, Noise& noise, float* out) {
    constexpr bool filtered = Mode != FilterMode::None;
    constexpr float perFrame = 1.0f / static_cast<float>(kSampleRate);
    const SineTable& sine = Sine();
    const int count = layer.count, attack = layer.attack, release = layer.release;
    const float perAttack = layer.perAttack, perRelease = layer.perRelease;
    const float sustain = layer.sustain, decayCoef = layer.decayCoef, level = layer.level;
    const float vibrato = layer.vibrato, vibratoStep = layer.vibratoStep;
    const float modulation = layer.modulation, modRatio = layer.modRatio, duty = layer.duty;
    const bool exponential = layer.exponential;
    const float pitchRatio = layer.pitchRatio, pitchStep = layer.pitchStep;
    const float cutRatio = layer.cutRatio, resonance = layer.resonance;
    Filter filter;
    float cutoff = layer.cutStart;
    if (filtered) filter.Set(cutoff, resonance);

    float hz = layer.startHz;
    float phase = 0.0f, modPhase = 0.0f, vibPhase = 0.0f;
    // Drawn for every waveform, so even a sine layer moves the generator on by one value.
    float held = noise.Next();
    float decayed = 1.0f;
    for (int i = 0; i < count; ++i) {
        float env;
        if (i < attack) {
            env = static_cast<float>(i) * perAttack;
        } else {
            // decayed starts at 1, so the first frame after the attack is at full level, and the
            // level then sinks toward sustain.
            env = sustain + (1.0f - sustain) * decayed;
            decayed *= decayCoef;
        }
        // The release scales whatever level the envelope has reached, even in mid-attack. The last
        // frame has left = 1, one release step above silence.
        if (int left = count - i; left < release) env *= static_cast<float>(left) * perRelease;

        float f = hz;
        if (vibrato != 0.0f) {
            f *= 1.0f + vibrato * sine(vibPhase);
            vibPhase += vibratoStep;
        }
        const float dt = f * perFrame;
        float x;
        if constexpr (W == Waveform::Sine) {
            if (modulation != 0.0f) {
                // The envelope scales the modulation as well as the output, so the tone grows
                // plainer as it fades.
                x = sine(phase + modulation * env * sine(modPhase));
                modPhase += dt * modRatio;
            } else {
                x = sine(phase);
            }
        } else if constexpr (W == Waveform::Triangle) {
            x = 4.0f * std::abs(phase - 0.5f) - 1.0f;
        } else if constexpr (W == Waveform::Square) {
            x = phase < duty ? 1.0f : -1.0f;
            x += PolyBlep(phase, dt);
            // The square also falls at duty, so the phase is measured again from there and the
            // correction is subtracted.
            float t = phase - duty;
            if (t < 0.0f) t += 1.0f;
            x -= PolyBlep(t, dt);
        } else if constexpr (W == Waveform::Saw) {
            // At phase 0 this is -1 - (-1) = 0, midway through the jump from 1 to -1.
            x = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        } else {
            if (f <= 0.0f) {
                x = noise.Next();
            } else {
                // A new value is due when the phase is about to wrap: at 4410 Hz dt is 0.1, so
                // each value lasts about ten frames.
                if (phase + dt >= 1.0f) held = noise.Next();
                x = held;
            }
        }
        phase += dt;
        // One subtraction is enough only while dt is below 1, that is, for pitches under the
        // sample rate.
        if (phase >= 1.0f) phase -= 1.0f;

        if constexpr (filtered) {
            // Set costs a tangent, so a sliding cutoff moves in steps of kFilterUpdate frames; a
            // fixed one keeps the setting made before the loop.
            if (i % kFilterUpdate == 0 && cutRatio != 1.0f) {
                filter.Set(cutoff, resonance);
                cutoff *= cutRatio;
            }
            x = filter.Run<Mode>(x);
        }
        out[i] += x * env * level;
        if (exponential) {
            hz *= pitchRatio;
        } else {
            hz += pitchStep;
        }
    }
}

// Turns the layer's filter, known only at run time, into the template argument Run needs.
template <Waveform W>
void RunFiltered(const Layer& layer, Noise& noise, float* out) {
    switch (layer.filter) {
        case FilterMode::None:
            Run<W, FilterMode::None>(layer, noise, out);
            break;
        case FilterMode::LowPass:
            Run<W, FilterMode::LowPass>(layer, noise, out);
            break;
        case FilterMode::BandPass:
            Run<W, FilterMode::BandPass>(layer, noise, out);
            break;
        case FilterMode::HighPass:
            Run<W, FilterMode::HighPass>(layer, noise, out);
            break;
    }
}

// Adds one layer into `out`, which is long enough for it.
void AddTone(const Tone& tone, Noise& noise, std::vector<float>& out) {
    const int start = Frames(std::max(tone.delay, 0.0f));
    Layer layer;
    layer.count = Frames(tone.seconds);
    const int count = layer.count;
    // Must come before the divisions by count below.
    if (count <= 0) return;
    const float rate = static_cast<float>(kSampleRate);
    const float startHz = std::max(tone.startHz, 0.0f);
    const float endHz = std::max(tone.endHz, 0.0f);
    // An exponential slide, as pitch is heard; a slide to or from 0 Hz becomes a linear one.
    layer.startHz = startHz;
    layer.exponential = startHz > 0.0f && endHz > 0.0f;
    // Multiplied in once a frame, the ratio reaches endHz after count frames: 440 to 880 Hz over
    // 4410 frames is 2^(1/4410) a frame.
    layer.pitchRatio = layer.exponential ? std::pow(endHz / startHz, 1.0f / count) : 1.0f;
    layer.pitchStep = layer.exponential ? 0.0f : (endHz - startHz) / count;
    layer.filter = tone.filter;
    layer.cutStart = std::clamp(tone.cutoffStartHz, 20.0f, 20000.0f);
    const float cutEnd = std::clamp(tone.cutoffEndHz, 20.0f, 20000.0f);
    // The exponent is kFilterUpdate / count because the ratio is applied once per kFilterUpdate
    // frames, not every frame.
    layer.cutRatio = std::pow(cutEnd / layer.cutStart, static_cast<float>(kFilterUpdate) / count);
    layer.resonance = tone.resonance;

    layer.attack = std::max(1, Frames(std::max(tone.attack, kShortestEdge)));
    // The release is capped at the layer's length, so its factor never exceeds 1. The attack is
    // not capped: a layer shorter than its attack ends before full level.
    layer.release = std::min(count, std::max(1, Frames(std::max(tone.release, kShortestEdge))));
    layer.perAttack = 1.0f / static_cast<float>(layer.attack);
    layer.perRelease = 1.0f / static_cast<float>(layer.release);
    layer.sustain = std::clamp(tone.sustain, 0.0f, 1.0f);
    // After decay * rate frames the product is 1/e. With no decay time the coefficient is 0, and
    // the level drops to sustain after a single frame.
    layer.decayCoef = tone.decay > 0.0f ? std::exp(-1.0f / (tone.decay * rate)) : 0.0f;
    layer.duty = std::clamp(tone.duty, 0.05f, 0.95f);
    layer.level = tone.level;
    // Small wobbles: 2^(d·s/12) ≈ 1 + d·s·ln2/12 within 0.2 % for a semitone.
    layer.vibrato = tone.vibratoDepth * 0.05776227f;
    layer.vibratoStep = tone.vibratoHz / rate;
    // The index is in radians, but the sine table takes turns.
    layer.modulation = tone.modIndex / kTwoPi;
    layer.modRatio = tone.modRatio;

    // Synthesize rounds delay and length with the same Frames calls, so start + count stays within
    // the buffer.
    float* at = out.data() + start;
    switch (tone.wave) {
        case Waveform::Sine:
            RunFiltered<Waveform::Sine>(layer, noise, at);
            break;
        case Waveform::Triangle:
            RunFiltered<Waveform::Triangle>(layer, noise, at);
            break;
        case Waveform::Square:
            RunFiltered<Waveform::Square>(layer, noise, at);
            break;
        case Waveform::Saw:
            RunFiltered<Waveform::Saw>(layer, noise, at);
            break;
        case Waveform::Noise:
            RunFiltered<Waveform::Noise>(layer, noise, at);
            break;
    }
}

}  // namespace

std::vector<float> Synthesize(const ClipRecipe& recipe) {
    int length = 0;
    for (const Tone& tone : recipe.tones)
        length = std::max(length, Frames(std::max(tone.delay, 0.0f)) + Frames(tone.seconds));
    std::vector<float> out(static_cast<std::size_t>(length), 0.0f);
    Noise noise(recipe.seed);
    for (const Tone& tone : recipe.tones) AddTone(tone, noise, out);

    float loudest = 0.0f;
    for (float x : out) loudest = std::max(loudest, std::abs(x));
    // A silent clip is left at zeros rather than divided by zero. Otherwise the layers' levels
    // count only relative to each other: a sum peaking at 2.0 with a peak of 0.8 is scaled by 0.4.
    if (loudest > 0.0f) {
        const float scale = std::clamp(recipe.peak, 0.0f, 1.0f) / loudest;
        for (float& x : out) x *= scale;
    }
    // 44 frames at each end, or half of a shorter clip so the two ramps never overlap. Running
    // after the scaling, the fade can leave a clip that is loudest at its edge below the peak.
    const int edge = std::min(length / 2, Frames(0.001f));
    for (int i = 0; i < edge; ++i) {
        const float ramp = static_cast<float>(i) / edge;
        out[static_cast<std::size_t>(i)] *= ramp;
        out[static_cast<std::size_t>(length - 1 - i)] *= ramp;
    }
    return out;
}

}  // namespace engine
