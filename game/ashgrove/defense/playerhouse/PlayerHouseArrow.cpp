/*
 * Starts two endless back-and-forth tweens with equal legs, so size and height rise and fall
 * together, repeating every 1.4 seconds.
 */
#include "game/ashgrove/defense/playerhouse/PlayerHouseArrow.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace game {

namespace {
constexpr float kLegSeconds = 0.7f;
constexpr float kPulseScale = 1.2f;
constexpr float kBobHeight = 1.3f;
}  // namespace

void PlayerHouseArrow::OnFirstTick() {
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetWorld());
    engine::Transform& arrow = GetTransform();
    tweens.Scale(arrow, kPulseScale, kLegSeconds)
        .SetEase(engine::Ease::OutCirc)
        .SetLoops(-1, engine::LoopType::Yoyo);
    // The top height is fixed from the arrow's position at this moment, so the arrow must be in
    // place before its first tick.
    tweens.MoveY(arrow, arrow.Position().y + kBobHeight, kLegSeconds)
        .SetEase(engine::Ease::InCirc)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

}  // namespace game
