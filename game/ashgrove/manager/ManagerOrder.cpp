/*
 * Walks the scene's objects depth first and reports a registry met before the data manager. The
 * walk ends at the first data manager, so whatever follows it is not looked at.
 */
#include "game/ashgrove/manager/ManagerOrder.h"

#include <functional>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/ashgrove/defense/DefenseManager.h"
#include "game/ashgrove/manager/DataManager.h"

namespace game {

std::string ManagerOrderProblem(const engine::Scene& scene) {
    const engine::SceneObject* registry = nullptr;
    const engine::SceneObject* data = nullptr;
    // Depth first, as a load runs the creation steps.
    std::function<void(const engine::SceneObject&)> visit = [&](const engine::SceneObject& o) {
        if (data) return;
        for (const auto& component : o.Components()) {
            // Components count in list order too: a registry ahead of the data manager on the same
            // object is reported, with that object's path twice.
            if (!registry && dynamic_cast<const DefenseManager*>(component.get())) registry = &o;
            if (dynamic_cast<const DataManager*>(component.get())) data = &o;
            if (data) return;
        }
        for (const auto& child : o.Children()) visit(*child);
    };
    for (const auto& root : scene.Roots()) visit(*root);
    // With the data manager first, registry is still null here; a scene lacking either one also
    // passes.
    if (!registry || !data) return {};
    return "object '" + registry->PathInScene() + "' (DefenseManager) comes before object '" +
           data->PathInScene() +
           "' (DataManager); the registry reads the saved defense record when it is created, so "
           "the data manager must come first";
}

}  // namespace game
