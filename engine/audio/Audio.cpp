/*
 * Stands between the game and the mixer: calls that reach the mixer from here take one lock,
 * because an output may pull frames through Render from its own thread. A play is counted, given a
 * random pitch and level, offered to the mixer, and then reported to the output whether or not it
 * got a voice. The names, counts, rules and random state stay outside the lock, since Render
 * touches none of them. EndFrame passes the pause state to the mixer before it lets the output
 * run.
 */
#include "engine/audio/Audio.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {
// Keeps the audio stream apart from any other stream seeded with the same number.
constexpr std::uint64_t kStreamSalt = 0xa0761d6478bd642fULL;

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}
}  // namespace

Audio::Audio(World& world, std::uint64_t seed)
    : _world(world), _random(seed ^ kStreamSalt), _output(std::make_unique<NullAudioOutput>()) {
    _output->Attach([this](float* out, int frames) { Render(out, frames); });
}

// Dropping the output first means a Render call made while it shuts down still finds the lock and
// the mixer alive.
Audio::~Audio() {
    _output.reset();
}

Audio* Audio::Of(World& world) {
    return world.GetSystem<Audio>();
}

SoundId Audio::AddSound(std::string name, const ClipRecipe& recipe, const SoundRules& rules) {
    std::vector<float> samples = Synthesize(recipe);
    // Synthesis is done before the lock is taken, so a long clip does not hold up an output
    // waiting in Render. The three lists grow together, which lets the mixer's id index each of
    // them.
    std::lock_guard lock(_lock);
    SoundId id = _mixer.AddSound(std::move(samples), rules);
    _names.push_back(std::move(name));
    _counts.push_back(0);
    _rules.push_back(rules);
    return id;
}

TrackId Audio::AddTrack(const TrackRecipe& recipe) {
    std::lock_guard lock(_lock);
    return _mixer.AddTrack(recipe);
}

const std::string& Audio::SoundName(SoundId sound) const {
    static const std::string unknown = "?";
    if (sound < 0 || sound >= SoundCount()) return unknown;
    return _names[static_cast<std::size_t>(sound)];
}

float Audio::NextUniform() {
    // splitmix64: one step, the top 24 bits as a float in [0, 1).
    std::uint64_t z = (_random += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The shift leaves 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never rounds up to 1.
    return static_cast<float>(z >> 40) / 16777216.0f;
}

void Audio::Play(SoundId sound, Vec3 at) {
    if (sound < 0 || sound >= SoundCount()) return;
    const std::size_t index = static_cast<std::size_t>(sound);
    ++_counts[index];
    const SoundRules& rules = _rules[index];
    // Both draws happen for every play, so the stream moves the same whatever the rules.
    const float pitch = (2.0f * NextUniform() - 1.0f) * rules.pitchVariation;
    // Pitch is in semitones either way, level only goes down. With a pitchVariation of 2, a draw
    // of 0.75 gives +1 semitone, a rate of about 1.059; with a volumeVariation of 0.2, a draw of
    // 0.5 gives a level of 0.9.
    const float level = 1.0f - NextUniform() * rules.volumeVariation;
    bool voiced;
    {
        std::lock_guard lock(_lock);
        voiced = _mixer.Play(sound, at, std::exp2(pitch / 12.0f), level);
    }
    _output->Asked({sound, at, rules.positional, voiced, _world.Time().UnscaledTime()});
}

void Audio::Play(SoundId sound) {
    Play(sound, Vec3(0.0f));
}

int Audio::PlayCount(SoundId sound) const {
    if (sound < 0 || sound >= SoundCount()) return 0;
    return _counts[static_cast<std::size_t>(sound)];
}

std::string Audio::PlayCountsJson() const {
    std::string out = "{";
    for (std::size_t i = 0; i < _names.size(); ++i) {
        if (i) out += ",";
        out += Quoted(_names[i]) + ":" + std::to_string(_counts[i]);
    }
    return out + "}";
}

void Audio::PlayTrack(TrackId track, float fadeSeconds, float delaySeconds) {
    std::lock_guard lock(_lock);
    _mixer.PlayTrack(track, fadeSeconds, delaySeconds);
}

void Audio::StopMusic(float fadeSeconds) {
    std::lock_guard lock(_lock);
    _mixer.StopMusic(fadeSeconds);
}

void Audio::SetListener(Vec3 at, Vec3 right) {
    std::lock_guard lock(_lock);
    _mixer.SetListener(at, right);
}

void Audio::SetBusLevel(Bus bus, float level) {
    std::lock_guard lock(_lock);
    _mixer.SetBusLevel(bus, level);
}

void Audio::SetMasterLevel(float level) {
    std::lock_guard lock(_lock);
    _mixer.SetMasterLevel(level);
}

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    _output = output ? std::move(output) : std::make_unique<NullAudioOutput>();
    _output->Attach([this](float* out, int frames) { Render(out, frames); });
}

void Audio::Render(float* out, int frames) {
    std::lock_guard lock(_lock);
    _mixer.Mix(out, frames);
}

void Audio::EndFrame() {
    {
        std::lock_guard lock(_lock);
        _mixer.SetHeld(_world.Time().TimeScale() <= 0.0f);
    }
    // This must come after the lock is released: an output may call Render from inside Frame, as
    // the wave file output does, and locking the same std::mutex twice on one thread is not
    // allowed.
    _output->Frame(_world.Time().UnscaledTime());
}

void Audio::AppPaused(bool paused) {
    _output->Suspend(paused);
}

}  // namespace engine
