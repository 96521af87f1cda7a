#pragma once
// Registers the game's core component types (pool, data manager) and fields for scene files.

namespace game {

void RegisterAshgroveCoreTypes();

}  // namespace game
