#pragma once
// Registers the navigation layer's component types and their fields for scene files.

namespace engine {

void RegisterNavigationTypes();

}  // namespace engine
