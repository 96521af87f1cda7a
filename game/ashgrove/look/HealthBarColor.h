#pragma once
// One colour rule for every health bar, the player's and the zombies': green when full, yellow
// at half, red when empty.

#include "engine/core/Math.h"

namespace engine {
class Image;
}

namespace game {

// `fill` 0..1 (clamped).
engine::Color HealthBarColor(float fill);
// Moves a bar to `fill` over `seconds`, its colour with it.
void TweenHealthBar(engine::Image& bar, float fill, float seconds);
// A full bar at once (a fresh zombie).
void FillHealthBar(engine::Image& bar);

}  // namespace game
