#pragma once
// Registers the player's and the bullet's component types, and the character data asset, with
// their fields for scene files.

namespace game {

void RegisterPlayerTypes();

}  // namespace game
