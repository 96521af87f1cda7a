#pragma once
// The player's settings: their save keys and defaults, and what each one switches on the
// platform. A setting is saved the moment it changes and applied at once and at every load.

#include <string_view>

namespace engine {
class World;
}

namespace game::Settings {

inline constexpr std::string_view Vibration = "SETTING_VIBRATION";
inline constexpr bool VibrationDefault = true;
// No camera shake, no flashes and no camera move at a win.
inline constexpr std::string_view ReduceMotion = "SETTING_REDUCE_MOTION";
inline constexpr bool ReduceMotionDefault = false;
// The game's sounds (effects and the screens' own), the music, and the level of all, 0..1.
inline constexpr std::string_view Sound = "SETTING_SOUND";
inline constexpr bool SoundDefault = true;
inline constexpr std::string_view Music = "SETTING_MUSIC";
inline constexpr bool MusicDefault = true;
inline constexpr std::string_view Volume = "SETTING_VOLUME";
inline constexpr float VolumeDefault = 1.0f;

// Hands every saved setting to the platform (haptics on or off, the sound's levels, ...).
void Apply(engine::World& world);

}  // namespace game::Settings
