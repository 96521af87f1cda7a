#pragma once
// Watches a game being played and tells what matters, one line per event: level start, wave
// start, upgrade chosen, house filled, area unlocked, house level-up, zombie house converted,
// paused and resumed, level won or lost. It also counts the turrets' bullets and the times a
// person stepping into an area made every zombie choose a new target.
// It reads only the game, so whoever plays it (the bot, a person, a replay) gives the same lines.

#include <functional>
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {
class Component;
class World;
}  // namespace engine

namespace game {
class AgentController;
class UIManager;
}  // namespace game

namespace game::bot {

class PlayReport final : public engine::System {
  public:
    using Sink = std::function<void(const std::string&)>;
    PlayReport(engine::World& world, Sink sink);
    ~PlayReport() override;
    PlayReport(const PlayReport&) = delete;
    PlayReport& operator=(const PlayReport&) = delete;

    void EndFrame() override;

    int LevelsWon() const { return _won; }
    int LevelsLost() const { return _lost; }
    int LevelsEnded() const { return _won + _lost; }
    int Waves() const { return _waves; }
    int Converted() const { return _converted; }
    int Retargets() const { return _retargets; }
    int TurretShots() const { return _turretShots; }
    // Houses and defense areas whose turret the player unlocked by filling them.
    int AreasUnlocked() const { return _areasUnlocked; }
    // Building levels houses and the player's house went up.
    int HouseLevelUps() const { return _houseLevelUps; }
    const std::string& LastWinCause() const { return _lastWinCause; }
    // Simulated seconds from the start of play to the end of the level that ended last.
    double LastPlaySeconds() const { return _lastPlaySeconds; }
    // The summary line's fields, as JSON members without braces.
    std::string SummaryFields() const;

  private:
    void Say(const std::string& line);
    void NewLevel(UIManager& ui);
    void WatchAreas();
    void WatchAgents();
    void WatchPause();
    void WatchTurrets();
    // Every zombie chooses again; only a person in an area's zone raises this with a person.
    void Retarget(AgentController* raisedBy);
    // The upgrade the game took, by the flow manager's button action that raised it.
    void SpeedChosen() { Say("upgrade chosen: SpeedButton"); }
    void FireRateChosen() { Say("upgrade chosen: FireRateButton"); }
    void BulletPowerChosen() { Say("upgrade chosen: BulletPowerButton"); }

    engine::World& _world;
    Sink _sink;
    engine::Ref<UIManager> _level;
    int _levelNumber = 0;
    int _state = 0;
    int _waveLevel = 0;
    double _playStarted = -1.0;
    std::size_t _zombieHouses = 0;
    struct AreaSeen {
        int capacity = 0;
        bool full = false;
        bool unlocked = false;
        int level = 0;
    };
    std::map<const engine::Component*, AreaSeen> _areas;
    std::map<const engine::Component*, int> _agentLayers;
    std::map<const engine::Component*, int> _turretBullets;
    // Since when the pause panel has been open; < 0 while it is closed.
    double _pausedSince = -1.0;
    int _won = 0, _lost = 0, _waves = 0, _converted = 0, _retargets = 0, _turretShots = 0;
    int _areasUnlocked = 0, _houseLevelUps = 0;
    double _lastPlaySeconds = 0.0;
    std::string _lastWinCause = "none";
};

}  // namespace game::bot
