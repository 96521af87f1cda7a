#pragma once
// Registers the upgrade component, the booster pickup and the three booster kinds with their
// fields for scene and data-asset files.

namespace game {

void RegisterBoosterTypes();

}  // namespace game
