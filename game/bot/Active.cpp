/*
 * Tests derivation once per group of components, not once per component, and joins the matching
 * groups into one list in the world's group order.
 */
#include "game/bot/Active.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace game::bot {

std::vector<engine::Component*> ActiveOfType(const engine::World& world,
                                             const std::type_info& type) {
    std::vector<engine::Component*> out;
    const engine::TypeInfo* wanted = engine::TypeRegistry::Find(type);
    // A type the registry does not find looks to callers like one with nothing active.
    if (!wanted) return out;
    for (const auto& group : world.ActiveByType())
        if (group.type && group.type->IsA(*wanted))
            out.insert(out.end(), group.components.begin(), group.components.end());
    return out;
}

}  // namespace game::bot
