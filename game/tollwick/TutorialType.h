#pragma once
// Which touch hint the start panel shows.

#include <cstdint>

namespace game {

enum class TutorialType : std::int32_t {
    Swipe = 0,
    Tap = 1,
    Drag = 2,
};

}  // namespace game
