#pragma once
// The level's zombie spawner: waves of zombies from the pool, one per `timer` seconds at a random
// spawn point, each wave larger than the last; and the two one-time tutorial focus events.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/tollwick/base/MonoSingleton.h"

namespace engine {
class Transform;
}

namespace game {

class ZombieSpawnManager : public MonoSingleton<ZombieSpawnManager> {
  public:
    static constexpr float kGrowth = 0.1f;

    std::vector<engine::Ref<engine::Transform>> zombieSpawnPoint;
    // Seconds between two spawns.
    float timer = 1.0f;

    // The zombies of the current wave; the game panel's wave bar is measured against it.
    std::int32_t SpawnZombieCount() const { return _spawnZombieCount; }
    std::int32_t ZombieWaveLevel() const { return _zombieWaveLevel; }
    // x plus the single-precision product y × z truncated toward zero.
    static std::int32_t Count(std::int32_t x, std::int32_t y, float z);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstTick() override;

  private:
    void ZombieSpawnStartCoroutine();
    void ZombieSpawnerStopCoroutine();
    engine::Routine TryZombieSpawner();
    void IsTutorialZombie();
    void IsPeopleHouse();

    engine::WaitSeconds _seconds{0.0};
    engine::RoutineHandle _zombieSpawnCoroutine;
    bool _isTutorial = false;
    bool _isPeopleTutorial = false;
    engine::Ref<engine::Transform> _tutorialZombieChild;
    std::int32_t _spawnZombieCount = 5;
    std::int32_t _zombieWaveLevel = 1;
};

}  // namespace game
