/*
 * Keeps the object tree, in which a parent owns its children and components and passes its scene
 * and activity down to them. An object is active in the tree when it and its ancestors are all set
 * active. Changes update the flags first and then ask the World to run activation or deactivation,
 * which is skipped outside a world or while the scene loads.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

// The transform shares this object's lifetime flag, so handles to either go empty together.
SceneObject::SceneObject(std::string name) : _name(std::move(name)), _transform(*this, Life()) {}

SceneObject::~SceneObject() {
    // Flags drop before anything is freed, so a handle to this object or its components already
    // reads empty while the destructors below run.
    MarkDestroyed();
    for (auto& c : _components) c->MarkDestroyed();
    // Children go first so that nothing below outlives what it hangs from.
    _children.clear();
    _components.clear();
}

World* SceneObject::GetWorld() const {
    return _scene ? &_scene->GetWorld() : nullptr;
}

void SceneObject::SetLayer(int layer) {
    if (layer == _layer) return;
    const int previous = _layer;
    _layer = layer;
    // Called after the new layer is stored, so the world can read it from the object and gets the
    // old one as an argument.
    if (World* world = GetWorld()) world->LayerChanged(*this, previous);
}

void SceneObject::SetActive(bool active) {
    if (active == _activeSelf) return;
    bool wasActive = _activeInTree;
    _activeSelf = active;
    // A root counts as having an active parent. Under an inactive parent only `_activeSelf`
    // changes, so neither call below runs.
    RefreshActiveInTree(_parent ? _parent->_activeInTree : true);
    World* world = GetWorld();
    if (!world || _scene->_loading) return;
    if (wasActive && !_activeInTree) world->RunDeactivation(*this);
    if (!wasActive && _activeInTree) world->RunActivation(*this);
}

void SceneObject::RefreshActiveInTree(bool parentActive) {
    _activeInTree = parentActive && _activeSelf;
    // Parents are settled before children, because each child's result depends on its parent's.
    for (auto& child : _children) child->RefreshActiveInTree(_activeInTree);
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

SceneObject& SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    SceneObject& ref = *child;
    ref._parent = this;
    ref._transform.Moved();
    ref.SetSceneRecursive(_scene);
    // Read before the refresh overwrites it, so that activation runs only if the move turns the
    // object from inactive to active.
    bool wasActive = ref._activeInTree;
    ref.RefreshActiveInTree(_activeInTree);
    _children.push_back(std::move(child));
    World* world = GetWorld();
    if (world && !_scene->_loading && ref._activeInTree && !wasActive) world->RunActivation(ref);
    return ref;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo* type) {
    Component& ref = *component;
    Attach(std::move(component), type);
    return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component, const TypeInfo* type) {
    // Owner and type are set before activation runs, so the component can already reach its object
    // by then.
    component->_object = this;
    component->_type = type;
    _components.push_back(std::move(component));
    World* world = GetWorld();
    if (world && !_scene->_loading && _activeInTree) world->RunActivation(*this);
}

// Follows one part at a time: "Model/../Gun" enters Model, steps back and finds Gun. Empty parts
// are skipped, an empty path gives this object, and ".." above a root gives null. Of children with
// the same name the first is taken, with no return to try the others.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current->_parent;
            continue;
        }
        const SceneObject* next = nullptr;
        for (auto& child : current->_children) {
            if (child->_name == part) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::PathInScene() const {
    std::string path = _name;
    // Walks up to the root, putting each name in front. Siblings that share a name get the same
    // path, so it need not lead back to this object.
    for (const SceneObject* p = _parent; p; p = p->_parent) path = p->_name + "/" + path;
    return path;
}

}  // namespace engine
