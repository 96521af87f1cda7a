#pragma once
// Keeps the social network's SDK initialised and tells it of every app activation.

#include "engine/core/Component.h"

namespace engine {
class Social;
class World;
}  // namespace engine

namespace game {

class SocialAnalyticsScript : public engine::Component {
  public:
    // The time hold that stands the game still while the social layer covers it.
    static constexpr const char* kHideHold = "social hide";

    void OnCreate() override;
    void OnAppPause(bool paused) override;

  private:
    // The SDK calls these later, possibly after this component is gone; so they hold on to
    // the SDK and the world, never to the component.
    static void InitCallback(engine::Social& social);
    static void OnHide(engine::World& world, bool shown);
};

}  // namespace game
