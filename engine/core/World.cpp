/*
 * Runs a world: its clock, scenes, component lifecycle, and the deferred destruction and loading
 * of objects. Frame drives the rest in a fixed order: first ticks, as many physics steps as the
 * scaled time owes, frame ticks, routines, late ticks, then compaction, destruction and scene
 * loads once the ticks are over. Activation gives a component a slot in the tick lists and
 * deactivation only empties it, so callbacks may switch components on and off in the middle of a
 * tick. Lists that callbacks can lengthen, such as the tick lists and the queued first ticks, are
 * walked by index.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
World* g_current = nullptr;
// Slack for sums of rounded frame times that land just short of a physics step or a routine's due
// time.
constexpr double kTimeEpsilon = 1e-6;

// Filled while a tree is copied and then handed to the field copies. It answers null for an object
// or component outside the copied tree, which tells the field's copy that there is no counterpart.
class TreeMap final : public CloneMap {
  public:
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject* Map(const SceneObject* o) const override {
        auto it = objects.find(o);
        return it == objects.end() ? nullptr : it->second;
    }
    Component* Map(const Component* c) const override {
        auto it = components.find(c);
        return it == components.end() ? nullptr : it->second;
    }
};

// Copies one object without its children: settings, local pose and freshly made components. The
// fields are left alone, because a reference may point at a part of the tree that has no copy yet;
// the pairs record what Copy must fill in later.
void BuildCopy(const SceneObject& from, SceneObject& to, TreeMap& map,
               std::vector<std::pair<const Component*, Component*>>& pairs) {
    map.objects[&from] = &to;
    to.SetTag(from.Tag());
    to.SetLayer(from.Layer());
    to.SetStatic(from.IsStatic());
    auto& t = to.GetTransform();
    t.SetLocalPosition(from.GetTransform().LocalPosition());
    t.SetLocalRotation(from.GetTransform().LocalRotation());
    t.SetLocalScale(from.GetTransform().LocalScale());
    for (auto& c : from.Components()) {
        const TypeInfo* type = c->Type();
        std::unique_ptr<Reflected> made = type && type->make ? type->make() : nullptr;
        auto* component = dynamic_cast<Component*>(made.get());
        if (!component) {
            Log::Error("cannot copy a component of type '" + (type ? type->name : "?") + "' on '" +
                       from.PathInScene() + "': it has no default constructor");
            continue;
        }
        // Ownership changes hands only after the cast has succeeded; on the failing path above,
        // `made` still owns the object and frees it.
        made.release();
        std::unique_ptr<Component> owned(component);
        Component& added = to.AddComponent(std::move(owned), type);
        map.components[c.get()] = &added;
        pairs.emplace_back(c.get(), &added);
    }
}
}  // namespace

World::World() : _previous(g_current) {
    g_current = this;
}

World::~World() {
    // Objects go first, while the routines and systems still exist for their deactivation and
    // destruction callbacks to use.
    UnloadAll();
    _routines.clear();
    _systems.clear();
    // Frame can make another world current in the meantime, and that one must stay so.
    if (g_current == this) g_current = _previous;
}

World* World::Current() {
    return g_current;
}

// Keeps one system per type: a later one of the same type replaces the earlier in lookups.
void World::KeepSystem(const std::type_info& type, System* system) {
    for (SystemOfType& kept : _systemsByType)
        if (*kept.type == type) {
            kept.system = system;
            return;
        }
    _systemsByType.push_back({&type, system});
}

System* World::FindSystem(const std::type_info& type) const {
    // One program holds one type_info per type, so the address nearly always answers; equal
    // types at two addresses (across a shared library's edge) are still found by name.
    for (const SystemOfType& kept : _systemsByType)
        if (kept.type == &type) return kept.system;
    for (const SystemOfType& kept : _systemsByType)
        if (*kept.type == type) return kept.system;
    return nullptr;
}

Scene* World::ActiveScene() const {
    return _scenes.empty() ? nullptr : _scenes.front().get();
}

Scene& World::CreateScene(std::string name) {
    _scenes.push_back(std::make_unique<Scene>(*this, std::move(name), -1));
    return *_scenes.back();
}

// ---- lifecycle -------------------------------------------------------------------------------

void World::Activated(Component& c) {
    for (int t = kAll; t <= kLate; ++t) {
        // A type known to leave a tick to the base gets no slot for it. The kAll list takes the
        // component regardless, as SetAppPaused reaches components through it.
        if (t != kAll && c._type && c._type->idleTick[t]) continue;
        c._tickIndex[t] = static_cast<int>(_ticks[t].items.size());
        _ticks[t].items.push_back(&c);
    }
    if (c._type) {
        // The map gives a type's position in `_activeByType`; a type seen for the first time gets
        // the next free position and an empty group.
        auto [it, added] = _typeGroup.try_emplace(c._type, _activeByType.size());
        if (added) _activeByType.push_back({c._type, {}});
        auto& group = _activeByType[it->second].components;
        c._typeIndex = static_cast<int>(group.size());
        group.push_back(&c);
    }
    // The first tick comes once in a component's life. The queued flag prevents a second entry
    // when it is switched off and on again before the queue runs.
    if (!c._firstTickDone && !c._firstTickQueued) {
        c._firstTickQueued = true;
        _firstTicks.emplace_back(&c);
    }
}

void World::Deactivated(Component& c) {
    if (c._typeIndex >= 0) {
        auto& group = _activeByType[_typeGroup.at(c._type)].components;
        Component* last = group.back();
        // Fills the gap with the last member, so removal costs the same at any group size but
        // doesn't keep the order: removing A from A, B, C leaves C, B, with C's index now 0. The
        // component's own index is cleared last because it may itself be the last member.
        group[c._typeIndex] = last;
        last->_typeIndex = c._typeIndex;
        group.pop_back();
        c._typeIndex = -1;
    }
    for (int t = kAll; t <= kLate; ++t) DropFromTick(c, t);
}

void World::DropFromTick(Component& c, int tick) {
    int& index = c._tickIndex[tick];
    if (index < 0) return;
    // Leaves a hole instead of erasing, so a loop going over the list keeps its place and the
    // indices held by other components stay right until CompactTickList.
    _ticks[tick].items[index] = nullptr;
    ++_ticks[tick].holes;
    index = -1;
}

// Wakes a tree from the top down: an object's components in order, then its children. Any callback
// may switch the object off again, so the active state is checked after each one and the walk
// stops there. Components already active are skipped, which makes a repeated call harmless.
void World::RunActivation(SceneObject& object) {
    if (!object._activeInTree) return;
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c._active) continue;
        if (!c._created) {
            // Set before the callback, so an activation started from within OnCreate doesn't
            // create the component twice.
            c._created = true;
            c.OnCreate();
            if (!object._activeInTree) return;
        }
        // OnCreate may have led to a nested activation that already switched this component on.
        if (c._active) continue;
        c._active = true;
        Activated(c);
        c.OnActivate();
        if (!object._activeInTree) return;
    }
    for (std::size_t i = 0; i < object._children.size(); ++i) {
        SceneObject& child = *object._children[i];
        RunActivation(child);
        if (!object._activeInTree) return;
    }
}

// Expects the active state of the tree to be refreshed beforehand: components on an object that
// still counts as active are left running.
void World::RunDeactivation(SceneObject& object) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (!c._active || object._activeInTree) continue;
        // The component is off and out of the lists before its callback, so code called from there
        // already sees it as inactive.
        c._active = false;
        Deactivated(c);
        c.OnDeactivate();
        c.StopAllRoutines();
    }
    for (std::size_t i = 0; i < object._children.size(); ++i) RunDeactivation(*object._children[i]);
}

void World::LayerChanged(SceneObject& object, int previousLayer) {
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i]->LayerChanged(object, previousLayer);
}

void World::RunFirstTicks() {
    // First ticks queued while these run are taken in the same pass, in activation order.
    for (std::size_t i = 0; i < _firstTicks.size(); ++i) {
        Component* c = _firstTicks[i].Get();
        if (!c) continue;
        // Cleared even when the component is inactive now: its first tick is still due, and the
        // next activation must be able to queue it again.
        c->_firstTickQueued = false;
        if (!c->_active) continue;
        c->_firstTickDone = true;
        c->OnFirstTick();
    }
    _firstTicks.clear();
}

void World::CompactTickList() {
    // Moving entries under a running tick would make it skip or repeat components.
    if (_iterating > 0) return;
    for (int t = kAll; t <= kLate; ++t) {
        TickList& list = _ticks[t];
        if (list.holes == 0) continue;
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            Component* c = list.items[i];
            if (!c) continue;
            // Keeps the order and renumbers the slots: A, hole, C becomes A, C, and C's index goes
            // from 2 to 1.
            c->_tickIndex[t] = static_cast<int>(out);
            list.items[out++] = c;
        }
        list.items.resize(out);
        list.holes = 0;
    }
}

void World::Tick(TickList& list, void (Component::*call)()) {
    ++_iterating;
    // The count is taken up front, so a component activated during this tick gets its first call
    // in the next one.
    std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = list.items[i]) (c->*call)();
    --_iterating;
}

// ---- the frame ---------------------------------------------------------------------------------

void World::PhysicsStep() {
    // Components activated since the last step get their first tick before this step's physics
    // callbacks.
    RunFirstTicks();
    ++_clock._physicsSteps;
    _clock._inPhysicsStep = true;
    Tick(_ticks[kPhysics], &Component::OnPhysicsStep);
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->PhysicsStep(Clock::kPhysicsStep);
    _clock._inPhysicsStep = false;
    CompactTickList();
}

void World::ResumeRoutines() {
    // Routines started while others resume lie beyond this count and wait for the next call.
    std::size_t n = _routines.size();
    long long frame = _clock._frameCount;
    for (std::size_t i = 0; i < n; ++i) {
        // A copy of the pointer keeps the state alive and reachable if a resumed routine starts
        // another and the vector reallocates.
        std::shared_ptr<RoutineState> state = _routines[i];
        if (state->done || state->stopped || state->running) continue;
        // A routine that suspended in this frame resumes in a later one at the earliest, even if
        // its wait is already over.
        if (state->suspendedFrame >= frame) continue;
        bool ready = false;
        switch (state->wait) {
            case WaitKind::Frame:
                ready = true;
                break;
            case WaitKind::Seconds:
                // Due at 2.0 s, a routine already resumes at 1.9999995 s, since that lies within
                // the slack.
                ready = _clock._time >= state->until - kTimeEpsilon;
                _clock._scaledWaitsDone += ready;
                break;
            case WaitKind::UnscaledSeconds:
                ready = _clock._unscaledTime >= state->until - kTimeEpsilon;
                break;
            case WaitKind::Predicate:
                ready = !state->predicate || state->predicate();
                break;
        }
        // The predicate is outside code and may itself have stopped the routine, so the flags are
        // checked again.
        if (!ready || state->done || state->stopped) continue;
        state->running = true;
        state->handle.resume();
        state->running = false;
        // A coroutine may be destroyed only while suspended, so one that is stopped during its own
        // run is freed here, after resume has returned.
        if ((state->done || state->stopped) && state->handle) {
            state->handle.destroy();
            state->handle = {};
        }
    }
    std::erase_if(_routines, [](auto& s) { return s->done || s->stopped; });
}

void World::Frame(double seconds) {
    // A negative time counts as zero, and a long stall adds at most kMaxFrame of real time, which
    // limits the physics steps to catch up on.
    seconds = std::clamp(seconds, 0.0, Clock::kMaxFrame);
    g_current = this;

    _clock._frameCount += 1;
    _clock._frameSeconds = seconds;
    _clock._unscaledDeltaTime = static_cast<float>(seconds);
    _clock._unscaledTime += seconds;
    double scaled = seconds * _clock.TimeScale();
    _clock._deltaTime = static_cast<float>(scaled);
    _clock._time += scaled;

    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->BeginFrame();
    RunFirstTicks();

    _clock._physicsAccumulator += scaled;
    // What is left carries over to the next frame. If the step were 0.02 s, 0.05 s would run two
    // steps and keep 0.01 s; 0.0199995 s would run one and keep a tiny negative rest, so no time
    // is gained.
    while (_clock._physicsAccumulator >= Clock::kPhysicsStep - kTimeEpsilon) {
        _clock._physicsAccumulator -= Clock::kPhysicsStep;
        PhysicsStep();
    }

    Tick(_ticks[kFrame], &Component::OnFrame);

    ResumeRoutines();
    for (std::size_t i = 0; i < _systems.size(); ++i)
        _systems[i]->AfterRoutines(_clock._deltaTime, _clock._unscaledDeltaTime);

    Tick(_ticks[kLate], &Component::OnLateFrame);

    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->EndFrame();
    // Destruction comes after this and leaves new holes, which stay until the next compaction.
    CompactTickList();
    DestroyPending();
    ProcessLoads();
}

void World::SetAppPaused(bool paused) {
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->AppPaused(paused);
    // Does by hand what Tick does, because this callback takes an argument; the raised count holds
    // off compaction in the same way.
    ++_iterating;
    std::size_t n = _ticks[kAll].items.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = _ticks[kAll].items[i]) c->OnAppPause(paused);
    --_iterating;
    CompactTickList();
}

// ---- lookups --------------------------------------------------------------------------------

namespace {
// Searches depth first, parent before children. An inactive object hides everything below it.
SceneObject* FindByName(const SceneObject& o, std::string_view name) {
    if (!o.ActiveInTree()) return nullptr;
    if (o.Name() == name) return const_cast<SceneObject*>(&o);
    for (auto& child : o.Children())
        if (auto* f = FindByName(*child, name)) return f;
    return nullptr;
}

void VisitActive(const SceneObject& o, const std::function<void(Component&)>& visit) {
    if (!o.ActiveInTree()) return;
    for (auto& c : o.Components())
        if (c->IsActive()) visit(*c);
    for (auto& child : o.Children()) VisitActive(*child, visit);
}
}  // namespace

SceneObject* World::Find(std::string_view name) const {
    // A name with a slash is a path for each scene to resolve. A match that is inactive doesn't
    // end the search, so a later scene can still answer.
    if (name.find('/') != std::string_view::npos) {
        for (auto& scene : _scenes) {
            SceneObject* o = scene->FindPath(name);
            if (o && o->ActiveInTree()) return o;
        }
        return nullptr;
    }
    for (auto& scene : _scenes)
        for (auto& root : scene->Roots())
            if (auto* f = FindByName(*root, name)) return f;
    return nullptr;
}

// The visitor runs inside loops over the scenes and their roots, so it must not add or remove
// either.
void World::ForEachActiveComponent(const std::function<void(Component&)>& visit) const {
    for (auto& scene : _scenes)
        for (auto& root : scene->Roots()) VisitActive(*root, visit);
}

// ---- copies and destruction -------------------------------------------------------------------

std::unique_ptr<SceneObject> World::Copy(const SceneObject& prototype) {
    TreeMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto root = std::make_unique<SceneObject>(prototype.Name());
    std::vector<std::pair<const SceneObject*, SceneObject*>> stack{{&prototype, root.get()}};
    while (!stack.empty()) {
        auto [from, to] = stack.back();
        stack.pop_back();
        BuildCopy(*from, *to, map, pairs);
        for (auto& child : from->Children()) {
            auto copy = std::make_unique<SceneObject>(child->Name());
            copy->_activeSelf = child->ActiveSelf();
            SceneObject* raw = copy.get();
            // Children are adopted in their original order here; the stack only decides which of
            // them is filled in first.
            to->AdoptChild(std::move(copy));
            stack.emplace_back(child.get(), raw);
        }
    }
    // Fields are copied once every object and component has its counterpart in the map, so
    // references within the tree can be turned toward the copy.
    for (auto& [from, to] : pairs) {
        if (!from->Type()) continue;
        for (auto& field : from->Type()->fields) field.ops->Copy(*from, *to, map);
    }
    root->_activeSelf = prototype.ActiveSelf();
    root->RefreshActiveInTree(true);
    return root;
}

SceneObject& World::Instantiate(const SceneObject& prototype, Transform* parent, Scene* scene) {
    if (!scene) scene = parent ? parent->Object().GetScene() : ActiveScene();
    if (!scene) scene = &CreateScene("Untitled");
    // Placed while its scene counts as loading, so no lifecycle runs until it is in place.
    bool wasLoading = scene->_loading;
    scene->_loading = true;
    SceneObject& ref = scene->AdoptRoot(Copy(prototype));
    // Without keeping the world pose, the copy's local pose holds relative to its new parent, as
    // the prototype's did to its own.
    if (parent) ref.GetTransform().SetParent(parent, false);
    scene->_loading = wasLoading;
    // In a scene that was already loading the copy stays asleep, and FinishLoad wakes it with the
    // rest.
    if (!scene->_loading && ref._activeInTree) RunActivation(ref);
    return ref;
}

SceneObject& World::Instantiate(const SceneObject& prototype, Vec3 position, Quat rotation,
                                Transform* parent) {
    Scene* scene = parent ? parent->Object().GetScene() : ActiveScene();
    if (!scene) scene = &CreateScene("Untitled");
    bool wasLoading = scene->_loading;
    // Place the copy before its activation runs, so it wakes where it was put.
    scene->_loading = true;
    // The inner call finds the scene loading, puts that state back as it found it and so activates
    // nothing; the activation below is the only one.
    SceneObject& copy = Instantiate(prototype, parent, scene);
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    scene->_loading = wasLoading;
    if (!wasLoading && copy._activeInTree) RunActivation(copy);
    return copy;
}

// Only marks and queues the object, which stays in the tree until DestroyPending. Asking again for
// the same object does nothing.
void World::Destroy(SceneObject& object) {
    if (object._pendingDestroy) return;
    object._pendingDestroy = true;
    _toDestroy.emplace_back(&object);
}

namespace {
void DestroyedCallbacks(SceneObject& o) {
    for (auto& c : o.Components())
        if (c->IsAlive()) c->OnDestroyed();
    for (auto& child : o.Children()) DestroyedCallbacks(*child);
}
}  // namespace

// Deactivates the whole tree before the first OnDestroyed. The memory is freed afterwards by the
// caller, which removes the object from its owner's list.
void World::DestroyNow(SceneObject& object) {
    if (object._activeInTree) {
        object._activeSelf = false;
        object.RefreshActiveInTree(false);
        RunDeactivation(object);
    }
    DestroyedCallbacks(object);
}

void World::DestroyPending() {
    while (!_toDestroy.empty()) {
        // Moved out first, since the callbacks below may call Destroy and append to `_toDestroy`
        // during the loop.
        auto batch = std::move(_toDestroy);
        _toDestroy.clear();
        std::vector<std::vector<std::unique_ptr<SceneObject>>*> owners;
        for (auto& ref : batch) {
            SceneObject* o = ref.Get();
            if (!o) continue;
            // An object under another destroyed one goes with it, once.
            bool underDestroyed = false;
            for (SceneObject* p = o->_parent; p && !underDestroyed; p = p->_parent)
                underDestroyed = p->_pendingDestroy;
            if (underDestroyed) continue;
            DestroyNow(*o);
            auto* list = o->_parent  ? &o->_parent->_children
                         : o->_scene ? &o->_scene->_roots
                                     : nullptr;
            if (list && std::find(owners.begin(), owners.end(), list) == owners.end())
                owners.push_back(list);
        }
        // One pass per owner list keeps destroying many siblings (a pool's copies) linear.
        for (auto* list : owners)
            std::erase_if(*list,
                          [](const std::unique_ptr<SceneObject>& p) { return p->_pendingDestroy; });
    }
}

// ---- scene loads ------------------------------------------------------------------------------

void World::FinishLoad(Scene& scene) {
    // Systems see the complete scene before any of its components wakes.
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i]->SceneBuilt(scene);
    // Cleared before the activations, so objects that callbacks create or reparent in this scene
    // run their own lifecycle at once.
    scene._loading = false;
    for (std::size_t i = 0; i < scene._roots.size(); ++i) {
        SceneObject& root = *scene._roots[i];
        root.RefreshActiveInTree(true);
        RunActivation(root);
    }
}

void World::LoadScene(int buildIndex, LoadMode mode) {
    // Only queued: unloading here could free the very component that asked for the load.
    _loads.push_back({buildIndex, mode});
}

void World::UnloadAll() {
    // Every object is deactivated before any is destroyed, so managers stay findable meanwhile.
    for (auto& scene : _scenes) {
        for (auto& root : scene->_roots) {
            if (!root->_activeInTree) continue;
            root->RefreshActiveInTree(false);
            RunDeactivation(*root);
        }
    }
    for (auto& scene : _scenes)
        for (auto& root : scene->_roots) DestroyedCallbacks(*root);
    _scenes.clear();
    _toDestroy.clear();
    _firstTicks.clear();
    for (auto& list : _ticks) list = {};
}

bool World::ProcessLoads(std::string* error) {
    bool ok = true;
    while (!_loads.empty()) {
        LoadRequest request = _loads.front();
        _loads.pop_front();
        if (!_source || request.index < 0 || request.index >= _source->SceneCount()) {
            _lastLoadError = "scene " + std::to_string(request.index) + " is not in the build";
            Log::Error(_lastLoadError);
            ok = false;
            continue;
        }
        // The old scenes go before the new one is built, so they are gone even if Build then
        // fails.
        if (request.mode == LoadMode::Single) UnloadAll();
        auto scene =
            std::make_unique<Scene>(*this, _source->SceneName(request.index), request.index);
        scene->_loading = true;
        std::string message;
        if (!_source->Build(request.index, *scene, message)) {
            _lastLoadError = message;
            Log::Error(message);
            ok = false;
            continue;
        }
        Scene& ref = *scene;
        // Joins the world before its lifecycle runs, so lookups made from the first callbacks
        // already find its objects.
        _scenes.push_back(std::move(scene));
        ++_scenesLoaded;
        FinishLoad(ref);
    }
    // After several failures the caller gets the last message; each one has been logged.
    if (!ok && error) *error = _lastLoadError;
    return ok;
}

}  // namespace engine
