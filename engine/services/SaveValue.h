#pragma once
// The text form of saved values, shared by every store and by the save commands.

#include <cstdint>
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

}  // namespace engine
