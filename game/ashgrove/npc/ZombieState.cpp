/*
 * Runs an agent's zombie form, from choosing a target to the change back into a person.
 * AgentTrigger sorts the contacts: the player starts a repeating attack routine, a person is
 * bitten, and a bullet costs health or converts the zombie. Conversions in either direction touch
 * PeopleManager's list, PlayerAutoFire's enemyPoint and its ZombieDeadCount, and these three have
 * to change together. The handle of the attack routine is held by the AgentController, where both
 * the starting and the stopping code find it.
 */
#include "game/ashgrove/npc/ZombieState.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/bullet/IBullet.h"
#include "game/ashgrove/feedback/Feedback.h"
#include "game/ashgrove/look/HealthBarColor.h"
#include "game/ashgrove/manager/PeopleManager.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/npc/LevelEnd.h"
#include "game/ashgrove/npc/PeopleState.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/tollwick/panel/GamePanel.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

namespace {
// A hit can take the health below zero, hence the clamp; the cast keeps the division from dropping
// the fraction.
float BarFill(std::int32_t health) {
    return std::clamp(static_cast<float>(health) / AgentController::kZombieHealth, 0.0f, 1.0f);
}

void SetTrigger(AgentController& agent, int id) {
    if (engine::Animator* animator = agent.CurrentAnimator()) animator->SetTrigger(id);
}

void RaiseWaveSlider(PlayerAutoFire* fire) {
    if (fire) GamePanel::OnSetWaveSlider.Raise(fire->ZombieDeadCount);
}
}  // namespace

void ZombieState::AgentTarget(AgentController* agentController) {
    PeopleManager* people = PeopleManager::Instance();
    if (!people || people->PeopleList().empty()) {
        // Every agent keeps the object named "Player" once found, so a raise reaching thousands
        // of zombies does not search the scenes thousands of times.
        SetTargetTransform(agentController ? agentController->Target() : nullptr);
        return;
    }
    TransformList& list = people->PeopleList();
    // The upper bound has to be exclusive for the index to be valid: with 3 people it is 0, 1 or
    // 2.
    int index = engine::Random::Range(0, static_cast<int>(list.size()));
    SetTargetTransform(list[static_cast<std::size_t>(index)].Get());
}

void ZombieState::NpcBrain(AgentController& agentController) {
    agentController.SetAgentType(AgentType::Zombie);
    agentController.CurrentState = this;
    // SetTrigger sends to the current animator, so it has to change together with the form or
    // attacks would animate the hidden model.
    agentController.SetCurrentAnimator(agentController.ZombieAnimator());
    if (engine::SceneObject* model = agentController.PeopleModel()) model->SetActive(false);
    if (engine::SceneObject* model = agentController.ZombieModel()) model->SetActive(true);
    AgentTarget(&agentController);
    agentController.SetNavigation(2.0f, 120.0f);
    agentController.ShowHealthBar(true);
    agentController.SetHealth(AgentController::kZombieHealth);
    if (engine::Image* bar = agentController.ZombieHealthBar()) FillHealthBar(*bar);
}

void ZombieState::AgentTrigger(AgentController& agentController, engine::Collider& other) {
    engine::SceneObject& object = other.Object();
    bool zombie = agentController.AgentType() == AgentType::Zombie;
    if (PlayerHealth* player = zombie ? object.GetComponent<PlayerHealth>() : nullptr) {
        engine::RoutineHandle& attack = agentController.ZombieAttackCoroutine();
        // A set handle means an attack is already running, so a repeated contact does not add a
        // second stream of blows.
        if (attack) return;
        if (!LevelEnded())
            attack = agentController.StartRoutine(TryAttackZombie(agentController, player));
    } else if (AgentController* bitten = zombie ? object.GetComponent<AgentController>() : nullptr;
               bitten && bitten->AgentType() == AgentType::People) {
        AgentController::OnZombieTarget.Raise(&agentController);
        SetTrigger(agentController, Attack);
        engine::Transform& transform = bitten->GetTransform();
        PlaySound(agentController.GetWorld(), SoundKind::ZombieGroan, transform.Position());
        // A person with 3 health survives two bites, which leave 2 and 1 and return here; the
        // third reaches 0 and goes on to the conversion.
        if (--bitten->PeopleState->health > 0) return;
        bitten->Zombie();
        PlayerAutoFire* fire = PlayerAutoFire::Instance();
        // From here on the bitten agent can be shot at, and leaving the people list below stops
        // zombies from picking it as a person.
        if (fire) fire->enemyPoint.push_back(&transform);
        if (PeopleManager* people = PeopleManager::Instance())
            RemoveFirst(people->PeopleList(), &transform);
        // The person no longer counts as converted; the count drops before the slider event so
        // that the event carries the new number.
        if (fire) --fire->ZombieDeadCount;
        RaiseWaveSlider(fire);
    }
    BulletTrigger(agentController, other);
}

