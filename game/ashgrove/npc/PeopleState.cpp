/*
 * Drives an agent in its person form. NpcBrain switches models, animator, target and navigation
 * over to that form, and Move then steers towards a point behind the target and reports the speed
 * to the animator. Move relies on the target transform that the constructor or AgentTarget has
 * set.
 */
#include "game/ashgrove/npc/PeopleState.h"

#include "engine/core/SceneObject.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/manager/PeopleManager.h"
#include "game/ashgrove/npc/AgentController.h"

namespace game {

PeopleState::PeopleState(engine::Transform* target) : AgentBase(nullptr), health(kHealth) {
    SetTargetTransform(target);
}

void PeopleState::Move(AgentController& agentController) {
    engine::NavAgent* agent = agentController.MeshAgent();
    if (engine::Transform* target = TargetTransform()) {
        // Subtracting the forward vector gives the point behind: a target at (0, 0, 5) facing +z
        // yields (0, 0, 4).
        _targetVector = target->Position() - target->Forward();
        if (agent) agent->SetDestination(_targetVector);
    }
    // Runs without a target too, so the animation follows the real velocity, or 0 when there is no
    // nav agent.
    if (engine::Animator* animator = agentController.CurrentAnimator())
        animator->SetFloat(Speed, agent ? glm::length(agent->Velocity()) : 0.0f);
}

void PeopleState::AgentTarget(AgentController* agentController) {
    SetTargetTransform(agentController ? agentController->Target() : nullptr);
}

void PeopleState::AgentTrigger(AgentController& agentController, engine::Collider& other) {
    engine::SceneObject& object = other.Object();
    if (object.Tag() != "Zone") return;
    // The tag sits on the zone object but AreaHealth on its parent, so a zone without such a
    // parent is ignored.
    engine::SceneObject* parent = object.Parent();
    if (parent && parent->GetComponent<AreaHealth>())
        AgentController::OnZombieTarget.Raise(&agentController);
}

void PeopleState::NpcBrain(AgentController& agentController) {
    AgentController::OnPeopleTutorial.Raise();
    agentController.SetAgentType(AgentType::People);
    if (engine::SceneObject* model = agentController.PeopleModel()) model->SetActive(true);
    agentController.SetCurrentAnimator(agentController.PeopleAnimator());
    agentController.ShowHealthBar(false);
    agentController.CurrentState = this;
    AgentTarget(&agentController);
    if (engine::SceneObject* model = agentController.ZombieModel()) model->SetActive(false);
    // Zombies pick their targets from this list and PeopleDrop takes its front entry, so joining
    // it exposes the person to both.
    if (PeopleManager* people = PeopleManager::Instance())
        people->PeopleList().push_back(&agentController.GetTransform());
    agentController.SetNavigation(3.5f, 720.0f);
}

}  // namespace game
