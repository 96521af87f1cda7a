#pragma once
// The level's authored slot points around the player; kept for the level designer, read by
// nothing in the game.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace game {

class PlayerSlot : public MonoSingleton<PlayerSlot> {
  public:
    std::vector<engine::Ref<engine::Transform>> Slots;
};

}  // namespace game
