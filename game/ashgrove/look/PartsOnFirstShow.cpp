/*
 * Copies the template root's children under this object at creation; an unset template adds
 * nothing.
 */
#include "game/ashgrove/look/PartsOnFirstShow.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace game {

void PartsOnFirstShow::OnCreate() {
    if (!parts) return;
    for (const auto& part : parts->Children()) GetWorld().Instantiate(*part, &GetTransform());
}

}  // namespace game
