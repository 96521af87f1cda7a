#pragma once
// The game's one seeded random source; the same seed gives the same run on every platform.

#include <cstdint>

namespace engine {

class Random {
  public:
    static void Seed(std::uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    static float Value();
    static std::uint32_t Next();
};

}  // namespace engine
