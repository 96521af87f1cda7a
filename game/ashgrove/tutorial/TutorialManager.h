#pragma once
// The one-time camera focus on the first zombie and the first person.

#include <string>

#include "engine/core/Channel.h"
#include "engine/core/Component.h"

namespace engine {
class Transform;
}

namespace game {

class TutorialManager : public engine::Component {
  public:
    // The transform to focus on, the tutorial's shown flag and its save key.
    static inline engine::Channel<engine::Transform*, bool, std::string> OnZombieEvent;
};

}  // namespace game