void ZombieState::BulletTrigger(AgentController& agentController, engine::Collider& other) {
    IBullet* bullet = other.Object().GetComponent<IBullet>();
    if (!bullet) return;
    engine::World& world = agentController.GetWorld();
    engine::Transform& transform = agentController.GetTransform();
    // The health is tested before the damage is taken off. With 1 health and a damage of 1, this
    // bullet leaves 0 and still counts as a hit; the next one finds less than 1 and converts the
    // zombie.
    if (agentController.Health() >= 1) {
        SetTrigger(agentController, Damage);
        agentController.SetHealth(agentController.Health() - bullet->Damage());
        if (engine::Image* bar = agentController.ZombieHealthBar())
            TweenHealthBar(*bar, BarFill(agentController.Health()), kBarSeconds);
        other.Object().SetActive(false);
        if (engine::ParticleEffect* effect = agentController.ZombieDamageParticle()) effect->Play();
        if (Feedback* feedback = Feedback::Instance()) feedback->ZombieHit(agentController);
        PlaySound(world, SoundKind::ZombieHit, transform.Position());
        // Moves the target point 0.3 units against the zombie's facing, so the push follows its
        // own direction and not the bullet's.
        engine::Vec3 back = transform.Position() - kKnockBack * transform.Forward();
        engine::TweenSystem::Of(world).Move(transform, back, kKnockBackSeconds);
        return;
    }
    if (engine::Services* services = engine::Services::Of(world))
        services->GetHaptics().Play(engine::HapticPreset::Success);
    PlaySound(world, SoundKind::Conversion, transform.Position());
    AgentController::OnZombieTarget.Raise(&agentController);
    agentController.People();
    if (PeopleManager* people = PeopleManager::Instance())
        people->PeopleList().push_back(&transform);
    PlayerAutoFire* fire = PlayerAutoFire::Instance();
    if (fire) {
        // Taken out of the target list so that PlayerAutoFire stops aiming at someone who is now a
        // person.
        RemoveFirst(fire->enemyPoint, &transform);
        ++fire->ZombieDeadCount;
    }
    RaiseWaveSlider(fire);
    // The bite count may be used up from an earlier turn as a person, and NpcBrain does not
    // restore it, so all three bites are given back here.
    agentController.PeopleState->health = PeopleState::kHealth;
    other.Object().SetActive(false);
}

void ZombieState::ZombieAttackStopCoroutine(AgentController& agentController) {
    engine::RoutineHandle& attack = agentController.ZombieAttackCoroutine();
    if (!attack) return;
    agentController.StopRoutine(attack);
    // AgentTrigger reads a set handle as a running attack, so without clearing it this zombie
    // could not attack the player again.
    attack.Clear();
}

engine::Routine ZombieState::TryAttackZombie(AgentController& agentController,
                                             engine::Ref<PlayerHealth> playerHealth) {
    for (;;) {
        // Waiting comes first, so the first blow lands a full second after contact, and an attack
        // stopped before then costs the player nothing.
        co_await engine::WaitSeconds{kAttackPeriod};
        SetTrigger(agentController, Attack);
        // Resolved anew after every wait, because the player's object may have gone in the
        // meantime.
        PlayerHealth* player = playerHealth.Get();
        if (!player) co_return;
        // A single zombie takes a full 100 down to 79, 58, 37, 16 and -5; the sixth blow then
        // finds the health used up and starts the death.
        player->SetHealth(player->Health() - kBlow);
    }
}

}  // namespace game
