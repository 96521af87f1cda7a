/*
 * Tests the mixer by itself, with no world or output device. Clips and tracks are registered,
 * played and then pulled out as interleaved stereo by Mix; the number of frames asked for is what
 * moves time on, so many tests mix and throw the result away just to get past a fade or a clip's
 * end. Placement and voice choice are judged by comparing left and right energy, with sounds put
 * on opposite sides to tell which of them hold a voice. The music and hold tests compare whole
 * stretches sample by sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "engine/audio/Mixer.h"

namespace {

using engine::Bus;
using engine::Mixer;
using engine::SoundRules;
using engine::Tone;
using engine::Vec3;

constexpr int kRate = engine::kSampleRate;

// A steady tone, so levels compare across cases.
std::vector<float> Steady(float seconds, float hz = 440.0f) {
    return engine::Synthesize(
        {{Tone{.seconds = seconds, .startHz = hz, .endHz = hz, .sustain = 1.0f}}, 0.5f, 1});
}

// Full level up to 4 units away, nothing from 30 on. `voices` limits how many plays of this one
// sound run together.
SoundRules Placed(int voices = 4) {
    return SoundRules{.maxVoices = voices, .nearDistance = 4.0f, .farDistance = 30.0f};
}

struct Energy {
    double left = 0.0, right = 0.0;
    double Total() const { return left + right; }
};

// `frames` counts left and right pairs, so the buffer holds twice as many floats. Every call
// advances the mixer, even where the caller ignores the result.
std::vector<float> Mix(Mixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    mixer.Mix(out.data(), frames);
    return out;
}

Energy EnergyOf(const std::vector<float>& stereo) {
    Energy e;
    // The `i + 1` bound keeps the right-hand read inside the buffer and lets an empty one give
    // zero.
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        e.left += stereo[i] * stereo[i];
        e.right += stereo[i + 1] * stereo[i + 1];
    }
    return e;
}

// The energy of one play of a steady tone from `at`, the listener at the origin.
Energy Heard(Vec3 at, Vec3 right = {1.0f, 0.0f, 0.0f}) {
    // A new mixer for each call, so no earlier voice or glide colours the level measured.
    Mixer mixer;
    const auto sound = mixer.AddSound(Steady(0.5f), Placed());
    mixer.SetListener(Vec3(0.0f), right);
    mixer.Play(sound, at);
    // A quarter second out of a half-second clip: the clip's end never falls within the
    // measurement.
    return EnergyOf(Mix(mixer, kRate / 4));
}

TEST(MixerPlacement, ASoundIsHeardOnItsOwnSideAsTheCameraShowsIt) {
    struct Case {
        const char* what;
        Vec3 at;
        Vec3 right;
        int side;  // -1 louder left, 1 louder right, 0 even
    };
    const Case cases[] = {
        {"left of the listener", {-6.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -1},
        {"right of the listener", {6.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1},
        {"straight ahead", {0.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f}, 0},
        {"behind", {0.0f, 0.0f, -6.0f}, {1.0f, 0.0f, 0.0f}, 0},
        {"the camera turned round: +x is on its left", {6.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, -1},
        {"the camera turned a quarter: +z is on its right",
         {0.0f, 0.0f, 6.0f},
         {0.0f, 0.0f, 1.0f},
         1},
        {"right and above: height does not move it", {6.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1},
    };
    for (const Case& c : cases) {
        const Energy e = Heard(c.at, c.right);
        ASSERT_GT(e.Total(), 0.0) << c.what;
        if (c.side < 0) {
            // Four times the energy is twice the amplitude, so a slight lean to one side is not
            // enough.
            EXPECT_GT(e.left, 4.0 * e.right) << c.what;
        } else if (c.side > 0) {
            EXPECT_GT(e.right, 4.0 * e.left) << c.what;
        } else {
            EXPECT_NEAR(e.left / e.right, 1.0, 1e-3) << c.what;
        }
    }
}

TEST(MixerPlacement, LevelFallsWithDistanceAndStopsAtTheFarDistance) {
    // Full level within the near distance, then near/d (energy (near/d)^2), fading out over the
    // last quarter before the far distance.
    const double full = Heard({-2.0f, 0.0f, 0.0f}).Total();
    // 4 is the near distance itself, which still counts as full level.
    EXPECT_NEAR(Heard({-4.0f, 0.0f, 0.0f}).Total() / full, 1.0, 0.02);
    // 4/8 is half the amplitude, so a quarter of the energy; at 16 below, 4/16 squared is 0.0625.
    EXPECT_NEAR(Heard({-8.0f, 0.0f, 0.0f}).Total() / full, 0.25, 0.02);
    EXPECT_NEAR(Heard({-16.0f, 0.0f, 0.0f}).Total() / full, 0.0625, 0.005);
    // The fade runs from 22.5 to 30, so 22 lies before it and 27 within it. Falling with distance
    // alone would leave (22/27)^2, about 0.66, of the energy; staying under 0.4 takes the fade as
    // well.
    EXPECT_LT(Heard({-27.0f, 0.0f, 0.0f}).Total(), Heard({-22.0f, 0.0f, 0.0f}).Total() * 0.4);

    Mixer mixer;
    const auto sound = mixer.AddSound(Steady(0.5f), Placed());
    // A place exactly at the far distance is already out of earshot: the play is refused and takes
    // no voice.
    EXPECT_FALSE(mixer.Play(sound, {-30.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(EnergyOf(Mix(mixer, 1000)).Total(), 0.0);
}

TEST(MixerPlacement, ASoundFollowsTheListenerAsItMoves) {
    Mixer mixer;
    const auto sound = mixer.AddSound(Steady(1.0f), Placed());
    mixer.SetListener(Vec3(0.0f), {1.0f, 0.0f, 0.0f});
    mixer.Play(sound, {6.0f, 0.0f, 0.0f});
    const Energy before = EnergyOf(Mix(mixer, kRate / 5));
    // The listener steps from 0 to 12, past the sound at 6. The distance stays 6 and only the side
    // changes, and the voice already playing has to follow.
    mixer.SetListener({12.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    Mix(mixer, 512);  // the glide to the new place
    const Energy after = EnergyOf(Mix(mixer, kRate / 5));
    EXPECT_GT(before.right, 4.0 * before.left);
    EXPECT_GT(after.left, 4.0 * after.right);
}

TEST(MixerVoices, ASoundAtItsLimitGivesWayOnlyToANearerOrANewerOne) {
    Mixer mixer;
    const auto sound = mixer.AddSound(Steady(2.0f), Placed(3));
    // Fills the limit of three. From here 20 is refused, 11 replaces 14, and -12 ties with 12 and
    // replaces it for being newer.
    for (float d : {10.0f, 12.0f, 14.0f}) EXPECT_TRUE(mixer.Play(sound, {d, 0.0f, 0.0f}));
    EXPECT_EQ(mixer.ActiveVoices(sound), 3);
    EXPECT_FALSE(mixer.Play(sound, {20.0f, 0.0f, 0.0f})) << "farther than every playing one";
    EXPECT_TRUE(mixer.Play(sound, {11.0f, 0.0f, 0.0f})) << "nearer than the one at 14";
    EXPECT_EQ(mixer.ActiveVoices(sound), 3);
    EXPECT_TRUE(mixer.Play(sound, {-12.0f, 0.0f, 0.0f})) << "as near as the one at 12: the newer";
    EXPECT_EQ(mixer.ActiveVoices(sound), 3);
    // 10, 11 and -12 play: the sound now leans left only if the one at -12 took a voice.
    Mix(mixer, Mixer::kStealFadeFrames);
    const Energy e = EnergyOf(Mix(mixer, kRate / 10));
    // Two voices remain on the right against one on the left, so the left is asked for a fair
    // share and not for more than the right.
    EXPECT_GT(e.left, 0.2 * e.right);
}

TEST(MixerVoices, NearerWinsWhateverEachPlaysOwnLevel) {
    Mixer mixer;
    const auto sound = mixer.AddSound(Steady(1.0f), Placed(1));
    // The last two arguments are the play's speed and its own level. All three places here are
    // inside the near distance of 4, where distance takes nothing off the level. Choosing by
    // loudness would accept the play at 3 and refuse the one at 0.5; choosing by distance does the
    // reverse.
    EXPECT_TRUE(mixer.Play(sound, {1.0f, 0.0f, 0.0f}, 1.0f, 0.2f));
    EXPECT_FALSE(mixer.Play(sound, {3.0f, 0.0f, 0.0f}, 1.0f, 1.0f))
        << "farther, though within full level and louder in itself";
    EXPECT_TRUE(mixer.Play(sound, {0.5f, 0.0f, 0.0f}, 1.0f, 0.1f));
}

TEST(MixerVoices, OfEquallyNearOnesTheOldestGivesWay) {
    Mixer mixer;
    const auto sound = mixer.AddSound(Steady(2.0f), Placed(3));
    mixer.Play(sound, {-10.0f, 0.0f, 0.0f});  // the oldest, on the left
    mixer.Play(sound, {10.0f, 0.0f, 0.0f});
    // The square root of 64 + 36 is 10, so this one is exactly as far as the others and age alone
    // decides which gives way.
    mixer.Play(sound, {8.0f, 0.0f, 6.0f});
    EXPECT_TRUE(mixer.Play(sound, {10.0f, 0.0f, 0.0f}));
    Mix(mixer, Mixer::kStealFadeFrames);
    const Energy e = EnergyOf(Mix(mixer, kRate / 10));
    // Had any voice but the oldest gone, the one at -10 would still sound on the left.
    EXPECT_GT(e.right, 10.0 * e.left);
}

TEST(MixerVoices, ThousandsAskingAtOnceLeaveTheNearestFewPlaying) {
    // Five thousand plays in one go, in no order: three near the listener on its left, the rest
    // spread far off on its right.
    std::vector<Vec3> places;
    for (int i = 0; i < 4997; ++i)
        places.push_back({8.0f + 0.004f * static_cast<float>(i), 0.0f, 0.0f});
    for (float d : {-3.0f, -4.0f, -5.0f}) places.push_back({d, 0.0f, 0.0f});
    // A fixed seed, though the order std::shuffle makes of it may differ between standard
    // libraries. The outcome must not depend on that order.
    std::mt19937 shuffle(5);
    std::shuffle(places.begin(), places.end(), shuffle);

    Mixer mixer;
    const auto sound = mixer.AddSound(Steady(1.0f), Placed(3));
    for (const Vec3& at : places) mixer.Play(sound, at);
    EXPECT_EQ(mixer.ActiveVoices(sound), 3);
    EXPECT_EQ(mixer.ActiveVoices(), 3);
    Mix(mixer, Mixer::kStealFadeFrames);
    const Energy e = EnergyOf(Mix(mixer, kRate / 10));
    EXPECT_GT(e.left, 10.0 * e.right);
}

TEST(MixerVoices, NoMoreThanThirtyTwoAtOnceAndTheScreensSoundsComeFirst) {
    Mixer mixer;
    std::vector<engine::SoundId> sounds;
    // Eight sounds of up to eight voices each allow 64 plays, twice what the mixer holds, so the
    // overall limit is reached before any sound needs more than its own.
    for (int i = 0; i < 8; ++i) sounds.push_back(mixer.AddSound(Steady(1.0f), Placed(8)));
    const auto click =
        mixer.AddSound(Steady(0.2f, 1000.0f),
                       SoundRules{.maxVoices = 2, .bus = Bus::Interface, .positional = false});
    // Every effect at full level, the click quieter than any of them.
    for (int round = 0; round < 8; ++round)
        for (auto sound : sounds) mixer.Play(sound, {2.0f, 0.0f, 0.1f * static_cast<float>(round)});
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kMaxVoices);
    // With every voice taken, a farther effect cannot push out a nearer one.
    EXPECT_FALSE(mixer.Play(sounds[0], {25.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(mixer.Play(click, Vec3(0.0f), 1.0f, 0.3f));
    EXPECT_EQ(mixer.ActiveVoices(click), 1);
    // The click plays and the total has not grown, so an effect gave up its voice to it.
    EXPECT_EQ(mixer.ActiveVoices(), Mixer::kMaxVoices);
}

TEST(MixerVoices, AVoiceEndsWithItsClip) {
    Mixer mixer;
    const auto sound = mixer.AddSound(Steady(0.1f), Placed());
    mixer.Play(sound, Vec3(0.0f), 2.0f);  // twice as fast: 0.05 s
    // Stops 300 frames short of the 0.05 s; the 600 frames that follow end 300 past it. The slack
    // leaves room for the exact frame on which the voice is let go.
    Mix(mixer, kRate / 20 - 300);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    Mix(mixer, 600);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(MixerLimiter, ManyLoudVoicesTogetherNeverClip) {
    Mixer mixer;
    const auto sound = mixer.AddSound(
        engine::Synthesize(
            {{Tone{.seconds = 0.5f, .startHz = 200.0f, .endHz = 200.0f, .sustain = 1.0f}},
             1.0f,
             1}),
        SoundRules{.maxVoices = 32, .positional = false});
    // The same tone started on the same frame 32 times adds up in step, far beyond full scale
    // unless something holds it back.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) mixer.Play(sound, Vec3(0.0f));
    const auto out = Mix(mixer, kRate / 4);
    // The comparison goes by magnitude but yields the signed sample, so the outer abs is needed
    // when the peak is negative.
    const float peak = std::abs(*std::max_element(
        out.begin(), out.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_LE(peak, 0.8913f);
    // The lower bound shows that the mix is held just under the ceiling, not simply turned far
    // down.
    EXPECT_GT(peak, 0.85f);
}

engine::TrackRecipe Beeps(float hz) {
    engine::MusicPart part;
    part.instrument = {
        {Tone{.seconds = 0.2f, .startHz = hz, .endHz = hz, .decay = 0.05f}}, 0.8f, 1};
    // One note on each of the four beats. At 120 beats a minute they start half a second apart,
    // and the 0.2 s tone leaves silence between them.
    for (int beat = 0; beat < 4; ++beat)
        part.notes.push_back({static_cast<float>(beat), beat, 0.5f});
    return engine::TrackRecipe{.bpm = 120.0f, .beats = 4.0f, .parts = {part}};
}

TEST(MixerMusic, ATrackLoopsAndEachPassSoundsTheSame) {
    Mixer mixer;
    const auto track = mixer.AddTrack(Beeps(440.0f));
    mixer.PlayTrack(track, 0.0f);
    const int loop = 2 * kRate;  // four beats at 120 a minute
    // Exactly one loop long, so sample i of the next stretch is the same point of the track one
    // pass later.
    const auto first = Mix(mixer, loop);
    const auto second = Mix(mixer, loop);
    EXPECT_GT(EnergyOf(first).Total(), 0.0);
    ASSERT_EQ(first.size(), second.size());
    float largest = 0.0f;
    for (std::size_t i = 0; i < first.size(); ++i)
        largest = std::max(largest, std::abs(first[i] - second[i]));
    EXPECT_LT(largest, 1e-5f);
    // Each beat's note starts on its frame: silence before the second beat's start.
    EXPECT_EQ(first[2 * (kRate / 2 - 10)], 0.0f);
    EXPECT_NE(first[2 * (kRate / 2 + 200)], 0.0f);
}

TEST(MixerMusic, TheNextTrackFadesInAsTheLastFadesOut) {
    Mixer mixer;
    const auto play = mixer.AddTrack(Beeps(440.0f));
    const auto screens = mixer.AddTrack(Beeps(330.0f));
    mixer.PlayTrack(play, 0.0f);
    Mix(mixer, kRate);
    EXPECT_FLOAT_EQ(mixer.TrackLevel(play), 1.0f);
    mixer.PlayTrack(screens, 1.0f);
    // Halfway through the one-second fade both tracks stand at about half.
    Mix(mixer, kRate / 2);
    EXPECT_NEAR(mixer.TrackLevel(play), 0.5f, 0.02f);
    EXPECT_NEAR(mixer.TrackLevel(screens), 0.5f, 0.02f);
    // Brings the time since the change to 1.1 s, past the end of the fade.
    Mix(mixer, kRate * 6 / 10);
    EXPECT_EQ(mixer.TrackLevel(play), 0.0f);
    EXPECT_FLOAT_EQ(mixer.TrackLevel(screens), 1.0f);

    // Coming back after a delay: the incoming track waits silent, the other fades at once.
    mixer.PlayTrack(play, 0.5f, 1.0f);
    Mix(mixer, kRate * 6 / 10);
    EXPECT_EQ(mixer.TrackLevel(play), 0.0f);
    EXPECT_EQ(mixer.TrackLevel(screens), 0.0f);
    Mix(mixer, kRate);
    EXPECT_FLOAT_EQ(mixer.TrackLevel(play), 1.0f);
}

TEST(MixerHold, HeldEffectsAndMusicStandStillWhileScreenSoundsPlayOn) {
    // Sets up both mixers by the same calls in the same order. The second call overwrites the ids
    // of the first, and they serve for either mixer because equal registration order gives equal
    // ids.
    auto make = [](Mixer& mixer, engine::SoundId& effect, engine::SoundId& click) {
        effect = mixer.AddSound(Steady(1.0f), Placed());
        click = mixer.AddSound(Steady(0.3f, 1000.0f),
                               SoundRules{.bus = Bus::Interface, .positional = false});
        mixer.PlayTrack(mixer.AddTrack(Beeps(330.0f)), 0.0f);
        mixer.Play(effect, {3.0f, 0.0f, 0.0f});
    };
    Mixer held, steady;
    engine::SoundId effect, click;
    make(held, effect, click);
    make(steady, effect, click);
    // Both run to the same point before one is held, so that they can be compared later.
    Mix(held, kRate / 4);
    Mix(steady, kRate / 4);

    held.SetHeld(true);
    EXPECT_FALSE(held.Play(effect, Vec3(0.0f))) << "no effect starts while held";
    EXPECT_EQ(EnergyOf(Mix(held, kRate / 4)).Total(), 0.0);
    EXPECT_TRUE(held.Play(click, Vec3(0.0f)));
    EXPECT_GT(EnergyOf(Mix(held, kRate / 4)).Total(), 0.0);
    // With the quarter second above this makes 0.75 s, more than the click's 0.3 s. A click still
    // sounding would spoil the comparison with the steady mixer.
    Mix(held, kRate / 2);  // the click is over

    // Let go, it carries on from where it stood, as the one never held does.
    held.SetHeld(false);
    const auto resumed = Mix(held, kRate / 4);
    // The steady mixer was not run during the hold, so its next quarter second is the one the held
    // mixer should now give.
    const auto unbroken = Mix(steady, kRate / 4);
    float largest = 0.0f;
    for (std::size_t i = 0; i < resumed.size(); ++i)
        largest = std::max(largest, std::abs(resumed[i] - unbroken[i]));
    EXPECT_LT(largest, 1e-5f);
}

TEST(MixerLevels, ABusTurnedDownGlidesToSilenceAndTheOthersPlayOn) {
    Mixer mixer;
    const auto effect = mixer.AddSound(Steady(1.0f), Placed());
    mixer.PlayTrack(mixer.AddTrack(Beeps(330.0f)), 0.0f);
    mixer.Play(effect, Vec3(0.0f));
    Mix(mixer, 1000);
    mixer.SetBusLevel(Bus::Effects, 0.0f);
    mixer.SetBusLevel(Bus::Music, 0.0f);
    Mix(mixer, 256);
    // These are frames 256 to 511 after the change; a level that dropped at once would leave them
    // at zero.
    EXPECT_GT(EnergyOf(Mix(mixer, 256)).Total(), 0.0) << "it glides, with no step to silence";
    Mix(mixer, kRate / 10);
    // The one-second effect still has clip left and the track loops, so this exact silence comes
    // from the bus levels and not from sounds running out.
    EXPECT_EQ(EnergyOf(Mix(mixer, kRate / 2)).Total(), 0.0);
    mixer.SetBusLevel(Bus::Music, 1.0f);
    Mix(mixer, kRate / 10);
    // The effects bus is still at zero, so what is heard is the music. A full second spans two
    // beats, so the check cannot fall wholly between notes.
    EXPECT_GT(EnergyOf(Mix(mixer, kRate)).Total(), 0.0);
}

}  // namespace
