#include "game/tollwick/sound/GameSound.h"

#include <algorithm>
#include <array>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/services/SaveStore.h"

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

SoundSettings SoundSettings::Load(engine::SaveStore& save) {
    SoundSettings settings;
    settings.sound = save.GetBool(kSound, true);
    settings.music = save.GetBool(kMusic, true);
    settings.volume = std::clamp(save.GetFloat(kVolume, 1.0f), 0.0f, 1.0f);
    return settings;
}

void SoundSettings::Save(engine::SaveStore& save) const {
    engine::SaveTransaction together(save);
    save.SetBool(kSound, sound);
    save.SetBool(kMusic, music);
    save.SetFloat(kVolume, std::clamp(volume, 0.0f, 1.0f));
}

void SoundSettings::ApplyTo(engine::Audio& audio) const {
    audio.SetBusLevel(engine::Bus::Effects, sound ? 1.0f : 0.0f);
    audio.SetBusLevel(engine::Bus::Interface, sound ? 1.0f : 0.0f);
    audio.SetBusLevel(engine::Bus::Music, music ? 1.0f : 0.0f);
    audio.SetMasterLevel(std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace game
