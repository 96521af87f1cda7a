#pragma once
// Registers the areas, houses, turrets and their managers with their fields for scene files.

namespace game {

void RegisterDefenseTypes();

}  // namespace game
