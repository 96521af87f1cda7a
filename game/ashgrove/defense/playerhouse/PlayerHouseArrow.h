#pragma once
// The arrow above the player's house: from its first tick it bobs and pulses without end.

#include "engine/core/Component.h"

namespace game {

class PlayerHouseArrow : public engine::Component {
  public:
    void OnFirstTick() override;
};

}  // namespace game
