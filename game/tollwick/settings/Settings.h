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

// Hands every saved setting to the platform (haptics on or off, ...).
void Apply(engine::World& world);

}  // namespace game::Settings
