/*
 * Polls the game at the end of each frame, compares it with what the previous frame left in the
 * members, and turns differences into lines and counters. Only retargets and upgrade choices
 * arrive by channel instead. What belongs to one level (areas, agent layers, turret bullets, wave
 * level) is cleared when a different UIManager appears, while the totals behind SummaryFields run
 * on across levels. Objects seen for the first time mostly just set a baseline, so a level's
 * starting state is not reported as a change.
 */
#include "game/bot/PlayReport.h"

#include <cstdio>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/defense/HouseHealth.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/ashgrove/manager/HouseManager.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/zombie/ZombieHouseHealth.h"
#include "game/ashgrove/zombie/ZombieSpawnManager.h"
#include "game/bot/Active.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/PausePanel.h"
#include "game/tollwick/scene/LoadScene.h"

namespace game::bot {

namespace {
// Rounds to one decimal, so 12.34 gives "12.3"; snprintf cuts text too long for the buffer instead
// of overrunning it.
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}
}  // namespace

// The channels are class-wide and call back on `this`, so each subscription made here needs its
// match in the destructor.
PlayReport::PlayReport(engine::World& world, Sink sink) : _world(world), _sink(std::move(sink)) {
    AgentController::OnZombieTarget.Subscribe<&PlayReport::Retarget>(this);
    UIManager::OnPlayerSpeed.Subscribe<&PlayReport::SpeedChosen>(this);
    UIManager::OnFireRate.Subscribe<&PlayReport::FireRateChosen>(this);
    UIManager::OnBulletPower.Subscribe<&PlayReport::BulletPowerChosen>(this);
}

PlayReport::~PlayReport() {
    AgentController::OnZombieTarget.Unsubscribe<&PlayReport::Retarget>(this);
    UIManager::OnPlayerSpeed.Unsubscribe<&PlayReport::SpeedChosen>(this);
    UIManager::OnFireRate.Unsubscribe<&PlayReport::FireRateChosen>(this);
    UIManager::OnBulletPower.Unsubscribe<&PlayReport::BulletPowerChosen>(this);
}

void PlayReport::Retarget(AgentController* raisedBy) {
    // A raise without an agent, or with an agent of another type, is not counted.
    if (raisedBy && raisedBy->AgentType() == AgentType::People) ++_retargets;
}

void PlayReport::Say(const std::string& line) {
    if (_sink) _sink(line);
}

void PlayReport::NewLevel(UIManager& ui) {
    _level = &ui;
    // The current state becomes the baseline, so EndFrame reports only changes that come after it.
    _state = static_cast<int>(ui.gameState);
    // The maps are keyed by component address. Entries from the old level would be wrong for a new
    // component that happens to get the same address.
    _areas.clear();
    _agentLayers.clear();
    _turretBullets.clear();
    _waveLevel = 0;
    _playStarted = -1.0;
    _zombieHouses = HouseManager::Instance() ? HouseManager::Instance()->ZombieHouseList.size() : 0;
    auto* services = engine::Services::Of(_world);
    // The save runs one ahead of the number shown: a saved 2 is reported as level 1. Without
    // services the number is 0.
    _levelNumber = services ? LoadScene::SavedLevel(services->Save()) - 1 : 0;
    int scene = _world.Scenes().empty() ? -1 : _world.Scenes().back()->BuildIndex();
    Say("level " + std::to_string(_levelNumber) + " start (scene " + std::to_string(scene) + ", " +
        std::to_string(_zombieHouses) + " zombie house" + (_zombieHouses == 1 ? "" : "s") + ")");
}

void PlayReport::EndFrame() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    // Differs on the very first frame and whenever another manager has taken the old one's place,
    // which is how a new level is noticed.
    if (_level.Get() != ui) NewLevel(*ui);

    if (auto* spawner = ZombieSpawnManager::Instance()) {
        // Every wave start raises the wave level by one, before the wave's count is read.
        int level = spawner->ZombieWaveLevel();
        // Wave level 1 is the starting point and gets no line. If the spawner is first seen at
        // level 3, the loop reports waves 1 and 2 in the same frame, both with the zombie count
        // read now.
        if (_waveLevel == 0) _waveLevel = 1;
        while (_waveLevel < level) {
            ++_waveLevel;
            ++_waves;
            Say("wave " + std::to_string(_waveLevel - 1) +
                " start: " + std::to_string(spawner->SpawnZombieCount()) + " zombies");
        }
    }

    // These must run before the early return below, since they compare frame by frame even when
    // the flow state stands still. WatchAreas also refreshes _zombieHouses, which the win cause
    // further down reads.
    WatchAreas();
    WatchAgents();
    WatchPause();
    WatchTurrets();

    int state = static_cast<int>(ui->gameState);
    if (state == _state) return;
    double now = _world.Time().UnscaledTime();
    // Only the first change to Playing in a level starts the clock; coming back to Playing later
    // does not restart it.
    if (ui->gameState == GameState::Playing && _playStarted < 0.0) _playStarted = now;
    if (ui->gameState == GameState::Successful || ui->gameState == GameState::Fail) {
        // A start at 12.0 and an end at 50.5 give 38.5 seconds; a level that ends without a
        // recorded start gives 0.
        _lastPlaySeconds = _playStarted < 0.0 ? 0.0 : now - _playStarted;
        bool won = ui->gameState == GameState::Successful;
        if (won) {
            ++_won;
            // Judged by the count WatchAreas stored this frame, so converting the last house and
            // winning in one frame still gives "zombie houses".
            _lastWinCause = _zombieHouses == 0 ? "zombie houses" : "other";
        } else {
            ++_lost;
        }
        Say("level " + std::to_string(_levelNumber) + (won ? " won" : " lost") + " after " +
            Seconds(_lastPlaySeconds) + " s of play");
    }
    _state = state;
}

