#pragma once
// Our own mixer: clips and music notes as voices, limited per sound and in all, placed by
// distance and side from a listener, summed into stereo frames through a peak limiter.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Music.h"
#include "engine/core/Math.h"

namespace engine {

using SoundId = int;
using TrackId = int;

// Groups of voices with a level of their own: what happens in the world, the screens' own
// sounds (clicks, jingles), and the music. Effects and music stop while the mixer is held.
enum class Bus { Effects, Interface, Music };

// How a sound plays: how many of it may sound at once, how loud, how much each play varies,
// and, for a sound placed in the world, how its level falls with distance.
struct SoundRules {
    int maxVoices = 4;             // 1..Mixer::kMaxVoices at once of this sound
    Bus bus = Bus::Effects;        // Effects or Interface
    float volume = 1.0f;           // 0..1
    float pitchVariation = 0.0f;   // semitones either way, drawn afresh for every play
    float volumeVariation = 0.0f;  // share of the volume taken off at most, 0..1, per play
    bool positional = true;        // placed in the world, or heard in the middle as on the screen
    float nearDistance = 4.0f;     // world units within which it plays at full level, > 0
    float farDistance = 30.0f;     // world units beyond which it is not heard, > nearDistance
};

class Mixer {
  public:
    static constexpr int kMaxVoices = 32;       // sounds at once, music aside
    static constexpr int kMaxMusicVoices = 24;  // music notes at once
    // A voice that gives way to a nearer or newer one fades out over this many frames.
    static constexpr int kStealFadeFrames = 256;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Takes a clip's samples (Synthesize) with its rules; ids count from 0 in the order added.
    SoundId AddSound(std::vector<float> samples, const SoundRules& rules);
    int SoundCount() const { return static_cast<int>(_sounds.size()); }
    // Synthesizes a track's instruments and lays out its notes; ids count from 0.
    TrackId AddTrack(const TrackRecipe& recipe);
    int TrackCount() const { return static_cast<int>(_tracks.size()); }

    // Starts a voice of `sound` at a world position (ignored for a sound that is not
    // positional), its pitch scaled by `rate` and its level by `level`. A sound at its voice
    // limit gives the voice to the nearer of the newcomer and its farthest playing voice; the
    // mixer at kMaxVoices, to the louder of the newcomer and its quietest voice, screen sounds
    // first; at equal rank the newer wins. False when no voice was given: out of earshot,
    // beaten, held or an unknown sound.
    bool Play(SoundId sound, Vec3 at, float rate = 1.0f, float level = 1.0f);

    // Fades `track` in from its start after `delaySeconds`, and every other track out, over
    // `fadeSeconds`; a track already playing carries on. A track faded out stops.
    void PlayTrack(TrackId track, float fadeSeconds, float delaySeconds = 0.0f);
    void StopMusic(float fadeSeconds);

    // Where the listener stands and which way its right ear points (the camera's right).
    void SetListener(Vec3 at, Vec3 right);
    // 0..1 for a bus and for everything; once anything has been mixed, changes glide over a
    // few milliseconds.
    void SetBusLevel(Bus bus, float level);
    void SetMasterLevel(float level);
    // Held: effects and music stand still where they are and effects asked for are dropped;
    // interface sounds play on.
    void SetHeld(bool held) { _held = held; }
    bool Held() const { return _held; }

    // Writes the next `frames` stereo frames, interleaved left and right, each in -1..1.
    void Mix(float* out, int frames);

    int ActiveVoices() const;
    int ActiveVoices(SoundId sound) const;
    int ActiveMusicVoices() const;
    // The level the track is heard at now, 0..1.
    float TrackLevel(TrackId track) const;
    // What the clips and the instruments' samples hold, in bytes.
    std::size_t SampleBytes() const;

  private:
    struct Sound;
    struct Track;
    struct LaidNote;
    struct Voice;

    float Audibility(const Voice& voice) const;
    void Gains(const Voice& voice, float& left, float& right) const;
    Voice* FreeVoice();
    void StartNote(const Track& track, int trackIndex, const LaidNote& note, int offset);
    void Sequence(int frames);
    void Render(Voice& voice, int frames);
    void MixChunk(float* out, int frames);

    std::vector<std::unique_ptr<Sound>> _sounds;
    std::vector<std::unique_ptr<Track>> _tracks;
    std::unique_ptr<std::array<Voice, kMaxVoices * 2>> _voices;
    std::unique_ptr<std::array<Voice, kMaxMusicVoices>> _music;
    std::vector<float> _sumLeft, _sumRight;  // a chunk's sums, each side apart
    std::vector<float> _mono;                // one voice's frames of the chunk
    std::uint64_t _serial = 0;
    Vec3 _listener{0.0f};
    Vec3 _right{1.0f, 0.0f, 0.0f};
    float _busTarget[3] = {1.0f, 1.0f, 1.0f};
    float _bus[3] = {1.0f, 1.0f, 1.0f};
    float _masterTarget = 1.0f;
    float _master = 1.0f;
    float _limiterEnvelope = 0.0f;
    bool _held = false;
    bool _mixed = false;
};

}  // namespace engine
