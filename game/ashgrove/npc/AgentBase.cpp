/*
 * Sends the navigation to the target's present position; without a target or navigation agent it
 * does nothing.
 */
#include "game/ashgrove/npc/AgentBase.h"

#include "engine/navigation/NavAgent.h"
#include "game/ashgrove/npc/AgentController.h"

namespace game {

void AgentBase::Move(AgentController& agentController) {
    engine::Transform* target = TargetTransform();
    engine::NavAgent* agent = agentController.MeshAgent();
    if (target && agent) agent->SetDestination(target->Position());
}

}  // namespace game
