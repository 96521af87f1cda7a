#pragma once
// The component of every agent, in zombie or person form.

#include "engine/core/Channel.h"
#include "engine/core/Component.h"

namespace game {

class AgentController : public engine::Component {
  public:
    static inline engine::Channel<> OnPeopleTutorial;
    static inline engine::Channel<AgentController*> OnZombieTarget;
};

}  // namespace game
