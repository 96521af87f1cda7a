#pragma once
// What drives an agent in one of its forms: where it moves and how it meets other colliders.

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class Collider;
}

namespace game {

class AgentController;

class AgentBase {
  public:
    explicit AgentBase(engine::Transform* target) : _targetTransform(target) {}
    virtual ~AgentBase() = default;
    AgentBase(const AgentBase&) = delete;
    AgentBase& operator=(const AgentBase&) = delete;

    engine::Transform* TargetTransform() const { return _targetTransform.Get(); }
    void SetTargetTransform(engine::Transform* target) { _targetTransform = target; }

    // Every physics step; by default the navigation heads for the target's position.
    virtual void Move(AgentController& agentController);
    // Takes a pointer because the zombie form's choice is also the handler of
    // AgentController::OnZombieTarget, whose payload is the agent that raised it.
    virtual void AgentTarget(AgentController* agentController) = 0;
    virtual void AgentTrigger(AgentController& agentController, engine::Collider& other) = 0;
    // Puts the agent into this form.
    virtual void NpcBrain(AgentController& agentController) = 0;

  private:
    engine::Ref<engine::Transform> _targetTransform;
};

}  // namespace game
