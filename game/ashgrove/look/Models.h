#pragma once
// The game's models, built in code and added to the mesh library once at start-up: characters
// in parts that an animator poses, buildings for every house level, turrets, pickups and props.

namespace game {

void RegisterModels();

}  // namespace game
