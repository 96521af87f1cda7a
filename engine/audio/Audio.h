#pragma once
// The world's sound: the sounds and music tracks the game hands over, the plays it asks for, the
// listener, the levels, and the output the mixed frames go to. Effects and music stand still
// while game time does (a time scale of 0); the output is silenced while the app is in the
// background.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"
#include "engine/core/System.h"

namespace engine {

class World;

class Audio final : public System {
  public:
    // `seed` starts the audio layer's own random stream (pitch and level variation), which
    // nothing else draws from.
    Audio(World& world, std::uint64_t seed);
    ~Audio() override;
    static Audio* Of(World& world);

    // Synthesizes a clip; ids count from 0 in the order added. `name` is how counts report it.
    SoundId AddSound(std::string name, const ClipRecipe& recipe, const SoundRules& rules);
    TrackId AddTrack(const TrackRecipe& recipe);
    int SoundCount() const { return static_cast<int>(_names.size()); }
    const std::string& SoundName(SoundId sound) const;

    // A sound at a world position (or, for one that is not positional, on the screen).
    void Play(SoundId sound, Vec3 at);
    void Play(SoundId sound);
    // How often each sound was asked to play, voiced or not.
    int PlayCount(SoundId sound) const;
    // {"name":count,...} for every sound in the order added.
    std::string PlayCountsJson() const;

    void PlayTrack(TrackId track, float fadeSeconds, float delaySeconds = 0.0f);
    void StopMusic(float fadeSeconds);
    void SetListener(Vec3 at, Vec3 right);
    void SetBusLevel(Bus bus, float level);
    void SetMasterLevel(float level);

    // A null output until one is set; the output is attached at once.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& Output() { return *_output; }
    // The next frames of the mix; outputs call it, from their own thread if they have one.
    void Render(float* out, int frames);
    // The mixer itself, for tests and tools that run no output thread.
    Mixer& GetMixer() { return _mixer; }

    void EndFrame() override;
    void AppPaused(bool paused) override;

  private:
    float NextUniform();

    World& _world;
    std::uint64_t _random;
    std::mutex _lock;  // the mixer, between the main thread and an output's own
    Mixer _mixer;
    std::vector<std::string> _names;
    std::vector<int> _counts;
    std::vector<SoundRules> _rules;
    // Last, so an output's thread stops before the mixer it reads goes.
    std::unique_ptr<AudioOutput> _output;
};

}  // namespace engine
