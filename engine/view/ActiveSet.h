#pragma once
// The active components of one kind across every world, in activation order, so that lookups
// (the main camera, the live virtual camera, the canvases) never walk whole scenes. Adding and
// removing cost the same however many there are (thousands of health bars come and go with a
// wave). Cleared with the other class-wide state.

#include <cstddef>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class ActiveSet {
  public:
    ActiveSet()
        : _reset(ClassWide::OnReset([this] {
              _items.clear();
              _places.clear();
              _holes = 0;
          })) {}
    ~ActiveSet() { ClassWide::Remove(_reset); }
    ActiveSet(const ActiveSet&) = delete;
    ActiveSet& operator=(const ActiveSet&) = delete;

    // `place` is the item's own note of where it stands; the set keeps it up to date.
    void Add(T& item, std::size_t& place) {
        place = _items.size();
        _items.emplace_back(&item);
        _places.push_back(&place);
    }
    void Remove(std::size_t& place) {
        if (place >= _places.size() || _places[place] != &place) return;
        _items[place].Reset();
        _places[place] = nullptr;
        ++_holes;
        // Closed up when half the list is holes, so a pass over it stays short.
        if (2 * _holes > _items.size()) Compact();
    }
    // In activation order; an entry may be empty.
    const std::vector<Ref<T>>& Items() const { return _items; }

  private:
    void Compact() {
        std::size_t out = 0;
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (!_places[i]) continue;
            if (!_items[i]) continue;
            *_places[i] = out;
            _places[out] = _places[i];
            _items[out++] = std::move(_items[i]);
        }
        _items.resize(out);
        _places.resize(out);
        _holes = 0;
    }

    std::vector<Ref<T>> _items;
    std::vector<std::size_t*> _places;
    std::size_t _holes = 0;
    int _reset;
};

}  // namespace engine
