/*
 * Holds the defense record in memory and moves it to and from the save store as JSON under one
 * key. Loading runs in the creation step, so a component that reads the record in its own must be
 * created later.
 */
#include "game/ashgrove/manager/DataManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/ashgrove/data/SaveKeys.h"

namespace game {

void DataManager::OnCreate() {
    Load();
}

void DataManager::Load() {
    engine::Services* services = engine::Services::Of(GetWorld());
    if (!services) return;
    engine::SaveStore& save = services->Save();
    if (!save.FileExists()) {
        GameDataClass = GameData{};
        Save();
        return;
    }
    // Defaults go in first, so a missing or unreadable record leaves a fresh one instead of
    // earlier values.
    GameDataClass = GameData{};
    std::optional<std::string> text = save.GetRecord(SaveKeys::Main);
    if (!text) return;
    std::string error;
    if (std::optional<GameData> loaded = GameData::FromJson(*text, error)) {
        GameDataClass = std::move(*loaded);
    } else {
        engine::Log::Warning("saved record 'Main' is unreadable (" + error +
                             "); the defenses start locked");
    }
}

void DataManager::Save() {
    if (engine::Services* services = engine::Services::Of(GetWorld()))
        services->Save().SetRecord(SaveKeys::Main, GameDataClass.ToJson());
}

}  // namespace game
