#pragma once
// A uniform grid over the ground plane (x, z) that keeps pair searches and region queries local.
// Items are boxes on that plane; navigation may build one of its own for its agents.
//
// An item no wider than a cell sits in the one cell of its centre, so two such items can only
// meet in the same or a neighbouring cell. Wider items (buildings, zones, walls) are few; they are
// kept in a list sorted along x and reach the cells they cover.

#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace engine {

struct GridBox {
    float minX, minZ, maxX, maxZ;
};

class SpatialGrid {
  public:
    explicit SpatialGrid(float cellSize = 1.0f);

    // Sorts the items into cells by counting; order inside a cell follows item order. Each item
    // may carry a tag of bits (a layer, say) that queries filter by; without tags every item
    // carries all bits.
    void Build(std::span<const GridBox> boxes, std::span<const std::uint32_t> tags = {});

    std::size_t Count() const { return _order.size(); }
    float CellSize() const { return _cell; }
    // Every item once: narrow ones cell by cell, then wide ones by their left edge. Data laid
    // out in this order is read almost in sequence by a pair search.
    std::span<const std::uint32_t> Order() const { return _order; }
    GridBox BoxAt(std::uint32_t position) const {
        return {_minX[position], _minZ[position], _maxX[position], _maxZ[position]};
    }

    // Two items whose boxes overlap, as positions in Order().
    struct Pair {
        std::uint32_t p, q;
    };
    // Every two items whose boxes overlap, once, in a fixed order; replaces what `out` held.
    void Pairs(std::vector<Pair>& out) const;
    // Calls visit(p) once for the position p in Order() of every item whose box overlaps `box`
    // and whose tag shares a bit with `tags`, in a fixed order; a visitor returning true stops
    // the query.
    template <class F>
    void Query(const GridBox& box, std::uint32_t tags, F&& visit) const;

  private:
    // Four lanes at a time: the candidate lists are short, so the loops run once and the
    // overlap test costs no branch.
    using Lanes = float __attribute__((vector_size(16)));
    using Mask = std::int32_t __attribute__((vector_size(16)));
    using Bits = std::uint32_t __attribute__((vector_size(16)));
    static Lanes Load(const float* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static Lanes Splat(float f) { return Lanes{f, f, f, f}; }
    static unsigned LaneBits(Mask m, std::uint32_t lanes) {
#if defined(__SSE__)
        // One instruction where there is one: the pair search runs this for every item.
        unsigned bits = static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<Lanes>(m)));
#else
        unsigned bits = static_cast<unsigned>((m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8));
#endif
        // A table rather than a shift, so a short last group costs no branch.
        static constexpr unsigned char kKeep[5] = {0, 1, 3, 7, 15};
        return bits & kKeep[lanes < 4 ? lanes : 4];
    }
    bool Overlaps(const GridBox& a, std::uint32_t q) const {
        return (int{a.minX <= _maxX[q]} & int{_minX[q] <= a.maxX} & int{a.minZ <= _maxZ[q]} &
                int{_minZ[q] <= a.maxZ}) != 0;
    }
    struct Bounds {
        float minX, minZ, maxX, maxZ;
        std::uint32_t wide;
    };
    // Sorts the narrow items into the cells as they are laid out now, counting each cell's;
    // returns the bounds of their centres and the count of wide items.
    Bounds Count(std::span<const GridBox> boxes, std::span<const std::uint32_t> tags);
    // Cells run row by row with an empty cell at each end of a row and an empty row below
    // the last, so every cell has the neighbours the pair search reads.
    std::size_t CellCount() const {
        return static_cast<std::size_t>(_columns + 2) * (_rows + 1);
    }
    // Where column 0 of row z sits.
    std::size_t RowStart(int z) const {
        return static_cast<std::size_t>(z) * (_columns + 2) + 1;
    }
    int Column(float x) const;
    int Row(float z) const;
    void CellsAround(const GridBox& box, int& x0, int& x1, int& z0, int& z1) const;

    float _baseCell;
    float _cell;
    float _inverseCell = 1.0f;
    float _originX = 0.0f, _originZ = 0.0f;
    int _columns = 1, _rows = 1;
    // Where each cell's items start in _order; the wide ones follow from _narrow on.
    std::vector<std::uint32_t> _cellStart;
    // The tags of each cell's items together, so a query skips cells with nothing it wants.
    std::vector<std::uint32_t> _cellTags;
    std::vector<std::uint32_t> _order;
    std::uint32_t _narrow = 0;
    // By position in _order (padded by one lane group): boxes and tags.
    std::vector<float> _minX, _minZ, _maxX, _maxZ;
    std::vector<std::uint32_t> _tags;
    // The widest wide item: a query need not look at wide items starting further left.
    float _wideWidth = 0.0f;
    // Each item's cell (wide ones: none), and each narrow place's.
    std::vector<std::uint32_t> _cellOf, _cellAt;
};

template <class F>
void SpatialGrid::Query(const GridBox& box, std::uint32_t tags, F&& visit) const {
    if (_order.empty()) return;
    auto stop = [&](std::uint32_t q) {
        if constexpr (std::is_same_v<decltype(visit(q)), bool>) {
            return visit(q);
        } else {
            visit(q);
            return false;
        }
    };
    const Lanes x0 = Splat(box.minX), x1 = Splat(box.maxX);
    const Lanes z0 = Splat(box.minZ), z1 = Splat(box.maxZ);
    const Bits wanted{tags, tags, tags, tags};
    int cx0, cx1, cz0, cz1;
    CellsAround(box, cx0, cx1, cz0, cz1);
    for (int z = cz0; z <= cz1; ++z) {
        // The cells of one row are one run of items; it is trimmed to the cells holding any
        // wanted tag.
        std::size_t row = RowStart(z);
        int first = cx0, last = cx1;
        while (first <= last && !(_cellTags[row + first] & tags)) ++first;
        while (last >= first && !(_cellTags[row + last] & tags)) --last;
        if (first > last) continue;
        std::uint32_t end = _cellStart[row + last + 1];
        for (std::uint32_t q = _cellStart[row + first]; q < end; q += 4) {
            Bits tag;
            std::memcpy(&tag, &_tags[q], sizeof tag);
            Mask hit = (x0 <= Load(&_maxX[q])) & (Load(&_minX[q]) <= x1) & (z0 <= Load(&_maxZ[q])) &
                       (Load(&_minZ[q]) <= z1) & reinterpret_cast<Mask>((tag & wanted) != 0u);
            for (unsigned bits = LaneBits(hit, end - q); bits; bits &= bits - 1)
                if (stop(q + static_cast<std::uint32_t>(__builtin_ctz(bits)))) return;
        }
    }
    std::uint32_t total = static_cast<std::uint32_t>(_order.size());
    // Wide items by left edge: skip those ending before the box even at the widest.
    std::uint32_t q = _narrow;
    for (std::uint32_t step = (total - _narrow) / 2; step > 0; step /= 2)
        while (q + step < total && _minX[q + step - 1] < box.minX - _wideWidth) q += step;
    for (; q < total && _minX[q] <= box.maxX; ++q)
        if ((_tags[q] & tags) && Overlaps(box, q) && stop(q)) return;
}

}  // namespace engine
