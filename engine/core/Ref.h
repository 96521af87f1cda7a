/*
 * A Tracked object and the Refs to it share one small Lifetime flag, which the Refs keep in memory
 * after the object is gone. Get reads that flag before it hands out the pointer, so a dead target
 * is not touched.
 */
#pragma once
// Non-owning handles that read empty once their object or component is destroyed.

#include <memory>

namespace engine {

struct Lifetime {
    bool alive = true;
};

// Base of everything a handle can point at.
class Tracked {
  public:
    Tracked() : _life(std::make_shared<Lifetime>()) {}
    // Joins an existing flag, so both objects read destroyed at the same moment.
    explicit Tracked(std::shared_ptr<Lifetime> shared) : _life(std::move(shared)) {}
    // A copy is a new object with its own flag, and assignment keeps the flag it has: handles
    // follow the object, not its value.
    Tracked(const Tracked&) : Tracked() {}
    Tracked& operator=(const Tracked&) { return *this; }
    const std::shared_ptr<Lifetime>& Life() const { return _life; }
    bool IsAlive() const { return _life->alive; }
    // No destructor here clears the flag, so the owner or derived class must call this before the
    // memory goes.
    void MarkDestroyed() { _life->alive = false; }

  private:
    std::shared_ptr<Lifetime> _life;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target), _life(target ? target->Life() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return _life && _life->alive ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

  private:
    T* _target = nullptr;
    std::shared_ptr<Lifetime> _life;
};

}  // namespace engine
