/*
 * Runs an agent through zombie form, person form and the walk into a house. Each activation builds
 * both form objects, subscribes to the channels and starts as a zombie; deactivation unsubscribes
 * and stops the routines. Physics steps and new contacts go to CurrentState, a plain pointer to
 * one of the two owned forms. The walk is a routine that waits for the proximity flag set in the
 * physics step, reports the person to the house, and starts a jump whose end deactivates the
 * object.
 */
#include "game/ashgrove/npc/AgentController.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Camera.h"
#include "engine/view/Particles.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/feedback/Feedback.h"
#include "game/ashgrove/look/HealthBarColor.h"
#include "game/ashgrove/manager/PeopleManager.h"
#include "game/ashgrove/npc/LevelEnd.h"
#include "game/ashgrove/npc/PeopleState.h"
#include "game/ashgrove/npc/ZombieState.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/tollwick/base/KeptLookup.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

namespace {
void Show(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
void Play(engine::ParticleEffect* effect) {
    if (effect) effect->Play();
}
}  // namespace

// Constructor and destructor are defined here because the header only declares the two state
// classes, and unique_ptr needs the full types to delete them.
AgentController::AgentController() = default;
AgentController::~AgentController() = default;

void AgentController::SetCurrentAnimator(engine::Animator* animator) {
    currentAnimator = animator;
}

engine::ParticleEffect* AgentController::ZombieDamageParticle() {
    if (!zombieDamageParticle)
        zombieDamageParticle = GetComponentInChildren<engine::ParticleEffect>(true);
    return zombieDamageParticle.Get();
}

engine::NavAgent* AgentController::MeshAgent() {
    if (!_meshAgent) _meshAgent = GetComponent<engine::NavAgent>();
    return _meshAgent.Get();
}

engine::Camera* AgentController::MainCamera() {
    if (!_mainCamera) _mainCamera = engine::Camera::Main(GetWorld());
    return _mainCamera.Get();
}

engine::Transform* AgentController::Target() {
    if (!_target) {
        if (engine::SceneObject* player = FindKept(GetWorld(), "Player"))
            _target = &player->GetTransform();
    }
    return _target.Get();
}

void AgentController::ShowHealthBar(bool shown) {
    if (zombieHealthBar) Show(zombieHealthBar->Object().Parent(), shown);
}

void AgentController::SetNavigation(float speed, float angularSpeed) {
    if (engine::NavAgent* agent = MeshAgent()) {
        agent->speed = speed;
        agent->angularSpeed = angularSpeed;
    }
}

void AgentController::SetNavigation(float speed, float angularSpeed, float acceleration) {
    SetNavigation(speed, angularSpeed);
    if (engine::NavAgent* agent = MeshAgent()) agent->acceleration = acceleration;
}

void AgentController::OnActivate() {
    // Replacing the states destroys the previous ones, so CurrentState must be set again before
    // anything uses it. The zombie form starts with the agent itself as target, the person form
    // with the player.
    ZombieState = std::make_unique<game::ZombieState>(&GetTransform());
    PeopleState = std::make_unique<game::PeopleState>(Target());
    CurrentState = ZombieState.get();
    // An earlier walk-in left the puff unparented at the house; a reused agent takes it back and
    // centres it.
    if (puffParticle) {
        puffParticle->GetTransform().SetParent(&GetTransform(), false);
        puffParticle->GetTransform().SetLocalPosition(engine::Vec3(0.0f));
    }
    CurrentState->NpcBrain(*this);
    // The channel is static, so one raise reaches the zombie form of each active agent, even one
    // that is a person at the time.
    OnZombieTarget.Subscribe<&game::ZombieState::AgentTarget>(ZombieState.get(), _places[0]);
    UIManager::OnGameLose.Subscribe<&AgentController::GameFail>(this, _places[1]);
    UIManager::OnGameSuccess.Subscribe<&AgentController::GameSuccess>(this, _places[2]);
    // Opening the panel has two handlers, each with its own place: one halts the navigation, the
    // other ends a running attack. Closing it only releases the navigation.
    UIManager::OnUpgradePanelOpen.Subscribe<&AgentController::AgentStop>(this, _places[3]);
    UIManager::OnUpgradePanelOpen.Subscribe<&AgentController::ZombieAttackStopCoroutine>(
        this, _places[4]);
    UIManager::OnUpgradePanelClose.Subscribe<&AgentController::AgentRun>(this, _places[5]);
    // A reused agent that left as a person becomes a zombie again here, with full health and a
    // full bar.
    Zombie();
}

void AgentController::OnDeactivate() {
    // The indices pair with those in OnActivate; a subscription added or moved there needs the
    // same change here.
    OnZombieTarget.Unsubscribe(_places[0]);
    UIManager::OnGameLose.Unsubscribe(_places[1]);
    UIManager::OnGameSuccess.Unsubscribe(_places[2]);
    UIManager::OnUpgradePanelOpen.Unsubscribe(_places[3]);
    UIManager::OnUpgradePanelOpen.Unsubscribe(_places[4]);
    UIManager::OnUpgradePanelClose.Unsubscribe(_places[5]);
    // The handle is cleared as well as stopped, because HouseStateCoroutine refuses a walk while
    // it is set and a reused agent could then never enter a house.
    if (_housePeopleCoroutine) {
        StopRoutine(_housePeopleCoroutine);
        _housePeopleCoroutine.Clear();
    }
    StopAllRoutines();
}

void AgentController::OnPhysicsStep() {
    CurrentState->Move(*this);
    engine::Transform& self = GetTransform();
    engine::Camera* camera = MainCamera();
    engine::SceneObject* holder = zombieHealthBar ? zombieHealthBar->Object().Parent() : nullptr;
    // A hidden holder (a person's) is turned again in the step it shows.
    if (camera && holder && holder->ActiveSelf())
        holder->GetTransform().LookAt(camera->GetTransform().Position());
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld());
    // Without a physics world the flag is false, and a person waiting to jump goes on waiting.
    _isCheck = physics && physics->CheckSphere(self.Position(), kCheckRadius, layerMask);
}

