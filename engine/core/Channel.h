#pragma once
// Class-wide multicast channels: subscribe appends, unsubscribe removes the last equal entry,
// raise calls the entries present when it began, in order. A subscriber that comes and goes by
// the thousand (a crowd's agents) passes a place of its own with the subscription and leaves by
// it, at a cost that does not grow with the list; others are looked for from the end.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/ClassWide.h"

namespace engine {

namespace detail {
template <class M>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
    using Type = C;
};
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...) const> {
    using Type = C;
};
}  // namespace detail

// A subscriber's note of where its entry stands in one channel; the channel keeps it current.
struct ChannelPlace {
    static constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t at = kNone;
};

template <class... Args>
class Channel {
  public:
    Channel() : _resetId(ClassWide::OnReset([this] { Clear(); })) {}
    ~Channel() { ClassWide::Remove(_resetId); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    template <auto Method>
    void Subscribe(typename detail::MemberClass<decltype(Method)>::Type* receiver) {
        Mutable().push_back({receiver, &Invoke<Method>, nullptr});
        ++_live;
    }
    // The entry's place is kept in `place` until it leaves by Unsubscribe(place).
    template <auto Method>
    void Subscribe(typename detail::MemberClass<decltype(Method)>::Type* receiver,
                   ChannelPlace& place) {
        List& list = Mutable();
        place.at = list.size();
        list.push_back({receiver, &Invoke<Method>, &place});
        ++_live;
    }

    template <auto Method>
    void Unsubscribe(typename detail::MemberClass<decltype(Method)>::Type* receiver) {
        if (!_entries) return;
        const List& list = *_entries;
        for (std::size_t i = list.size(); i-- > 0;) {
            if (list[i].receiver == receiver && list[i].invoke == &Invoke<Method>) {
                Drop(i);
                return;
            }
        }
    }
    // Leaves by the place given at subscription; nothing when it holds no entry of this channel.
    void Unsubscribe(ChannelPlace& place) {
        if (!_entries || place.at >= _entries->size() || (*_entries)[place.at].place != &place)
            return;
        Drop(place.at);
    }

    void Raise(Args... args) const {
        if (!_live) return;
        // Holding the list makes later changes copy it, so this raise sees its snapshot.
        std::shared_ptr<const List> snapshot = _entries;
        for (const Entry& entry : *snapshot)
            if (entry.invoke) entry.invoke(entry.receiver, args...);
    }

    bool HasSubscribers() const { return _live > 0; }
    std::size_t SubscriberCount() const { return _live; }

  private:
    using Invoker = void (*)(void*, Args...);
    // An entry that left keeps its slot, without an invoker, until the list is closed up.
    struct Entry {
        void* receiver;
        Invoker invoke;
        ChannelPlace* place;
    };
    using List = std::vector<Entry>;

    template <auto Method>
    static void Invoke(void* receiver, Args... args) {
        using C = typename detail::MemberClass<decltype(Method)>::Type;
        (static_cast<C*>(receiver)->*Method)(args...);
    }

    List& Mutable() {
        if (!_entries) {
            _entries = std::make_shared<List>();
        } else if (_entries.use_count() > 1) {
            _entries = std::make_shared<List>(*_entries);
        }
        return *_entries;
    }

    void Drop(std::size_t i) {
        List& list = Mutable();
        if (list[i].place) list[i].place->at = ChannelPlace::kNone;
        list[i] = {nullptr, nullptr, nullptr};
        --_live;
        // Closed up once half the list has left, so a raise's pass stays short.
        if (2 * _live < list.size()) {
            std::size_t out = 0;
            for (Entry& entry : list) {
                if (!entry.invoke) continue;
                if (entry.place) entry.place->at = out;
                list[out++] = entry;
            }
            list.resize(out);
        }
    }

    void Clear() {
        _entries.reset();
        _live = 0;
    }

    std::shared_ptr<List> _entries;
    std::size_t _live = 0;
    int _resetId;
};

}  // namespace engine
