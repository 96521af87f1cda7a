#pragma once
// A named object of a scene: a transform, its components and its children, which it owns.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Component;
class Scene;
class World;

class SceneObject : public Tracked {
  public:
    explicit SceneObject(std::string name = "Object");
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    int Layer() const { return _layer; }
    // The world's systems hear of the change (physics: which contacts are heard).
    void SetLayer(int layer);
    // Static objects never move; their solid colliders are what navigation builds around.
    bool IsStatic() const { return _static; }
    void SetStatic(bool value) { _static = value; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInTree() const { return _activeInTree; }
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    SceneObject* Parent() const { return _parent; }
    Scene* GetScene() const { return _scene; }
    // Nullptr for template prototypes, which live outside every world.
    World* GetWorld() const;
    bool IsPendingDestroy() const { return _pendingDestroy; }

    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return _children; }
    // Takes ownership of a detached object as the last child, keeping its local pose.
    SceneObject& AdoptChild(std::unique_ptr<SceneObject> child);
    // Child by a slash-separated relative path ("Model/Gun"); "." is this object.
    SceneObject* FindChild(std::string_view path) const;
    std::string PathInScene() const;

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *component;
        TypeInfo& info = TypeRegistry::Entry(typeid(T));
        if (!info.make) info.make = &MakeDefault<T>;
        Attach(std::move(component), &info);
        return ref;
    }
    // Adds an already made component of a registered type.
    Component& AddComponent(std::unique_ptr<Component> component, const TypeInfo* type);

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // This object first, then its children depth-first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInTree && _scene) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children) {
            if (!includeInactive && !child->_activeSelf) continue;
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !_activeSelf) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
    }

  private:
    friend class Transform;
    friend class World;
    friend class Scene;

    template <class T>
    static std::unique_ptr<Reflected> MakeDefault() {
        if constexpr (std::is_default_constructible_v<T>) {
            return std::make_unique<T>();
        } else {
            return nullptr;
        }
    }

    void Attach(std::unique_ptr<Component> component, const TypeInfo* type);
    void SetSceneRecursive(Scene* scene);
    void RefreshActiveInTree(bool parentActive);

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _static = false;
    bool _activeSelf = true;
    bool _activeInTree = true;
    bool _pendingDestroy = false;
    Transform _transform;
    SceneObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine
