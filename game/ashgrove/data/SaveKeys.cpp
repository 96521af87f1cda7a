/*
 * Describes the save store's keys in one constant table and answers lookups from it. A stored key
 * is matched to its row by Find, and both Rule and TypeOf take their answer from that row, so they
 * agree on which keys exist. AreaKey writes the per-area form that Find later recognises.
 */
#include "game/ashgrove/data/SaveKeys.h"

#include <array>

namespace game::SaveKeys {

namespace {
using engine::SaveType;
constexpr double kInt32Max = 2147483647.0;
// The fallback texts repeat defaults that the header also holds as typed constants, such as "20"
// and BulletPowerDefault, so the two must change together. Rows for flags and for the record leave
// the range at zero, which Rule does not pass on.
constexpr std::array kKeys{
    KeyInfo{Level, SaveType::Int, false, "2", "a level", 2, kInt32Max},
    KeyInfo{CharacterSpeed, SaveType::Float, false, "5", "a speed in units/s", 0.1, 1000},
    KeyInfo{FireRate, SaveType::Float, false, "1", "a bullet lifetime in s", 0.05, 1000},
    KeyInfo{BulletPower, SaveType::Int, false, "20", "a bullet's damage", 1, 100000000},
    KeyInfo{ZombieTutorial, SaveType::Bool, false, "false"},
    KeyInfo{PeopleTutorial, SaveType::Bool, false, "false"},
    KeyInfo{PeopleCount, SaveType::Int, true, "0", "a count of people", 0, kInt32Max},
    KeyInfo{HouseLevel, SaveType::Int, true, "0 for a house, 1 for the player's house",
            "a building level", 0, 1000},
    KeyInfo{HouseCapacity, SaveType::Int, true, "the house's authored capacity",
            "a count of people", 0, kInt32Max},
    KeyInfo{IsPeopleAreaController, SaveType::Bool, true, "the house's current flag (false)"},
    KeyInfo{Radius, SaveType::Float, true, "0", "a turret's reach in units", 0, 10000},
    KeyInfo{NewHouseCapacity, SaveType::Int, true, "5", "a count of people", 0, kInt32Max},
    KeyInfo{Main, SaveType::Record, false, "{\"DefenseDataList\":[]}"},
    KeyInfo{Settings::Vibration, SaveType::Bool, false, "true"},
    KeyInfo{Settings::ReduceMotion, SaveType::Bool, false, "false"},
    KeyInfo{Settings::Sound, SaveType::Bool, false, "true"},
    KeyInfo{Settings::Music, SaveType::Bool, false, "true"},
    KeyInfo{Settings::Volume, SaveType::Float, false, "1", "a sound level", 0, 1},
};

// One leading minus is allowed, so "-3" passes while "-" and empty text fail.
bool IsDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

std::string AreaKey(std::string_view word, std::int32_t index) {
    std::string key(word);
    key += std::to_string(index);
    return key;
}

std::span<const KeyInfo> All() {
    return kKeys;
}

const KeyInfo* Find(std::string_view key) {
    for (const KeyInfo& info : kKeys) {
        // A per-area key must be its key word plus a bare number: "PEOPLE_COUNT_KEY 12" leaves
        // "12" and matches, while "PEOPLE_COUNT_KEY " alone leaves nothing and does not.
        if (!info.perArea) {
            if (key == info.name) return &info;
        } else if (key.starts_with(info.name) && IsDecimal(key.substr(info.name.size()))) {
            return &info;
        }
    }
    return nullptr;
}

std::optional<engine::SaveRule> Rule(std::string_view key) {
    const KeyInfo* info = Find(key);
    if (!info) return std::nullopt;
    engine::SaveRule rule{info->type};
    if (info->type == SaveType::Int || info->type == SaveType::Float) {
        rule.min = info->min;
        rule.max = info->max;
        rule.what = info->what;
    }
    return rule;
}

std::optional<engine::SaveType> TypeOf(std::string_view key) {
    const KeyInfo* info = Find(key);
    return info ? std::optional(info->type) : std::nullopt;
}

}  // namespace game::SaveKeys
