#pragma once
// Base of a manager that exists once per level; T::Instance() finds the level's one copy.

#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

namespace detail {
// The remembered instance while it lives; otherwise the first active component that `isT`
// accepts, remembered. None, with an error line, when two or more are active.
engine::Component* SingletonLookup(engine::Ref<engine::Component>& remembered,
                                   bool (*isT)(const engine::Component&));
// Makes ClassWide::ResetAll forget the remembered instance.
void ForgetOnReset(engine::Ref<engine::Component>& remembered);
}  // namespace detail

template <class T>
class MonoSingleton : public engine::Component {
  public:
    // The level's instance, or none; it never creates one.
    static T* Instance() {
        std::lock_guard guard(_lock);
        static const bool registered = (detail::ForgetOnReset(_instance), true);
        (void)registered;
        return static_cast<T*>(detail::SingletonLookup(_instance, &IsInstanceType));
    }

  private:
    static bool IsInstanceType(const engine::Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }

    static inline engine::Ref<engine::Component> _instance;
    static inline std::mutex _lock;
};

}  // namespace game
