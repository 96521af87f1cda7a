#pragma once
// The loss screen: grows in, pulses its image and offers a retry of the same level. Its
// animations run in game time.

#include "engine/core/Ref.h"
#include "game/tollwick/panel/PanelBase.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class LosePanel : public PanelBase {
  public:
    engine::Ref<engine::Image> loseImage;
    engine::Ref<engine::Button> loseButton;

    void OpenPanel() override;
    void OnFirstTick() override;
    // Loads scene 0; the saved level is unchanged, so the same level is played again.
    void RetryButton();
};

}  // namespace game