namespace {
// A house's building level, or the player's house's level; 0 for other areas.
int LevelOf(AreaHealth& area) {
    // Level() counts from 0 here, so the added 1 keeps even a house at its lowest level apart from
    // the 0 of other areas.
    if (auto* house = dynamic_cast<HouseHealth*>(&area)) return house->Level() + 1;
    if (auto* home = dynamic_cast<PlayerHouse*>(&area)) return home->Level();
    return 0;
}
}  // namespace

void PlayReport::WatchAreas() {
    for (auto* area : ActiveOf<AreaHealth>(_world)) {
        const bool full = area->DefenseAreaTypeState() == DefenseAreaType::Full;
        const bool unlocked = area->IsPeopleAreaController();
        const int level = LevelOf(*area);
        // try_emplace leaves an existing entry alone. A new area is stored with its present
        // values, so none of the comparisons below fires for it in this frame.
        auto [it, added] =
            _areas.try_emplace(area, AreaSeen{area->HouseCapacity(), full, unlocked, level});
        AreaSeen& seen = it->second;
        const std::string& name = area->Object().Name();
        // A larger capacity counts as a fill by itself, so it is reported even if no frame showed
        // the area as Full.
        bool grew = !added && area->HouseCapacity() > seen.capacity;
        if (!added && ((full && !seen.full) || grew)) Say("house filled: " + name);
        // A zombie house that changes sides gets its own line below.
        if (unlocked && !seen.unlocked && !dynamic_cast<ZombieHouseHealth*>(area)) {
            ++_areasUnlocked;
            Say("area unlocked: " + name);
        }
        if (level > seen.level) {
            // Adds the whole difference but prints one line: going from 1 to 3 between two frames
            // adds 2 and says "to level 3".
            _houseLevelUps += level - seen.level;
            Say("house level-up: " + name + " to level " + std::to_string(level));
        }
        // `seen` refers to the map's own entry, so it may be overwritten only after the
        // comparisons above have used the old values.
        seen = AreaSeen{area->HouseCapacity(), full, unlocked, level};
    }
    if (auto* houses = HouseManager::Instance()) {
        std::size_t left = houses->ZombieHouseList.size();
        // One line per frame, however many houses went: a drop from 3 to 1 says "(1 left)". A
        // longer list is taken over without a line.
        if (left < _zombieHouses) Say("zombie house converted (" + std::to_string(left) + " left)");
        _zombieHouses = left;
    }
}

void PlayReport::WatchPause() {
    bool open = false;
    // One open panel is enough to count as paused, and _pausedSince remembers this between frames
    // so that each pause gives one line at its start and one at its end.
    for (auto* panel : ActiveOf<PausePanel>(_world)) open |= panel->IsOpen();
    const double now = _world.Time().UnscaledTime();
    if (open && _pausedSince < 0.0) {
        _pausedSince = now;
        Say("paused");
    } else if (!open && _pausedSince >= 0.0) {
        Say("resumed after " + Seconds(now - _pausedSince) + " s");
        _pausedSince = -1.0;
    }
}

void PlayReport::WatchAgents() {
    for (auto* agent : ActiveOf<AgentController>(_world)) {
        int layer = agent->Object().Layer();
        auto [it, added] = _agentLayers.try_emplace(agent, layer);
        // Counts the step off the zombie layer, not the agent: one that returns to that layer and
        // leaves it again counts twice.
        if (!added && it->second == AgentController::kZombieLayer &&
            layer != AgentController::kZombieLayer)
            ++_converted;
        it->second = layer;
    }
}

void PlayReport::WatchTurrets() {
    for (auto* turret : ActiveOf<DefenseBase>(_world)) {
        // A turret not seen before starts at 0, so shots it has already fired are counted at once.
        // After that only the difference is added: 5 and then 8 adds 3.
        int& seen = _turretBullets[turret];
        _turretShots += turret->BulletsFired() - seen;
        seen = turret->BulletsFired();
    }
}

// saved_level is the raw number from the save, one more than the level lines show, with 2 when the
// key is absent and 0 without services. The win cause goes in unescaped, which holds as long as it
// is one of the plain literals set in this class.
std::string PlayReport::SummaryFields() const {
    int saved = 0;
    if (auto* services = engine::Services::Of(_world))
        saved = services->Save().GetInt(SaveKeys::Level, 2);
    return "\"levels_won\":" + std::to_string(_won) + ",\"levels_lost\":" + std::to_string(_lost) +
           ",\"saved_level\":" + std::to_string(saved) + ",\"waves\":" + std::to_string(_waves) +
           ",\"converted\":" + std::to_string(_converted) + ",\"last_win_cause\":\"" +
           _lastWinCause + "\",\"play_seconds\":" + Seconds(_lastPlaySeconds) +
           ",\"retargets\":" + std::to_string(_retargets) +
           ",\"turret_shots\":" + std::to_string(_turretShots) +
           ",\"areas_unlocked\":" + std::to_string(_areasUnlocked) +
           ",\"house_level_ups\":" + std::to_string(_houseLevelUps);
}

}  // namespace game::bot
