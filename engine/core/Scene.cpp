/*
 * Takes root objects into the scene that owns them and finds objects by path. A new root is given
 * its scene before it joins the list, and an adopted one also has its activity worked out again
 * and may be activated at once.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

SceneObject& Scene::CreateObject(std::string name) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *object;
    ref.SetSceneRecursive(this);
    _roots.push_back(std::move(object));
    return ref;
}

SceneObject& Scene::AdoptRoot(std::unique_ptr<SceneObject> object) {
    SceneObject& ref = *object;
    ref.SetSceneRecursive(this);
    // A root has no parent that could hold it inactive.
    ref.RefreshActiveInTree(true);
    _roots.push_back(std::move(object));
    if (!_loading && ref.ActiveInTree()) _world->RunActivation(ref);
    return ref;
}

SceneObject* Scene::FindPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (auto& r : _roots) {
        if (r->Name() != root) continue;
        if (rest.empty()) return r.get();
        // Root names may repeat, so a failed search moves on to the next root of that name.
        if (auto* found = r->FindChild(rest)) return found;
    }
    return nullptr;
}

}  // namespace engine
