#pragma once
// Registers the booster panel, the tutorial focus and the arrow for scene files.

namespace game {

void RegisterScreenTypes();

}  // namespace game
