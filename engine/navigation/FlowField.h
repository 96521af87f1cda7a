#pragma once
// Shared paths: for a goal cell, every walkable cell's first step toward it, one byte per cell,
// kept in a small cache that evicts the field unused for longest.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class WalkableGrid;

namespace flow {
// A cell's byte: reachable, goal in straight sight, and one of eight directions.
inline constexpr std::uint8_t kReachable = 0x80;
inline constexpr std::uint8_t kInSight = 0x40;
inline constexpr std::uint8_t kDirection = 0x07;
// Unit steps on (x, z) of the eight directions, counter-clockwise from +x.
extern const Vec2 kDirections[8];
}  // namespace flow

// Builds one field (distances by a bucket queue, then directions and sight).
class FlowFieldBuilder {
  public:
    void Build(const WalkableGrid& grid, int goalCell, std::vector<std::uint8_t>& out);

  private:
    std::vector<std::uint32_t> _key;  // per cell, cost << 3 | way back
    std::vector<int> _buckets;
    std::vector<float> _sight;
};

class FlowFieldCache {
  public:
    explicit FlowFieldCache(int capacity = 64) : _capacity(capacity) {}

    // Forgets every field (the walkable area changed).
    void Reset(const WalkableGrid* grid);
    // The slot of the field keyed `key` whose goal is `goalCell`; builds it while `budget`
    // lasts (and spends from it). -1 when it is not built and the budget is spent.
    int Acquire(int key, int goalCell, std::uint64_t step, int& budget);
    bool Holds(int slot, int key) const { return slot >= 0 && _entries[slot].key == key; }
    const std::uint8_t* Field(int slot) const { return _entries[slot].cells.data(); }
    int GoalCell(int slot) const { return _entries[slot].goalCell; }
    void Touch(int slot, std::uint64_t step) { _entries[slot].lastUsed = step; }
    long long BuildCount() const { return _builds; }

  private:
    struct Entry {
        int key = -1;
        int goalCell = -1;
        std::uint64_t lastUsed = 0;
        std::vector<std::uint8_t> cells;
    };
    const WalkableGrid* _grid = nullptr;
    int _capacity;
    std::vector<Entry> _entries;
    std::unordered_map<int, int> _slotOfKey;
    FlowFieldBuilder _builder;
    long long _builds = 0;
};

}  // namespace engine
