#pragma once
// The text form of saved values, shared by every store and by the save commands.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/SaveStore.h"

namespace engine {

// "int", "float", "bool", "record".
std::string_view SaveTypeName(SaveType type);
std::optional<SaveType> ParseSaveType(std::string_view name);

std::string FormatSaveInt(std::int32_t value);
// The shortest text that reads back as the same float.
std::string FormatSaveFloat(float value);
std::string FormatSaveBool(bool value);

// Empty unless the whole text is a value of the type.
std::optional<std::int32_t> ParseSaveInt(std::string_view text);
std::optional<float> ParseSaveFloat(std::string_view text);
std::optional<bool> ParseSaveBool(std::string_view text);
// Whether the text is one well-formed JSON value.
bool IsJsonText(std::string_view text);

// Whether `value` is well-formed text for `type`.
bool IsValidSaveValue(SaveType type, std::string_view value);

// What the game takes under one key: the type it reads it with and, for a number, the finite
// range it can use; anything else reads as the key's default.
struct SaveRule {
    SaveType type;
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
    std::string_view what;  // what the value is, for messages: "a speed in units/s"
};

// The rule of a key the game knows; nothing for any other key, which is kept as it is.
using SaveRules = std::function<std::optional<SaveRule>(std::string_view key)>;

// Why `value`, stored as `type` under a key with `rule`, is not one the game can use, worded to
// follow "which" ("is not a speed from 0 to 100"); empty when it is one.
std::string SaveValueProblem(const SaveRule& rule, SaveType type, std::string_view value);

}  // namespace engine
