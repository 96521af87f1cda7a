#pragma once
// Scene 0: starts analytics (asking for tracking authorization first on iOS) and moves on to
// the base scene without waiting for the answer.

#include "engine/core/Component.h"

namespace game {

class SplashScene : public engine::Component {
  public:
    void OnFirstTick() override;
};

}  // namespace game
