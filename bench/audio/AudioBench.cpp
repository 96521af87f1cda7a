// The sound's two budgets: making every clip and track of the game at start-up (under 30 ms and
// 4 MB of samples), and mixing one 60 Hz frame with 32 voices and the music (under 0.1 ms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "game/tollwick/sound/GameSound.h"
#include "game/tollwick/sound/SoundRecipes.h"

namespace {

constexpr int kFrameOfSound = engine::kSampleRate / 60;

void SynthesizeEverything(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        engine::World world;
        engine::Audio& audio = world.AddSystem<engine::Audio>(world, 1);
        game::InstallSounds(world);
        bytes = audio.GetMixer().SampleBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["sample_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(SynthesizeEverything)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The game's own sounds with every voice in use, placed around the listener, and the play track
// running; a voice that ends is replaced before the next frame, as a busy fight would.
void MixFrame(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    engine::Mixer mixer;
    for (int k = 0; k < static_cast<int>(game::SoundKind::Count); ++k) {
        game::SoundRecipe recipe = game::RecipeOf(static_cast<game::SoundKind>(k));
        recipe.rules.maxVoices = engine::Mixer::kMaxVoices;
        mixer.AddSound(engine::Synthesize(recipe.clip), recipe.rules);
    }
    mixer.PlayTrack(mixer.AddTrack(game::TrackOf(game::MusicKind::Play)), 0.0f);
    mixer.SetListener(engine::Vec3(0.0f), {1.0f, 0.0f, 0.0f});
    std::vector<float> out(2 * kFrameOfSound);
    int next = 0;
    auto topUp = [&] {
        while (mixer.ActiveVoices() < voices) {
            const float angle = 0.7f * static_cast<float>(next);
            const engine::Vec3 at(6.0f * std::cos(angle), 0.0f, 6.0f * std::sin(angle));
            // Long clips keep the count steady; the pitch moves as the game's variation does.
            const engine::SoundId sound = next % 2 ? 5 : 8;  // the groan and the unlock chord
            mixer.Play(sound, at, 1.0f + 0.01f * static_cast<float>(next % 7));
            ++next;
        }
    };
    topUp();
    for (int i = 0; i < 60; ++i) mixer.Mix(out.data(), kFrameOfSound);
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        state.ResumeTiming();
        mixer.Mix(out.data(), kFrameOfSound);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = mixer.ActiveVoices();
    state.counters["music_voices"] = mixer.ActiveMusicVoices();
}
BENCHMARK(MixFrame)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
