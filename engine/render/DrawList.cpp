#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

namespace {

// Rounded to the nearest half float (ties to even); too large is infinity.
std::uint16_t Half(float value) {
    std::uint32_t x;
    std::memcpy(&x, &value, sizeof x);
    const std::uint32_t sign = (x >> 16) & 0x8000u;
    x &= 0x7FFFFFFFu;
    std::uint32_t h;
    if (x >= 0x47800000u) {
        h = x > 0x7F800000u ? 0x7E00u : 0x7C00u;
    } else if (x < 0x38800000u) {
        // Below the smallest normal half: adding 0.5 lines the ten bits kept up at the bottom
        // of the float's mantissa, rounded by the addition itself.
        float f;
        std::memcpy(&f, &x, sizeof f);
        f += 0.5f;
        std::memcpy(&h, &f, sizeof h);
        h -= 0x3F000000u;
    } else {
        // Rebias the exponent, round the thirteen bits dropped to nearest even.
        h = (x + 0xC8000FFFu + ((x >> 13) & 1u)) >> 13;
    }
    return static_cast<std::uint16_t>(sign | h);
}

// 0..1 as a fraction of `whole`, rounded; out of range (or not a number) the nearer end.
unsigned Fraction(float value, float whole) {
    const float kept = std::min(value > 0.0f ? value : 0.0f, 1.0f);
    return static_cast<unsigned>(kept * whole + 0.5f);
}

std::uint16_t Fraction16(float value) {
    return static_cast<std::uint16_t>(Fraction(value, 65535.0f));
}

}  // namespace

void MeshInstance::SetModel(const Mat4& model) {
    const Mat4 t = glm::transpose(model);
    rows[0] = t[0];
    rows[1] = t[1];
    rows[2] = t[2];
}

void MeshInstance::SetLooks(Vec4 first, Vec4 second) {
    look[0] = Half(first.x);
    look[1] = Half(first.y);
    look[2] = Half(first.z);
    look[3] = Half(first.w);
    look2[0] = Half(second.x);
    look2[1] = Half(second.y);
    look2[2] = Half(second.z);
    look2[3] = Half(second.w);
}

void MeshInstance::SetBlends(float towardSecond, float shape0, float shape1) {
    params[0] = Fraction16(towardSecond);
    params[1] = Fraction16(shape0);
    params[2] = Fraction16(shape1);
}

void MeshInstance::SetFlash(float towardWhite) {
    params[3] = Fraction16(towardWhite);
}

void QuadInstance::SetColor(Vec4 c) {
    color[0] = static_cast<std::uint8_t>(Fraction(c.x, 255.0f));
    color[1] = static_cast<std::uint8_t>(Fraction(c.y, 255.0f));
    color[2] = static_cast<std::uint8_t>(Fraction(c.z, 255.0f));
    color[3] = static_cast<std::uint8_t>(Fraction(c.w, 255.0f));
}

void QuadInstance::SetUv(Vec4 v) {
    uv[0] = Fraction16(v.x);
    uv[1] = Fraction16(v.y);
    uv[2] = Fraction16(v.z);
    uv[3] = Fraction16(v.w);
}

void QuadInstance::SetFill(int method, float amount) {
    style[1] = static_cast<std::uint16_t>(method);
    style[2] = Fraction16(amount);
}

void DrawList::Clear() {
    for (MeshBatch& b : batches) b.instances.clear();
    // Silhouette numbers hold for one frame: the batch met last may stand for another colour.
    silhouettes.clear();
    _lastSilhouette = 0;
    _lastBatch = -1;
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

int DrawList::FindSilhouette(Color color) {
    for (std::size_t i = 0; i < silhouettes.size(); ++i) {
        if (silhouettes[i] == color) return _lastSilhouette = static_cast<int>(i) + 1;
    }
    silhouettes.push_back(color);
    return _lastSilhouette = static_cast<int>(silhouettes.size());
}

MeshInstance& DrawList::AddMesh(int mesh, int slot, bool seeThrough, const MeshInstance& record,
                                int silhouette) {
    // A crowd adds to the batch it added to last.
    if (_lastBatch >= 0) {
        MeshBatch& last = batches[_lastBatch];
        if (last.mesh == mesh && last.slot == slot && last.seeThrough == seeThrough &&
            last.silhouette == silhouette) {
            return last.instances.emplace_back(record);
        }
    }
    if (silhouette >= static_cast<int>(_batchOf.size())) _batchOf.resize(silhouette + 1);
    std::vector<std::vector<int>>& meshes = _batchOf[silhouette];
    if (mesh >= static_cast<int>(meshes.size())) meshes.resize(mesh + 1);
    std::vector<int>& slots = meshes[mesh];
    // Solid and see-through batches of a slot sit side by side.
    const int key = 2 * slot + (seeThrough ? 1 : 0);
    if (key >= static_cast<int>(slots.size())) slots.resize(key + 1, -1);
    if (slots[key] < 0) {
        slots[key] = static_cast<int>(batches.size());
        batches.push_back({mesh, slot, seeThrough, silhouette, {}});
    }
    _lastBatch = slots[key];
    return batches[_lastBatch].instances.emplace_back(record);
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
