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
    if (x < static_cast<float>(whole)) --whole;
    return x - static_cast<float>(whole);
}

// A sine by table with linear interpolation: the synthesis runs at start-up, where a call of
// std::sin per frame of every layer would cost more than all the rest.
class SineTable {
  public:
    static constexpr int kSize = 2048;
    SineTable() {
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
        float fc = std::clamp(cutoffHz, 20.0f, 0.45f * kSampleRate);
        _g = std::tan(kPi * fc / kSampleRate);
        _k = 1.0f / std::clamp(q, 0.5f, 10.0f);
        _a1 = 1.0f / (1.0f + _g * (_g + _k));
        _a2 = _g * _a1;
        _a3 = _g * _a2;
    }
    float Run(float x, FilterMode mode) {
        float v3 = x - _ic2;
        float v1 = _a1 * _ic1 + _a2 * v3;
        float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2.0f * v1 - _ic1;
        _ic2 = 2.0f * v2 - _ic2;
        switch (mode) {
            case FilterMode::LowPass:
                return v2;
            case FilterMode::BandPass:
                return v1;
            case FilterMode::HighPass:
                return x - _k * v1 - v2;
            case FilterMode::None:
                break;
        }
        return x;
    }

  private:
    float _g = 0.0f, _k = 1.0f, _a1 = 0.0f, _a2 = 0.0f, _a3 = 0.0f;
    float _ic1 = 0.0f, _ic2 = 0.0f;
};

int Frames(float seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * kSampleRate)));
}

// Adds one layer into `out`, which is long enough for it.
void AddTone(const Tone& tone, Noise& noise, std::vector<float>& out) {
    const int start = Frames(std::max(tone.delay, 0.0f));
    const int count = Frames(tone.seconds);
    if (count <= 0) return;
    const float rate = static_cast<float>(kSampleRate);
    const float startHz = std::max(tone.startHz, 0.0f);
    const float endHz = std::max(tone.endHz, 0.0f);
    // An exponential slide, as pitch is heard; a slide to or from 0 Hz becomes a linear one.
    const bool exponential = startHz > 0.0f && endHz > 0.0f;
    const float pitchRatio = exponential ? std::pow(endHz / startHz, 1.0f / count) : 1.0f;
    const float pitchStep = exponential ? 0.0f : (endHz - startHz) / count;
    const float cutStart = std::clamp(tone.cutoffStartHz, 20.0f, 20000.0f);
    const float cutEnd = std::clamp(tone.cutoffEndHz, 20.0f, 20000.0f);
    const float cutRatio = std::pow(cutEnd / cutStart, static_cast<float>(kFilterUpdate) / count);

    const int attack = std::max(1, Frames(std::max(tone.attack, kShortestEdge)));
    const int release = std::min(count, std::max(1, Frames(std::max(tone.release, kShortestEdge))));
    const float perAttack = 1.0f / static_cast<float>(attack);
    const float perRelease = 1.0f / static_cast<float>(release);
    const float perFrame = 1.0f / rate;
    const float sustain = std::clamp(tone.sustain, 0.0f, 1.0f);
    const float decayCoef = tone.decay > 0.0f ? std::exp(-1.0f / (tone.decay * rate)) : 0.0f;
    const float duty = std::clamp(tone.duty, 0.05f, 0.95f);
    // Small wobbles: 2^(d·s/12) ≈ 1 + d·s·ln2/12 within 0.2 % for a semitone.
    const float vibrato = tone.vibratoDepth * 0.05776227f;
    const SineTable& sine = Sine();

    Filter filter;
    float cutoff = cutStart;
    if (tone.filter != FilterMode::None) filter.Set(cutoff, tone.resonance);

    float hz = startHz;
    float phase = 0.0f, modPhase = 0.0f, vibPhase = 0.0f;
    float held = noise.Next();
    float decayed = 1.0f;
    for (int i = 0; i < count; ++i) {
        float env;
        if (i < attack) {
            env = static_cast<float>(i) * perAttack;
        } else {
            env = sustain + (1.0f - sustain) * decayed;
            decayed *= decayCoef;
        }
        if (int left = count - i; left < release) env *= static_cast<float>(left) * perRelease;

        float f = hz;
        if (vibrato != 0.0f) {
            f *= 1.0f + vibrato * sine(vibPhase);
            vibPhase += tone.vibratoHz * perFrame;
        }
        const float dt = f * perFrame;
        float x;
        switch (tone.wave) {
            case Waveform::Sine:
                x = sine(phase + (tone.modIndex / kTwoPi) * env * sine(modPhase));
                modPhase += dt * tone.modRatio;
                break;
            case Waveform::Triangle:
                x = 4.0f * std::abs(phase - 0.5f) - 1.0f;
                break;
            case Waveform::Square: {
                x = phase < duty ? 1.0f : -1.0f;
                x += PolyBlep(phase, dt);
                float t = phase - duty;
                if (t < 0.0f) t += 1.0f;
                x -= PolyBlep(t, dt);
                break;
            }
            case Waveform::Saw:
                x = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
                break;
            case Waveform::Noise:
            default:
                if (f <= 0.0f) {
                    x = noise.Next();
                } else {
                    if (phase + dt >= 1.0f) held = noise.Next();
                    x = held;
                }
                break;
        }
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;

        if (tone.filter != FilterMode::None) {
            if (i % kFilterUpdate == 0 && cutRatio != 1.0f) {
                filter.Set(cutoff, tone.resonance);
                cutoff *= cutRatio;
            }
            x = filter.Run(x, tone.filter);
        }
        out[static_cast<std::size_t>(start + i)] += x * env * tone.level;
        if (exponential) {
            hz *= pitchRatio;
        } else {
            hz += pitchStep;
        }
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
    if (loudest > 0.0f) {
        const float scale = std::clamp(recipe.peak, 0.0f, 1.0f) / loudest;
        for (float& x : out) x *= scale;
    }
    const int edge = std::min(length / 2, Frames(0.001f));
    for (int i = 0; i < edge; ++i) {
        const float ramp = static_cast<float>(i) / edge;
        out[static_cast<std::size_t>(i)] *= ramp;
        out[static_cast<std::size_t>(length - 1 - i)] *= ramp;
    }
    return out;
}

}  // namespace engine
