#pragma once
// The turret of a house: five material slots painted grey while locked.

#include <vector>

#include "game/ashgrove/defense/DefenseBase.h"

namespace game {

class HouseDefense : public DefenseBase {
  public:
    // The model's authored colours, one per material.
    std::vector<engine::Color32> originColor;

    // Captures the colours and paints the locked look; the radius keeps its authored value.
    void OnCreate() override;
    void UnlockArea() override;
};

}  // namespace game
