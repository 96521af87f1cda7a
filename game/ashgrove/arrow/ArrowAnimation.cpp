#include "game/ashgrove/arrow/ArrowAnimation.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace game {

void ArrowAnimation::OnActivate() {
    StartRoutine(TryBob());
}

engine::Routine ArrowAnimation::TryBob() {
    // Whoever shows the arrow places it in the same step; the bob is measured from where it
    // was placed, not from where it was last left.
    co_await engine::NextFrame{};
    engine::Transform& transform = GetTransform();
    engine::TweenSystem::Of(GetWorld())
        .MoveY(transform, transform.Position().y - kDrop, kLegSeconds)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::InSine);
}

void ArrowAnimation::OnDeactivate() {
    if (auto* tweens = GetWorld().GetSystem<engine::TweenSystem>())
        tweens->KillTarget(GetTransform());
}

}  // namespace game
