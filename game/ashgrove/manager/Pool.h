#pragma once
// Inactive copies of each template (a slot), made when the level starts and handed out on
// request; a copy is free while it is not active in the tree and returns by being deactivated.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class Pool : public MonoSingleton<Pool> {
  public:
    // Slots the game takes by number; a turret takes the slot of its own index.
    static constexpr int kPlayerBulletSlot = 0;
    static constexpr int kZombieSlot = 2;
    // Templates a level may list: with up to 25,000 copies each, what a level's pool can cost.
    static constexpr int kMaxSlots = 16;

    engine::Ref<engine::Transform> parent;
    std::int32_t pooledAmount = 2;

  private:
    const bool _willGrow = true;

  public:
    std::vector<engine::TemplateRef> prefabs;
    std::vector<std::vector<engine::Ref<engine::SceneObject>>> PooledObjects;

    // The first free copy of slot `k`, unchanged, or a new copy in its template's active state
    // when every copy is in use. The caller activates it. Nullptr only for a slot that the
    // level does not have (logged).
    engine::SceneObject* GetPooledObject(int k);

    void OnCreate() override;

  private:
    engine::SceneObject* MakeCopy(int k);
};

}  // namespace game
