#pragma once
// Registers the base framework's component types and fields for scene files.

namespace game {

void RegisterTollwickTypes();

}  // namespace game
