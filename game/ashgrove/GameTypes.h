#pragma once
// The one list of types the game's scene and asset files can name: the engine layers' components
// and the game's own. The app, the tests and the benchmarks that load content all call it.

namespace game {

// Safe to call again: a type registered before keeps its fields.
void RegisterGameTypes();

}  // namespace game
