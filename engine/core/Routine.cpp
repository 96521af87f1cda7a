/*
 * Connects a coroutine to its RoutineState: each wait is recorded there by Suspend, and a return
 * or an exception marks it done. The coroutine frame belongs to the Routine until Release empties
 * it, and a RoutineState destroys the handle it holds.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Routine Routine::promise_type::get_return_object() {
    return Routine(Handle::from_promise(*this));
}

// Suspending at the end keeps the frame allocated, so the owner's later destroy() still has a
// valid handle.
co::suspend_always Routine::promise_type::final_suspend() noexcept {
    if (state) state->done = true;
    return {};
}

// Rethrows to learn the type, then logs and swallows it, so the exception does not reach whoever
// resumed the routine.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("step routine failed: ") + e.what());
    } catch (...) {
        Log::Error("step routine failed");
    }
    if (state) state->done = true;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

bool RoutineHandle::IsRunning() const {
    // A state already freed reads as not running.
    auto state = _state.lock();
    return state && !state->done && !state->stopped;
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

namespace detail {
void Suspend(Routine::Handle handle, WaitKind kind, double seconds,
             std::function<bool()> predicate) {
    auto& promise = handle.promise();
    auto* state = promise.state;
    if (!state) return;
    World& world = state->owner->GetWorld();
    state->wait = kind;
    state->suspendedFrame = world.Time().FrameCount();
    // Stored as a deadline on the matching clock: 2.5 seconds asked for at time 10 gives 12.5.
    if (kind == WaitKind::Seconds) state->until = world.Time().Time() + seconds;
    if (kind == WaitKind::UnscaledSeconds) state->until = world.Time().UnscaledTime() + seconds;
    state->predicate = std::move(predicate);
}
}  // namespace detail

}  // namespace engine
