#pragma once
// What is on screen now, found through the world's groups of active components by type: the
// bot and its report look many times a second, and walking every scene object for it would
// cost more than the game itself.

#include <typeinfo>
#include <vector>

namespace engine {
class Component;
class World;
}  // namespace engine

namespace game::bot {

// Every active component whose registered type is `type` or derives from it.
std::vector<engine::Component*> ActiveOfType(const engine::World& world,
                                             const std::type_info& type);

template <class T>
std::vector<T*> ActiveOf(const engine::World& world) {
    std::vector<T*> out;
    for (engine::Component* c : ActiveOfType(world, typeid(T))) out.push_back(static_cast<T*>(c));
    return out;
}

}  // namespace game::bot
