/*
 * Keeps reset callbacks under rising ids and runs them in order of registration.
 */
#include "engine/core/ClassWide.h"

#include <map>

namespace engine {
namespace {
struct Registry {
    std::map<int, std::function<void()>> resets;
    int nextId = 1;
};
// Built on first use, so channels constructed during static initialisation can already register.
Registry& Resets() {
    static Registry registry;
    return registry;
}
}  // namespace

int ClassWide::OnReset(std::function<void()> reset) {
    auto& r = Resets();
    int id = r.nextId++;
    r.resets.emplace(id, std::move(reset));
    return id;
}

void ClassWide::Remove(int id) {
    Resets().resets.erase(id);
}

void ClassWide::ResetAll() {
    for (auto& [id, reset] : Resets().resets) reset();
}

}  // namespace engine
