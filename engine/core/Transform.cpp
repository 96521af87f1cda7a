/*
 * Keeps world poses current on demand and moves objects between owners in the tree. Setters that
 * take world values convert them against the parent's pose and store only local ones, which marks
 * the transform as moved; the next read climbs the chain and recomputes what went stale.
 * Reparenting hands the owning pointer from one list to another and settles scene, active state
 * and pose before it starts an activation or deactivation.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// A zero scale has flattened its axis, so the local value can't be recovered and 0 stands in for
// an infinity or NaN: (6, 5, 1) over (2, 0, 1) gives (3, 0, 1).
Vec3 SafeDivide(Vec3 v, Vec3 s) {
    auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

void Transform::Refresh() const {
    const Transform* parent = Parent();
    if (!parent) {
        if (_moved) {
            _world = {_localPosition, _localRotation, _localScale};
            ++_computed;
        }
    } else {
        // Asking the parent first brings its count up to date for the comparison below. Under an
        // unrotated parent at x = 10 with scale 2, a local x of 3 gives 10 + 2 * 3 = 16.
        const WorldPose& p = parent->World();
        if (_moved || _parentComputed != parent->_computed) {
            _world.position = p.position + p.rotation * (p.scale * _localPosition);
            _world.rotation = p.rotation * _localRotation;
            _world.scale = p.scale * _localScale;
            _parentComputed = parent->_computed;
            ++_computed;
        }
    }
    _moved = false;
    _checked = s_changes;
}

void Transform::SetPosition(Vec3 world) {
    Transform* parent = Parent();
    if (!parent) {
        SetLocalPosition(world);
        return;
    }
    const WorldPose& p = parent->World();
    // Undoes the steps of Refresh in reverse: offset, rotation, then scale.
    SetLocalPosition(SafeDivide(glm::inverse(p.rotation) * (world - p.position), p.scale));
}

void Transform::SetRotation(Quat world) {
    Transform* parent = Parent();
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    const WorldPose& p = World();
    return p.position + p.rotation * (p.scale * local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const WorldPose& p = World();
    return SafeDivide(glm::inverse(p.rotation) * (world - p.position), p.scale);
}

Mat4 Transform::LocalToWorld() const {
    const WorldPose& p = World();
    Mat4 m = glm::mat4_cast(p.rotation);
    m[0] *= p.scale.x;
    m[1] *= p.scale.y;
    m[2] *= p.scale.z;
    m[3] = Vec4(p.position, 1.0f);
    return m;
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 dir = worldPoint - Position();
    // Within a millionth of a unit there is no usable direction, so the rotation stays as it was.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(math::LookRotation(dir, up));
}

Transform* Transform::Parent() const {
    return _object->_parent ? &_object->_parent->_transform : nullptr;
}

std::size_t Transform::ChildCount() const {
    return _object->_children.size();
}

Transform& Transform::Child(std::size_t index) const {
    return _object->_children.at(index)->_transform;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    SceneObject& self = *_object;
    SceneObject* newParent = parent ? &parent->Object() : nullptr;
    if (newParent == self._parent) return;
    // IsChildOf counts a transform as its own child, so this turns down self-parenting as well as
    // a loop through a descendant.
    if (parent && parent->IsChildOf(*this)) return;

    // Copied by value before the tree changes, since World returns a reference to the pose that
    // later reads overwrite.
    const WorldPose world = World();
    bool wasActive = self._activeInTree;

    // Take the object out of its current owner.
    std::unique_ptr<SceneObject> owned;
    auto takeFrom = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &self; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (self._parent) {
        takeFrom(self._parent->_children);
    } else if (self._scene) {
        takeFrom(self._scene->_roots);
    }

    Scene* scene = newParent ? newParent->_scene : self._scene;
    self._parent = newParent;
    if (owned) {
        if (newParent) {
            newParent->_children.push_back(std::move(owned));
        } else if (scene) {
            scene->_roots.push_back(std::move(owned));
        }
    }
    self.SetSceneRecursive(scene);
    self.RefreshActiveInTree(newParent ? newParent->_activeInTree : true);
    // The new parent's count can happen to equal the one kept from the old parent; the moved mark
    // forces the recomputation regardless.
    Moved();

    if (keepWorldPose) {
        SetPosition(world.position);
        SetRotation(world.rotation);
        Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
        SetLocalScale(SafeDivide(world.scale, parentScale));
    }

    engine::World* w = self.GetWorld();
    if (w && scene && !scene->_loading) {
        if (wasActive && !self._activeInTree) w->RunDeactivation(self);
        if (!wasActive && self._activeInTree) w->RunActivation(self);
    }
}

}  // namespace engine
