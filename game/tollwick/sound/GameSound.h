#pragma once
// The game's sounds and music: the fourteen kinds of clip, the two tracks, and the calls the
// places that handle each event make. A world without audio plays nothing.

#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class World;
}  // namespace engine

namespace game {

// In the order they are handed to the audio layer, so a kind's number is its sound's id.
enum class SoundKind {
    PlayerShot,
    TurretShot,
    ZombieHit,
    Conversion,
    PlayerBitten,
    ZombieGroan,
    PersonEntersHouse,
    HouseLevelUp,
    AreaUnlocked,
    BoosterPickup,
    UpgradeChosen,
    ButtonClick,
    WinJingle,
    LoseSting,
    Count
};

enum class MusicKind { Play, Screens, Count };

// The name counts and summaries report a kind by ("player_shot").
std::string_view SoundName(SoundKind kind);

// A sound of the world at a place in it.
void PlaySound(engine::World& world, SoundKind kind, engine::Vec3 at);
// A sound of the screens, heard in the middle.
void PlaySound(engine::World& world, SoundKind kind);
// Fades this track in (after `delaySeconds`) and the other out.
void PlayMusic(engine::World& world, MusicKind kind, float delaySeconds = 0.0f);
// The listener stands at `at` with its right ear toward `right` (the game camera's right).
void SetListener(engine::World& world, engine::Vec3 at, engine::Vec3 right);

// Hands every clip and track to the world's audio layer, which has none yet, and gives every
// button click its sound; false when the world has no audio layer or it had sounds already.
bool InstallSounds(engine::World& world);

}  // namespace game
