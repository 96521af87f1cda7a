/*
 * Finds targets in the physics step and fires at them from a routine, the two joined by
 * _isAreaTrigger and by the aim of the spawn points. OnPhysicsStep refreshes both;
 * TryZoneBulletSpawn reads the flag and waits, and FireVolley sends bullets along whatever
 * direction the points then have. The routine's handle doubles as the running mark: the area's
 * filling or the panel's closing starts the routine, and the panel's opening stops it.
 */
#include "game/ashgrove/defense/DefenseBase.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/view/Renderers.h"
#include "game/ashgrove/bullet/IBullet.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

const int DefenseBase::Idle = engine::Animator::Id("Idle");
const int DefenseBase::Fire = engine::Animator::Id("Fire");

engine::MeshRenderer* DefenseBase::ModelRenderer() {
    if (modelRenderer) return modelRenderer.Get();
    if (!_foundRenderer) _foundRenderer = GetComponentInChildren<engine::MeshRenderer>(true);
    return _foundRenderer.Get();
}

// The scale is reset to 1 so that the sprite's size alone sets the circle: a radius of 5 gives a
// square of 10.8 units. The radius is kept even when there is no circle.
void DefenseBase::SetRadius(float value) {
    radius = value;
    if (!zoneCircle) return;
    zoneCircle->SetLocalScale(engine::Vec3(1.0f));
    if (auto* sprite = zoneCircle->Object().GetComponent<engine::Sprite>())
        sprite->size = engine::Vec2(kZoneCircleFactor * value);
}

void DefenseBase::OnCreate() {
    SetRadius(0.0f);
}

void DefenseBase::OnActivate() {
    UIManager::OnUpgradePanelOpen.Subscribe<&DefenseBase::AllStopCoroutine>(this);
    UIManager::OnUpgradePanelClose.Subscribe<&DefenseBase::ZoneBulletSpawnCoroutine>(this);
}

void DefenseBase::OnDeactivate() {
    UIManager::OnUpgradePanelOpen.Unsubscribe<&DefenseBase::AllStopCoroutine>(this);
    UIManager::OnUpgradePanelClose.Unsubscribe<&DefenseBase::ZoneBulletSpawnCoroutine>(this);
}

void DefenseBase::OnPhysicsStep() {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld());
    _overlaps.clear();
    // One query answers both whether a target is in range and which one comes first.
    if (physics) physics->OverlapSphere(GetTransform().Position(), radius, layerMask, _overlaps);
    _isAreaTrigger = !_overlaps.empty();
    if (!_isAreaTrigger) {
        SetTriggerOnShooters(Idle);
        return;
    }
    engine::Vec3 target = _overlaps.front()->Object().GetTransform().Position();
    // Guns look at a point at their own height and so only turn sideways, while the spawn points
    // below tilt to the target itself and give the bullets their line.
    for (auto& gun : gunPoints)
        if (gun) gun->LookAt(engine::Vec3(target.x, gun->Position().y, target.z));
    for (auto& point : bulletSpawnPoints)
        if (point) point->LookAt(target);
}

// The panel's closing reaches each subscribed turret, so the area's flag holds back unfilled ones
// and the handle prevents a second routine.
void DefenseBase::ZoneBulletSpawnCoroutine() {
    if (!areaHealth || !areaHealth->IsPeopleAreaController() || _zoneBulletSpawnCoroutine) return;
    _zoneBulletSpawnCoroutine = StartRoutine(TryZoneBulletSpawn());
}

void DefenseBase::AllStopCoroutine() {
    if (!_zoneBulletSpawnCoroutine) return;
    StopRoutine(_zoneBulletSpawnCoroutine);
    // The guard in ZoneBulletSpawnCoroutine tests this handle, so it must be empty before the
    // turret can start again.
    _zoneBulletSpawnCoroutine.Clear();
}

void DefenseBase::SetData(std::shared_ptr<DefenseData> data) {
    defenseData = std::move(data);
    if (defenseData && defenseData->IsUnlock) Object().SetActive(true);
}

engine::Routine DefenseBase::TryZoneBulletSpawn() {
    // The timer is read once per start, so changing it alone does not alter a running routine.
    _duration = engine::WaitSeconds{timer};
    for (;;) {
        // Yields on each pass, so the loop cannot spin within one frame while no target is near.
        co_await engine::NextFrame{};
        if (!_isAreaTrigger) continue;
        co_await _duration;
        FireVolley();
    }
}

void DefenseBase::FireVolley() {
    Pool* pool = Pool::Instance();
    if (!pool) {
        if (!_reportedNoPool) {
            engine::Log::Error("DefenseBase on '" + Object().PathInScene() +
                               "': no Pool in the level; its volleys are not fired");
        }
        _reportedNoPool = true;
        return;
    }
    bool fired = false;
    for (auto& point : bulletSpawnPoints) {
        if (!point) continue;
        engine::SceneObject* bullet = pool->GetPooledObject(index);
        if (!bullet) continue;
        // Stays false when the pool yields no bullet, so such a volley makes no sound, though the
        // Fire trigger is still set.
        fired = true;
        bulletList.emplace_back(bullet);
        ++_bulletsFired;
        bullet->SetActive(true);
        bullet->GetTransform().SetPositionAndRotation(point->Position(), point->Rotation());
        auto* shot = bullet->GetComponent<IBullet>();
        engine::PhysicsBody* body = shot ? shot->BulletRigidbody() : nullptr;
        if (body) body->velocity = bullet->GetTransform().Forward() * kBulletSpeed;
    }
    bulletList.clear();
    SetTriggerOnShooters(Fire);
    // One report for the whole volley: its bullets leave together.
    if (fired) PlaySound(GetWorld(), SoundKind::TurretShot, GetTransform().Position());
}

void DefenseBase::SetTriggerOnShooters(int trigger) {
    for (auto& animator : shooterCharacterAnimators)
        if (animator) animator->SetTrigger(trigger);
}

}  // namespace game
