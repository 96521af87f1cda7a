#include "engine/core/Random.h"

namespace engine {
namespace {

// One step of PCG32 (small, fast and identical across standard libraries, unlike std
// distributions) on a state and its odd sequence number.
std::uint32_t Step(std::uint64_t& state, std::uint64_t inc) {
    std::uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

struct Pcg32 {
    std::uint64_t state = 0x853c49e6748fea9bULL;
    std::uint64_t inc = 0xda3e39cb94b95bdbULL;

    std::uint32_t Next() { return Step(state, inc); }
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

std::uint64_t g_seedUsed = 0;

}  // namespace

void Random::Seed(std::uint64_t seed) {
    g_seedUsed = seed;
    Source().Seed(seed);
}

std::uint64_t Random::SeedUsed() {
    return g_seedUsed;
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

RandomStream::RandomStream(std::uint64_t seed, std::uint64_t stream) {
    // The game's source takes its sequence number from the seed alone; a stream mixes in its
    // own number, so no stream walks the game's sequence or another stream's.
    std::uint64_t mixed = (stream + 1) * 0x9E3779B97F4A7C15ULL ^ seed * 0xBF58476D1CE4E5B9ULL;
    mixed ^= mixed >> 31;
    _inc = (mixed << 1u) | 1u;
    if (_inc == ((seed << 1u) | 1u)) _inc += 2;
    Step(_state, _inc);
    _state += seed ^ 0x853c49e6748fea9bULL;
    Step(_state, _inc);
}

std::uint32_t RandomStream::Next() {
    return Step(_state, _inc);
}

float RandomStream::Value() {
    return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
}

}  // namespace engine
