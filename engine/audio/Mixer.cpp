/*
 * Turns requests to play sounds and music into interleaved stereo frames. Play and the track
 * sequencer fill two separate pools of voices, and mixing renders the live ones in chunks of at
 * most 256 frames, adding them into a left and a right sum that a limiter then scales into range.
 * Within a chunk the order matters: levels move first, then the sequencer starts notes, then
 * voices render, so that each stage reads values already settled for that chunk. Voices hold
 * pointers into the samples owned by sounds and tracks, which this code adds to but never removes.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kChunk = 256;  // frames mixed with one set of voice levels
constexpr std::uint64_t kOneFrame = 1ULL << 32;
// 2^-32, which turns the low half of a 32.32 position into a fraction between two samples.
constexpr float kPerFraction = 1.0f / 4294967296.0f;
constexpr float kLevelGlideSeconds = 0.03f;  // a bus or master change takes this long
constexpr int kNoteRelease = 1323;           // frames (30 ms) a music note fades when it ends
constexpr float kLimiterThreshold = 0.89f;   // -1 dBFS: the loudest a frame comes out
constexpr float kLimiterReleaseSeconds = 0.08f;
// How far to the side a placed sound may sit: fully in one ear sounds wrong on headphones.
constexpr float kPanWidth = 0.8f;
constexpr float kQuarterPi = 0.785398163f;
// Interface sounds outrank every effect when voices run short.
constexpr float kInterfaceRank = 2.0f;

// Moves by at most `step` and stops on the target without overshooting, so repeated calls settle
// exactly there; `step` must not be negative.
float Approach(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

float Falloff(float distance, float nearDistance, float farDistance) {
    if (distance >= farDistance) return 0.0f;
    float level = distance <= nearDistance ? 1.0f : nearDistance / distance;
    // The last quarter before the far distance fades out, so nothing stops on a step.
    const float fadeFrom = 0.75f * farDistance;
    if (distance > fadeFrom) level *= (farDistance - distance) / (farDistance - fadeFrom);
    return level;
}

std::uint64_t StepOf(float rate) {
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(rate) * kOneFrame));
}

// Even an empty clip comes out holding one sample, so `size() - 1` in Render cannot wrap below
// zero.
std::vector<float> WithGuard(std::vector<float> samples) {
    // One silent frame after the end lets interpolation read one past the last sample.
    samples.push_back(0.0f);
    return samples;
}

}  // namespace

// Held through a unique_ptr so its address, and that of `samples`, stays put when the list of
// sounds grows while voices point at it.
struct Mixer::Sound {
    std::vector<float> samples;
    SoundRules rules;
};

// A note converted from beats to output frames. `length` counts frames heard, not samples read, so
// a higher pitch does not shorten the hold.
struct Mixer::LaidNote {
    long long start = 0;  // frame in the loop
    int instrument = 0;
    float rate = 1.0f;
    float level = 1.0f;
    long long length = 0;  // frames held
};

struct Mixer::Track {
    struct Instrument {
        std::vector<float> samples;
        float volume = 1.0f;
        float pan = 0.0f;
    };
    std::vector<Instrument> instruments;
    std::vector<LaidNote> notes;  // by start
    long long loop = 1;           // frames
    long long cursor = 0;
    // Kept in step with `cursor`: notes before this index have started in this pass, so both go
    // back to zero together.
    std::size_t next = 0;  // the first note not yet started in this pass of the loop
    long long delay = 0;   // frames before it starts
    float level = 0.0f;
    float target = 0.0f;
    float step = 1.0f;  // level change a frame while fading
    bool running = false;
};

struct Mixer::Voice {
    const std::vector<float>* samples = nullptr;
    // Where it is in its samples and how far it moves a frame, in 32.32 fixed point: a step of
    // exactly one frame, the pitch unchanged, keeps whole positions with no rounding.
    std::uint64_t position = 0;
    std::uint64_t step = kOneFrame;
    float level = 1.0f;
    float pan = 0.0f;
    Vec3 at{0.0f};
    bool positional = false;
    Bus bus = Bus::Effects;
    SoundId sound = -1;
    int track = -1;
    float nearDistance = 1.0f;
    float farDistance = 2.0f;
    // The gains reached at the end of the last chunk rendered, from which the next chunk ramps.
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    int delay = 0;        // frames of the next chunk before it starts
    int fade = 0;         // > 0: frames left of its fade to silence, after which it ends
    long long held = -1;  // music: frames left before its release; -1: until the sample ends
    // Grows with each sound or note started, so the lower of two serials is the older voice.
    std::uint64_t serial = 0;
    bool live = false;
};

Mixer::Mixer()
    : _voices(std::make_unique<std::array<Voice, kMaxVoices * 2>>()),
      _music(std::make_unique<std::array<Voice, kMaxMusicVoices>>()),
      _sumLeft(kChunk, 0.0f),
      _sumRight(kChunk, 0.0f),
      _mono(kChunk, 0.0f) {}

Mixer::~Mixer() = default;

// The rules are forced into range once, here, because later code divides by the near distance and
// relies on the far one lying beyond it. A limit of at least one voice also means a sound at its
// limit has a voice to give up.
SoundId Mixer::AddSound(std::vector<float> samples, const SoundRules& rules) {
    auto sound = std::make_unique<Sound>();
    sound->samples = WithGuard(std::move(samples));
    sound->rules = rules;
    sound->rules.maxVoices = std::clamp(rules.maxVoices, 1, kMaxVoices);
    sound->rules.nearDistance = std::max(rules.nearDistance, 0.01f);
    sound->rules.farDistance = std::max(rules.farDistance, sound->rules.nearDistance * 1.01f);
    _sounds.push_back(std::move(sound));
    return static_cast<SoundId>(_sounds.size() - 1);
}

// Converts beats to frames once, so the sequencer only compares whole numbers. At 100 beats a
// minute and 44100 frames a second a beat is 26460 frames, and a loop of 16 beats is 423360.
TrackId Mixer::AddTrack(const TrackRecipe& recipe) {
    auto track = std::make_unique<Track>();
    const double framesPerBeat = kSampleRate * 60.0 / std::clamp(recipe.bpm, 30.0f, 300.0f);
    // At least one frame: Sequence advances by what is left of the loop and would never finish a
    // chunk with a loop of zero.
    track->loop = std::max(1LL, std::llround(std::max(recipe.beats, 0.0f) * framesPerBeat));
    for (const MusicPart& part : recipe.parts) {
        const int instrument = static_cast<int>(track->instruments.size());
        track->instruments.push_back({WithGuard(Synthesize(part.instrument)),
                                      std::clamp(part.volume, 0.0f, 1.0f),
                                      std::clamp(part.pan, -1.0f, 1.0f)});
        for (const Note& note : part.notes) {
            LaidNote laid;
            // A note placed at or past the loop's end is pulled to its last frame, since the
            // sequencer only reaches starts below `loop`.
            laid.start = std::clamp(std::llround(note.beat * framesPerBeat), 0LL, track->loop - 1);
            laid.instrument = instrument;
            // Twelve semitones double the speed: pitch 12 gives 2.0, pitch -12 gives 0.5.
            laid.rate = std::exp2(static_cast<float>(std::clamp(note.pitch, -24, 24)) / 12.0f);
            laid.level = std::clamp(note.velocity, 0.0f, 1.0f);
            laid.length = std::max(1LL, std::llround(note.beats * framesPerBeat));
            track->notes.push_back(laid);
        }
    }
    // Sequence walks the notes with a single index and needs them in order of start. The stable
    // sort keeps notes of equal start in the order of the parts, so they take voices in the same
    // order each time.
    std::stable_sort(track->notes.begin(), track->notes.end(),
                     [](const LaidNote& a, const LaidNote& b) { return a.start < b.start; });
    _tracks.push_back(std::move(track));
    return static_cast<TrackId>(_tracks.size() - 1);
}

// Leaves out the bus and master levels, so turning the volume down does not change which sounds
// win a voice.
float Mixer::Audibility(const Voice& voice) const {
    float level = voice.level;
    if (voice.positional)
        level *= Falloff(glm::distance(voice.at, _listener), voice.nearDistance, voice.farDistance);
    return level;
}

void Mixer::Gains(const Voice& voice, float& left, float& right) const {
    float level = voice.level * _bus[static_cast<int>(voice.bus)] * _master;
    float pan = voice.pan;
    if (voice.positional) {
        const Vec3 offset = voice.at - _listener;
        level *= Falloff(glm::length(offset), voice.nearDistance, voice.farDistance);
        // Side is judged on the ground plane alone, while the distance above includes height.
        const float flat = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        // A source almost under the listener drifts to the middle rather than jumping sides.
        if (flat > 1e-4f) {
            // The dot product over `flat` is the sine of the angle off straight ahead, -1 to 1.
            // Closer than the near distance it shrinks in proportion: with near 4, a source 1 unit
            // to the right gets 1 * 0.25 * 0.8 = 0.2.
            pan = (offset.x * _right.x + offset.z * _right.z) / flat *
                  std::min(1.0f, flat / voice.nearDistance) * kPanWidth;
        }
    }
    if (voice.track >= 0) level *= _tracks[static_cast<std::size_t>(voice.track)]->level;
    // Equal-power panning: the squares of both gains add up to the level squared, so a sound keeps
    // its loudness as it moves across. The middle gives 0.707 on each side; the widest placed pan,
    // 0.8, gives about 0.16 and 0.99.
    const float angle = (pan + 1.0f) * kQuarterPi;
    left = level * std::cos(angle);
    right = level * std::sin(angle);
}

// The pool has twice kMaxVoices slots, which leaves room for voices fading out beside those that
// count. When no slot is free, the fading voice with the fewest frames left is cut short for the
// newcomer.
Mixer::Voice* Mixer::FreeVoice() {
    Voice* quietest = nullptr;
    for (Voice& voice : *_voices) {
        if (!voice.live) return &voice;
        if (voice.fade > 0 && (!quietest || voice.fade < quietest->fade)) quietest = &voice;
    }
    return quietest;
}

bool Mixer::Play(SoundId sound, Vec3 at, float rate, float level) {
    if (sound < 0 || sound >= SoundCount()) return false;
    const Sound& source = *_sounds[static_cast<std::size_t>(sound)];
    const SoundRules& rules = source.rules;
    if (_held && rules.bus == Bus::Effects) return false;

    Voice voice;
    voice.samples = &source.samples;
    voice.step = StepOf(std::clamp(rate, 0.25f, 4.0f));
    voice.level = std::clamp(level, 0.0f, 1.0f) * std::clamp(rules.volume, 0.0f, 1.0f);
    voice.at = at;
    voice.positional = rules.positional;
    // A sound may only use the two buses meant for sounds; anything but Interface is treated as an
    // effect.
    voice.bus = rules.bus == Bus::Interface ? Bus::Interface : Bus::Effects;
    voice.sound = sound;
    voice.nearDistance = rules.nearDistance;
    voice.farDistance = rules.farDistance;
    // A play that could not be heard is turned down before it can push out a voice that can.
    const float audible = Audibility(voice);
    if (audible <= 0.0f) return false;

    // Among plays of one sound the nearer wins, whatever each play's own level; among all
    // sounds the louder, the screens' own sounds before any effect. At equal rank the newer.
    auto nearness = [this](const Voice& v) {
        return v.positional ? -glm::distance(v.at, _listener) : 0.0f;
    };
    auto loudness = [this](const Voice& v) {
        return Audibility(v) + (v.bus == Bus::Interface ? kInterfaceRank : 0.0f);
    };
    // A sound at its own limit is settled among its own voices even when the mixer is full too.
    // Swapping one voice for another leaves the total as it was, so a single loser is enough for
    // both limits.
    const bool sameSound = ActiveVoices(sound) >= rules.maxVoices;
    auto rank = [&](const Voice& v) { return sameSound ? nearness(v) : loudness(v); };
    Voice* loser = nullptr;
    if (sameSound || ActiveVoices() >= kMaxVoices) {
        float loserRank = 0.0f;
        for (Voice& v : *_voices) {
            if (!v.live || v.fade > 0 || (sameSound && v.sound != sound)) continue;
            const float r = rank(v);
            // Picks the lowest rank and, on a tie, the oldest. For plays at 10 and 20 units the
            // ranks are -10 and -20, so the one at 20 is the candidate to go.
            if (!loser || r < loserRank || (r == loserRank && v.serial < loser->serial)) {
                loser = &v;
                loserRank = r;
            }
        }
    }
    if (loser) {
        if (rank(*loser) > rank(voice)) return false;
        // From here the voice no longer counts as active, though it is still heard for its last
        // 256 frames, which avoids a click.
        loser->fade = kStealFadeFrames;
    }

    Voice* slot = FreeVoice();
    if (!slot) return false;
    *slot = voice;
    slot->serial = ++_serial;
    slot->live = true;
    // Starts at the full gains, so the attack of the clip is not softened by a ramp up from zero.
    Gains(*slot, slot->gainLeft, slot->gainRight);
    return true;
}

void Mixer::PlayTrack(TrackId track, float fadeSeconds, float delaySeconds) {
    if (track < 0 || track >= TrackCount()) return;
    const float fadeFrames = std::max(fadeSeconds, 0.0f) * kSampleRate;
    // A fade of 2 seconds moves the level by 1/88200 a frame; one shorter than a frame completes
    // within the next chunk.
    const float step = fadeFrames >= 1.0f ? 1.0f / fadeFrames : 1.0f;
    for (int i = 0; i < TrackCount(); ++i) {
        Track& t = *_tracks[static_cast<std::size_t>(i)];
        t.step = step;
        if (i != track) {
            t.target = 0.0f;
            continue;
        }
        t.target = 1.0f;
        // A track still fading out is not restarted: it turns round from its present level and
        // position, and the delay is ignored.
        if (!t.running) {
            t.running = true;
            t.cursor = 0;
            t.next = 0;
            t.level = 0.0f;
            t.delay = std::llround(std::max(delaySeconds, 0.0f) * kSampleRate);
        }
    }
}

void Mixer::StopMusic(float fadeSeconds) {
    const float fadeFrames = std::max(fadeSeconds, 0.0f) * kSampleRate;
    for (auto& t : _tracks) {
        t->target = 0.0f;
        t->step = fadeFrames >= 1.0f ? 1.0f / fadeFrames : 1.0f;
    }
}

void Mixer::SetListener(Vec3 at, Vec3 right) {
    _listener = at;
    const float flat = std::sqrt(right.x * right.x + right.z * right.z);
    // When the right vector is almost vertical it has no usable side, so the previous direction
    // stays.
    if (flat > 1e-6f) _right = Vec3(right.x / flat, 0.0f, right.z / flat);
}

// Before the first frame is mixed there is nothing to glide from.
void Mixer::SetBusLevel(Bus bus, float level) {
    _busTarget[static_cast<int>(bus)] = std::clamp(level, 0.0f, 1.0f);
    if (!_mixed) _bus[static_cast<int>(bus)] = _busTarget[static_cast<int>(bus)];
}

void Mixer::SetMasterLevel(float level) {
    _masterTarget = std::clamp(level, 0.0f, 1.0f);
    if (!_mixed) _master = _masterTarget;
}

// Voices fading out are left out, because they have already given up their place under the limits.
int Mixer::ActiveVoices() const {
    int count = 0;
    for (const Voice& v : *_voices) count += v.live && v.fade == 0;
    return count;
}

int Mixer::ActiveVoices(SoundId sound) const {
    int count = 0;
    for (const Voice& v : *_voices) count += v.live && v.fade == 0 && v.sound == sound;
    return count;
}

// Unlike the counts of sounds, this includes notes in their release.
int Mixer::ActiveMusicVoices() const {
    int count = 0;
    for (const Voice& v : *_music) count += v.live;
    return count;
}

// The track's own fade only, before the music bus and the master level.
float Mixer::TrackLevel(TrackId track) const {
    if (track < 0 || track >= TrackCount()) return 0.0f;
    const Track& t = *_tracks[static_cast<std::size_t>(track)];
    return t.running ? t.level : 0.0f;
}

std::size_t Mixer::SampleBytes() const {
    std::size_t bytes = 0;
    for (const auto& s : _sounds) bytes += s->samples.size() * sizeof(float);
    for (const auto& t : _tracks)
        for (const auto& i : t->instruments) bytes += i.samples.size() * sizeof(float);
    return bytes;
}

// Takes a free voice or, when none is left, replaces the oldest note at once. `offset` is how many
// frames into the current chunk the note begins.
void Mixer::StartNote(const Track& track, int trackIndex, const LaidNote& note, int offset) {
    Voice* slot = nullptr;
    for (Voice& v : *_music) {
        if (!v.live) {
            slot = &v;
            break;
        }
        if (!slot || v.serial < slot->serial) slot = &v;
    }
    const auto& instrument = track.instruments[static_cast<std::size_t>(note.instrument)];
    Voice voice;
    voice.samples = &instrument.samples;
    voice.step = StepOf(note.rate);
    voice.level = note.level * instrument.volume;
    voice.pan = instrument.pan;
    voice.bus = Bus::Music;
    voice.track = trackIndex;
    voice.delay = offset;
    voice.held = note.length;
    voice.serial = ++_serial;
    voice.live = true;
    *slot = voice;
    Gains(*slot, slot->gainLeft, slot->gainRight);
}

void Mixer::Sequence(int frames) {
    for (int index = 0; index < TrackCount(); ++index) {
        Track& track = *_tracks[static_cast<std::size_t>(index)];
        if (!track.running) continue;
        // The level waits at zero while the delay runs, but a track told to stop during its delay
        // still goes on to the check below and ends.
        if (track.delay == 0 || track.target == 0.0f)
            track.level = Approach(track.level, track.target, track.step * frames);
        // The target is checked as well because a track waiting to start also has a level of zero
        // and must keep running.
        if (track.level <= 0.0f && track.target <= 0.0f) {
            track.running = false;
            for (Voice& v : *_music)
                if (v.live && v.track == index) v.live = false;
            continue;
        }
        long long offset = 0;
        if (track.delay > 0) {
            // A delay of 300 frames uses up one chunk of 256, then 44 frames of the next, and the
            // loop starts at frame 44 there.
            offset = std::min<long long>(track.delay, frames);
            track.delay -= offset;
        }
        while (offset < frames) {
            // A chunk may cross the end of the loop, even several times if the loop is short. With
            // a loop of 1000 and the cursor at 900, the first round covers 100 frames and the
            // second the remaining 156 from the top; a note at 20 then starts at 100 + 20 = 120.
            const long long until = std::min(track.cursor + (frames - offset), track.loop);
            while (track.next < track.notes.size() && track.notes[track.next].start < until) {
                const LaidNote& note = track.notes[track.next];
                StartNote(track, index, note, static_cast<int>(offset + note.start - track.cursor));
                ++track.next;
            }
            offset += until - track.cursor;
            track.cursor = until;
            if (track.cursor >= track.loop) {
                track.cursor = 0;
                track.next = 0;
            }
        }
    }
}

void Mixer::Render(Voice& voice, int frames) {
    const int begin = std::min(voice.delay, frames);
    voice.delay -= begin;
    if (begin >= frames) return;
    int count = frames - begin;
    if (voice.held >= 0) {
        // The hold is checked once a chunk, so a note of 300 frames that began with a chunk starts
        // its release at frame 512.
        if (voice.held <= 0 && voice.fade == 0) voice.fade = kNoteRelease;
        voice.held = std::max(0LL, voice.held - count);
    }

    const std::vector<float>& samples = *voice.samples;
    // Frames before the position reaches the guard frame at the end.
    const std::uint64_t end = static_cast<std::uint64_t>(samples.size() - 1) << 32;
    // Rounds up to count the positions that still lie before the guard frame. With 10 frames left
    // and a step of 1.5 that is 7 reads, the last at position 9, whose right-hand neighbour is the
    // guard.
    const std::uint64_t room =
        voice.position >= end ? 0 : (end - voice.position + voice.step - 1) / voice.step;
    // Capped before the cast so that a long clip cannot overflow an int; a chunk never asks for
    // more.
    const int available = static_cast<int>(std::min<std::uint64_t>(room, kChunk));
    bool ends = available < count;
    count = std::min(count, available);

    float left = voice.gainLeft, right = voice.gainRight;
    float stepLeft, stepRight;
    if (voice.fade > 0) {
        count = std::min(count, voice.fade);
        // A straight line to zero from the gains the voice had when its fade began; distance, bus
        // and master changes no longer affect it. A release of 1323 frames takes six chunks, the
        // last with 43 frames.
        stepLeft = -left / static_cast<float>(voice.fade);
        stepRight = -right / static_cast<float>(voice.fade);
        voice.fade -= count;
        if (voice.fade == 0) ends = true;
    } else {
        float targetLeft, targetRight;
        Gains(voice, targetLeft, targetRight);
        // Divides by the whole stretch rather than `count`, so a clip that ends early keeps the
        // same slope. The early return above guarantees the divisor is not zero.
        stepLeft = (targetLeft - left) / static_cast<float>(frames - begin);
        stepRight = (targetRight - right) / static_cast<float>(frames - begin);
    }

    // First the voice alone, read between its samples; then into both sides at their levels,
    // a loop of plain arithmetic over arrays that the compiler can do four frames at a time.
    const float* s = samples.data();
    float* __restrict mono = _mono.data();
    std::uint64_t position = voice.position;
    const std::uint64_t step = voice.step;
    for (int i = 0; i < count; ++i) {
        const std::size_t index = static_cast<std::size_t>(position >> 32);
        const float fraction =
            static_cast<float>(static_cast<std::uint32_t>(position)) * kPerFraction;
        const float a = s[index];
        mono[i] = a + (s[index + 1] - a) * fraction;
        position += step;
    }
    float* __restrict l = _sumLeft.data() + begin;
    float* __restrict r = _sumRight.data() + begin;
    for (int i = 0; i < count; ++i) {
        const float at = static_cast<float>(i);
        l[i] += mono[i] * (left + stepLeft * at);
        r[i] += mono[i] * (right + stepRight * at);
    }
    voice.position = position;
    // Stored so the next chunk carries on from the exact gain reached here, without a step in the
    // sound.
    voice.gainLeft = left + stepLeft * static_cast<float>(count);
    voice.gainRight = right + stepRight * static_cast<float>(count);
    if (ends) voice.live = false;
}

void Mixer::MixChunk(float* out, int frames) {
    // A constant speed whatever the chunk's size: 256 frames move a level by 256/1323, about 0.19,
    // so a full swing takes six chunks and a smaller change fewer.
    const float glide = static_cast<float>(frames) / (kLevelGlideSeconds * kSampleRate);
    for (int b = 0; b < 3; ++b) _bus[b] = Approach(_bus[b], _busTarget[b], glide);
    _master = Approach(_master, _masterTarget, glide);

    std::fill(_sumLeft.begin(), _sumLeft.begin() + frames, 0.0f);
    std::fill(_sumRight.begin(), _sumRight.begin() + frames, 0.0f);
    if (!_held) Sequence(frames);
    for (Voice& voice : *_voices) {
        // A held effect is skipped with its position and fade untouched, so it resumes exactly
        // where it stood.
        if (voice.live && !(_held && voice.bus == Bus::Effects)) Render(voice, frames);
    }
    if (!_held) {
        for (Voice& voice : *_music)
            if (voice.live) Render(voice, frames);
    }

    // A peak limiter that reacts at once and lets go slowly: loud moments are turned down
    // rather than clipped.
    const float release = std::exp(-1.0f / (kLimiterReleaseSeconds * kSampleRate));
    float envelope = _limiterEnvelope;
    for (int i = 0; i < frames; ++i) {
        const float l = _sumLeft[static_cast<std::size_t>(i)];
        const float r = _sumRight[static_cast<std::size_t>(i)];
        const float peak = std::max(std::abs(l), std::abs(r));
        // Jumps to a new peak within the same frame, then decays to about 37% over 80 ms. A peak
        // of 1.78 gives a gain of 0.5 and comes out at 0.89; both sides share the gain, so the
        // stereo balance holds.
        envelope = std::max(peak, envelope * release);
        const float gain = envelope > kLimiterThreshold ? kLimiterThreshold / envelope : 1.0f;
        out[2 * i] = std::clamp(l * gain, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(r * gain, -1.0f, 1.0f);
    }
    // Kept for the next chunk, so the gain does not jump at chunk borders.
    _limiterEnvelope = envelope;
}

// Splits the request to fit the chunk-sized work buffers: 882 frames become three chunks of 256
// and one of 114. `out` must hold two floats per frame.
void Mixer::Mix(float* out, int frames) {
    _mixed = true;
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        MixChunk(out, n);
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace engine
