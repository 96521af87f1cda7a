#pragma once
// Registers the booster panel, the tutorial focus and the arrow for scene files, and gives the
// game panel's wave bar the spawner's wave size.

namespace game {

void RegisterScreenTypes();

}  // namespace game
