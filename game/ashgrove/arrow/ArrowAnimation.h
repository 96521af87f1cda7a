#pragma once
// Makes its object bob: down by one unit and back, without end, while it is active.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class ArrowAnimation : public engine::Component {
  public:
    static constexpr float kDrop = 1.0f;
    static constexpr float kLegSeconds = 0.8f;

    void OnActivate() override;
    // Stops the arrow's own tweens and nothing else of the game.
    void OnDeactivate() override;

  private:
    engine::Routine TryBob();
};

}  // namespace game
