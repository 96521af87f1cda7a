#pragma once
// The bar and caption shown while a timed boost runs: the bar drains over the boost while it
// turns from green through yellow to red, and the caption names the booster and pulses.

#include <string>

#include "engine/core/Channel.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class BoosterPanel : public engine::Component {
  public:
    static constexpr float kBoostSeconds = 30.0f;
    static constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    // (255, 235, 4) in bytes.
    static constexpr engine::Color kYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr engine::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

    engine::Ref<engine::Text> boosterFeedbackText;
    // The bar's container, shown only while a boost runs.
    engine::Ref<engine::SceneObject> boosterPanel;
    // The bar; its fill amount and colour are animated.
    engine::Ref<engine::Image> panelFill;

    static inline engine::Channel<> OnPanelBoosterActive;
    static inline engine::Channel<> OnPanelBoosterPassive;
    static inline engine::Channel<std::string> OnBoosterPanelText;

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    void PanelActive();
    void PanelPassive();
    void SetBoosterText(std::string value);
};

}  // namespace game
