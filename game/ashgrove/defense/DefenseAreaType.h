#pragma once
// Whether an area still takes people.

#include <cstdint>

namespace game {

enum class DefenseAreaType : std::int32_t {
    Empty = 0,
    // Takes no more people: the walk into the area ends at once.
    Full = 1,
};

}  // namespace game
