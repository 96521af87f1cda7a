#pragma once
// Which layers' trigger contacts the game's components hear: the physics world's layer table,
// set from what each contact handler of the game looks for.

namespace engine {
class PhysicsWorld;
}

namespace game {

// The layers levels put the player and the bullets on (the agents set their own).
inline constexpr int kPlayerLayer = 3;
inline constexpr int kBulletLayer = 8;

// An agent in zombie form hears the player (its blows), people (its bites) and bullets (its
// hits), and nothing else; bullets hear nothing and only zombies look for them. Every other pair
// of layers meets: a person looks for zones, the player for areas, a pickup for the player, on
// whatever layer the level puts them.
void SetContactLayers(engine::PhysicsWorld& physics);

}  // namespace game
