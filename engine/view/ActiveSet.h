#pragma once
// The active components of one kind across every world, in activation order, so that lookups
// (the main camera, the live virtual camera, the canvases) never walk whole scenes. Cleared with
// the other class-wide state.

#include <algorithm>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class ActiveSet {
  public:
    ActiveSet() : _reset(ClassWide::OnReset([this] { _items.clear(); })) {}
    ~ActiveSet() { ClassWide::Remove(_reset); }
    ActiveSet(const ActiveSet&) = delete;
    ActiveSet& operator=(const ActiveSet&) = delete;

    void Add(T& item) { _items.push_back(&item); }
    void Remove(T& item) {
        std::erase_if(_items, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
    }
    const std::vector<Ref<T>>& Items() const { return _items; }

  private:
    std::vector<Ref<T>> _items;
    int _reset;
};

}  // namespace engine
