#pragma once
// Base of the turrets on houses and areas: aims its gun points at the first target within its
// radius on every physics step and, once its area is a controller, fires volleys of pooled
// bullets, one per bullet spawn point. It pauses while the upgrade panel is open.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ashgrove/data/GameData.h"

namespace engine {
class Animator;
class Collider;
class MeshRenderer;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class AreaHealth;

class DefenseBase : public engine::Component {
  public:
    // World units per second of a fired bullet.
    static constexpr float kBulletSpeed = 10.0f;
    // The zone circle's sprite spans this many units per unit of radius.
    static constexpr float kZoneCircleFactor = 2.16f;
    // Animator triggers of the shooters.
    static const int Idle;
    static const int Fire;

    engine::Ref<AreaHealth> areaHealth;
    // Layers of the targets.
    engine::LayerMask layerMask = 0;
    std::vector<engine::Ref<engine::Transform>> gunPoints;
    std::vector<engine::Ref<engine::Animator>> shooterCharacterAnimators;
    // Pool slot of the turret's bullet.
    std::int32_t index = 0;
    float radius = 0.0f;
    std::vector<engine::Ref<engine::Transform>> bulletSpawnPoints;
    // Seconds from detecting a target to a volley.
    float timer = 1.0f;

  protected:
    engine::WaitSeconds _duration{0.0};

  public:
    engine::Ref<engine::MeshRenderer> modelRenderer;
    // The bullets of the volley being fired; empty between volleys.
    std::vector<engine::Ref<engine::SceneObject>> bulletList;
    // The range circle on the ground; its sprite follows the radius.
    engine::Ref<engine::Transform> zoneCircle;
    std::shared_ptr<DefenseData> defenseData = std::make_shared<DefenseData>();

  protected:
    engine::RoutineHandle _zoneBulletSpawnCoroutine;
    bool _isAreaTrigger = false;

  public:
    // The locked look's three greys.
    engine::Color32 darkColor{65, 65, 65, 255};
    engine::Color32 middleColor{135, 135, 135, 255};
    engine::Color32 lightColor{126, 126, 125, 255};

    // Found on the turret's object or among its children when left empty, then kept.
    engine::MeshRenderer* ModelRenderer();

    const std::vector<engine::Ref<engine::Animator>>& ShooterCharacterAnimators() const {
        return shooterCharacterAnimators;
    }
    void SetShooterCharacterAnimators(std::vector<engine::Ref<engine::Animator>> animators) {
        shooterCharacterAnimators = std::move(animators);
    }
    const std::vector<engine::Ref<engine::Transform>>& GunPoints() const { return gunPoints; }
    void SetGunPoints(std::vector<engine::Ref<engine::Transform>> points) {
        gunPoints = std::move(points);
    }
    const std::vector<engine::Ref<engine::Transform>>& BulletSpawnPoints() const {
        return bulletSpawnPoints;
    }
    void SetBulletSpawnPoints(std::vector<engine::Ref<engine::Transform>> points) {
        bulletSpawnPoints = std::move(points);
    }

    float Radius() const { return radius; }
    // Also resizes the zone circle: scale 1, sprite 2.16 × radius square.
    void SetRadius(float value);
    // A target was within the radius at the latest physics step.
    bool IsAreaTrigger() const { return _isAreaTrigger; }
    bool IsFiring() const { return static_cast<bool>(_zoneBulletSpawnCoroutine); }
    // Bullets this turret has sent out since it was made (what the bot's report counts).
    int BulletsFired() const { return _bulletsFired; }

    // Starts the firing routine when the area is a controller and none is recorded.
    virtual void ZoneBulletSpawnCoroutine();
    // Stops the firing routine and forgets it.
    void AllStopCoroutine();
    // Takes the saved unlock record; an unlocked one switches the turret's object on.
    void SetData(std::shared_ptr<DefenseData> data);
    // The variant's unlock fade.
    virtual void UnlockArea() = 0;

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnPhysicsStep() override;

  protected:
    virtual engine::Routine TryZoneBulletSpawn();

  private:
    void FireVolley();
    void SetTriggerOnShooters(int trigger);

    engine::Ref<engine::MeshRenderer> _foundRenderer;
    std::vector<engine::Collider*> _overlaps;
    bool _reportedNoPool = false;
    int _bulletsFired = 0;
};

}  // namespace game
