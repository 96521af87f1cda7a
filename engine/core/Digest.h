#pragma once
// A 64-bit digest of values fed in order (FNV-1a over their little-endian bytes), the same on
// every platform and build: what two runs compare to find the frame where they part.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Digest {
  public:
    // Positions count to this fraction of a unit, so a difference below it does not show.
    static constexpr double kPositionStep = 1.0 / 1024.0;

    void Add(std::uint64_t value);
    void Add(std::int64_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(std::int32_t value) { Add(static_cast<std::int64_t>(value)); }
    void Add(bool value) { Add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    // The text's length, then its bytes.
    void Add(std::string_view text);
    void Add(const char* text) { Add(std::string_view(text)); }
    // Each axis rounded to the nearest kPositionStep; a value beyond ±2^40 steps, or not a
    // number, counts as that limit or as a mark of its own.
    void AddPosition(Vec3 position);

    std::uint64_t Value() const { return _value; }
    // Sixteen lower-case hexadecimal digits.
    static std::string Hex(std::uint64_t value);

  private:
    void AddByte(std::uint8_t byte);
    std::uint64_t _value = 0xcbf29ce484222325ULL;
};

}  // namespace engine
