#pragma once
// The zombie form: chases a random person or the player, hits the player, bites people back into
// zombies and takes bullets until a bullet after its health is used up turns it into a person.

#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ashgrove/npc/AgentBase.h"

namespace game {

class PlayerHealth;

class ZombieState final : public AgentBase {
  public:
    static constexpr int Attack = engine::Animator::Id("Attack");
    static constexpr int Damage = engine::Animator::Id("Damage");
    static constexpr float kBarSeconds = 0.2f;
    static constexpr float kKnockBack = 0.3f;
    static constexpr float kKnockBackSeconds = 0.3f;
    static constexpr double kAttackPeriod = 1.0;
    static constexpr std::int32_t kBlow = 21;

    using AgentBase::AgentBase;

    // A random person, or the player while there is none.
    void AgentTarget(AgentController* agentController) override;
    // Player contact, then a bite, then the bullet check.
    void AgentTrigger(AgentController& agentController, engine::Collider& other) override;
    void NpcBrain(AgentController& agentController) override;
    // Stops the attack routine and clears its handle.
    void ZombieAttackStopCoroutine(AgentController& agentController);

  private:
    void BulletTrigger(AgentController& agentController, engine::Collider& other);
    static engine::Routine TryAttackZombie(AgentController& agentController,
                                           engine::Ref<PlayerHealth> playerHealth);
};

}  // namespace game
