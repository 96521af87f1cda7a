#pragma once
// Every key of the save store with its type and default, and the per-area key forms.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/services/SaveStore.h"
#include "engine/services/SaveValue.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/settings/Settings.h"

namespace game::SaveKeys {

inline constexpr std::string_view Level = LoadScene::KEY_LEVEL;
inline constexpr std::string_view CharacterSpeed = "CHARACTER_SPEED";
inline constexpr std::string_view FireRate = "FIRE_RATE_KEY";
inline constexpr std::string_view BulletPower = "BULLET_POWER_KEY";
inline constexpr std::string_view ZombieTutorial = "Key_Zombie";
inline constexpr std::string_view PeopleTutorial = "Key_People";
inline constexpr std::string_view Main = "Main";

// Key words of the per-area keys; the area's index follows directly, in decimal.
inline constexpr std::string_view PeopleCount = "PEOPLE_COUNT_KEY ";
inline constexpr std::string_view HouseLevel = "HOUSE_LEVEL_KEY ";
inline constexpr std::string_view HouseCapacity = "HOUSE_CAPACITY_KEY ";
inline constexpr std::string_view IsPeopleAreaController = "IS_PEOPLE_AREA_CONTROLLER_KEY ";
inline constexpr std::string_view Radius = "RADIUS_KEY ";
inline constexpr std::string_view NewHouseCapacity = "NEW_HOUSE_CAPACITY_KEY";

inline constexpr std::int32_t LevelDefault = LoadScene::kFirstLevel;
inline constexpr float CharacterSpeedDefault = 5.0f;
inline constexpr float FireRateDefault = 1.0f;
inline constexpr std::int32_t BulletPowerDefault = 20;
inline constexpr std::int32_t PeopleCountDefault = 0;
inline constexpr std::int32_t HouseLevelDefault = 0;
inline constexpr std::int32_t PlayerHouseLevelDefault = 1;
inline constexpr float RadiusDefault = 0.0f;
inline constexpr std::int32_t NewHouseCapacityDefault = 5;

// The key of one area: key word + index ("PEOPLE_COUNT_KEY 12", "NEW_HOUSE_CAPACITY_KEY12").
std::string AreaKey(std::string_view word, std::int32_t index);

struct KeyInfo {
    std::string_view name;  // the whole key, or the key word of a per-area key
    engine::SaveType type;
    bool perArea;
    std::string_view fallback;  // the default when the key is missing, as the game reads it
    // For a number: what it is and the finite range the game can reach and use; a stored value
    // outside it reads as the default, and `save set` refuses it.
    std::string_view what = {};
    double min = 0.0;
    double max = 0.0;
};

// The table of every key, in the order the game documents them.
std::span<const KeyInfo> All();
// The table entry that a stored key belongs to (per-area keys by their key word and a decimal
// index); nullptr for a key the game never uses.
const KeyInfo* Find(std::string_view key);
// The type the game reads a stored key with; nothing for a key it never uses.
std::optional<engine::SaveType> TypeOf(std::string_view key);
// What the game takes under a stored key, for the save store's checks and `save set`.
std::optional<engine::SaveRule> Rule(std::string_view key);

}  // namespace game::SaveKeys
