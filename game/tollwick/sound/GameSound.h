#pragma once
// The game's sounds and music: the fourteen kinds of clip, the two tracks, and the calls the
// places that handle each event make. A world without audio plays nothing.

#include <span>
#include <string_view>

#include "engine/audio/Mixer.h"
#include "engine/core/Math.h"

namespace engine {
class Audio;
class SaveStore;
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

// The sound settings, saved as the player changes them.
struct SoundSettings {
    static constexpr std::string_view kSound = "SETTING_SOUND";    // bool, default true
    static constexpr std::string_view kMusic = "SETTING_MUSIC";    // bool, default true
    static constexpr std::string_view kVolume = "SETTING_VOLUME";  // float 0..1, default 1
    bool sound = true;
    bool music = true;
    float volume = 1.0f;

    static SoundSettings Load(engine::SaveStore& save);
    void Save(engine::SaveStore& save) const;
    // Effects and screen sounds follow `sound`, the tracks `music`, everything `volume`.
    void ApplyTo(engine::Audio& audio) const;
};

}  // namespace game
