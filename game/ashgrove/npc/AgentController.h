#pragma once
// The component of every agent, in zombie or person form: forwards the physics step and the
// trigger contacts to the current form, switches forms, walks a person into a house and follows
// the level's flow channels.

#include <cstdint>
#include <memory>

#include "engine/core/Channel.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ashgrove/npc/AgentType.h"

namespace engine {
class Animator;
class Camera;
class Image;
class NavAgent;
class ParticleEffect;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class AgentBase;
class AreaHealth;
class PeopleState;
class ZombieState;

class AgentController : public engine::Component {
  public:
    static constexpr int kZombieLayer = 6;
    static constexpr int kPeopleLayer = 0;
    static constexpr std::int32_t kZombieHealth = 100;
    // Radius of the proximity test that lets a waiting person jump into a house.
    static constexpr float kCheckRadius = 2.5f;
    static constexpr float kJumpPower = 3.0f;
    static constexpr int kJumps = 1;
    static constexpr float kJumpSeconds = 0.3f;

    static inline engine::Channel<> OnPeopleTutorial;
    static inline engine::Channel<AgentController*> OnZombieTarget;

    AgentController();
    ~AgentController() override;

    // The behaviour that gets the physics step and the contacts: one of the two below.
    AgentBase* CurrentState = nullptr;
    // Both made anew at every activation.
    std::unique_ptr<game::ZombieState> ZombieState;
    std::unique_ptr<game::PeopleState> PeopleState;

    // Authored; the current one is overwritten by every form switch.
    engine::Ref<engine::Animator> currentAnimator;
    engine::Ref<engine::SceneObject> zombieModel;
    engine::Ref<engine::Animator> zombieAnimator;
    engine::Ref<engine::ParticleEffect> peopleToZombieParticle;
    engine::Ref<engine::ParticleEffect> zombieDamageParticle;
    engine::Ref<engine::SceneObject> peopleModel;
    engine::Ref<engine::Animator> peopleAnimator;
    engine::Ref<engine::ParticleEffect> zombieToPeopleParticle;
    // Its fill shows the zombie health; its parent is the bar holder, shown in zombie form.
    engine::Ref<engine::Image> zombieHealthBar;
    // Left behind at the house when a person jumps in.
    engine::Ref<engine::ParticleEffect> puffParticle;
    // What the proximity test looks for.
    engine::LayerMask layerMask = 0;

    game::AgentType AgentType() const { return _agentType; }
    void SetAgentType(game::AgentType type) { _agentType = type; }
    engine::Animator* CurrentAnimator() const { return currentAnimator.Get(); }
    void SetCurrentAnimator(engine::Animator* animator);
    engine::SceneObject* ZombieModel() const { return zombieModel.Get(); }
    engine::SceneObject* PeopleModel() const { return peopleModel.Get(); }
    engine::Animator* ZombieAnimator() const { return zombieAnimator.Get(); }
    engine::Animator* PeopleAnimator() const { return peopleAnimator.Get(); }
    engine::Image* ZombieHealthBar() const { return zombieHealthBar.Get(); }
    // The authored effect, or the first one among the agent's children, looked up once.
    engine::ParticleEffect* ZombieDamageParticle();
    // Each looked up when empty, then kept.
    engine::NavAgent* MeshAgent();
    engine::Camera* MainCamera();
    // The object named "Player".
    engine::Transform* Target();
    engine::RoutineHandle& ZombieAttackCoroutine() { return _zombieAttackCoroutine; }
    std::int32_t Health() const { return _health; }
    void SetHealth(std::int32_t health) { _health = health; }
    bool IsCheck() const { return _isCheck; }
    bool HasHouseWalk() const { return static_cast<bool>(_housePeopleCoroutine); }

    void Zombie();
    void People();
    // Sends this person into the area, unless a walk-in is already recorded.
    void HouseStateCoroutine(AreaHealth& areaHealth);

    // Shows or hides the parent of the health bar.
    void ShowHealthBar(bool shown);
    void SetNavigation(float speed, float angularSpeed);
    void SetNavigation(float speed, float angularSpeed, float acceleration);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnPhysicsStep() override;
    void OnTriggerBegin(engine::Collider& other) override;
    void OnTriggerEnd(engine::Collider& other) override;

  private:
    void GameFail();
    void GameSuccess();
    void AgentStop();
    void ZombieAttackStopCoroutine();
    void AgentRun();

    engine::Routine HouseState(engine::Ref<AreaHealth> housePoint);
    // The jump has landed: the puff stays, the agent leaves every list and the level.
    void JumpedIn();

    game::AgentType _agentType = game::AgentType::Zombie;
    engine::Ref<engine::NavAgent> _meshAgent;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::Transform> _target;
    engine::RoutineHandle _zombieAttackCoroutine;
    std::int32_t _health = kZombieHealth;
    engine::RoutineHandle _housePeopleCoroutine;
    bool _isCheck = false;
    // Its entries in the six channels it hears while active, so that a crowd leaving at once
    // (a level unloading) does not search the channels' lists.
    engine::ChannelPlace _places[6];
};

}  // namespace game
