#pragma once
// The level's zombie houses and the houses already on the people's side.

#include <vector>

#include "engine/core/Ref.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace game {

class AreaHealth;

class HouseManager : public MonoSingleton<HouseManager> {
  public:
    // Authored with every zombie house; a converted house moves to PeopleHouseList.
    std::vector<engine::Ref<AreaHealth>> ZombieHouseList;
    std::vector<engine::Ref<AreaHealth>> PeopleHouseList;
};

}  // namespace game
