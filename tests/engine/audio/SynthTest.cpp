/*
 * Tests the sound generator by measuring the samples it returns. The tests build recipes of
 * layered tones, pass them to Synthesize, and either compare whole clips or reduce them to one
 * number: the peak, the count of sign changes for pitch, the energy of frame-to-frame changes for
 * the filters, or the largest single step for clicks. The expected numbers follow from the
 * recipe's own lengths, pitches and levels. No state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Synth.h"

namespace {

using engine::ClipRecipe;
using engine::FilterMode;
using engine::Synthesize;
using engine::Tone;
using engine::Waveform;

constexpr int kRate = engine::kSampleRate;

// Takes the distance from zero on either side, so a clip whose deepest dip exceeds its highest
// crest is still measured right. An empty clip gives 0.
float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float x : samples) peak = std::max(peak, std::abs(x));
    return peak;
}

// Each sample is compared with the one before it, so the loop starts at from + 1 and from may be
// 0. Zero counts as positive; a full cycle of a sine therefore adds two, one on the way down and
// one on the way up.
int ZeroCrossings(const std::vector<float>& samples, int from, int to) {
    int count = 0;
    for (int i = from + 1; i < to; ++i) count += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
    return count;
}

// How much of a signal's energy lies in its changes from frame to frame: about 2 for white
// noise, near 0 for what a low-pass has smoothed.
double Roughness(const std::vector<float>& samples) {
    double energy = 0.0, change = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        energy += samples[i] * samples[i];
        const double d = samples[i] - samples[i - 1];
        change += d * d;
    }
    // With unrelated neighbours a and b, the mean of (a - b) squared is twice that of a squared,
    // hence 2 for white noise. Samples that flip sign every frame approach 4, the most this can
    // reach on a long clip. The clip must not be all zeros, or this divides zero by zero.
    return change / energy;
}

TEST(Synthesis, TheSameRecipeGivesTheSameSamplesAndTheSeedMovesOnlyTheNoise) {
    ClipRecipe recipe{{Tone{.wave = Waveform::Noise,
                            .seconds = 0.2f,
                            .startHz = 0.0f,
                            .endHz = 0.0f,
                            .sustain = 1.0f},
                       Tone{.wave = Waveform::Saw,
                            .seconds = 0.2f,
                            .startHz = 220.0f,
                            .endHz = 110.0f,
                            .filter = FilterMode::LowPass}},
                      0.8f,
                      7};
    // Exact equality of every sample, not closeness: any hidden state carried from one call to the
    // next would show here.
    EXPECT_EQ(Synthesize(recipe), Synthesize(recipe));
    ClipRecipe reseeded = recipe;
    reseeded.seed = 8;
    EXPECT_NE(Synthesize(recipe), Synthesize(reseeded));

    // With the noise layer erased only the saw is left, and then the seed must change nothing. The
    // saw's filter is kept, so it is covered as well.
    ClipRecipe tonal = recipe;
    tonal.tones.erase(tonal.tones.begin());
    ClipRecipe tonalReseeded = tonal;
    tonalReseeded.seed = 8;
    EXPECT_EQ(Synthesize(tonal), Synthesize(tonalReseeded));
}

TEST(Synthesis, AClipLastsAsLongAsItsLongestLayerAndPeaksAtItsLevel) {
    struct Case {
        const char* what;
        ClipRecipe recipe;
        std::size_t frames;
    };
    // Frames are the latest end of any layer times the 44100 rate: 0.1 s gives 4410, and a 0.2 s
    // layer delayed by 0.05 s ends at 0.25 s and gives 11025. The two equal squares add up to more
    // than the level asked for, so the sum has to be scaled down to 1.
    const Case cases[] = {
        {"one sine", {{Tone{.seconds = 0.1f, .sustain = 1.0f}}, 0.5f, 1}, 4410},
        {"a delayed layer outlasts the first",
         {{Tone{.seconds = 0.1f}, Tone{.delay = 0.05f, .seconds = 0.2f, .startHz = 300.0f}},
          0.9f,
          1},
         11025},
        {"a loud square, normalised down",
         {{Tone{.wave = Waveform::Square,
                .seconds = 0.3f,
                .startHz = 100.0f,
                .endHz = 100.0f,
                .level = 1.0f,
                .sustain = 1.0f},
           Tone{.wave = Waveform::Square,
                .seconds = 0.3f,
                .startHz = 100.0f,
                .endHz = 100.0f,
                .level = 1.0f,
                .sustain = 1.0f}},
          1.0f,
          1},
         13230},
    };
    for (const Case& c : cases) {
        const std::vector<float> samples = Synthesize(c.recipe);
        EXPECT_EQ(samples.size(), c.frames) << c.what;
        EXPECT_NEAR(Peak(samples), c.recipe.peak, 1e-5f) << c.what;
        // The first and last samples must be exactly zero, so that playing the clip neither begins
        // nor ends with a jump out of or into silence.
        EXPECT_EQ(samples.front(), 0.0f) << c.what;
        EXPECT_EQ(samples.back(), 0.0f) << c.what;
    }
}

TEST(Synthesis, APitchSlideIsHeardFromItsStartToItsEnd) {
    // 200 Hz to 800 Hz over a second, sliding as pitch is heard: 21.5 cycles in the first
    // tenth of a second, 74.7 in the last.
    const auto samples = Synthesize({{Tone{.seconds = 1.0f,
                                           .startHz = 200.0f,
                                           .endHz = 800.0f,
                                           .sustain = 1.0f,
                                           .release = 0.001f}},
                                     0.8f,
                                     1});
    // Two crossings a cycle: 21.5 cycles make 43 and 74.7 make about 149. A slide linear in Hz
    // would give 23 and 77 cycles, so 46 and 154 crossings, both outside the tolerance.
    EXPECT_NEAR(ZeroCrossings(samples, 0, kRate / 10), 43, 2);
    EXPECT_NEAR(ZeroCrossings(samples, kRate * 9 / 10, kRate), 149, 3);
}

TEST(Synthesis, FiltersKeepTheirPartOfTheSpectrum) {
    struct Case {
        FilterMode filter;
        float cutoff;
        double least, most;
    };
    // Unfiltered noise should sit near 2. Removing the highs pulls neighbouring samples together
    // and the figure falls towards 0; removing the lows pushes them apart and it rises above 2,
    // with 4 as the upper bound.
    for (const Case& c :
         {Case{FilterMode::None, 0.0f, 1.8, 2.2}, Case{FilterMode::LowPass, 500.0f, 0.0, 0.05},
          Case{FilterMode::HighPass, 12000.0f, 2.5, 4.0}}) {
        const auto samples = Synthesize({{Tone{.wave = Waveform::Noise,
                                               .seconds = 0.5f,
                                               .startHz = 0.0f,
                                               .endHz = 0.0f,
                                               .sustain = 1.0f,
                                               .filter = c.filter,
                                               .cutoffStartHz = c.cutoff,
                                               .cutoffEndHz = c.cutoff}},
                                         0.8f,
                                         3});
        const double roughness = Roughness(samples);
        EXPECT_GE(roughness, c.least) << static_cast<int>(c.filter);
        EXPECT_LE(roughness, c.most) << static_cast<int>(c.filter);
    }
}

TEST(Synthesis, ALayerNeitherStartsNorStopsOnAStep) {
    // A saw begins at its lowest point: without the shortest attack it would start on a jump
    // from silence to full level, and stop on one.
    const auto samples = Synthesize(
        {{Tone{.seconds = 0.4f, .startHz = 50.0f, .endHz = 50.0f, .level = 0.05f, .sustain = 1.0f},
          Tone{.wave = Waveform::Saw,
               .delay = 0.1f,
               .seconds = 0.1f,
               .startHz = 100.0f,
               .endHz = 100.0f,
               .attack = 0.0f,
               .sustain = 1.0f,
               .release = 0.0f}},
         1.0f,
         1});
    // Reads the sample before from, so from must be at least 1.
    auto largestStep = [&](int from, int to) {
        float step = 0.0f;
        for (int i = from; i < to; ++i)
            step = std::max(step, std::abs(samples[i] - samples[i - 1]));
        return step;
    };
    // The saw sounds from 0.1 s to 0.2 s, samples 4410 to 8820. The quiet sine lasts 0.4 s, so
    // both edges of the saw fall inside the clip, and each window reaches from just outside the
    // edge to 30 samples within it.
    const int start = kRate / 10, end = start + kRate / 10;
    EXPECT_LT(largestStep(start - 2, start + 30), 0.1f);
    EXPECT_LT(largestStep(end - 30, end + 2), 0.1f);
}

}  // namespace
