#pragma once
// The two forms of an agent; code never assigns PeopleHouse.

#include <cstdint>

namespace game {

enum class AgentType : std::int32_t {
    Zombie = 0,
    People = 1,
    PeopleHouse = 2,
};

}  // namespace game
