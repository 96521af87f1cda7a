// The game's two looping tracks, written note by note: a driving one in A minor for play, a calm
// one in C major for the start and end screens. Each loop is eight bars of four beats.

#include <cmath>

#include "game/tollwick/sound/SoundRecipes.h"

namespace game {

namespace {

using engine::ClipRecipe;
using engine::FilterMode;
using engine::MusicPart;
using engine::Note;
using engine::Tone;
using engine::TrackRecipe;
using engine::Waveform;

// Both tracks are 32 beats long: about 17.1 s at 112 bpm and 22.9 s at 84. The chord tables and
// the tune are written out for exactly this length.
constexpr int kBars = 8;
constexpr float kBeatsPerBar = 4.0f;
// TrackOf multiplies each part's volume by this, so the balance between parts is set in the track
// functions and the overall loudness here: the play track's kick goes from 0.5 to 0.25.
constexpr float kMusicLevel = 0.5f;

// Equal temperament around A4, note 69 at 440 Hz: twelve notes up doubles the frequency, so 57
// gives 220 Hz and 60 about 261.6 Hz.
float Hz(int midiNote) {
    return 440.0f * std::exp2(static_cast<float>(midiNote - 69) / 12.0f);
}

// The root feeds the bass; the tones feed the pad and, in the play track, the arpeggio. A chord
// may be voiced in another octave than its bass note: Dm in the play track has root 5 but tones
// from -7.
struct Chord {
    int root;      // semitones from the key note
    int tones[3];  // the chord's notes, semitones from the key note
};

MusicPart Part(ClipRecipe instrument, float volume, float pan) {
    MusicPart part;
    part.instrument = std::move(instrument);
    part.volume = volume;
    part.pan = pan;
    return part;
}

// Beats count from the start of the track, not of the bar, and pitch is in semitones from the note
// the part's instrument was sampled at. Drums pass 0 to sound as recorded.
void Add(MusicPart& part, float beat, int pitch, float beats, float velocity) {
    part.notes.push_back(Note{beat, pitch, beats, velocity});
}

// A sine dropping from 150 to 45 Hz gives the thump, and 8 ms of noise the click at its front. The
// last value of a clip recipe is its seed, a different one for each instrument here.
ClipRecipe Kick() {
    return {{Tone{.wave = Waveform::Sine,
                  .seconds = 0.3f,
                  .startHz = 150.0f,
                  .endHz = 45.0f,
                  .level = 1.0f,
                  .attack = 0.001f,
                  .decay = 0.09f,
                  .release = 0.05f},
             Tone{.wave = Waveform::Noise,
                  .seconds = 0.008f,
                  .startHz = 0.0f,
                  .endHz = 0.0f,
                  .level = 0.25f,
                  .attack = 0.0005f,
                  .decay = 0.003f,
                  .release = 0.003f,
                  .filter = FilterMode::LowPass,
                  .cutoffStartHz = 3000.0f,
                  .cutoffEndHz = 3000.0f}},
            0.9f,
            31};
}

ClipRecipe Snare() {
    return {{Tone{.wave = Waveform::Noise,
                  .seconds = 0.18f,
                  .startHz = 0.0f,
                  .endHz = 0.0f,
                  .level = 0.7f,
                  .attack = 0.001f,
                  .decay = 0.05f,
                  .release = 0.04f,
                  .filter = FilterMode::BandPass,
                  .cutoffStartHz = 2200.0f,
                  .cutoffEndHz = 1500.0f,
                  .resonance = 0.8f},
             Tone{.wave = Waveform::Sine,
                  .seconds = 0.09f,
                  .startHz = 210.0f,
                  .endHz = 160.0f,
                  .level = 0.5f,
                  .attack = 0.001f,
                  .decay = 0.03f,
                  .release = 0.02f}},
            0.8f,
            32};
}

// Decay and release are fractions of the length, so the shape holds when it changes: 0.05 s decays
// over 0.0125 s, 0.08 s over 0.02 s. The screens track uses the longer one as its shaker.
ClipRecipe Hat(float seconds, float cutoff, std::uint32_t seed) {
    return {{Tone{.wave = Waveform::Noise,
                  .seconds = seconds,
                  .startHz = 0.0f,
                  .endHz = 0.0f,
                  .level = 1.0f,
                  .attack = 0.001f,
                  .decay = seconds * 0.25f,
                  .release = seconds * 0.3f,
                  .filter = FilterMode::HighPass,
                  .cutoffStartHz = cutoff,
                  .cutoffEndHz = cutoff}},
            0.7f,
            seed};
}

ClipRecipe Bass(int root) {
    return {{Tone{.wave = Waveform::Saw,
                  .seconds = 0.55f,
                  .startHz = Hz(root),
                  .endHz = Hz(root),
                  .level = 0.6f,
                  .attack = 0.003f,
                  .decay = 0.15f,
                  .sustain = 0.35f,
                  .release = 0.08f,
                  .filter = FilterMode::LowPass,
                  .cutoffStartHz = 900.0f,
                  .cutoffEndHz = 320.0f,
                  .resonance = 1.2f},
             Tone{.wave = Waveform::Sine,
                  .seconds = 0.55f,
                  .startHz = Hz(root),
                  .endHz = Hz(root),
                  .level = 0.55f,
                  .attack = 0.003f,
                  .decay = 0.25f,
                  .sustain = 0.5f,
                  .release = 0.08f}},
            0.85f,
            33};
}

ClipRecipe SoftBass(int root) {
    return {{Tone{.wave = Waveform::Triangle,
                  .seconds = 1.6f,
                  .startHz = Hz(root),
                  .endHz = Hz(root),
                  .level = 0.6f,
                  .attack = 0.01f,
                  .decay = 0.5f,
                  .sustain = 0.4f,
                  .release = 0.2f},
             Tone{.wave = Waveform::Sine,
                  .seconds = 1.6f,
                  .startHz = Hz(root),
                  .endHz = Hz(root),
                  .level = 0.5f,
                  .attack = 0.01f,
                  .decay = 0.6f,
                  .sustain = 0.5f,
                  .release = 0.2f}},
            0.85f,
            34};
}

// A modulation ratio of 2 keeps the overtones on whole multiples of the note, so its pitch stays
// clear; BellLead's 3.5 puts them in between, which gives the metallic ring.
ClipRecipe Pluck(int root) {
    return {{Tone{.wave = Waveform::Sine,
                  .seconds = 0.5f,
                  .startHz = Hz(root),
                  .endHz = Hz(root),
                  .level = 0.7f,
                  .attack = 0.002f,
                  .decay = 0.12f,
                  .release = 0.08f,
                  .modRatio = 2.0f,
                  .modIndex = 2.0f},
             Tone{.wave = Waveform::Triangle,
                  .seconds = 0.5f,
                  .startHz = Hz(root),
                  .endHz = Hz(root),
                  .level = 0.3f,
                  .attack = 0.002f,
                  .decay = 0.15f,
                  .release = 0.08f}},
            0.8f,
            35};
}

ClipRecipe BellLead(int root) {
    return {{Tone{.wave = Waveform::Sine,
                  .seconds = 1.4f,
                  .startHz = Hz(root),
                  .endHz = Hz(root),
                  .level = 0.7f,
                  .attack = 0.003f,
                  .decay = 0.45f,
                  .release = 0.2f,
                  .modRatio = 3.5f,
                  .modIndex = 1.1f},
             Tone{.wave = Waveform::Sine,
                  .seconds = 1.4f,
                  .startHz = Hz(root + 12),
                  .endHz = Hz(root + 12),
                  .level = 0.15f,
                  .attack = 0.003f,
                  .decay = 0.25f,
                  .release = 0.2f}},
            0.8f,
            36};
}

// Two saws a little apart, slow to swell; long enough to hold a bar of either track at the
// highest chord each plays it at.
ClipRecipe Pad(int root, float cutoff, std::uint32_t seed) {
    ClipRecipe recipe{{}, 0.8f, seed};
    // These factors are about 6 cents below and above the note; at C4 the two saws beat roughly
    // 1.8 times a second.
    for (float detune : {0.9965f, 1.0035f}) {
        // The length is tight, because transposing a clip up also shortens it. In the screens
        // track the top note plays 3 semitones up, which leaves 3.4 / 1.189 = 2.859 s for a bar of
        // 2.857 s. A slower tempo, a shorter tone or a higher chord note would leave a gap before
        // the next bar.
        recipe.tones.push_back(Tone{.wave = Waveform::Saw,
                                    .seconds = 3.4f,
                                    .startHz = Hz(root) * detune,
                                    .endHz = Hz(root) * detune,
                                    .level = 0.5f,
                                    .attack = 0.35f,
                                    .decay = 0.9f,
                                    .sustain = 0.6f,
                                    .release = 0.5f,
                                    .vibratoHz = 0.35f,
                                    .vibratoDepth = 0.04f,
                                    .filter = FilterMode::LowPass,
                                    .cutoffStartHz = cutoff,
                                    .cutoffEndHz = cutoff * 0.8f,
                                    .resonance = 0.7f});
    }
    return recipe;
}

// The low voicing of Dm matters to the pad: written as 5, 8, 12, its top note would sit 9
// semitones above the pad's sample and last about 2.02 s, short of the 2.14 s bar.
TrackRecipe PlayTrack() {
    // A minor: Am F C G Am F Dm E, in semitones from A.
    const Chord chords[kBars] = {{0, {0, 3, 7}},   {-4, {-4, 0, 3}}, {3, {3, 7, 10}},
                                 {-2, {-2, 2, 5}}, {0, {0, 3, 7}},   {-4, {-4, 0, 3}},
                                 {5, {-7, -4, 0}}, {-5, {-5, -1, 2}}};
    TrackRecipe track;
    track.bpm = 112.0f;
    track.beats = kBars * kBeatsPerBar;
    MusicPart kick = Part(Kick(), 0.5f, 0.0f);
    MusicPart snare = Part(Snare(), 0.26f, 0.05f);
    MusicPart hat = Part(Hat(0.05f, 7000.0f, 37), 0.14f, 0.25f);
    MusicPart bass = Part(Bass(45), 0.42f, 0.0f);
    MusicPart pluck = Part(Pluck(69), 0.22f, -0.3f);
    // Sampled at C4, a third above the key: the highest chord note, G4, plays it a fifth faster.
    MusicPart pad = Part(Pad(60, 1100.0f, 38), 0.16f, 0.2f);
    // Chord numbers count from A but the pad's pitch counts from C4, so this is taken off each
    // tone: 10, the G of the C chord, becomes 7.
    constexpr int kPadAboveKey = 3;
    // The same three-note figure twice, two beats apart. The closest notes are half a beat apart,
    // so a length of 0.45 beats stays clear of the next one.
    const float bassBeats[] = {0.0f, 0.75f, 1.5f, 2.0f, 2.75f, 3.5f};
    // Indexes into the chord's tones, with 3 standing for the first tone an octave up: over Am
    // this plays 0, 3, 7, 12, 7, 3, 0, 3.
    const int arp[] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int bar = 0; bar < kBars; ++bar) {
        const float at = bar * kBeatsPerBar;
        const Chord& chord = chords[bar];
        for (int beat = 0; beat < 4; ++beat) {
            Add(kick, at + beat, 0, 0.5f, beat % 2 ? 0.75f : 1.0f);
            Add(hat, at + beat + 0.5f, 0, 0.25f, beat % 2 ? 0.8f : 1.0f);
            if (beat % 2) Add(snare, at + beat, 0, 0.5f, 1.0f);
        }
        for (int i = 0; i < 6; ++i) {
            // The last note of each figure jumps an octave; the first of each, at i 0 and 3, is
            // accented.
            const int pitch = chord.root + (i == 2 || i == 5 ? 12 : 0);
            Add(bass, at + bassBeats[i], pitch, 0.45f, i % 3 == 0 ? 1.0f : 0.8f);
        }
        for (int i = 0; i < 8; ++i) {
            const int step = arp[i];
            const int pitch = step == 3 ? chord.tones[0] + 12 : chord.tones[step];
            Add(pluck, at + 0.5f * i, pitch, 0.45f, i % 2 ? 0.6f : 0.85f);
        }
        for (int tone : chord.tones) Add(pad, at, tone - kPadAboveKey, kBeatsPerBar, 0.8f);
    }
    track.parts = {kick, snare, hat, bass, pluck, pad};
    return track;
}

TrackRecipe ScreensTrack() {
    // C major: C Am F G C Am Dm G, in semitones from C.
    const Chord chords[kBars] = {{0, {0, 4, 7}},     {-3, {-3, 0, 4}}, {-7, {-7, -3, 0}},
                                 {-5, {-5, -1, 2}},  {0, {0, 4, 7}},   {-3, {-3, 0, 4}},
                                 {2, {-10, -7, -3}}, {-5, {-5, -1, 2}}};
    // The tune, as (beat, semitones above C5, beats) in each bar.
    struct Tune {
        // Counted from the start of the loop, so 13.5 lies in the fourth bar, which spans 12 to
        // 16.
        float beat;
        int pitch;
        float beats;
    };
    // Each note starts where the one before ends and the last runs from 30 to 32, so the tune has
    // no rests and meets the loop point exactly. Retiming one note means shifting its neighbours.
    const Tune tune[] = {
        {0, 4, 2},  {2, 7, 1},   {3, 12, 1},     {4, 9, 2},         {6, 4, 2},  {8, 5, 1},
        {9, 9, 1},  {10, 12, 2}, {12, 14, 1.5f}, {13.5f, 11, 0.5f}, {14, 7, 2}, {16, 7, 1},
        {17, 4, 1}, {18, 0, 2},  {20, 12, 1},    {21, 11, 1},       {22, 9, 2}, {24, 5, 1},
        {25, 9, 1}, {26, 14, 2}, {28, 14, 1},    {29, 11, 1},       {30, 7, 2},
    };
    TrackRecipe track;
    track.bpm = 84.0f;
    track.beats = kBars * kBeatsPerBar;
    // Sampled at E4: the highest chord note, G4, plays it a minor third faster.
    MusicPart pad = Part(Pad(64, 900.0f, 39), 0.2f, -0.15f);
    // The highest tone, 7, becomes 3 semitones above E4, where the pad only just fills a bar. A
    // chord reaching above 7 would fall silent early.
    constexpr int kPadAboveKey = 4;
    MusicPart bell = Part(BellLead(72), 0.26f, 0.2f);
    MusicPart bass = Part(SoftBass(48), 0.34f, 0.0f);
    MusicPart shaker = Part(Hat(0.08f, 5000.0f, 40), 0.07f, -0.3f);
    for (int bar = 0; bar < kBars; ++bar) {
        const float at = bar * kBeatsPerBar;
        const Chord& chord = chords[bar];
        for (int tone : chord.tones) Add(pad, at, tone - kPadAboveKey, kBeatsPerBar, 0.8f);
        Add(bass, at, chord.root, 2.0f, 1.0f);
        Add(bass, at + 2.0f, chord.root, 2.0f, 0.8f);
        for (int i = 0; i < 8; ++i) Add(shaker, at + 0.5f * i, 0, 0.25f, i % 2 ? 0.6f : 1.0f);
    }
    // Outside the bar loop because the tune's beats already run through the whole track.
    for (const Tune& t : tune) Add(bell, t.beat, t.pitch, t.beats, 0.9f);
    track.parts = {pad, bell, bass, shaker};
    return track;
}

}  // namespace

// Builds the track afresh on each call; every kind but Play, Count included, gives the screens
// track.
engine::TrackRecipe TrackOf(MusicKind kind) {
    TrackRecipe track = kind == MusicKind::Play ? PlayTrack() : ScreensTrack();
    // The music sits under the game's own sounds.
    for (MusicPart& part : track.parts) part.volume *= kMusicLevel;
    return track;
}

}  // namespace game
