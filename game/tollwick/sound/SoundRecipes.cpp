// The game's clips as synthesis recipes, with how each plays. Levels are set against each other
// by ear and by the level of a whole game: shots come often and sit low; what rewards the
// player (a conversion, a level-up, the win) stands out.

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/ui/UiSystem.h"
#include "game/tollwick/sound/GameSound.h"
#include "game/tollwick/sound/SoundRecipes.h"

namespace game {

namespace {

using engine::ClipRecipe;
using engine::FilterMode;
using engine::SoundRules;
using engine::Tone;
using engine::Waveform;

// Note 69 is A4 at 440 Hz and twelve notes make an octave: 60 gives 261.6 Hz and 84 four times
// that, 1046.5 Hz. The music tracks are tuned by the same formula.
float Hz(int midiNote) {
    return 440.0f * std::exp2(static_cast<float>(midiNote - 69) / 12.0f);
}

// A bell-like note: a sine whose brightness fades with it, bright enough to ring and no more.
Tone Bell(int note, float delay, float seconds, float level, float decay) {
    // The modulation ratio of 3.5 is no whole number, so the overtones fall between the harmonics
    // as in struck metal. How long it rings is set by `decay`; `seconds` has to leave room for it.
    return Tone{.wave = Waveform::Sine,
                .delay = delay,
                .seconds = seconds,
                .startHz = Hz(note),
                .endHz = Hz(note),
                .level = level,
                .attack = 0.003f,
                .decay = decay,
                .release = 0.05f,
                .modRatio = 3.5f,
                .modIndex = 1.0f};
}

// A soft square note through a low-pass, for the jingles.
Tone Chip(int note, float delay, float seconds, float level, float cutoff) {
    // The decay takes 60% of the length, so short and long notes keep one shape: 0.16 s decays
    // over 0.096 s, 0.5 s over 0.3 s. The cutoff halves over the note, from 3800 to 1900 Hz in the
    // level-up, which softens its end.
    return Tone{.wave = Waveform::Square,
                .delay = delay,
                .seconds = seconds,
                .startHz = Hz(note),
                .endHz = Hz(note),
                .level = level,
                .attack = 0.005f,
                .decay = seconds * 0.6f,
                .sustain = 0.35f,
                .release = 0.06f,
                .duty = 0.35f,
                .filter = FilterMode::LowPass,
                .cutoffStartHz = cutoff,
                .cutoffEndHz = cutoff * 0.5f,
                .resonance = 0.8f};
}

// Three layers start together: a band of noise for the snap, a square sweeping down for the zap
// and a low sine for the punch. None lasts longer than 0.07 s, so quick fire doesn't blur.
ClipRecipe PlayerShot() {
    return {{
                Tone{.wave = Waveform::Noise,
                     .seconds = 0.05f,
                     .startHz = 0.0f,
                     .endHz = 0.0f,
                     .level = 0.45f,
                     .attack = 0.001f,
                     .decay = 0.012f,
                     .release = 0.01f,
                     .filter = FilterMode::BandPass,
                     .cutoffStartHz = 3200.0f,
                     .cutoffEndHz = 1400.0f,
                     .resonance = 1.2f},
                Tone{.wave = Waveform::Square,
                     .seconds = 0.07f,
                     .startHz = 880.0f,
                     .endHz = 280.0f,
                     .level = 0.35f,
                     .attack = 0.001f,
                     .decay = 0.025f,
                     .release = 0.015f,
                     .duty = 0.3f,
                     .filter = FilterMode::LowPass,
                     .cutoffStartHz = 3500.0f,
                     .cutoffEndHz = 1200.0f},
                Tone{.wave = Waveform::Sine,
                     .seconds = 0.07f,
                     .startHz = 170.0f,
                     .endHz = 70.0f,
                     .level = 0.6f,
                     .attack = 0.001f,
                     .decay = 0.03f,
                     .release = 0.02f},
            },
            0.8f,
            11};
}

// Built from the same three layers as the player's shot but heavier: the noise lasts about twice
// as long, and the sine drops from 130 to 48 Hz rather than from 170 to 70.
ClipRecipe TurretShot() {
    return {{
                Tone{.wave = Waveform::Noise,
                     .seconds = 0.11f,
                     .startHz = 0.0f,
                     .endHz = 0.0f,
                     .level = 0.55f,
                     .attack = 0.001f,
                     .decay = 0.03f,
                     .release = 0.03f,
                     .filter = FilterMode::LowPass,
                     .cutoffStartHz = 2600.0f,
                     .cutoffEndHz = 500.0f,
                     .resonance = 0.9f},
                Tone{.wave = Waveform::Sine,
                     .seconds = 0.13f,
                     .startHz = 130.0f,
                     .endHz = 48.0f,
                     .level = 0.8f,
                     .attack = 0.001f,
                     .decay = 0.05f,
                     .release = 0.03f},
                Tone{.wave = Waveform::Square,
                     .seconds = 0.06f,
                     .startHz = 520.0f,
                     .endHz = 190.0f,
                     .level = 0.22f,
                     .attack = 0.001f,
                     .decay = 0.02f,
                     .release = 0.01f,
                     .duty = 0.5f,
                     .filter = FilterMode::LowPass,
                     .cutoffStartHz = 2200.0f,
                     .cutoffEndHz = 900.0f},
            },
            0.8f,
            12};
}

// No square layer here, unlike the two shots; the noise closes from 2000 to 450 Hz over two
// falling tones, which makes a dull slap.
ClipRecipe ZombieHit() {
    return {{
                Tone{.wave = Waveform::Noise,
                     .seconds = 0.07f,
                     .startHz = 0.0f,
                     .endHz = 0.0f,
                     .level = 0.6f,
                     .attack = 0.001f,
                     .decay = 0.02f,
                     .release = 0.02f,
                     .filter = FilterMode::LowPass,
                     .cutoffStartHz = 2000.0f,
                     .cutoffEndHz = 450.0f,
                     .resonance = 1.5f},
                Tone{.wave = Waveform::Sine,
                     .seconds = 0.09f,
                     .startHz = 240.0f,
                     .endHz = 95.0f,
                     .level = 0.7f,
                     .attack = 0.001f,
                     .decay = 0.035f,
                     .release = 0.02f},
                Tone{.wave = Waveform::Triangle,
                     .seconds = 0.08f,
                     .startHz = 150.0f,
                     .endHz = 80.0f,
                     .level = 0.3f,
                     .attack = 0.002f,
                     .decay = 0.03f,
                     .release = 0.02f},
            },
            0.8f,
            13};
}

// The bells start 0.07 s apart but ring for 0.45 s or more, so they pile up into a chord. The
// plain sine is C5, an octave below the first bell. RecipeOf gives this clip no pitch variation,
// as any would pull it off the music's key.
ClipRecipe Conversion() {
    // C, E and G upward: the key of both tracks, so it sings along with the music.
    return {{
                Bell(84, 0.0f, 0.45f, 0.7f, 0.16f),
                Bell(88, 0.07f, 0.45f, 0.65f, 0.16f),
                Bell(91, 0.14f, 0.55f, 0.7f, 0.2f),
                Tone{.wave = Waveform::Sine,
                     .seconds = 0.5f,
                     .startHz = Hz(72),
                     .endHz = Hz(72),
                     .level = 0.35f,
                     .attack = 0.005f,
                     .decay = 0.2f,
                     .release = 0.1f},
            },
            0.75f,
            14};
}

// Heavier than the hit on a zombie, so the two can be told apart: the sine starts at 95 Hz against
// 240 there, and a filtered saw adds roughness.
ClipRecipe PlayerBitten() {
    return {{
                Tone{.wave = Waveform::Noise,
                     .seconds = 0.14f,
                     .startHz = 0.0f,
                     .endHz = 0.0f,
                     .level = 0.5f,
                     .attack = 0.002f,
                     .decay = 0.04f,
                     .release = 0.03f,
                     .filter = FilterMode::BandPass,
                     .cutoffStartHz = 1100.0f,
                     .cutoffEndHz = 350.0f,
                     .resonance = 1.4f},
                Tone{.wave = Waveform::Saw,
                     .seconds = 0.16f,
                     .startHz = 190.0f,
                     .endHz = 85.0f,
                     .level = 0.4f,
                     .attack = 0.004f,
                     .decay = 0.06f,
                     .release = 0.04f,
                     .filter = FilterMode::LowPass,
                     .cutoffStartHz = 1200.0f,
                     .cutoffEndHz = 400.0f,
                     .resonance = 1.2f},
                Tone{.wave = Waveform::Sine,
                     .seconds = 0.14f,
                     .startHz = 95.0f,
                     .endHz = 50.0f,
                     .level = 0.7f,
                     .attack = 0.002f,
                     .decay = 0.06f,
                     .release = 0.03f},
            },
            0.85f,
            15};
}

// The saws start at 100 and 103 Hz and end at 72 and 74, so apart from vibrato they beat about
// three times a second at first and twice at the end. The vibratos run at different rates, 5.5 and
// 4.3 Hz, which keeps the beating uneven.
ClipRecipe ZombieGroan() {
    // Two rough voices a little apart, through a resonant low-pass that closes like a mouth,
    // with breath on top.
    return {{
                Tone{.wave = Waveform::Saw,
                     .seconds = 0.8f,
                     .startHz = 100.0f,
                     .endHz = 72.0f,
                     .level = 0.5f,
                     .attack = 0.09f,
                     .decay = 0.35f,
                     .sustain = 0.35f,
                     .release = 0.25f,
                     .vibratoHz = 5.5f,
                     .vibratoDepth = 0.5f,
                     .filter = FilterMode::LowPass,
                     .cutoffStartHz = 750.0f,
                     .cutoffEndHz = 330.0f,
                     .resonance = 2.2f},
                Tone{.wave = Waveform::Saw,
                     .seconds = 0.8f,
                     .startHz = 103.0f,
                     .endHz = 74.0f,
                     .level = 0.4f,
                     .attack = 0.12f,
                     .decay = 0.35f,
                     .sustain = 0.3f,
                     .release = 0.25f,
                     .vibratoHz = 4.3f,
                     .vibratoDepth = 0.6f,
                     .filter = FilterMode::LowPass,
                     .cutoffStartHz = 650.0f,
                     .cutoffEndHz = 300.0f,
                     .resonance = 2.0f},
                Tone{.wave = Waveform::Noise,
                     .seconds = 0.7f,
                     .startHz = 0.0f,
                     .endHz = 0.0f,
                     .level = 0.18f,
                     .attack = 0.1f,
                     .decay = 0.3f,
                     .sustain = 0.2f,
                     .release = 0.2f,
                     .filter = FilterMode::BandPass,
                     .cutoffStartHz = 600.0f,
                     .cutoffEndHz = 350.0f,
                     .resonance = 1.5f},
            },
            0.8f,
            16};
}

// The sine sweeps up to 1050 Hz in 0.09 s and the triangle, C6 at 1046.5 Hz, enters at 0.06 s, so
// the slide seems to land on the note. Changing only one of the two pitches would break that join.
ClipRecipe PersonEntersHouse() {
    return {{
                Tone{.wave = Waveform::Sine,
                     .seconds = 0.09f,
                     .startHz = 480.0f,
                     .endHz = 1050.0f,
                     .level = 0.6f,
                     .attack = 0.002f,
                     .decay = 0.05f,
                     .release = 0.02f},
                Tone{.wave = Waveform::Triangle,
                     .delay = 0.06f,
                     .seconds = 0.14f,
                     .startHz = Hz(84),
                     .endHz = Hz(84),
                     .level = 0.45f,
                     .attack = 0.002f,
                     .decay = 0.06f,
                     .release = 0.04f},
                Tone{.wave = Waveform::Noise,
                     .seconds = 0.05f,
                     .startHz = 0.0f,
                     .endHz = 0.0f,
                     .level = 0.15f,
                     .attack = 0.001f,
                     .decay = 0.015f,
                     .release = 0.01f,
                     .filter = FilterMode::HighPass,
                     .cutoffStartHz = 4000.0f,
                     .cutoffEndHz = 4000.0f},
            },
            0.7f,
            17};
}

// An upward run of G4, C5, E5, G5 and C6, each doubled by a triangle an octave below.
ClipRecipe HouseLevelUp() {
    ClipRecipe recipe{{}, 0.75f, 18};
    const int notes[] = {67, 72, 76, 79, 84};
    for (int i = 0; i < 5; ++i) {
        // Notes start 0.075 s apart but the short ones last 0.16 s, so they overlap into one
        // sweep. The fifth starts at 0.3 s and is held for 0.5 s, which ends the clip at 0.8 s.
        const float delay = 0.075f * static_cast<float>(i);
        const float seconds = i == 4 ? 0.5f : 0.16f;
        recipe.tones.push_back(Chip(notes[i], delay, seconds, 0.45f, 3800.0f));
        recipe.tones.push_back(Tone{.wave = Waveform::Triangle,
                                    .delay = delay,
                                    .seconds = seconds,
                                    .startHz = Hz(notes[i] - 12),
                                    .endHz = Hz(notes[i] - 12),
                                    .level = 0.35f,
                                    .attack = 0.003f,
                                    .decay = seconds * 0.5f,
                                    .sustain = 0.3f,
                                    .release = 0.05f});
    }
    // The shimmer's delay of 0.3 s is the start of the last note, 4 x 0.075 s. A change to the
    // spacing above has to be made here too, or the two come apart.
    recipe.tones.push_back(Tone{.wave = Waveform::Noise,
                                .delay = 0.3f,
                                .seconds = 0.35f,
                                .startHz = 0.0f,
                                .endHz = 0.0f,
                                .level = 0.12f,
                                .attack = 0.02f,
                                .decay = 0.12f,
                                .release = 0.1f,
                                .filter = FilterMode::HighPass,
                                .cutoffStartHz = 6500.0f,
                                .cutoffEndHz = 9000.0f});
    return recipe;
}

ClipRecipe AreaUnlocked() {
    ClipRecipe recipe{{}, 0.8f, 19};
    // A C major chord that opens up, a bell on top and a thump under it.
    for (int note : {60, 64, 67, 72}) {
        // The cutoff rises from 700 to 4200 Hz, which is what makes the chord open up, where Chip
        // lets it fall. Four of these saws sound at once, hence the low level of each: together
        // they reach 0.88.
        recipe.tones.push_back(Tone{.wave = Waveform::Saw,
                                    .seconds = 1.0f,
                                    .startHz = Hz(note),
                                    .endHz = Hz(note),
                                    .level = 0.22f,
                                    .attack = 0.04f,
                                    .decay = 0.5f,
                                    .sustain = 0.4f,
                                    .release = 0.35f,
                                    .vibratoHz = 5.0f,
                                    .vibratoDepth = 0.08f,
                                    .filter = FilterMode::LowPass,
                                    .cutoffStartHz = 700.0f,
                                    .cutoffEndHz = 4200.0f,
                                    .resonance = 0.9f});
    }
    recipe.tones.push_back(Bell(84, 0.12f, 0.8f, 0.45f, 0.3f));
    recipe.tones.push_back(Bell(91, 0.24f, 0.7f, 0.3f, 0.3f));
    // With no delay the thump lands at the very start, where the chord is still swelling through
    // its 0.04 s attack.
    recipe.tones.push_back(Tone{.wave = Waveform::Sine,
                                .seconds = 0.25f,
                                .startHz = 120.0f,
                                .endHz = 50.0f,
                                .level = 0.7f,
                                .attack = 0.002f,
                                .decay = 0.08f,
                                .release = 0.05f});
    return recipe;
}

ClipRecipe BoosterPickup() {
    return {{
                Tone{.wave = Waveform::Square,
                     .seconds = 0.32f,
                     .startHz = 300.0f,
                     .endHz = 1300.0f,
                     .level = 0.4f,
                     .attack = 0.005f,
                     .decay = 0.2f,
                     .sustain = 0.3f,
                     .release = 0.06f,
                     .duty = 0.25f,
                     .vibratoHz = 14.0f,
                     .vibratoDepth = 0.6f,
                     .filter = FilterMode::LowPass,
                     .cutoffStartHz = 2500.0f,
                     .cutoffEndHz = 5000.0f},
                Tone{.wave = Waveform::Triangle,
                     .seconds = 0.32f,
                     .startHz = 150.0f,
                     .endHz = 650.0f,
                     .level = 0.45f,
                     .attack = 0.005f,
                     .decay = 0.2f,
                     .sustain = 0.3f,
                     .release = 0.06f},
                Bell(96, 0.22f, 0.3f, 0.25f, 0.1f),
            },
            0.75f,
            20};
}

// Two bells a fifth apart, E5 then B5. The triangle starts with the second at 0.08 s, an octave
// below it, and gives the upper note some body.
ClipRecipe UpgradeChosen() {
    return {{
                Bell(76, 0.0f, 0.25f, 0.6f, 0.1f),
                Bell(83, 0.08f, 0.4f, 0.65f, 0.15f),
                Tone{.wave = Waveform::Triangle,
                     .delay = 0.08f,
                     .seconds = 0.35f,
                     .startHz = Hz(71),
                     .endHz = Hz(71),
                     .level = 0.3f,
                     .attack = 0.004f,
                     .decay = 0.12f,
                     .release = 0.08f},
            },
            0.75f,
            21};
}

// Over within 30 ms, so it stays tied to the press; the 12 ms of high noise adds the tick at its
// front.
ClipRecipe ButtonClick() {
    return {{
                Tone{.wave = Waveform::Sine,
                     .seconds = 0.03f,
                     .startHz = 1900.0f,
                     .endHz = 1100.0f,
                     .level = 0.6f,
                     .attack = 0.001f,
                     .decay = 0.01f,
                     .release = 0.008f},
                Tone{.wave = Waveform::Noise,
                     .seconds = 0.012f,
                     .startHz = 0.0f,
                     .endHz = 0.0f,
                     .level = 0.25f,
                     .attack = 0.0005f,
                     .decay = 0.004f,
                     .release = 0.004f,
                     .filter = FilterMode::HighPass,
                     .cutoffStartHz = 3500.0f,
                     .cutoffEndHz = 3500.0f},
            },
            0.6f,
            22};
}

// Four quick notes climb C5, E5, G5, C6 and lead into a held chord. They start 0.11 s apart, so
// the last begins at 0.33 s and ends at 0.51 s, just after the chord enters at 0.5 s, which leaves
// no gap between them.
ClipRecipe WinJingle() {
    ClipRecipe recipe{{}, 0.8f, 23};
    const int melody[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        recipe.tones.push_back(
            Chip(melody[i], 0.11f * static_cast<float>(i), 0.18f, 0.5f, 3200.0f));
    // The last note held over a C major chord with a bass under it.
    for (int note : {76, 79, 84, 88})
        recipe.tones.push_back(Chip(note, 0.5f, 1.1f, 0.28f, 2800.0f));
    // The chord, this bass and the bell share the 0.5 s delay, and that follows from the melody's
    // timing, so they have to move together. The bass is C3, which gives a chord with E at its
    // bottom its C major footing.
    recipe.tones.push_back(Tone{.wave = Waveform::Triangle,
                                .delay = 0.5f,
                                .seconds = 1.1f,
                                .startHz = Hz(48),
                                .endHz = Hz(48),
                                .level = 0.6f,
                                .attack = 0.005f,
                                .decay = 0.5f,
                                .sustain = 0.3f,
                                .release = 0.2f});
    recipe.tones.push_back(Bell(96, 0.5f, 1.0f, 0.3f, 0.35f));
    return recipe;
}

// Three notes fall through C minor: G4, E flat 4, C4. The three arrays are read by the same index,
// so an added note needs an entry in each and a higher loop bound.
ClipRecipe LoseSting() {
    ClipRecipe recipe{{}, 0.8f, 24};
    const int melody[] = {67, 63, 60};
    const float starts[] = {0.0f, 0.28f, 0.56f};
    const float lengths[] = {0.3f, 0.3f, 0.9f};
    for (int i = 0; i < 3; ++i) {
        // Each note starts 0.28 s after the one before and the first two last 0.3 s, so they join
        // without a gap. Only the last one bends: it ends at 0.94 of its starting frequency, 261.6
        // down to 245.9 Hz or about a semitone, and it alone has vibrato.
        recipe.tones.push_back(Tone{.wave = Waveform::Saw,
                                    .delay = starts[i],
                                    .seconds = lengths[i],
                                    .startHz = Hz(melody[i]),
                                    .endHz = Hz(melody[i]) * (i == 2 ? 0.94f : 1.0f),
                                    .level = 0.4f,
                                    .attack = 0.01f,
                                    .decay = 0.3f,
                                    .sustain = 0.5f,
                                    .release = 0.12f,
                                    .vibratoHz = 5.0f,
                                    .vibratoDepth = i == 2 ? 0.3f : 0.0f,
                                    .filter = FilterMode::LowPass,
                                    .cutoffStartHz = 1800.0f,
                                    .cutoffEndHz = 700.0f,
                                    .resonance = 1.0f});
    }
    // C2, two octaves under the last note, with the same start and length, so both end at 1.46 s.
    recipe.tones.push_back(Tone{.wave = Waveform::Sine,
                                .delay = 0.56f,
                                .seconds = 0.9f,
                                .startHz = Hz(36),
                                .endHz = Hz(36),
                                .level = 0.6f,
                                .attack = 0.01f,
                                .decay = 0.4f,
                                .sustain = 0.3f,
                                .release = 0.2f});
    return recipe;
}

// Rules for what happens at a place in the world. Callers pass a `nearDistance` above 5 for events
// that should carry further; `farDistance` is fixed here, so a kind that needs another one sets it
// on the result, as the groan does.
SoundRules World(int voices, float volume, float pitch, float nearDistance = 5.0f) {
    return SoundRules{.maxVoices = voices,
                      .bus = engine::Bus::Effects,
                      .volume = volume,
                      .pitchVariation = pitch,
                      .positional = true,
                      .nearDistance = nearDistance,
                      .farDistance = 32.0f};
}

// Rules for sounds with no place in the world: they go on the interface bus, apart from the
// effects. These kinds belong with the PlaySound that takes no position.
SoundRules Screen(int voices, float volume, float pitch = 0.0f) {
    return SoundRules{.maxVoices = voices,
                      .bus = engine::Bus::Interface,
                      .volume = volume,
                      .pitchVariation = pitch,
                      .positional = false};
}

}  // namespace

// Pairs each clip with its playing rules, building both anew on each call. The switch has no
// default label, so a compiler that checks enum switches can warn about a new kind without a case;
// such a kind would otherwise get the lose sting from the last line.
SoundRecipe RecipeOf(SoundKind kind) {
    switch (kind) {
        // Shots, hits and bites vary in pitch so that quick repeats don't sound like one sample
        // stuttering, and their voice limits, two to five, keep a crowded fight from piling them
        // up.
        case SoundKind::PlayerShot:
            return {PlayerShot(), World(4, 0.5f, 0.7f)};
        case SoundKind::TurretShot:
            return {TurretShot(), World(4, 0.5f, 0.9f)};
        case SoundKind::ZombieHit:
            return {ZombieHit(), World(5, 0.55f, 1.5f)};
        // No pitch variation, as for the level-up and the unlock: their notes are tuned to the
        // music and have to stay in its key.
        case SoundKind::Conversion:
            return {Conversion(), World(3, 0.6f, 0.0f, 8.0f)};
        case SoundKind::PlayerBitten:
            return {PlayerBitten(), World(2, 0.65f, 1.0f)};
        case SoundKind::ZombieGroan: {
            // Heard from well off screen: the player learns where the next zombies come from.
            SoundRules rules = World(3, 0.5f, 2.0f, 6.0f);
            // Volume variation is set for this kind alone. With the widest pitch variation of the
            // set, 2.0, it keeps a group of zombies from groaning in chorus.
            rules.volumeVariation = 0.35f;
            rules.farDistance = 45.0f;
            return {ZombieGroan(), rules};
        }
        case SoundKind::PersonEntersHouse:
            return {PersonEntersHouse(), World(3, 0.55f, 1.0f, 8.0f)};
        case SoundKind::HouseLevelUp:
            return {HouseLevelUp(), World(2, 0.6f, 0.0f, 10.0f)};
        case SoundKind::AreaUnlocked:
            return {AreaUnlocked(), World(2, 0.62f, 0.0f, 10.0f)};
        case SoundKind::BoosterPickup:
            return {BoosterPickup(), World(2, 0.55f, 0.0f, 8.0f)};
        case SoundKind::UpgradeChosen:
            return {UpgradeChosen(), Screen(2, 0.55f)};
        // The one screen sound that varies in pitch; three voices let quick presses overlap.
        case SoundKind::ButtonClick:
            return {ButtonClick(), Screen(3, 0.4f, 0.3f)};
        // A single voice, as for the lose sting, so two copies don't play over each other.
        case SoundKind::WinJingle:
            return {WinJingle(), Screen(1, 0.7f)};
        // LoseSting gets its recipe from the return after the switch, which also answers for Count
        // and for values outside the enum, so every path returns something playable.
        case SoundKind::LoseSting:
        case SoundKind::Count:
            break;
    }
    return {LoseSting(), Screen(1, 0.65f)};
}

// Has to run before sounds are asked for by kind, since this is what ties the enum's numbers to
// clips. When it returns false it has added nothing and set no click listener.
bool InstallSounds(engine::World& world) {
    engine::Audio* found = engine::Audio::Of(world);
    // A layer that already holds clips is refused because new ones would no longer match their
    // kinds: with one clip there, PlayerShot would come second while PlaySound still asks for id
    // 0.
    if (!found || found->SoundCount() > 0) return false;
    engine::Audio& audio = *found;
    // The order of adding decides the ids, 0 for PlayerShot up to 13 for LoseSting, so this walks
    // the enum from the start and must not skip a kind. The tracks below follow the same rule.
    for (int k = 0; k < static_cast<int>(SoundKind::Count); ++k) {
        const auto kind = static_cast<SoundKind>(k);
        SoundRecipe recipe = RecipeOf(kind);
        audio.AddSound(std::string(SoundName(kind)), recipe.clip, recipe.rules);
    }
    for (int m = 0; m < static_cast<int>(MusicKind::Count); ++m)
        audio.AddTrack(TrackOf(static_cast<MusicKind>(m)));
    // The UI is optional: without it the sounds are still installed and the result is true, but
    // clicks stay silent. The listener holds a reference to the world, so the world must live as
    // long as the listener can be called.
    if (engine::UiSystem* ui = engine::UiSystem::Of(world))
        ui->SetClickListener([&world] { PlaySound(world, SoundKind::ButtonClick); });
    return true;
}

}  // namespace game
