#pragma once
// The data asset that decides a booster pickup's kind: what collecting it shows and raises.

#include <string>

#include "engine/core/TypeRegistry.h"

namespace game {

class Booster;

class BoosterData : public engine::DataAsset {
  public:
    // Consumes the pickup, shows the caption and ticks the haptics; each kind then raises its
    // channel.
    virtual void BoosterTriggerEnter(Booster& booster);

  protected:
    virtual std::string BoosterText() const = 0;
};

}  // namespace game
