#pragma once
// What the player is doing, as the auto-fire sets it and the movement reads it.

#include <cstdint>

namespace game {

enum class PlayerState : std::int32_t {
    Idle = 0,
    Run = 1,
    Fire = 2,
};

}  // namespace game
