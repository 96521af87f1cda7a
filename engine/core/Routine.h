#pragma once
// Step routines: coroutines owned by a component, resumed once per frame after the frame tick.
// This is the only place that includes the coroutine header.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::co
#endif

#include <functional>
#include <memory>

namespace engine {

class Component;
struct RoutineState;

// The value a routine function returns; starting it hands it to the engine.
class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object();
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept;
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }

  private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

// What game code keeps of a started routine. It stays set until the game clears it, also after
// the routine ended or the engine stopped it.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit operator bool() const { return _set; }
    bool IsRunning() const;
    void Clear() { *this = RoutineHandle(); }

  private:
    friend class Component;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state)
        : _state(std::move(state)), _set(true) {}
    std::weak_ptr<RoutineState> _state;
    bool _set = false;
};

enum class WaitKind { Frame, Seconds, UnscaledSeconds, Predicate };

struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    bool running = false;
    bool stopped = false;
    bool done = false;
    long long suspendedFrame = -1;
    WaitKind wait = WaitKind::Frame;
    double until = 0.0;
    std::function<bool()> predicate;

    ~RoutineState();
};

namespace detail {
// Records the wait in the suspending routine's state.
void Suspend(Routine::Handle handle, WaitKind kind, double seconds,
             std::function<bool()> predicate);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, WaitKind::Frame, 0.0, {}); }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h, WaitKind::Seconds, seconds, {});
    }
    void await_resume() const noexcept {}
};

// Seconds of real time, which a time scale of 0 does not stop.
struct WaitUnscaledSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h, WaitKind::UnscaledSeconds, seconds, {});
    }
    void await_resume() const noexcept {}
};

// Until a condition holds; other layers build their waits on it (a tween's completion, say).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::Suspend(h, WaitKind::Predicate, 0.0, condition);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
