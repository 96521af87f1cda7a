#pragma once
// JSON text read with its nesting bounded, so no reader of the result recurses without end; an
// error says where in the text it lies.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Arrays and objects nested deeper than this are refused by every reader of authored or saved
// JSON.
inline constexpr int kMaxJsonDepth = 256;

// False with a message ("malformed JSON at line 3, column 7: ...") when the text is not one JSON
// value, holds a number no double can hold, or nests deeper than `maxDepth`.
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error,
               int maxDepth = kMaxJsonDepth);

// How deep arrays and objects nest in well-formed text (0 for a plain value); counting stops
// once it passes `stopAbove`.
int JsonDepth(std::string_view text, int stopAbove = kMaxJsonDepth);

// "line L, column C" of a byte offset.
std::string TextPosition(std::string_view text, std::size_t byte);

}  // namespace engine
