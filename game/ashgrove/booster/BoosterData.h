#pragma once
// The data asset that decides a booster pickup's kind.

#include "engine/core/TypeRegistry.h"

namespace game {

class BoosterData : public engine::DataAsset {};

}  // namespace game
