#pragma once
// The flow state of a level, held by UIManager.

#include <cstdint>

namespace game {

enum class GameState : std::int32_t {
    Awaiting = 0,
    Playing = 1,
    BeforeFinish = 2,
    Finish = 3,
    Successful = 4,
    Fail = 5,
};

}  // namespace game
