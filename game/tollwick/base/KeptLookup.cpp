/*
 * Answers lookups by name from one static list shared by all callers and worlds, and turns to
 * World::Find only when the kept reference no longer serves.
 */
#include "game/tollwick/base/KeptLookup.h"

#include <string>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace game {

namespace {
struct Kept {
    std::string name;
    engine::Ref<engine::SceneObject> object;
};

// Class-wide, as the remembered singletons are, and forgotten with them between tests.
std::vector<Kept>& KeptObjects() {
    static std::vector<Kept> kept;
    // Being a static, this registers the reset hook once, on the first call.
    static const int reset = engine::ClassWide::OnReset([] { kept.clear(); });
    (void)reset;
    return kept;
}
}  // namespace

engine::SceneObject* FindKept(engine::World& world, std::string_view name) {
    std::vector<Kept>& kept = KeptObjects();
    Kept* entry = nullptr;
    for (Kept& k : kept)
        if (k.name == name) entry = &k;
    if (entry) {
        engine::SceneObject* object = entry->object.Get();
        // The list can outlast a world, so a living object may still belong to another one.
        if (object && object->GetWorld() == &world && object->ActiveInTree()) return object;
    }
    engine::SceneObject* found = world.Find(name);
    if (!entry) {
        // A name that was never found gets no entry, so each lookup of it searches again.
        if (!found) return nullptr;
        entry = &kept.emplace_back(Kept{std::string(name), {}});
    }
    // For a known name this may store null, which drops the stale object.
    entry->object = found;
    return found;
}

}  // namespace game
