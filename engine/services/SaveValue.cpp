/*
 * Turns saved values into text and back, and decides whether a text is usable under a rule.
 * Parsing is strict: a number must fill the whole text, and failure is an empty optional, never a
 * default. SaveValueProblem builds on IsValidSaveValue, which builds on the parsers, so all of
 * them agree on what is well formed. The float pair has two forms, chosen by whether the standard
 * library has floating-point <charconv>.
 */
#include "engine/services/SaveValue.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

#if __cpp_lib_to_chars >= 201611L
std::string ShortestFloat(float value) {
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), ec == std::errc() ? end : buffer.data());
}

std::optional<float> ReadFloat(std::string_view text) {
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "1.5x" parses 1.5 but stops one short of the end.
    // "inf" and "nan" do pass here; SaveValueProblem turns them away later.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}
#else
// C libraries without floating-point <charconv> (emscripten's): the C functions, held to what
// from_chars accepts (no leading blank or plus sign, no hexadecimal, nothing out of range).
std::optional<float> ReadFloat(std::string_view text) {
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text[0])) ||
        text.find_first_of("xX") != std::string_view::npos) {
        return std::nullopt;
    }
    // strtof needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good value.
    errno = 0;
    const float value = std::strtof(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::string ShortestFloat(float value) {
    std::array<char, 32> buffer{};
    // Nine significant digits identify any float, so the loop tries from one upwards and stops at
    // the first text that reads back equal. NaN equals nothing, itself included, hence the
    // separate test.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer.data(), buffer.size(), "%.*g", digits, static_cast<double>(value));
        auto back = ReadFloat(buffer.data());
        if (back && (*back == value || (value != value && *back != *back))) break;
    }
    return buffer.data();
}
#endif

}  // namespace

std::string_view SaveTypeName(SaveType type) {
    switch (type) {
        case SaveType::Int:
            return "int";
        case SaveType::Float:
            return "float";
        case SaveType::Bool:
            return "bool";
        case SaveType::Record:
            return "record";
    }
    return "int";
}

// Compares with SaveTypeName's own output, so the two directions cannot drift apart. The match is
// exact, including case.
std::optional<SaveType> ParseSaveType(std::string_view name) {
    for (SaveType type : {SaveType::Int, SaveType::Float, SaveType::Bool, SaveType::Record})
        if (SaveTypeName(type) == name) return type;
    return std::nullopt;
}

std::string FormatSaveInt(std::int32_t value) {
    return std::to_string(value);
}

std::string FormatSaveFloat(float value) {
    return ShortestFloat(value);
}

std::string FormatSaveBool(bool value) {
    return value ? "true" : "false";
}

std::optional<std::int32_t> ParseSaveInt(std::string_view text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text beyond 32 bits fails through `ec`: "2147483647" is read, "2147483648" is not.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<float> ParseSaveFloat(std::string_view text) {
    return ReadFloat(text);
}

std::optional<bool> ParseSaveBool(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

bool IsJsonText(std::string_view text) {
    return nlohmann::json::accept(text);
}

bool IsValidSaveValue(SaveType type, std::string_view value) {
    switch (type) {
        case SaveType::Int:
            return ParseSaveInt(value).has_value();
        case SaveType::Float:
            return ParseSaveFloat(value).has_value();
        case SaveType::Bool:
            return ParseSaveBool(value).has_value();
        case SaveType::Record:
            return IsJsonText(value);
    }
    return false;
}

std::string SaveValueProblem(const SaveRule& rule, SaveType type, std::string_view value) {
    if (type != rule.type) return "the game reads as " + std::string(SaveTypeName(rule.type));
    // Must come before the numbers are read below, which dereference the parsers' results without
    // a check.
    if (!IsValidSaveValue(type, value)) return "is not a value of that type";
    if (type != SaveType::Int && type != SaveType::Float) return "";
    const double number = type == SaveType::Int ? static_cast<double>(*ParseSaveInt(value))
                                                : static_cast<double>(*ParseSaveFloat(value));
    // Both bounds are inclusive. With an Int rule from 0 to 10 whose `what` is "a level", "10"
    // passes and "12" gives "is not a level from 0 to 10".
    if (std::isfinite(number) && number >= rule.min && number <= rule.max) return "";
    auto bound = [type](double b) {
        return type == SaveType::Int ? std::to_string(static_cast<long long>(b))
                                     : FormatSaveFloat(static_cast<float>(b));
    };
    return "is not " + std::string(rule.what.empty() ? "a value" : rule.what) + " from " +
           bound(rule.min) + " to " + bound(rule.max);
}

}  // namespace engine
