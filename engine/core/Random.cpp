#include "engine/core/Random.h"

namespace engine {
namespace {

// PCG32: small, fast and identical across standard libraries, unlike std distributions.
struct Pcg32 {
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t inc = 0xda3e39cb94b95bdbULL;

    std::uint32_t Next() {
        std::uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    void Seed(std::uint64_t seed) {
        state = 0;
        inc = (seed << 1u) | 1u;
        Next();
        state += 0x853c49e6748fea9bULL + seed;
        Next();
    }
};

Pcg32& Source() {
    static Pcg32 source;
    return source;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Source().Seed(seed);
}

std::uint32_t Random::Next() {
    return Source().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace engine
