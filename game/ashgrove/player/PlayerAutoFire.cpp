/*
 * Aims and shoots for the player without input. A routine started at the first tick wakes after
 * each interval, searches enemyPoint for the nearest entry and, if it is in range, lets Fire turn
 * the player and launch a pooled bullet. ZombieState edits enemyPoint and ZombieDeadCount as
 * agents change form, so the list is read afresh on each pass. The win and lose events stop the
 * routine, and opening the upgrade panel resets the count.
 */
#include "game/ashgrove/player/PlayerAutoFire.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/tween/TweenSystem.h"
#include "game/ashgrove/bullet/IBullet.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/player/PlayerMove.h"
#include "game/ashgrove/player/PlayerUpgrade.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

game::PlayerMove* PlayerAutoFire::PlayerMove() {
    // Looked up on first use and then kept; a component already assigned to the field takes
    // precedence.
    if (!playerMove) playerMove = GetComponent<game::PlayerMove>();
    return playerMove.Get();
}

void PlayerAutoFire::OnActivate() {
    UIManager::OnGameLose.Subscribe<&PlayerAutoFire::BulletStopCoroutine>(this);
    UIManager::OnGameSuccess.Subscribe<&PlayerAutoFire::BulletStopCoroutine>(this);
    UIManager::OnUpgradePanelOpen.Subscribe<&PlayerAutoFire::ZombieDeadCountZero>(this);
    PlayerUpgrade::OnSetBulletParticle.Subscribe<&PlayerAutoFire::SetBulletParticle>(this);
}

void PlayerAutoFire::OnDeactivate() {
    // Mirrors OnActivate line by line; a subscription left out here would keep calling a
    // deactivated component.
    UIManager::OnGameLose.Unsubscribe<&PlayerAutoFire::BulletStopCoroutine>(this);
    UIManager::OnGameSuccess.Unsubscribe<&PlayerAutoFire::BulletStopCoroutine>(this);
    UIManager::OnUpgradePanelOpen.Unsubscribe<&PlayerAutoFire::ZombieDeadCountZero>(this);
    PlayerUpgrade::OnSetBulletParticle.Unsubscribe<&PlayerAutoFire::SetBulletParticle>(this);
}

void PlayerAutoFire::OnFirstTick() {
    // The wait starts out as zero seconds, so it has to be set before the routine that awaits it
    // begins.
    _seconds = engine::WaitSeconds{_timer};
    if (!_bulletCoroutine) _bulletCoroutine = StartRoutine(TryGetBullet());
}

void PlayerAutoFire::BulletStopCoroutine() {
    if (!_bulletCoroutine) return;
    StopRoutine(_bulletCoroutine);
    _bulletCoroutine.Clear();
}

void PlayerAutoFire::SetBulletParticle(std::int32_t value) {
    SetBulletParticleIndex(_bulletParticleIndex + value);
}

void PlayerAutoFire::SetBulletParticleIndex(std::int32_t value) {
    // With five looks, index 4 plus 1 gives 5 and wraps to 0. Larger jumps also land on 0 and not
    // on the remainder: 3 plus 4 gives 0, not 2.
    _bulletParticleIndex = value > kBulletLooks - 1 ? 0 : value;
}

engine::Routine PlayerAutoFire::TryGetBullet() {
    for (;;) {
        co_await _seconds;
        game::PlayerMove* move = PlayerMove();
        auto setState = [move](PlayerState state) {
            if (move) move->playerState = state;
        };
        // The first of the nearest entries; an entry whose object is gone cannot be aimed at.
        engine::Vec3 position = GetTransform().Position();
        engine::Transform* nearest = nullptr;
        float best = 0.0f;
        for (auto& entry : enemyPoint) {
            engine::Transform* t = entry.Get();
            if (!t) continue;
            float d = glm::distance(t->Position(), position);
            // The null test lets the first live entry in, as `best` starts at 0 and no distance is
            // below that. For distances 4, 3 and 3 the second entry is kept.
            if (!nearest || d < best) {
                nearest = t;
                best = d;
            }
        }
        if (!nearest) {
            setState(PlayerState::Idle);
            continue;
        }
        // Stored before the range test, so Distance() can report a target too far away to shoot
        // at.
        _distance = best;
        // The limit is exclusive: a target at exactly 10 units leaves the player idle.
        if (_distance < kFireRange) {
            Fire(nearest->Position(), move);
        } else {
            setState(PlayerState::Idle);
        }
    }
}

void PlayerAutoFire::Fire(engine::Vec3 target, game::PlayerMove* move) {
    // At the player's own height, so the turn is about the vertical axis only.
    target.y = GetTransform().Position().y;
    engine::TweenSystem::Of(GetWorld()).LookAt(GetTransform(), target, kTurnSeconds);
    if (move) move->playerState = PlayerState::Fire;

    Pool* pool = Pool::Instance();
    engine::SceneObject* shot = pool ? pool->GetPooledObject(Pool::kPlayerBulletSlot) : nullptr;
    // The turn and the Fire state are already set by now, so a pool without a bullet skips only
    // the shot.
    if (!shot) return;
    engine::Transform& muzzle = spawnPoint ? *spawnPoint : GetTransform();
    // Placed while still to be activated, so that a reused bullet does not appear where its last
    // flight ended.
    shot->GetTransform().SetPositionAndRotation(muzzle.Position(), muzzle.Rotation());
    auto* bullet = shot->GetComponent<IBullet>();
    shot->SetActive(true);
    engine::PhysicsBody* body = bullet ? bullet->BulletRigidbody() : nullptr;
    if (!body) {
        engine::Log::Error("PlayerAutoFire: the bullet of pool slot 0 has no Bullet with a body");
        return;
    }
    // Local +z turned into world space: the bullet took the muzzle's rotation above, so it flies
    // the way the muzzle points.
    body->velocity =
        shot->GetTransform().TransformDirection(engine::Vec3(0.0f, 0.0f, kBulletSpeed));
    PlaySound(GetWorld(), SoundKind::PlayerShot, muzzle.Position());
}

}  // namespace game
