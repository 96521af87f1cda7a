#pragma once
// Class-wide multicast channels: subscribe appends, unsubscribe removes the last equal entry,
// raise calls the entries present when it began, in order.

#include <algorithm>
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

template <class... Args>
class Channel {
  public:
    Channel() : _resetId(ClassWide::OnReset([this] { _entries.reset(); })) {}
    ~Channel() { ClassWide::Remove(_resetId); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    template <auto Method>
    void Subscribe(typename detail::MemberClass<decltype(Method)>::Type* receiver) {
        Mutable().push_back({receiver, &Invoke<Method>});
    }

    template <auto Method>
    void Unsubscribe(typename detail::MemberClass<decltype(Method)>::Type* receiver) {
        if (!_entries) return;
        Entry wanted{receiver, &Invoke<Method>};
        auto it = std::find(_entries->rbegin(), _entries->rend(), wanted);
        if (it == _entries->rend()) return;
        auto offset = std::distance(it, _entries->rend()) - 1;
        auto& list = Mutable();
        list.erase(list.begin() + offset);
    }

    void Raise(Args... args) const {
        if (!_entries || _entries->empty()) return;
        // Holding the list makes later changes copy it, so this raise sees its snapshot.
        std::shared_ptr<const List> snapshot = _entries;
        for (const Entry& entry : *snapshot) entry.invoke(entry.receiver, args...);
    }

    bool HasSubscribers() const { return _entries && !_entries->empty(); }
    std::size_t SubscriberCount() const { return _entries ? _entries->size() : 0; }

  private:
    using Invoker = void (*)(void*, Args...);
    struct Entry {
        void* receiver;
        Invoker invoke;
        friend bool operator==(const Entry&, const Entry&) = default;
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

    std::shared_ptr<List> _entries;
    int _resetId;
};

}  // namespace engine
