#include "game/bot/PlayReport.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/manager/HouseManager.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/bot/Bot.h"
#include "game/tollwick/manager/UIManager.h"

namespace game::bot {

namespace {
constexpr int kZombieLayer = 6;
}

PlayReport::PlayReport(engine::World& world, const Bot* bot, Sink sink)
    : _world(world), _bot(bot), _sink(std::move(sink)) {}

void PlayReport::Say(const std::string& line) {
    if (_sink) _sink(line);
}

void PlayReport::EndFrame() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (_level.Get() != ui) {
        _level = ui;
        _state = static_cast<int>(ui->gameState);
        _areas.clear();
        _agentLayers.clear();
        _waveSize = 0;
        _zombieHouses =
            HouseManager::Instance() ? HouseManager::Instance()->ZombieHouseList.size() : 0;
        auto* services = engine::Services::Of(_world);
        _levelNumber = services ? services->Save().GetInt(SaveKeys::Level, 2) - 1 : 0;
        Say("level " + std::to_string(_levelNumber) + " start (scene " +
            std::to_string(_world.Scenes().empty() ? -1 : _world.Scenes().back()->BuildIndex()) +
            ")");
    }

    if (_bot && _bot->Choices() != _choices) {
        _choices = _bot->Choices();
        Say("upgrade chosen: " + _bot->LastChoice());
    }

    for (auto* area : _world.FindAll<AreaHealth>()) {
        auto [it, added] = _areas.try_emplace(area, AreaSeen{area->HouseCapacity(), false});
        AreaSeen& seen = it->second;
        bool full = area->DefenseAreaTypeState() == DefenseAreaType::Full;
        bool grew = !added && area->HouseCapacity() > seen.capacity;
        if (!added && ((full && !seen.full) || grew)) Say("house filled: " + area->Object().Name());
        seen.capacity = area->HouseCapacity();
        seen.full = full;
    }

    if (auto* houses = HouseManager::Instance()) {
        std::size_t left = houses->ZombieHouseList.size();
        if (left < _zombieHouses) Say("zombie house converted (" + std::to_string(left) + " left)");
        _zombieHouses = left;
    }

    for (auto* agent : _world.FindAll<AgentController>()) {
        int layer = agent->Object().Layer();
        auto [it, added] = _agentLayers.try_emplace(agent, layer);
        if (!added && it->second == kZombieLayer && layer != kZombieLayer) ++_converted;
        it->second = layer;
    }

    int state = static_cast<int>(ui->gameState);
    if (state != _state) {
        if (ui->gameState == GameState::Successful) {
            ++_won;
            _lastWinCause = _zombieHouses == 0 ? "zombie houses" : "other";
            Say("level " + std::to_string(_levelNumber) + " won");
        } else if (ui->gameState == GameState::Fail) {
            ++_lost;
            Say("level " + std::to_string(_levelNumber) + " lost");
        }
        _state = state;
    }
}

std::string PlayReport::SummaryFields() const {
    int saved = 0;
    if (auto* services = engine::Services::Of(_world))
        saved = services->Save().GetInt(SaveKeys::Level, 2);
    return "\"levels_won\":" + std::to_string(_won) + ",\"levels_lost\":" + std::to_string(_lost) +
           ",\"saved_level\":" + std::to_string(saved) + ",\"waves\":" + std::to_string(_waves) +
           ",\"converted\":" + std::to_string(_converted) + ",\"last_win_cause\":\"" +
           _lastWinCause + "\"";
}

}  // namespace game::bot
