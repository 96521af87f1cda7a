#pragma once
// One row of the settings: a label, a level from 0 to 1 shown as a percentage, and buttons that
// lower and raise it a step at a time. A press saves it at once and applies the settings.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class SettingLevel : public engine::Component {
  public:
    // The float save key and its value when none is saved, 0..1.
    std::string key;
    float defaultValue = 1.0f;
    // What one press moves the level by, 0.01..1.
    float step = 0.1f;
    // Shows the level as "70%"; the image's fill is the level.
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::Image> levelImage;

    float Value();
    // The buttons' actions.
    void Lower();
    void Raise();

    void OnActivate() override;

  private:
    void Set(float value);
    void Show(float value);
};

}  // namespace game