void AgentController::OnTriggerBegin(engine::Collider& other) {
    CurrentState->AgentTrigger(*this, other);
}

void AgentController::OnTriggerEnd(engine::Collider& other) {
    // Only the player's leaving ends the attack; other colliders may come and go during it.
    if (!other.Object().GetComponent<PlayerHealth>()) return;
    StopRoutine(_zombieAttackCoroutine);
    _zombieAttackCoroutine.Clear();
}

void AgentController::Zombie() {
    _agentType = game::AgentType::Zombie;
    Object().SetLayer(kZombieLayer);
    Play(peopleToZombieParticle.Get());
    CurrentState = ZombieState.get();
    currentAnimator = zombieAnimator;
    Show(peopleModel.Get(), false);
    Show(zombieModel.Get(), true);
    // CurrentState has already been switched, so the target is chosen by the zombie form and not
    // by the one being left.
    CurrentState->AgentTarget(this);
    SetNavigation(2.0f, 120.0f, 8.0f);
    ShowHealthBar(true);
    _health = kZombieHealth;
    if (engine::Image* bar = zombieHealthBar.Get()) {
        // A fill tween of the previous life would empty the fresh bar again.
        engine::TweenSystem::Of(GetWorld()).KillTarget(*bar);
        FillHealthBar(*bar);
    }
}

// Switches to person form, raising the tutorial channel on every conversion. CurrentState changes
// before AgentTarget so that the person form picks the target. The attack is stopped through
// ZombieState, which stays alive beside the current form. Health is left as it was; Zombie resets
// it.
void AgentController::People() {
    OnPeopleTutorial.Raise();
    Play(zombieToPeopleParticle.Get());
    _agentType = game::AgentType::People;
    Object().SetLayer(kPeopleLayer);
    Show(peopleModel.Get(), true);
    currentAnimator = peopleAnimator;
    ShowHealthBar(false);
    CurrentState = PeopleState.get();
    Show(zombieModel.Get(), false);
    CurrentState->AgentTarget(this);
    SetNavigation(7.0f, 720.0f, 20.0f);
    // A person never hits the player, even one still touching it.
    ZombieState->ZombieAttackStopCoroutine(*this);
}

void AgentController::HouseStateCoroutine(AreaHealth& areaHealth) {
    // The stored handle marks a walk as taken. It is cleared when the walk is refused, or at
    // deactivation after a jump, so a repeated request in between has no effect.
    if (_housePeopleCoroutine || LevelEnded()) return;
    _housePeopleCoroutine = StartRoutine(HouseState(&areaHealth));
}

