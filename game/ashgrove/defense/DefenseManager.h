#pragma once
// Pairs the level's turrets with their saved unlock records by position and writes them back.

#include <vector>

#include "engine/core/Ref.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace game {

class DefenseBase;

class DefenseManager : public MonoSingleton<DefenseManager> {
  public:
    // The i-th turret pairs with the i-th saved record. Needs the data manager created first.
    std::vector<engine::Ref<DefenseBase>> DefenseBaseList;

    // Every turret's record, in list order, saved under "Main".
    void Save();

    void OnCreate() override;
};

}  // namespace game
