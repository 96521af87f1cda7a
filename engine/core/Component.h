#pragma once
// Base of every behaviour attached to a scene object, with the lifecycle the engine calls.

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;
class World;
class Component : public Reflected, public Tracked {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& Object() const { return *_object; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    // Its object is active in the tree and its activation has run.
    bool IsActive() const { return _active; }
    const TypeInfo* Type() const { return _type; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Runs the routine at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    // Stops the routine if it still runs; the handle itself is left to the caller to clear.
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle, all optional.
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnFirstTick() {}
    // A component that does not override these is dropped from that tick after its first call,
    // so thousands of idle parts cost nothing per frame. An override never calls the base.
    virtual void OnFrame();
    virtual void OnPhysicsStep();
    virtual void OnLateFrame();
    virtual void OnTriggerBegin(Collider&) {}
    virtual void OnTriggerEnd(Collider&) {}
    virtual void OnDeactivate() {}
    virtual void OnDestroyed() {}
    virtual void OnAppPause(bool) {}

  private:
    friend class SceneObject;
    friend class World;
    friend struct RoutineState;

    SceneObject* _object = nullptr;
    const TypeInfo* _type = nullptr;
    bool _created = false;
    bool _active = false;
    bool _firstTickDone = false;
    bool _firstTickQueued = false;
    // Place in each of the world's tick lists (every active component, physics step, frame,
    // late frame); -1 when not in it.
    int _tickIndex[4] = {-1, -1, -1, -1};
    int _typeIndex = -1;  // place in its world's group of active components of its type
    std::vector<std::shared_ptr<RoutineState>> _routines;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _object->GetComponentInChildren<T>(includeInactive);
}
}  // namespace engine
