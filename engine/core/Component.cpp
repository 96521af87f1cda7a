/*
 * Runs a component's step routines and answers the ticks its type leaves alone. StartRoutine puts
 * one shared state in two lists, the component's and the world's, and resumes the frame at once.
 * Stopping a routine or destroying the component marks that state stopped and frees the frame,
 * unless the routine is executing at that moment.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Destroying a coroutine that is not suspended is undefined, so a running one is left to the code
// that resumed it. Clearing the handle makes a second call do nothing.
void FreeFrame(RoutineState& state) {
    if (state.handle && !state.running) {
        state.handle.destroy();
        state.handle = {};
    }
}
}  // namespace

Component::~Component() {
    for (auto& state : _routines) {
        state->stopped = true;
        FreeFrame(*state);
    }
}

// The base ticks run only for types that leave them alone: the type is marked idle for that
// tick and this component leaves the list (the others of its type leave as they are called).
void Component::OnPhysicsStep() {
    if (_type) _type->idleTick[World::kPhysics] = true;
    GetWorld().DropFromTick(*this, World::kPhysics);
}

void Component::OnFrame() {
    if (_type) _type->idleTick[World::kFrame] = true;
    GetWorld().DropFromTick(*this, World::kFrame);
}

void Component::OnLateFrame() {
    if (_type) _type->idleTick[World::kLate] = true;
    GetWorld().DropFromTick(*this, World::kLate);
}

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}

World& Component::GetWorld() const {
    return *_object->GetWorld();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The frame is ours from here: each path must destroy it or store it.
    Routine::Handle handle = routine.Release();
    if (!_active || !_object->GetWorld()) {
        Log::Warning("a step routine was not started: its component '" + _object->Name() +
                     "' is not active");
        handle.destroy();
        return {};
    }
    std::erase_if(_routines, [](auto& s) { return s->done || s->stopped; });
    auto state = std::make_shared<RoutineState>();
    state->handle = handle;
    state->owner = this;
    handle.promise().state = state.get();
    _routines.push_back(state);
    GetWorld()._routines.push_back(state);
    state->running = true;
    handle.resume();
    state->running = false;
    // The routine may have stopped itself while it ran; its frame could not be freed until now.
    if (state->done || state->stopped) FreeFrame(*state);
    return RoutineHandle(state);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    auto state = handle._state.lock();
    if (!state || state->done || state->stopped) return;
    state->stopped = true;
    // The entry stays in the list until the next StartRoutine or StopAllRoutines drops it.
    FreeFrame(*state);
}

void Component::StopAllRoutines() {
    for (auto& state : _routines) {
        if (state->done || state->stopped) continue;
        state->stopped = true;
        FreeFrame(*state);
    }
    _routines.clear();
}

}  // namespace engine
