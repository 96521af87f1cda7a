#pragma once
// The win screen: grows in, fills its badge, then offers the next level. Its animations run in
// real time, so a stopped clock does not freeze them.

#include "engine/core/Ref.h"
#include "game/tollwick/panel/PanelBase.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class SuccessPanel : public PanelBase {
  public:
    // Its fill amount is animated.
    engine::Ref<engine::Image> completeImage;
    engine::Ref<engine::Button> nextButton;

    void OpenPanel() override;
    void OnFirstTick() override;
    // Loads scene 0; the saved level was already raised when the panel opened.
    void NextButton();
};

}  // namespace game
