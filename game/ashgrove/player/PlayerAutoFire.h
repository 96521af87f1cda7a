#pragma once
// Fires at the nearest listed zombie closer than 10 units at a fixed interval, and keeps the wave
// count of converted zombies and the bullet look index.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace engine {
class Transform;
}

namespace game {

class PlayerMove;

class PlayerAutoFire : public MonoSingleton<PlayerAutoFire> {
  public:
    static constexpr float kFireRange = 10.0f;
    static constexpr float kBulletSpeed = 10.0f;
    static constexpr float kTurnSeconds = 0.03f;
    static constexpr int kBulletLooks = 5;

    // The targetable zombies; among equally near ones the earlier entry wins.
    std::vector<engine::Ref<engine::Transform>> enemyPoint;
    engine::Ref<game::PlayerMove> playerMove;
    // The muzzle point: bullets start at its position and rotation.
    engine::Ref<engine::Transform> spawnPoint;
    // Zombies turned into people since the upgrade panel last opened, minus people turned back.
    std::int32_t ZombieDeadCount = 0;

    // To the nearest target, as measured at the latest firing step that found one.
    float Distance() const { return _distance; }
    game::PlayerMove* PlayerMove();
    std::int32_t BulletParticleIndex() const { return _bulletParticleIndex; }

    void BulletStopCoroutine();
    void ZombieDeadCountZero() { ZombieDeadCount = 0; }
    void SetBulletParticle(std::int32_t value);

    void OnActivate() override;
    void OnFirstTick() override;
    void OnDeactivate() override;

  private:
    friend void RegisterPlayerTypes();

    // Stores the index, or 0 past the last look.
    void SetBulletParticleIndex(std::int32_t value);
    engine::Routine TryGetBullet();
    void Fire(engine::Vec3 target, game::PlayerMove* move);

    float _distance = 0.0f;
    engine::RoutineHandle _bulletCoroutine;
    engine::WaitSeconds _seconds{0.0};
    // The firing interval in seconds, read once at the first tick.
    float _timer = 0.3f;
    std::int32_t _bulletParticleIndex = 0;
};

}  // namespace game
