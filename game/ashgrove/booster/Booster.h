#pragma once
// A booster pickup on the ground: for 30 s its countdown image drains and turns red, then it
// removes itself; the player who walks in while no boost runs collects it, and its data asset
// decides the kind.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Image;
}  // namespace engine

namespace game {

class BoosterData;

class Booster : public engine::Component {
  public:
    static constexpr float kWaitSeconds = 30.0f;

    std::shared_ptr<BoosterData> boosterData;
    // Its fill and colour are tweened over the wait.
    engine::Ref<engine::Image> boosterTimer;

    void OnActivate() override;
    void OnTriggerBegin(engine::Collider& other) override;

  private:
    engine::Routine TryBoosterDestroy();
};

}  // namespace game
