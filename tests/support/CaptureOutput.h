#pragma once
// An audio output for tests that keeps every stereo frame the world's time asks for, as the wave
// writer does, so a test can listen to what the mixer made.

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/audio/Audio.h"

namespace testsupport {

class CaptureOutput final : public engine::AudioOutput {
  public:
    void Frame(double now) override {
        const long long due = std::llround(now * engine::kSampleRate) - _frames;
        if (due <= 0) return;
        const std::size_t at = samples.size();
        samples.resize(at + 2 * static_cast<std::size_t>(due));
        _source(samples.data() + at, static_cast<int>(due));
        _frames += due;
    }
    // Interleaved left and right, -1 to 1.
    std::vector<float> samples;

  private:
    long long _frames = 0;
};

}  // namespace testsupport
