/*
 * Adds a caption and a static channel to the shared pickup step; listeners subscribe to the kind,
 * not to one asset.
 */
#pragma once
// The speed booster kind.

#include "engine/core/Channel.h"
#include "game/ashgrove/booster/BoosterData.h"

namespace game {

class SpeedBooster : public BoosterData {
  public:
    static inline engine::Channel<> OnCharacterSpeedBooster;

    void BoosterTriggerEnter(Booster& booster) override;

  protected:
    std::string BoosterText() const override { return "SPEED"; }
};

}  // namespace game
