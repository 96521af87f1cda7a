/*
 * Keeps a list of copies for each template and a two-level bit set of the free ones. A rider on
 * each copy reports activity changes, the pool then refreshes that copy's bit, and a take reads
 * the lowest set bit. A rider's index is its copy's place in the list, so the lists must not be
 * reordered or shortened.
 */
#include "game/ashgrove/manager/Pool.h"

#include <bit>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace game {

// Place 200 is bit 8 of word 3, and word 3 is bit 3 of summary word 0. The summary bit is cleared
// only when the word's last free place goes.
void FreeCopies::Set(std::size_t place, bool free) {
    const std::size_t word = place / 64;
    if (word >= _words.size()) {
        if (!free) return;
        _words.resize(word + 1, 0);
        _nonEmpty.resize(word / 64 + 1, 0);
    }
    const std::uint64_t bit = std::uint64_t{1} << (place % 64);
    _words[word] = free ? _words[word] | bit : _words[word] & ~bit;
    const std::uint64_t summary = std::uint64_t{1} << (word % 64);
    _nonEmpty[word / 64] =
        _words[word] ? _nonEmpty[word / 64] | summary : _nonEmpty[word / 64] & ~summary;
}

std::size_t FreeCopies::Lowest() const {
    for (std::size_t s = 0; s < _nonEmpty.size(); ++s) {
        if (!_nonEmpty[s]) continue;
        // A summary bit is set only for a nonzero word, so both zero counts are valid. With 200
        // the lowest free place they give 3 and 8, and 3 * 64 + 8 = 200.
        const std::size_t word = s * 64 + static_cast<std::size_t>(std::countr_zero(_nonEmpty[s]));
        return word * 64 + static_cast<std::size_t>(std::countr_zero(_words[word]));
    }
    return kNone;
}

void PoolCopy::Tell() {
    if (Pool* pool = _pool.Get()) pool->Look(_slot, static_cast<std::size_t>(_index));
}

void Pool::OnCreate() {
    PooledObjects.clear();
    _free.clear();
    for (std::size_t k = 0; k < prefabs.size(); ++k) {
        PooledObjects.emplace_back();
        _free.emplace_back();
        for (std::int32_t i = 0; i < pooledAmount; ++i) {
            engine::SceneObject* copy = MakeCopy(static_cast<int>(k));
            // A slot without a template would fail again on each try, so one error ends its loop.
            if (!copy) break;
            copy->SetActive(false);
            Look(static_cast<int>(k), PooledObjects[k].size() - 1);
        }
    }
}

// Reads the copy's present state instead of taking the event's word, so repeated reports do no
// harm. A destroyed copy counts as not free.
void Pool::Look(int k, std::size_t index) {
    if (k < 0 || static_cast<std::size_t>(k) >= _free.size()) return;
    const auto& copies = PooledObjects[static_cast<std::size_t>(k)];
    engine::SceneObject* copy = index < copies.size() ? copies[index].Get() : nullptr;
    _free[static_cast<std::size_t>(k)].Set(index, copy && !copy->ActiveInTree());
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
    auto& rider = copy.AddComponent<PoolCopy>();
    rider._pool = this;
    rider._slot = k;
    rider._index = static_cast<std::int32_t>(PooledObjects[k].size());
    PooledObjects[k].emplace_back(&copy);
    // Records the state directly, since a rider activated before its pool was set has told
    // nothing.
    Look(k, PooledObjects[k].size() - 1);
    return &copy;
}

engine::SceneObject* Pool::GetPooledObject(int k) {
    if (k < 0 || k >= static_cast<int>(PooledObjects.size())) {
        engine::Log::Error("Pool on '" + Object().PathInScene() + "': no slot " +
                           std::to_string(k) + " (the pool has " +
                           std::to_string(PooledObjects.size()) + ")");
        return nullptr;
    }
    const auto& copies = PooledObjects[static_cast<std::size_t>(k)];
    FreeCopies& free = _free[static_cast<std::size_t>(k)];
    for (std::size_t i = free.Lowest(); i != FreeCopies::kNone; i = free.Lowest()) {
        engine::SceneObject* copy = i < copies.size() ? copies[i].Get() : nullptr;
        // The bit stays set until the caller activates the copy; two takes with no activation
        // between them return the same object.
        if (copy && !copy->ActiveInTree()) return copy;
        // Destroyed since it was told free: it never comes back.
        free.Set(i, false);
    }
    return _willGrow ? MakeCopy(k) : nullptr;
}

}  // namespace game
