#pragma once
// The two sides of a house; the side of a house is the house manager's list that holds it.

#include <cstdint>

namespace game {

enum class ZombieHouseType : std::int32_t {
    ZombieHouse = 0,
    PeopleHouse = 1,
};

}  // namespace game
