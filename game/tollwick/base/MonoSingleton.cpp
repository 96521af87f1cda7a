/*
 * Holds the part of MonoSingleton that does not depend on the type: the caller passes its own
 * reference and a type check, and the search runs over the current world.
 */
#include "game/tollwick/base/MonoSingleton.h"

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game::detail {

engine::Component* SingletonLookup(engine::Ref<engine::Component>& remembered,
                                   bool (*isT)(const engine::Component&)) {
    // Returned without asking whether it is still active; only its end or a reset leads to a new
    // search.
    if (engine::Component* alive = remembered.Get()) return alive;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;

    engine::Component* first = nullptr;
    int count = 0;
    world->ForEachActiveComponent([&](engine::Component& c) {
        if (!isT(c)) return;
        if (!first) first = &c;
        // Counting goes on past the first match so that duplicates are noticed.
        ++count;
    });
    remembered = first;
    if (count >= 2) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the Init scene and destroying all instances");
        return nullptr;
    }
    return first;
}

void ForgetOnReset(engine::Ref<engine::Component>& remembered) {
    // Captures the reference itself, so it must outlive the hook; MonoSingleton passes a static.
    engine::ClassWide::OnReset([&remembered] { remembered.Reset(); });
}

}  // namespace game::detail
