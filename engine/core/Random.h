#pragma once
// The game's one seeded random source; the same seed gives the same run on every platform.
// What only looks or sounds different (a shake, confetti) draws from a RandomStream instead, so
// a seed plays the same game whatever those draw.

#include <cstdint>

namespace engine {

class Random {
  public:
    static void Seed(std::uint64_t seed);
    // The seed given last (0 before any), for the streams of look and feel.
    static std::uint64_t SeedUsed();
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    static float Value();
    static std::uint32_t Next();
};

// A random sequence of its own: one per use (`stream` a constant of that use), each the same for
// one seed and apart from every other stream and from the game's source.
class RandomStream {
  public:
    RandomStream(std::uint64_t seed, std::uint64_t stream);

    std::uint32_t Next();
    // Uniform in [0, 1).
    float Value();
    // Uniform in [min, max).
    float Range(float min, float max) { return min + (max - min) * Value(); }

  private:
    std::uint64_t _state = 0;
    std::uint64_t _inc = 1;
};

}  // namespace engine
