#pragma once
// The running game: loaded scenes, the frame, systems, object lookups and scene loads.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/System.h"

namespace engine {

class Component;

enum class LoadMode { Single, Additive };

// Where the scenes of the build order come from (the assets layer reads them from files).
class SceneSource {
  public:
    virtual ~SceneSource() = default;
    virtual int SceneCount() const = 0;
    virtual std::string SceneName(int index) const = 0;
    // Creates the scene's objects; returns false with a message naming file, object and field.
    virtual bool Build(int index, Scene& scene, std::string& error) = 0;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame runs now; class-wide lookups (singletons) search it.
    static World* Current();

    Clock& Time() { return _clock; }
    const Clock& Time() const { return _clock; }

    template <class T, class... A>
    T& AddSystem(A&&... args) {
        auto system = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *system;
        KeepSystem(typeid(T), system.get());
        _systems.push_back(std::move(system));
        return ref;
    }
    // Adds a system found under its interface type as well (Services, say).
    template <class Interface, class T, class... A>
    T& AddSystemAs(A&&... args) {
        T& ref = AddSystem<T>(std::forward<A>(args)...);
        KeepSystem(typeid(Interface), &ref);
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        return static_cast<T*>(FindSystem(typeid(T)));
    }

    // Scenes.
    void SetSceneSource(std::unique_ptr<SceneSource> source) { _source = std::move(source); }
    SceneSource* Source() const { return _source.get(); }
    int SceneCount() const { return _source ? _source->SceneCount() : 0; }
    // Requested loads are carried out at the end of the frame (or by ProcessLoads).
    void LoadScene(int buildIndex, LoadMode mode);
    // Carries out the requested loads now; false and a message when a scene failed to build.
    bool ProcessLoads(std::string* error = nullptr);
    // Ends a scene's load: systems see the built scene, then every object's lifecycle runs in
    // file order.
    void FinishLoad(Scene& scene);
    // An empty scene built in code (tests, tools); its objects' lifecycle runs as they are made.
    Scene& CreateScene(std::string name);
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return _scenes; }
    int ScenesLoaded() const { return _scenesLoaded; }
    const std::string& LastLoadError() const { return _lastLoadError; }

    // Objects.
    // First active object with this name, or a slash path from a scene root.
    SceneObject* Find(std::string_view name) const;
    // Active components grouped by their registered type, each group in no particular order:
    // what a renderer draws, found without walking every scene.
    struct ActiveOfType {
        const TypeInfo* type = nullptr;
        std::vector<Component*> components;
    };
    const std::vector<ActiveOfType>& ActiveByType() const { return _activeByType; }
    // Active components in scene order, depth first.
    void ForEachActiveComponent(const std::function<void(Component&)>& visit) const;
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        ForEachActiveComponent([&](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
        });
        return out;
    }
    template <class T>
    T* FindFirst() const {
        T* found = nullptr;
        ForEachActiveComponent([&](Component& c) {
            if (!found) found = dynamic_cast<T*>(&c);
        });
        return found;
    }

    // Copies a prototype (a template or a live object) with its components and children.
    // The copy keeps the prototype's field values and local pose; references inside the copied
    // tree point into the copy.
    // A detached copy, outside every scene, with no lifecycle run (templates inside templates).
    static std::unique_ptr<SceneObject> Copy(const SceneObject& prototype);
    SceneObject& Instantiate(const SceneObject& prototype, Transform* parent = nullptr,
                             Scene* scene = nullptr);
    SceneObject& Instantiate(const SceneObject& prototype, Vec3 position, Quat rotation,
                             Transform* parent = nullptr);
    // Destroyed at the end of the frame: deactivation first, then OnDestroyed.
    void Destroy(SceneObject& object);

    // One frame of `seconds` (clamped to Clock::kMaxFrame).
    void Frame(double seconds);
    void SetAppPaused(bool paused);
    // The game asks its driver to end the run (a quit button); a driver that cannot end one
    // (a browser tab) lets it be.
    void RequestQuit() { _quitRequested = true; }
    bool QuitRequested() const { return _quitRequested; }
    // The scene new objects go to when no parent or scene is given.
    Scene* ActiveScene() const;

    // Runs pending first ticks (also done by Frame before every physics step).
    void RunFirstTicks();

  private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend class Scene;

    void Activated(Component& c);
    void Deactivated(Component& c);
    void RunActivation(SceneObject& object);
    void RunDeactivation(SceneObject& object);
    void LayerChanged(SceneObject& object, int previousLayer);
    void ResumeRoutines();
    void PhysicsStep();
    void DestroyPending();
    void DestroyNow(SceneObject& object);
    void UnloadAll();
    void CompactTickList();

    Clock _clock;
    std::unique_ptr<SceneSource> _source;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::vector<std::unique_ptr<System>> _systems;
    // A handful of systems, looked up many times a frame: a short list searched by the type's
    // identity, which hashes no name.
    struct SystemOfType {
        const std::type_info* type;
        System* system;
    };
    std::vector<SystemOfType> _systemsByType;
    void KeepSystem(const std::type_info& type, System* system);
    System* FindSystem(const std::type_info& type) const;
    // Tick lists: every active component (app pause), then the physics step, frame and late
    // frame of the components that use them. Holes left by deactivation are closed between
    // passes.
    enum Tick { kAll = 0, kPhysics = 1, kFrame = 2, kLate = 3 };
    struct TickList {
        std::vector<Component*> items;
        std::size_t holes = 0;
    };
    void Tick(TickList& list, void (Component::*call)());
    void DropFromTick(Component& c, int tick);
    TickList _ticks[4];
    std::vector<ActiveOfType> _activeByType;
    std::unordered_map<const TypeInfo*, std::size_t> _typeGroup;
    std::vector<Ref<Component>> _firstTicks;
    std::vector<std::shared_ptr<struct RoutineState>> _routines;
    std::vector<Ref<SceneObject>> _toDestroy;
    struct LoadRequest {
        int index;
        LoadMode mode;
    };
    std::deque<LoadRequest> _loads;
    int _scenesLoaded = 0;
    std::string _lastLoadError;
    World* _previous = nullptr;
    int _iterating = 0;
    bool _quitRequested = false;
};

}  // namespace engine
