#pragma once
// The player character's movement data, shared by reference: its in-memory move speed is the one
// live copy of the player's speed.

#include "engine/core/TypeRegistry.h"

namespace game {

class CharacterItem : public engine::DataAsset {
  public:
    // World units per second at full stick deflection; set from the save store at every level.
    float moveSpeed = 5.0f;
    // Degrees per second.
    float rotateSpeed = 720.0f;
};

}  // namespace game
