#include "engine/render/DrawList.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

void DrawList::Clear() {
    for (MeshBatch& b : batches) b.instances.clear();
    shadows.clear();
    worldQuads.clear();
    screenQuads.clear();
}

DrawList::DrawList() {
    for (Vec4& p : _planes) p = Vec4(0.0f);
}

void DrawList::SetCamera(Vec3 position, Quat rotation, float verticalFovDegrees, float nearPlane,
                         float farPlane) {
    // The world looks along +z; GL's eye space along -z, hence the mirrored z.
    const Mat4 eye = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    view = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(eye);
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
    projection = glm::perspective(verticalFovDegrees * math::kDeg2Rad, aspect, nearPlane, farPlane);
    cameraPosition = position;
    cameraRight = rotation * math::kRight;
    cameraUp = rotation * math::kUp;
    // Each plane of the view from the rows of the projection (a point is inside when it is on
    // the inner side of all six).
    const Mat4 m = glm::transpose(projection * view);
    const Vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                            m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (int i = 0; i < 6; ++i) _planes[i] = planes[i] / glm::length(Vec3(planes[i]));
}

bool DrawList::InView(Vec3 centre, float radius) const {
    for (const Vec4& p : _planes) {
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
}

MeshInstance& DrawList::AddMesh(int mesh, int slot, bool seeThrough) {
    if (mesh >= static_cast<int>(_batchOf.size())) _batchOf.resize(mesh + 1);
    std::vector<int>& slots = _batchOf[mesh];
    // Solid and see-through batches of a slot sit side by side.
    const int key = 2 * slot + (seeThrough ? 1 : 0);
    if (key >= static_cast<int>(slots.size())) slots.resize(key + 1, -1);
    if (slots[key] < 0) {
        slots[key] = static_cast<int>(batches.size());
        batches.push_back({mesh, slot, seeThrough, {}});
    }
    return batches[slots[key]].instances.emplace_back();
}

Vec3 DrawList::Project(Vec3 world) const {
    Vec4 clip = projection * view * Vec4(world, 1.0f);
    if (clip.w <= 0.0f) return {0.0f, 0.0f, 2.0f};
    Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, ndc.z};
}

std::size_t DrawList::MeshInstanceCount() const {
    std::size_t n = 0;
    for (const MeshBatch& b : batches) n += b.instances.size();
    return n;
}

}  // namespace engine::render
