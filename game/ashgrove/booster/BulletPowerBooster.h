/*
 * Pairs a fixed caption with a static channel that carries no value and is shared by every asset
 * of this kind.
 */
#pragma once
// The bullet-power booster kind.

#include "engine/core/Channel.h"
#include "game/ashgrove/booster/BoosterData.h"

namespace game {

class BulletPowerBooster : public BoosterData {
  public:
    static inline engine::Channel<> OnBulletPowerBooster;

    void BoosterTriggerEnter(Booster& booster) override;

  protected:
    std::string BoosterText() const override { return "BULLET POWER"; }
};

}  // namespace game
