/*
 * Turns the list of unlock flags into JSON text and back, refusing the whole text at the first
 * entry that lacks a proper flag.
 */
#include "game/ashgrove/data/GameData.h"

#include <nlohmann/json.hpp>

namespace game {

std::string GameData::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    // A null entry is written as false, so later entries keep their positions.
    for (const auto& entry : DefenseDataList)
        list.push_back({{"IsUnlock", entry && entry->IsUnlock}});
    return nlohmann::json{{"DefenseDataList", std::move(list)}}.dump();
}

std::optional<GameData> GameData::FromJson(std::string_view text, std::string& error) {
    // Exceptions are turned off here, so malformed text comes back as a discarded value to test.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    auto list = json.is_object() ? json.find("DefenseDataList") : json.end();
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        error = "no list 'DefenseDataList'";
        return std::nullopt;
    }
    GameData data;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        auto flag = entry.is_object() ? entry.find("IsUnlock") : entry.end();
        if (!entry.is_object() || flag == entry.end() || !flag->is_boolean()) {
            error = "entry " + std::to_string(i) + " of 'DefenseDataList' has no flag 'IsUnlock'";
            return std::nullopt;
        }
        // Each entry gets a new record, so pointers held from an earlier list do not see these
        // flags.
        auto defense = std::make_shared<DefenseData>();
        defense->IsUnlock = flag->get<bool>();
        data.DefenseDataList.push_back(std::move(defense));
    }
    return data;
}

}  // namespace game
