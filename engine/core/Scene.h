#pragma once
// A loaded scene: the root objects it owns, in file order.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class World;

class Scene {
  public:
    Scene(World& world, std::string name, int buildIndex)
        : _world(&world), _name(std::move(name)), _buildIndex(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    // Position in the build order; -1 for a scene made in code.
    int BuildIndex() const { return _buildIndex; }
    World& GetWorld() const { return *_world; }

    // Creates a root object; while the scene loads its lifecycle waits for the load to finish.
    SceneObject& CreateObject(std::string name);
    // Takes ownership of a detached object (a copy, say) as the last root.
    SceneObject& AdoptRoot(std::unique_ptr<SceneObject> object);
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return _roots; }
    // Root or descendant by slash-separated path from the scene root ("Arm/Hand").
    SceneObject* FindPath(std::string_view path) const;
    bool IsLoading() const { return _loading; }
    // Objects added while a scene loads wait for World::FinishLoad to run their lifecycle.
    void SetLoading(bool loading) { _loading = loading; }

  private:
    friend class World;
    friend class SceneObject;
    friend class Transform;

    World* _world;
    std::string _name;
    int _buildIndex;
    bool _loading = false;
    std::vector<std::unique_ptr<SceneObject>> _roots;
};

}  // namespace engine
