#pragma once
// The recipes behind the game's sounds and tracks, for the audio layer, benchmarks and tools.

#include "engine/audio/Mixer.h"
#include "engine/audio/Music.h"
#include "engine/audio/Synth.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

struct SoundRecipe {
    engine::ClipRecipe clip;
    engine::SoundRules rules;
};

SoundRecipe RecipeOf(SoundKind kind);
engine::TrackRecipe TrackOf(MusicKind kind);

}  // namespace game
