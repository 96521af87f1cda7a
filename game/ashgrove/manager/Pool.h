#pragma once
// Inactive copies of each template (a slot), made when the level starts and handed out on
// request; a copy is free while it is not active in the tree and returns by being deactivated.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class Pool;

// Rides on each copy's root and tells its pool when the copy becomes active or inactive in the
// tree (by its own flag or an ancestor's), so that a take never scans the slot.
class PoolCopy : public engine::Component {
  public:
    void OnActivate() override { Tell(); }
    void OnDeactivate() override { Tell(); }

  private:
    friend class Pool;
    void Tell();

    engine::Ref<Pool> _pool;
    std::int32_t _slot = 0;
    std::int32_t _index = 0;
};

// Places in a slot's list, each free or not; the lowest free one found by a bit per place and a
// bit per 64 places (25,000 copies: seven words to look at).
class FreeCopies {
  public:
    static constexpr std::size_t kNone = ~std::size_t{0};
    void Set(std::size_t place, bool free);
    std::size_t Lowest() const;

  private:
    std::vector<std::uint64_t> _words;
    // A bit per word that has a free place.
    std::vector<std::uint64_t> _nonEmpty;
};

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
    friend class PoolCopy;
    engine::SceneObject* MakeCopy(int k);
    // Notes whether copy `index` of slot `k` is free, as things stand now.
    void Look(int k, std::size_t index);

    // Per slot, which copies are free, as their riders told; a take checks the one it finds.
    std::vector<FreeCopies> _free;
};

}  // namespace game
