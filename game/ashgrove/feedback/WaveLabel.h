#pragma once
// The wave bar's caption: "WAVE" and the number of the spawner's current wave.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class WaveLabel : public engine::Component {
  public:
    // Empty: the text on this object.
    engine::Ref<engine::Text> label;

    // The wave the spawner runs (its first is 1); 0 without a spawner.
    static std::int32_t CurrentWave();

    void OnFrame() override;

  private:
    std::int32_t _shown = -1;
};

}  // namespace game
