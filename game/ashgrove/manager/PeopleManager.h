#pragma once
// The level's people: the transforms of every agent in person form, oldest conversion first.

#include <cstdint>

#include "game/ashgrove/npc/TransformList.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace game {

class PeopleManager : public MonoSingleton<PeopleManager> {
  public:
    // Zombies pick their targets from it; the people drop sends its front entry first.
    TransformList& PeopleList() { return _peopleList; }
    // Position of `human` in the list, -1 when it is not there.
    std::int32_t GetIndex(const engine::Transform* human) const;

  private:
    TransformList _peopleList;
};

}  // namespace game
