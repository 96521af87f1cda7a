/*
 * Supplies its own caption to the shared pickup step and a static channel that tells listeners
 * only that it was collected.
 */
#pragma once
// The fire-rate booster kind.

#include "engine/core/Channel.h"
#include "game/ashgrove/booster/BoosterData.h"

namespace game {

class FireRateBooster : public BoosterData {
  public:
    static inline engine::Channel<> OnFireRateBooster;

    void BoosterTriggerEnter(Booster& booster) override;

  protected:
    std::string BoosterText() const override { return "FIRE RATE"; }
};

}  // namespace game
