/*
 * Finds a person's place by scanning from the front, so a duplicate gives its first.
 */
#include "game/ashgrove/manager/PeopleManager.h"

namespace game {

std::int32_t PeopleManager::GetIndex(const engine::Transform* human) const {
    for (std::size_t i = 0; i < _peopleList.size(); ++i)
        if (_peopleList[i].Get() == human) return static_cast<std::int32_t>(i);
    return -1;
}

}  // namespace game
