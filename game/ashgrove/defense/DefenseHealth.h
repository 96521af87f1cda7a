#pragma once
// A single-level defense area: filled once per run, it unlocks its turret with radius 5.
// It saves nothing, so it is empty again in the next run.

#include "game/ashgrove/defense/AreaHealth.h"

namespace game {

class DefenseHealth : public AreaHealth {
  public:
    static constexpr float kRadius = 5.0f;

    void PeopleHouse() override;
};

}  // namespace game
