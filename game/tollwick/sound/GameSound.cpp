/*
 * Passes the game's sound and music requests on to the world's audio layer, with the enum value
 * itself cast to the sound or track id. The cast holds only once InstallSounds has added the clips
 * and tracks in enum order. Every call looks the layer up again and quietly does nothing when
 * there is none.
 */
#include "game/tollwick/sound/GameSound.h"

#include <array>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

namespace game {

namespace {
constexpr std::array<std::string_view, static_cast<std::size_t>(SoundKind::Count)> kNames{
    "player_shot",    "turret_shot",         "zombie_hit",     "conversion",    "player_bitten",
    "zombie_groan",   "person_enters_house", "house_level_up", "area_unlocked", "booster_pickup",
    "upgrade_chosen", "button_click",        "win_jingle",     "lose_sting",
};
constexpr float kMusicFadeSeconds = 1.2f;
}  // namespace

std::string_view SoundName(SoundKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // Count and negative values also get "?", since a negative one becomes a huge index.
    return index < kNames.size() ? kNames[index] : "?";
}

void PlaySound(engine::World& world, SoundKind kind, engine::Vec3 at) {
    if (engine::Audio* audio = engine::Audio::Of(world))
        audio->Play(static_cast<engine::SoundId>(kind), at);
}

void PlaySound(engine::World& world, SoundKind kind) {
    if (engine::Audio* audio = engine::Audio::Of(world))
        audio->Play(static_cast<engine::SoundId>(kind));
}

void PlayMusic(engine::World& world, MusicKind kind, float delaySeconds) {
    if (engine::Audio* audio = engine::Audio::Of(world))
        audio->PlayTrack(static_cast<engine::TrackId>(kind), kMusicFadeSeconds, delaySeconds);
}

void SetListener(engine::World& world, engine::Vec3 at, engine::Vec3 right) {
    if (engine::Audio* audio = engine::Audio::Of(world)) audio->SetListener(at, right);
}

}  // namespace game
