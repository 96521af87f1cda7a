/*
 * Folds each value byte by byte into one running 64-bit state, so both the values and the order
 * they are added in shape the result.
 */
#include "engine/core/Digest.h"

#include <cmath>

namespace engine {

namespace {
constexpr std::uint64_t kPrime = 0x100000001b3ULL;
constexpr double kLimit = 1099511627776.0;  // 2^40 steps
}  // namespace

void Digest::AddByte(std::uint8_t byte) {
    _value = (_value ^ byte) * kPrime;
}

void Digest::Add(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) AddByte(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Digest::Add(std::string_view text) {
    // Without the length, "ab" then "c" would leave the same digest as "a" then "bc".
    Add(static_cast<std::uint64_t>(text.size()));
    for (char c : text) AddByte(static_cast<std::uint8_t>(c));
}

void Digest::AddPosition(Vec3 position) {
    for (int axis = 0; axis < 3; ++axis) {
        const double steps = static_cast<double>(position[axis]) / kPositionStep;
        // fmax and fmin pass over a NaN, so without this test it would count as the lower limit.
        if (std::isnan(steps)) {
            Add(static_cast<std::uint64_t>(0x7ff8000000000000ULL));
            continue;
        }
        // floor(x + 0.5) rounds the same on every C library; no rounding mode is consulted.
        const double rounded = std::floor(std::fmin(std::fmax(steps, -kLimit), kLimit) + 0.5);
        // An axis at 0.3 is 307.2 steps and is added as 307.
        Add(static_cast<std::int64_t>(rounded));
    }
}

std::string Digest::Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

}  // namespace engine
