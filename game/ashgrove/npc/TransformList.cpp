/*
 * Edits transform lists by pointer identity and keeps the remaining entries in order; a null
 * argument matches entries whose Get() returns null.
 */
#include "game/ashgrove/npc/TransformList.h"

#include <algorithm>

namespace game {

bool RemoveFirst(TransformList& list, const engine::Transform* transform) {
    auto it = std::find_if(list.begin(), list.end(),
                           [transform](const auto& entry) { return entry.Get() == transform; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void RemoveEvery(TransformList& list, const engine::Transform* transform) {
    std::erase_if(list, [transform](const auto& entry) { return entry.Get() == transform; });
}

}  // namespace game
