#pragma once
// The person form: follows one unit behind the player until the people drop sends it into a
// house; three zombie bites turn it back.

#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "game/ashgrove/npc/AgentBase.h"

namespace game {

class PeopleState final : public AgentBase {
  public:
    static constexpr std::int32_t kHealth = 3;
    static constexpr int Speed = engine::Animator::Id("Speed");

    explicit PeopleState(engine::Transform* target);

    // Bites left before the person turns into a zombie.
    std::int32_t health;

    void Move(AgentController& agentController) override;
    // The player.
    void AgentTarget(AgentController* agentController) override;
    // A house's "Zone" makes every zombie choose again.
    void AgentTrigger(AgentController& agentController, engine::Collider& other) override;
    void NpcBrain(AgentController& agentController) override;

  private:
    engine::Vec3 _targetVector{0.0f};
};

}  // namespace game
