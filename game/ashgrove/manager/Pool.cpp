#include "game/ashgrove/manager/Pool.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace game {

void Pool::OnCreate() {
    PooledObjects.clear();
    for (std::size_t k = 0; k < prefabs.size(); ++k) {
        PooledObjects.emplace_back();
        for (std::int32_t i = 0; i < pooledAmount; ++i) {
            engine::SceneObject* copy = MakeCopy(static_cast<int>(k));
            if (!copy) break;
            copy->SetActive(false);
        }
    }
}

engine::SceneObject* Pool::MakeCopy(int k) {
    const engine::TemplateRef& prototype = prefabs[k];
    if (!prototype) {
        engine::Log::Error("Pool on '" + Object().PathInScene() + "': field 'prefabs' entry " +
                           std::to_string(k) + " names no template");
        return nullptr;
    }
    // Made in the pool's own scene, so the copies go with it even when no parent is set.
    engine::SceneObject& copy = GetWorld().Instantiate(*prototype, nullptr, Object().GetScene());
    copy.GetTransform().SetParent(parent.Get(), true);
    PooledObjects[k].emplace_back(&copy);
    return &copy;
}

engine::SceneObject* Pool::GetPooledObject(int k) {
    if (k < 0 || k >= static_cast<int>(PooledObjects.size())) {
        engine::Log::Error("Pool on '" + Object().PathInScene() + "': no slot " +
                           std::to_string(k) + " (the pool has " +
                           std::to_string(PooledObjects.size()) + ")");
        return nullptr;
    }
    for (const auto& copy : PooledObjects[k])
        if (copy && !copy->ActiveInTree()) return copy.Get();
    return _willGrow ? MakeCopy(k) : nullptr;
}

}  // namespace game
