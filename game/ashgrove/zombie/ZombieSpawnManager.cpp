/*
 * Spawns a wave of pooled zombies, one per wait, at random points, and hands each to the player's
 * auto-fire as a target. The routine handle guards the wave: while set it blocks a second start,
 * and stopping clears it. Opening the upgrade panel, losing or winning stops the wave, and closing
 * the panel starts a new, larger one. Two flags, read from the save before the first tick starts a
 * wave, keep each camera hint from being raised twice.
 */
#include "game/ashgrove/zombie/ZombieSpawnManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/tutorial/TutorialManager.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

// The fraction is cut off, not rounded: x = 10, y = 25 and z = 0.1 give 10 + 2 = 12. A product
// below 1 adds nothing.
std::int32_t ZombieSpawnManager::Count(std::int32_t x, std::int32_t y, float z) {
    return x + static_cast<std::int32_t>(static_cast<float>(y) * z);
}

void ZombieSpawnManager::OnActivate() {
    UIManager::OnGameLose.Subscribe<&ZombieSpawnManager::ZombieSpawnerStopCoroutine>(this);
    UIManager::OnGameSuccess.Subscribe<&ZombieSpawnManager::ZombieSpawnerStopCoroutine>(this);
    AgentController::OnPeopleTutorial.Subscribe<&ZombieSpawnManager::IsPeopleHouse>(this);
    UIManager::OnUpgradePanelOpen.Subscribe<&ZombieSpawnManager::ZombieSpawnerStopCoroutine>(this);
    UIManager::OnUpgradePanelClose.Subscribe<&ZombieSpawnManager::ZombieSpawnStartCoroutine>(this);
}

void ZombieSpawnManager::OnDeactivate() {
    UIManager::OnGameLose.Unsubscribe<&ZombieSpawnManager::ZombieSpawnerStopCoroutine>(this);
    UIManager::OnGameSuccess.Unsubscribe<&ZombieSpawnManager::ZombieSpawnerStopCoroutine>(this);
    AgentController::OnPeopleTutorial.Unsubscribe<&ZombieSpawnManager::IsPeopleHouse>(this);
    UIManager::OnUpgradePanelOpen.Unsubscribe<&ZombieSpawnManager::ZombieSpawnerStopCoroutine>(
        this);
    UIManager::OnUpgradePanelClose.Unsubscribe<&ZombieSpawnManager::ZombieSpawnStartCoroutine>(
        this);
}

void ZombieSpawnManager::OnFirstTick() {
    if (engine::Services* services = engine::Services::Of(GetWorld())) {
        _isTutorial = services->Save().GetBool(SaveKeys::ZombieTutorial, false);
        _isPeopleTutorial = services->Save().GetBool(SaveKeys::PeopleTutorial, false);
    }
    // Built once from timer, so a later change to timer does not alter the pace.
    _seconds = engine::WaitSeconds{timer};
    ZombieSpawnStartCoroutine();
}

void ZombieSpawnManager::ZombieSpawnStartCoroutine() {
    if (_zombieSpawnCoroutine) return;
    _zombieSpawnCoroutine = StartRoutine(TryZombieSpawner());
    // Each start raises the level, including one after the upgrade panel closes. The count grows
    // from its own last value, so the growth compounds from wave to wave.
    _zombieWaveLevel = _zombieWaveLevel + 1;
    _spawnZombieCount = Count(_spawnZombieCount, _spawnZombieCount * _zombieWaveLevel, kGrowth);
}

// The spawn loop's position is lost with the routine, so the next start begins a whole wave
// instead of resuming this one.
void ZombieSpawnManager::ZombieSpawnerStopCoroutine() {
    if (!_zombieSpawnCoroutine) return;
    StopRoutine(_zombieSpawnCoroutine);
    _zombieSpawnCoroutine.Clear();
}

engine::Routine ZombieSpawnManager::TryZombieSpawner() {
    // The manager is looked up at each check, so a missing one means more waiting, not a failure.
    co_await engine::WaitUntil{[] {
        UIManager* ui = UIManager::Instance();
        return ui && ui->gameState == GameState::Playing;
    }};
    if (zombieSpawnPoint.empty()) {
        engine::Log::Error("ZombieSpawnManager on '" + Object().PathInScene() +
                           "': zombieSpawnPoint is empty; no zombie comes");
        co_return;
    }
    for (std::int32_t i = 0; i < _spawnZombieCount; ++i) {
        Pool* pool = Pool::Instance();
        engine::SceneObject* zombie = pool ? pool->GetPooledObject(Pool::kZombieSlot) : nullptr;
        // Covers a missing pool as well as an empty slot, and ends the wave instead of trying
        // again.
        if (!zombie) {
            engine::Log::Error("ZombieSpawnManager on '" + Object().PathInScene() +
                               "': the pool has no zombie slot; no zombie comes");
            co_return;
        }
        // No wait comes between waking the zombie, listing it as a target and placing it, so the
        // routine does not pause with it half set up.
        zombie->SetActive(true);
        int index = engine::Random::Range(0, static_cast<int>(zombieSpawnPoint.size()));
        engine::Transform& transform = zombie->GetTransform();
        if (PlayerAutoFire* fire = PlayerAutoFire::Instance())
            fire->enemyPoint.push_back(&transform);
        // An empty entry leaves the zombie where the pool had it.
        if (engine::Transform* point = zombieSpawnPoint[static_cast<std::size_t>(index)].Get())
            transform.SetPositionAndRotation(point->Position(), point->Rotation());
        PlaySound(GetWorld(), SoundKind::ZombieGroan, transform.Position());
        // Set before the call below, which reads its focus from this field.
        _tutorialZombieChild = &transform;
        IsTutorialZombie();
        co_await _seconds;
    }
}

void ZombieSpawnManager::IsTutorialZombie() {
    if (_isTutorial) return;
    engine::Transform* zombie = _tutorialZombieChild.Get();
    // Aims at the zombie's first child when it has one, otherwise at the zombie itself.
    engine::Transform* focus = zombie && zombie->ChildCount() > 0 ? &zombie->Child(0) : zombie;
    TutorialManager::OnZombieEvent.Raise(focus, _isTutorial, std::string(SaveKeys::ZombieTutorial));
    // Set at once instead of after the focus, so a zombie spawned during the hint does not raise
    // another. Saving here also means that a focus cut short still counts as shown.
    _isTutorial = true;
    if (engine::Services* services = engine::Services::Of(GetWorld()))
        services->Save().SetBool(SaveKeys::ZombieTutorial, true);
}

void ZombieSpawnManager::IsPeopleHouse() {
    if (_isPeopleTutorial) return;
    // The camera goes to this manager's own transform, so where the object stands in the scene
    // decides what the hint shows.
    TutorialManager::OnZombieEvent.Raise(&GetTransform(), _isPeopleTutorial,
                                         std::string(SaveKeys::PeopleTutorial));
    _isPeopleTutorial = true;
    if (engine::Services* services = engine::Services::Of(GetWorld()))
        services->Save().SetBool(SaveKeys::PeopleTutorial, true);
}

}  // namespace game
