#pragma once
// One row of the settings: a label and a switch that turns a saved setting on or off. A press
// flips it, saves it at once and applies the settings.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class SettingSwitch : public engine::Component {
  public:
    // The bool save key and its value when none is saved.
    std::string key;
    bool defaultValue = true;
    // Shows "ON" or "OFF", on a face coloured by the state.
    engine::Ref<engine::Text> stateText;
    engine::Ref<engine::Image> stateImage;
    engine::Color onColor{0.25f, 0.72f, 0.32f, 1.0f};
    engine::Color offColor{0.42f, 0.42f, 0.48f, 1.0f};

    bool Value();
    // The switch's button action.
    void Toggle();

    void OnActivate() override;

  private:
    void Show(bool value);
};

}  // namespace game
