#pragma once
// Objects the game finds by name ("Player", the joystick): one search of the scenes, then the
// object found is kept for every caller while it lives and stays active, so a wave of thousands
// of agents does not walk the world once each. A level that destroys it and puts another in
// its place is searched again at the next lookup.

#include <string_view>

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

// What World::Find(name) answers, kept: the kept object of that name when it is alive, in
// `world` and active in the tree; otherwise the first active one found there now (kept from
// then on), or none.
engine::SceneObject* FindKept(engine::World& world, std::string_view name);

}  // namespace game
