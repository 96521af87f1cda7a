#pragma once
// The bar and caption shown while a timed boost runs.

#include <string>

#include "engine/core/Channel.h"
#include "engine/core/Component.h"

namespace game {

class BoosterPanel : public engine::Component {
  public:
    static inline engine::Channel<> OnPanelBoosterActive;
    static inline engine::Channel<> OnPanelBoosterPassive;
    static inline engine::Channel<std::string> OnBoosterPanelText;
};

}  // namespace game
