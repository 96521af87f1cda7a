#pragma once
// A label over an area for a moment: a small "+1" that rises and fades when a person goes in, or
// a big label that grows in with a burst when the area fills. It hides itself at the end, ready
// to be shown again. Driven by its own frame tick, so no tween stop leaves it standing.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleEffect;
class Text;
}  // namespace engine

namespace game {

class PopUp : public engine::Component {
  public:
    engine::Ref<engine::Text> label;
    // Played with a big label.
    engine::Ref<engine::ParticleEffect> burst;
    float seconds = 1.0f;     // scaled time, above 0
    float rise = 1.5f;        // world units over the pop-up's life
    float bigSeconds = 1.6f;  // a big label's life, scaled time, above 0
    float bigScale = 1.25f;   // a big label's size against the "+1"

    // Shows `text` at a world point (the label's centre) from now on.
    void Show(const std::string& text, engine::Vec3 at, bool big);
    bool Big() const { return _big; }
    // 0 at the start of its life, 1 at the end.
    float Progress() const;

    void OnFrame() override;

  private:
    void Place();

    engine::Vec3 _start{0.0f};
    engine::Color _color;
    float _age = 0.0f;
    bool _big = false;
    bool _colorTaken = false;
};

}  // namespace game
