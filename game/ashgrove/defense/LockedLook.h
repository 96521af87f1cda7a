#pragma once
// The locked look the turret variants share: the model's colours remembered as bytes, fixed
// material slots painted grey, and the fade back to the remembered colours.

#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace game {

class DefenseBase;

enum class Shade { Dark, Middle, Light };

// Remembers every material colour of the turret's model and paints `slots` in its greys.
void PaintLocked(DefenseBase& turret, std::span<const Shade> slots,
                 std::vector<engine::Color32>& originColor);
// Fades every material back to its remembered colour over 0.3 s.
void FadeToOrigin(DefenseBase& turret, const std::vector<engine::Color32>& originColor);

}  // namespace game
