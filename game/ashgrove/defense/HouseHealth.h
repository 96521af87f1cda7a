#pragma once
// A house with building levels: every fill makes it a controller, sets its turret's radius,
// shows the next building and grows its capacity by 2.5; at the last level it is full.
// Its progress is saved per person and per fill.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "game/ashgrove/defense/AreaHealth.h"

namespace game {

class NextHouseDefense;

class HouseHealth : public AreaHealth {
  public:
    static constexpr float kCapacityGrowth = 2.5f;
    static constexpr float kGrowSeconds = 0.7f;

    // The building level shown now.
    engine::Ref<NextHouseDefense> nextBuilding;
    // Every building level; the house level indexes it.
    std::vector<engine::Ref<NextHouseDefense>> nextBuildings;

    std::int32_t Level() const { return HouseLevel; }
    // Building levels authored; the last one makes the house full.
    std::int32_t LevelCount() const { return static_cast<std::int32_t>(nextBuildings.size()); }

    void OnCreate() override;
    // Restores the turret of a house saved as a controller.
    void OnFirstTick() override;
    void PeopleHouse() override;

  protected:
    bool IsPeopleArea() override;
    // The turret's radius for the fill completing at the current level.
    virtual std::int32_t RadiusPlus();

    std::int32_t HouseLevel = 0;

  private:
    bool AtLastLevel() const { return HouseLevel >= LevelCount() - 1; }
    void ShowBuilding(std::int32_t level);
    void HandBuildingToTurret();
    void BecomeFull();
};

// A house whose turret is a car: its radius grows like a house's.
class CarDefenseHealth : public HouseHealth {
  protected:
    std::int32_t RadiusPlus() override;
};

// A house whose turret is a tower: 4 at the first fill, then 2 more per level.
class TowerDefenseHealth : public HouseHealth {
  protected:
    std::int32_t RadiusPlus() override;
};

}  // namespace game
