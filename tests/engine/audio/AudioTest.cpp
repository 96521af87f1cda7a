/*
 * Tests the audio system the way a game drives it: sounds are registered and played on an Audio
 * that lives in a World, world frames move time on, and an output object keeps what came of it.
 * The AudioWorld fixture either reads the request record of the default output or swaps in a
 * capture of the samples. The WaveFile fixture builds a new world for each run and reads the
 * written file back as bytes. SetOutput takes ownership of an output, so a test that wants to look
 * inside one later takes a reference before handing it over.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "tests/support/CaptureOutput.h"

namespace {

using engine::Audio;
using engine::Bus;
using engine::SoundRules;
using engine::Tone;
using engine::Vec3;

constexpr int kRate = engine::kSampleRate;

using testsupport::CaptureOutput;

// Sums squared samples from index `from` on, so a test can note the buffer's size, run more frames
// and measure just what was added. A `from` at or past the end gives 0.
double Energy(const std::vector<float>& samples, std::size_t from = 0) {
    double e = 0.0;
    for (std::size_t i = from; i < samples.size(); ++i) e += samples[i] * samples[i];
    return e;
}

// Start and end pitch are equal and the sustain is full, which keeps the tone steady for its whole
// length; any change of pitch a test hears comes from the sound's rules.
engine::ClipRecipe Buzz(float seconds) {
    return {{Tone{.wave = engine::Waveform::Saw,
                  .seconds = seconds,
                  .startHz = 220.0f,
                  .endHz = 220.0f,
                  .sustain = 1.0f}},
            0.5f,
            1};
}

// The world is made before the audio it holds.
class AudioWorld : public testing::Test {
  protected:
    explicit AudioWorld(std::uint64_t seed = 5) : audio(world.AddSystem<Audio>(world, seed)) {}
    CaptureOutput& Capture() {
        auto output = std::make_unique<CaptureOutput>();
        // Taken before the move below, which leaves `output` null. The reference holds only while
        // the audio keeps this output.
        CaptureOutput& capture = *output;
        audio.SetOutput(std::move(output));
        return capture;
    }
    // Steps of a sixtieth of a second: 6 frames are 0.1 s, 10 frames about 0.17 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(1.0 / 60.0);
    }
    engine::World world;
    Audio& audio;
};

using AudioLayer = AudioWorld;

TEST_F(AudioLayer, PlaysAreCountedByNameAndRecordedAsAsked) {
    const auto near = audio.AddSound("near", Buzz(0.2f), SoundRules{.farDistance = 20.0f});
    const auto click = audio.AddSound("click", Buzz(0.05f), SoundRules{.positional = false});
    audio.Play(near, {3.0f, 0.0f, 0.0f});
    audio.Play(near, {50.0f, 0.0f, 0.0f});  // out of earshot: asked for, not voiced
    // Moves the clock so that the click's request carries a time of 3/60 s, unlike the two before
    // it.
    Frames(3);
    audio.Play(click);
    EXPECT_EQ(audio.PlayCountsJson(), R"({"near":2,"click":1})");

    // No output was set, so this is the one the audio starts with. A cast to a reference throws if
    // the type differs, which fails the test.
    auto& record = dynamic_cast<engine::NullAudioOutput&>(audio.Output());
    ASSERT_EQ(record.Requests().size(), 3u);
    EXPECT_EQ(record.Requests()[0].sound, near);
    EXPECT_TRUE(record.Requests()[0].voiced);
    // At 50 the sound is beyond its far distance of 20. It still counts as a play and keeps its
    // place in the record.
    EXPECT_FALSE(record.Requests()[1].voiced);
    EXPECT_EQ(record.Requests()[1].at, Vec3(50.0f, 0.0f, 0.0f));
    EXPECT_FALSE(record.Requests()[2].positional);
    EXPECT_DOUBLE_EQ(record.Requests()[2].time, 3.0 / 60.0);
    EXPECT_EQ(record.Count(near), 2u);
}

TEST_F(AudioLayer, PitchVariesFromItsOwnStreamAndTheGamesStaysWhereItWas) {
    const auto shot = audio.AddSound(
        "shot", Buzz(0.1f),
        SoundRules{
            .maxVoices = 32, .pitchVariation = 1.0f, .volumeVariation = 0.3f, .positional = false});
    engine::Random::Seed(9);
    const std::uint32_t first = engine::Random::Next();
    // Seeding again rewinds the shared stream, so its next draw should be `first`. One draw from
    // it by the 200 varied plays below would shift that.
    engine::Random::Seed(9);
    CaptureOutput& capture = Capture();
    for (int i = 0; i < 200; ++i) audio.Play(shot);
    Frames(6);
    EXPECT_EQ(engine::Random::Next(), first);

    // The same seed varies the same way; another seed, another way.
    auto render = [](std::uint64_t seed) {
        // Each render has its own world and audio, hiding the fixture's, so nothing but the seed
        // differs between calls.
        engine::World world;
        Audio& audio = world.AddSystem<Audio>(world, seed);
        const auto shot = audio.AddSound("shot", Buzz(0.1f),
                                         SoundRules{.pitchVariation = 1.0f, .positional = false});
        auto output = std::make_unique<CaptureOutput>();
        CaptureOutput& capture = *output;
        audio.SetOutput(std::move(output));
        for (int i = 0; i < 5; ++i) {
            audio.Play(shot);
            // Nine frames are 0.15 s, time for the 0.1 s clip to sound before the next play varies
            // it anew.
            for (int f = 0; f < 9; ++f) world.Frame(1.0 / 60.0);
        }
        // This copies the samples out before the local world, and the output held within it, are
        // destroyed.
        return capture.samples;
    };
    EXPECT_EQ(render(3), render(3));
    EXPECT_NE(render(3), render(4));
    EXPECT_GT(Energy(capture.samples), 0.0);
}

TEST_F(AudioLayer, EffectsAndMusicStopWithGameTimeAndScreenSoundsPlayOn) {
    const auto effect = audio.AddSound("effect", Buzz(2.0f), SoundRules{});
    const auto click =
        audio.AddSound("click", Buzz(0.1f), SoundRules{.bus = Bus::Interface, .positional = false});
    CaptureOutput& capture = Capture();
    audio.Play(effect, Vec3(0.0f));
    Frames(10);
    ASSERT_GT(Energy(capture.samples), 0.0);

    world.Time().SetTimeScale(0.0f);
    Frames(1);  // the frame in which time stopped still sounds
    // Marks where the silence begins; energy is measured from here on.
    std::size_t stopped = capture.samples.size();
    Frames(20);
    EXPECT_EQ(Energy(capture.samples, stopped), 0.0);
    audio.Play(click);
    Frames(3);
    // The 20 frames after the mark were just shown to be silent, so any energy now is the click's.
    EXPECT_GT(Energy(capture.samples, stopped), 0.0);

    world.Time().SetTimeScale(1.0f);
    // With the 3 frames before, the click has had 13 frames, about 0.22 s, and its 0.1 s is over.
    // What sounds after the new mark is the 2 s effect.
    Frames(10);
    stopped = capture.samples.size();
    Frames(10);
    EXPECT_GT(Energy(capture.samples, stopped), 0.0) << "the held effect plays on";
}

TEST_F(AudioLayer, TheAppInTheBackgroundSuspendsTheOutput) {
    auto& output = dynamic_cast<engine::NullAudioOutput&>(audio.Output());
    // No frame runs between the call and the check: the pause has to reach the output at once.
    world.SetAppPaused(true);
    EXPECT_TRUE(output.Suspended());
    world.SetAppPaused(false);
    EXPECT_FALSE(output.Suspended());
}

// Gives each test a scratch directory named with the process id, so test processes running side by
// side do not overwrite each other's files. It is removed with all its contents when the test
// ends.
class WaveFile : public testing::Test {
  protected:
    WaveFile()
        : dir(std::filesystem::temp_directory_path() /
              ("ashgrove-wave-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
    }
    ~WaveFile() override { std::filesystem::remove_all(dir); }

    // Two seconds of a world with one sound, written to `name`; the file's bytes.
    std::string Run(const std::string& name) {
        engine::World world;
        Audio& audio = world.AddSystem<Audio>(world, 1);
        const auto sound = audio.AddSound("buzz", Buzz(0.5f),
                                          SoundRules{.pitchVariation = 2.0f, .positional = false});
        auto file = std::make_unique<engine::WaveFileOutput>(dir / name);
        // Checked before the move, after which `file` is null.
        EXPECT_TRUE(file->Ok()) << file->Error();
        audio.SetOutput(std::move(file));
        // Frames of 25 ms, each 1102.5 frames of sound: the file still holds exactly 2 s.
        for (int f = 0; f < 80; ++f) {
            // Plays at frames 0, 20, 40 and 60, which is every half second.
            if (f % 20 == 0) audio.Play(sound);
            world.Frame(1.0 / 40.0);
        }
        audio.SetOutput(nullptr);  // closes the file
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Reads four bytes, lowest first: 44 AC 00 00 gives 0xAC44, or 44100. The cast to unsigned
    // char matters where char is signed, as AC would otherwise widen to a negative number and set
    // all the higher bits. `at + 3` must lie within the string.
    static std::uint32_t U32(const std::string& bytes, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    }

    std::filesystem::path dir;
};

TEST_F(WaveFile, ARunIsWrittenAsLongAsItLastsTheSameBytesEachTime) {
    const std::string bytes = Run("a.wav");
    const std::size_t frames = 2 * kRate;
    // A frame is two 16-bit samples, 4 bytes. Two seconds at 44100 make 88200 frames, 352800
    // bytes, and 352844 with the 44-byte header. A wrong size ends the test here, before the fixed
    // offsets below are read.
    ASSERT_EQ(bytes.size(), 44 + frames * 4);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8 leading bytes, hence 36 and not 44.
    EXPECT_EQ(U32(bytes, 4), 36 + frames * 4);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(bytes, 24), static_cast<std::uint32_t>(kRate));
    EXPECT_EQ(U32(bytes, 28), static_cast<std::uint32_t>(kRate * 4));
    // The field is two bytes wide; the mask drops the upper half, which already belongs to the
    // "data" tag.
    EXPECT_EQ(U32(bytes, 34) & 0xffff, 16u);  // bits a sample
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(U32(bytes, 40), frames * 4);
    // Sizes alone would also fit a silent file, so at least one sample byte must be non-zero.
    EXPECT_NE(bytes.find_first_not_of('\0', 44), std::string::npos);
    EXPECT_EQ(Run("b.wav"), bytes);
}

TEST_F(WaveFile, AFileThatCannotBeMadeSaysWhichAndWhy) {
    // The directory "missing" is never made, so opening fails. The constructor still returns, and
    // the failure shows in Ok and Error.
    engine::WaveFileOutput file(dir / "missing" / "out.wav");
    EXPECT_FALSE(file.Ok());
    EXPECT_NE(file.Error().find("missing/out.wav"), std::string::npos) << file.Error();
    EXPECT_NE(file.Error().find("No such file"), std::string::npos) << file.Error();
}

TEST(WaveSamples, SamplesRoundToTheNearestStepAndStopAtFullScale) {
    EXPECT_EQ(engine::ToPcm16(0.0f), 0);
    EXPECT_EQ(engine::ToPcm16(1.0f), 32767);
    // The scale is 32767 both ways, so the lowest 16-bit value, -32768, is not what -1 gives.
    EXPECT_EQ(engine::ToPcm16(-1.0f), -32767);
    EXPECT_EQ(engine::ToPcm16(2.0f), 32767);
    // Just over half a step, about 0.503, rounds up to 1, where cutting off would give 0.
    EXPECT_EQ(engine::ToPcm16(0.5f / 32767.0f + 1e-7f), 1);
    EXPECT_EQ(engine::ToPcm16(-3.4f / 32767.0f), -3);
}

}  // namespace
