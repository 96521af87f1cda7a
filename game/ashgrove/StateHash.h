#pragma once
// The digest of where a game stands after a frame: two runs that play the same game give the
// same value frame for frame, on every build and platform, so the first frame where they part
// can be found.

#include <cstdint>

namespace engine {
class World;
}

namespace game {

// Every active object's position (at 1/1024 of a unit) in scene order, every agent's form and
// health, every area's count and capacity, the level's flow state, the wave, the bullets in
// flight and the save's values. Objects laid out on a canvas are left out: they follow the
// screen's size, not the game. Looks nothing up through the managers' instance search, so
// taking it never changes a game.
std::uint64_t StateHash(const engine::World& world);

}  // namespace game