// Takes a Ref because the wait has no limit and the area may be gone when it ends; the point is
// then null and the walk is dropped.
engine::Routine AgentController::HouseState(engine::Ref<AreaHealth> housePoint) {
    // This unconditional wait lets HouseStateCoroutine store the handle before the routine can
    // clear it, even if the proximity flag is already set.
    co_await engine::NextFrame{};
    while (!_isCheck) co_await engine::NextFrame{};
    AreaHealth* area = housePoint.Get();
    engine::Transform* point = area ? area->TargetPoint() : nullptr;
    if (area && !point) {
        engine::Log::Error("AgentController on '" + Object().PathInScene() + "': area '" +
                           area->Object().PathInScene() +
                           "' has no targetPoint; the person stays a follower");
    }
    // Fullness is tested after the wait, since others may have filled the area in the meantime.
    if (!point || area->DefenseAreaTypeState() == DefenseAreaType::Full) {
        // Without this the person would be ignored by every later request, and nobody behind
        // it in the people list would ever be sent.
        _housePeopleCoroutine.Clear();
        co_return;
    }
    CurrentState->SetTargetTransform(point);
    engine::Transform& self = GetTransform();
    // Off the list before the jump, so that zombies stop picking this person and the next one
    // moves up to the front.
    if (PeopleManager* people = PeopleManager::Instance()) RemoveFirst(people->PeopleList(), &self);
    engine::TweenSystem& tweens = engine::TweenSystem::Of(GetWorld());
    engine::Sequence sequence = tweens.NewSequence();
    // Both values are taken before PeopleHouse runs, so the feedback gets the state from before
    // this delivery. The house is told at the start of the jump, not at its landing 0.3 seconds
    // later.
    const std::int32_t countBefore = area->PeopleCount();
    const bool fullBefore = area->DefenseAreaTypeState() == DefenseAreaType::Full;
    area->PeopleHouse();
    if (Feedback* feedback = Feedback::Instance())
        feedback->PersonDelivered(*area, countBefore, fullBefore);
    // The landing hangs on the tween and not on code after the wait below: JumpedIn deactivates
    // the object, which stops this routine.
    engine::Tween jump =
        tweens.Jump(self, point->Position(), kJumpPower, kJumps, kJumpSeconds).OnComplete([this] {
            JumpedIn();
        });
    sequence.Join(jump);
    co_await engine::WaitForTween(sequence);
}

void AgentController::JumpedIn() {
    if (engine::ParticleEffect* puff = puffParticle.Get()) {
        puff->Play();
        // Unparented while the agent is still active; as a child it would vanish with the agent at
        // the end of this method.
        puff->GetTransform().SetParent(nullptr, true);
    }
    PlaySound(GetWorld(), SoundKind::PersonEntersHouse, GetTransform().Position());
    // Here rather than on deactivation, which a restart's teardown runs too: an agent bitten
    // back into a zombie while it waited is a fire target again, and must not stay one.
    engine::Transform& self = GetTransform();
    if (PeopleManager* people = PeopleManager::Instance()) RemoveEvery(people->PeopleList(), &self);
    if (PlayerAutoFire* fire = PlayerAutoFire::Instance()) RemoveEvery(fire->enemyPoint, &self);
    // Must stay last: it runs OnDeactivate, and a pooled copy is free to be handed out again from
    // here on.
    Object().SetActive(false);
}

// Ends a running attack or walk-in with the other routines. The zero speed holds until a form
// switch sets a new one.
void AgentController::GameFail() {
    StopAllRoutines();
    if (engine::NavAgent* agent = MeshAgent()) agent->speed = 0.0f;
}

void AgentController::GameSuccess() {
    GameFail();
}

// Uses the stop flag and leaves speed alone, so AgentRun resumes at the pace of the current form.
void AgentController::AgentStop() {
    if (engine::NavAgent* agent = MeshAgent()) agent->SetStopped(true);
}

void AgentController::ZombieAttackStopCoroutine() {
    ZombieState->ZombieAttackStopCoroutine(*this);
}

void AgentController::AgentRun() {
    if (engine::NavAgent* agent = MeshAgent()) agent->SetStopped(false);
}

}  // namespace game
