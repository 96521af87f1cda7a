#pragma once
// The lists of transforms the game keeps (people, fire targets), edited by value.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

using TransformList = std::vector<engine::Ref<engine::Transform>>;

// Removes the first entry that is `transform`; false when there is none.
bool RemoveFirst(TransformList& list, const engine::Transform* transform);
// Removes every entry that is `transform`.
void RemoveEvery(TransformList& list, const engine::Transform* transform);

}  // namespace game
