#pragma once
// Whether the level's outcome is settled: the success or the lose panel has opened. From then on
// the game's own mechanics start nothing that could change it.

namespace game {

bool LevelEnded();

}  // namespace game
