#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
};

Pose WorldPose(const Transform& t) {
    const Transform* chain[64];
    int depth = 0;
    for (const Transform* p = &t; p && depth < 64; p = p->Parent()) chain[depth++] = p;
    Pose pose;
    for (int i = depth - 1; i >= 0; --i) {
        const Transform* c = chain[i];
        pose.position = pose.position + pose.rotation * (pose.scale * c->LocalPosition());
        pose.rotation = pose.rotation * c->LocalRotation();
        pose.scale = pose.scale * c->LocalScale();
    }
    return pose;
}

Vec3 SafeDivide(Vec3 v, Vec3 s) {
    auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

Vec3 Transform::Position() const {
    if (!Parent()) return _localPosition;
    return WorldPose(*this).position;
}

Quat Transform::Rotation() const {
    if (!Parent()) return _localRotation;
    return WorldPose(*this).rotation;
}

Vec3 Transform::LossyScale() const {
    return WorldPose(*this).scale;
}

void Transform::SetPosition(Vec3 world) {
    Transform* parent = Parent();
    if (!parent) {
        _localPosition = world;
        return;
    }
    Pose p = WorldPose(*parent);
    _localPosition = SafeDivide(glm::inverse(p.rotation) * (world - p.position), p.scale);
}

void Transform::SetRotation(Quat world) {
    Transform* parent = Parent();
    _localRotation = parent ? glm::inverse(parent->Rotation()) * world : world;
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Pose p = WorldPose(*this);
    return p.position + p.rotation * (p.scale * local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Pose p = WorldPose(*this);
    return SafeDivide(glm::inverse(p.rotation) * (world - p.position), p.scale);
}

Mat4 Transform::LocalToWorld() const {
    Pose p = WorldPose(*this);
    Mat4 m = glm::mat4_cast(p.rotation);
    m[0] *= p.scale.x;
    m[1] *= p.scale.y;
    m[2] *= p.scale.z;
    m[3] = Vec4(p.position, 1.0f);
    return m;
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 dir = worldPoint - Position();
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
    if (parent && parent->IsChildOf(*this)) return;

    Pose world = WorldPose(*this);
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

    if (keepWorldPose) {
        SetPosition(world.position);
        SetRotation(world.rotation);
        Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
        _localScale = SafeDivide(world.scale, parentScale);
    }

    World* w = self.GetWorld();
    if (w && scene && !scene->_loading) {
        if (wasActive && !self._activeInTree) w->RunDeactivation(self);
        if (!wasActive && self._activeInTree) w->RunActivation(self);
    }
}

}  // namespace engine
