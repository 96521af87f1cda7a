#pragma once
// The in-game panel: level number, money and the wave bar.

#include <cstdint>

#include "engine/core/Channel.h"
#include "game/tollwick/panel/PanelBase.h"

namespace game {

class GamePanel : public PanelBase {
  public:
    static inline engine::Channel<std::int32_t> OnCollectMoney;
    static inline engine::Channel<std::int32_t> OnSetWaveSlider;
};

}  // namespace game
