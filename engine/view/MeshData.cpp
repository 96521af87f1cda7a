/*
 * Builds triangle meshes as parallel vertex arrays plus one index list, checks them, and keeps the
 * finished ones in a library shared by the whole process. The basic shapes are put together from
 * quadrilaterals, rings, strips and caps that append to the mesh in hand. The library is created
 * on first use with those shapes already in it; later models must pass Validate before they are
 * stored. A mesh is known by its id, which stays the same when a mesh of the same name replaces
 * it.
 */
#include "engine/view/MeshData.h"

#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Trigonometry.h"

namespace engine {

MeshData::Slot MeshData::SlotRange(std::size_t slot) const {
    // A mesh without slots acts as one slot over all its indices, whichever slot is asked for.
    if (slots.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
    return slot < slots.size() ? slots[slot] : Slot{};
}

void MeshData::Append(const MeshData& part, const Mat4& transform, Color tint, int slot) {
    // This and `base` must be read before the loop adds vertices. A part's blend shapes are taken
    // only when this mesh is still empty; otherwise they are left out.
    const bool takeMorphs = morphTargets.empty() && positions.empty();
    const auto base = static_cast<std::uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale. Stretching x by 2
    // turns the normal direction (1, 1, 0) into (0.5, 1, 0), still at right angles to the surface
    // direction (1, -1, 0), which became (2, -1, 0). The transform must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i < part.positions.size(); ++i) {
        positions.push_back(Vec3(transform * Vec4(part.positions[i], 1.0f)));
        // Vertices that lack a normal or colour in the part get a default, so the arrays grow in
        // step.
        Vec3 n = i < part.normals.size() ? part.normals[i] : math::kUp;
        normals.push_back(glm::normalize(normalMatrix * n));
        Color c = i < part.colors.size() ? part.colors[i] : Color{};
        colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
    if (takeMorphs) {
        for (const MorphTarget& m : part.morphTargets) {
            MorphTarget moved{m.name, {}, {}};
            // Blend shapes hold offsets, so only the 3x3 part applies: a translation would shift
            // them wrongly. Normal offsets are differences and are not normalised.
            for (const Vec3& d : m.positions) moved.positions.push_back(glm::mat3(transform) * d);
            for (const Vec3& d : m.normals) moved.normals.push_back(normalMatrix * d);
            morphTargets.push_back(std::move(moved));
        }
    } else {
        // Blend shapes cover every vertex: the appended part stays where it is.
        for (MorphTarget& m : morphTargets) {
            m.positions.resize(positions.size(), Vec3(0.0f));
            m.normals.resize(positions.size(), Vec3(0.0f));
        }
    }

    if (slot < 0) slot = 0;
    // Indices added before there were slots become slot 0. Example: 36 indices, no slots, slot 2
    // requested: the list becomes {0, 36}, {36, 0}, {36, 0}, and a part of 6 indices then makes
    // the last one {36, 6}.
    if (slots.empty()) slots.push_back({0, static_cast<std::uint32_t>(indices.size())});
    while (static_cast<int>(slots.size()) <= slot) {
        slots.push_back({static_cast<std::uint32_t>(indices.size()), 0});
    }
    // Indices of a slot stay contiguous: later slots move up to make room.
    const std::uint32_t at = slots[slot].first + slots[slot].count;
    std::vector<std::uint32_t> added;
    added.reserve(part.indices.size());
    // The part counts from its own first vertex, which now sits at `base`.
    for (std::uint32_t index : part.indices) added.push_back(base + index);
    indices.insert(indices.begin() + at, added.begin(), added.end());
    slots[slot].count += static_cast<std::uint32_t>(added.size());
    // Slots {0, 6} and {6, 12} with 3 indices added to slot 0 become {0, 9} and {9, 12}.
    for (std::size_t s = slot + 1; s < slots.size(); ++s) {
        slots[s].first += static_cast<std::uint32_t>(added.size());
    }
}

// Pairs vertices by index and stores the difference from this mesh, so the target must list its
// vertices in the same order. Vertices the target lacks keep a zero offset, which leaves the shape
// covering the whole mesh as Validate demands.
void MeshData::AddMorphTarget(std::string name, const MeshData& target) {
    MorphTarget m{std::move(name), {}, {}};
    m.positions.resize(positions.size(), Vec3(0.0f));
    m.normals.resize(positions.size(), Vec3(0.0f));
    for (std::size_t i = 0; i < positions.size() && i < target.positions.size(); ++i) {
        m.positions[i] = target.positions[i] - positions[i];
        if (i < normals.size() && i < target.normals.size()) {
            m.normals[i] = target.normals[i] - normals[i];
        }
    }
    morphTargets.push_back(std::move(m));
}

// Covers the rest pose and each blend shape alone at full weight, not several added together. An
// empty mesh gives zero for both corners.
void MeshData::Bounds(Vec3& min, Vec3& max) const {
    min = Vec3(0.0f);
    max = Vec3(0.0f);
    // Without this flag the zero start values would pull the origin into the box of a mesh that
    // lies away from it.
    bool first = true;
    auto grow = [&](Vec3 p) {
        min = first ? p : glm::min(min, p);
        max = first ? p : glm::max(max, p);
        first = false;
    };
    for (std::size_t i = 0; i < positions.size(); ++i) {
        grow(positions[i]);
        for (const MorphTarget& m : morphTargets) {
            if (i < m.positions.size()) grow(positions[i] + m.positions[i]);
        }
    }
}

// Returns the first problem found, or an empty string when there is none. Normals are required;
// colours may be left out altogether.
std::string MeshData::Validate() const {
    const std::size_t n = positions.size();
    if (normals.size() != n) return "normals and positions differ in count";
    if (!colors.empty() && colors.size() != n) return "colors and positions differ in count";
    if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (std::uint32_t i : indices) {
        if (i >= n) return "index " + std::to_string(i) + " is past the last vertex";
    }
    for (std::size_t s = 0; s < slots.size(); ++s) {
        if (slots[s].first + slots[s].count > indices.size()) {
            return "slot " + std::to_string(s) + " runs past the last index";
        }
    }
    for (const MorphTarget& m : morphTargets) {
        if (m.positions.size() != n || (!m.normals.empty() && m.normals.size() != n)) {
            return "blend shape \"" + m.name + "\" does not cover every vertex";
        }
    }
    return {};
}

namespace primitives {
namespace {
constexpr float kPi = 3.14159265358979f;

// Corners go round the edge and split into triangles abc and acd. The normal is taken as given, so
// callers order the corners to make cross(b - a, c - a) point along it.
void Quadrilateral(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(normal);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A ring of `segments` + 1 vertices (the seam repeats) at height y with radius r.
void Ring(MeshData& m, int segments, float y, float r, float normalY, float normalR) {
    // Needs at least one segment. normalY and normalR set the slope of the normal and must not
    // both be zero, since their vector is normalised.
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Vec3 dir(math::Cos(a), 0.0f, math::Sin(a));
        m.positions.push_back({dir.x * r, y, dir.z * r});
        m.normals.push_back(glm::normalize(Vec3(dir.x * normalR, normalY, dir.z * normalR)));
    }
}

// Joins ring `lower` to the ring after it.
void Strip(MeshData& m, int segments, std::uint32_t lower) {
    // The seam vertex makes a row one longer than the segment count. With 4 segments and `lower`
    // 0, the first step gives triangles 0, 5, 1 and 1, 5, 6.
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = lower + s, b = a + 1, c = a + row, d = c + 1;
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
}

void Cap(MeshData& m, int segments, float y, float r, float normalY) {
    const auto centre = static_cast<std::uint32_t>(m.positions.size());
    m.positions.push_back({0.0f, y, 0.0f});
    m.normals.push_back({0.0f, normalY, 0.0f});
    // The cap gets a ring of its own, with normals straight along y, so the edge to the side stays
    // sharp.
    Ring(m, segments, y, r, normalY, 0.0f);
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // The last triangle ends on the repeated seam vertex, so no index has to wrap round.
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
}

// Rings of a sphere of radius r from latitude `from` to `to` (radians, -pi/2 is the bottom),
// centred at height `centreY`.
void SphereBand(MeshData& m, int segments, int rings, float r, float centreY, float from,
                float to) {
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i <= rings; ++i) {
        float lat = from + (to - from) * static_cast<float>(i) / static_cast<float>(rings);
        // On a unit sphere the sine and cosine of the latitude are both the place and the normal,
        // so they serve for each. At a pole the ring shrinks to a point.
        float y = math::Sin(lat), ring = math::Cos(lat);
        Ring(m, segments, centreY + y * r, ring * r, y, ring);
    }
    // Relies on the rings standing one after another from `first`, with segments + 1 vertices
    // each.
    for (int i = 0; i < rings; ++i) Strip(m, segments, first + i * (segments + 1));
}
}  // namespace

// Faces share no vertices, as each corner needs a different normal per face: 24 vertices and 36
// indices.
MeshData Cube() {
    MeshData m;
    const float h = 0.5f;
    Quadrilateral(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    Quadrilateral(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    Quadrilateral(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    Quadrilateral(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    Quadrilateral(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    Quadrilateral(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

MeshData Sphere(int segments, int rings) {
    MeshData m;
    SphereBand(m, segments, rings, 0.5f, 0.0f, -kPi / 2.0f, kPi / 2.0f);
    return m;
}

// Radius 0.5 and height 2, from y -1 to 1.
MeshData Cylinder(int segments) {
    MeshData m;
    const auto side = static_cast<std::uint32_t>(m.positions.size());
    Ring(m, segments, -1.0f, 0.5f, 0.0f, 1.0f);
    Ring(m, segments, 1.0f, 0.5f, 0.0f, 1.0f);
    Strip(m, segments, side);
    Cap(m, segments, 1.0f, 0.5f, 1.0f);
    Cap(m, segments, -1.0f, 0.5f, -1.0f);
    return m;
}

MeshData Capsule(int segments, int rings) {
    MeshData m;
    SphereBand(m, segments, rings, 0.5f, -0.5f, -kPi / 2.0f, 0.0f);
    // Taken after the lower half is in place, so the strip joins the two rings that follow and not
    // the sphere's. The halves are centred at -0.5 and 0.5, which makes the whole 2 units high.
    const auto side = static_cast<std::uint32_t>(m.positions.size());
    Ring(m, segments, -0.5f, 0.5f, 0.0f, 1.0f);
    Ring(m, segments, 0.5f, 0.5f, 0.0f, 1.0f);
    Strip(m, segments, side);
    SphereBand(m, segments, rings, 0.5f, 0.5f, 0.0f, kPi / 2.0f);
    return m;
}

MeshData Cone(int segments) {
    MeshData m;
    // The side's normals lean up by the slope (radius 0.5 over height 1).
    const auto side = static_cast<std::uint32_t>(m.positions.size());
    Ring(m, segments, -0.5f, 0.5f, 0.5f, 1.0f);
    // The tip is a ring of radius 0: its vertices share a place but keep their own normals, so
    // shading runs smoothly round the side.
    Ring(m, segments, 0.5f, 0.0f, 0.5f, 1.0f);
    Strip(m, segments, side);
    Cap(m, segments, -0.5f, 0.5f, -1.0f);
    return m;
}

// Lies flat, 10 units on a side, facing up.
MeshData Plane() {
    MeshData m;
    const float h = 5.0f;
    Quadrilateral(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
    return m;
}

// Stands upright, 1 unit on a side, facing -z.
MeshData Quad() {
    MeshData m;
    const float h = 0.5f;
    Quadrilateral(m, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
    return m;
}
}  // namespace primitives

namespace {
// An id is the index into both `names` and `meshes`, so the two must grow together. Holding meshes
// by unique_ptr keeps their addresses fixed when the vector grows.
struct Library {
    std::vector<std::string> names;
    std::vector<std::unique_ptr<MeshData>> meshes;
    std::unordered_map<std::string, int> ids;
    std::uint64_t revision = 0;

    // The order here fixes the ids: cube is 0 and quad is 6.
    Library() {
        Put("cube", primitives::Cube());
        Put("sphere", primitives::Sphere());
        Put("cylinder", primitives::Cylinder());
        Put("capsule", primitives::Capsule());
        Put("cone", primitives::Cone());
        Put("plane", primitives::Plane());
        Put("quad", primitives::Quad());
    }

    // A known name has its mesh overwritten in place, so its id and pointers from Get stay valid
    // and show the new content. `revision` rises for a replacement as well as for a new mesh.
    int Put(std::string name, MeshData mesh) {
        ++revision;
        auto it = ids.find(name);
        if (it != ids.end()) {
            *meshes[it->second] = std::move(mesh);
            return it->second;
        }
        int id = static_cast<int>(meshes.size());
        // Must come before the name is moved into `names`.
        ids.emplace(name, id);
        names.push_back(std::move(name));
        meshes.push_back(std::make_unique<MeshData>(std::move(mesh)));
        return id;
    }
};

Library& TheLibrary() {
    static Library library;
    return library;
}
}  // namespace

// Returns -1 and leaves the library untouched when the name is empty or the mesh fails Validate.
// Adding a model called "cube" replaces the built-in one under its id.
int MeshLibrary::Add(std::string name, MeshData mesh) {
    if (name.empty()) {
        Log::Error("mesh library: a model needs a name");
        return -1;
    }
    if (std::string problem = mesh.Validate(); !problem.empty()) {
        Log::Error("mesh library: model \"" + name + "\": " + problem);
        return -1;
    }
    return TheLibrary().Put(std::move(name), std::move(mesh));
}

int MeshLibrary::Id(std::string_view name) {
    Library& lib = TheLibrary();
    // The map is keyed by std::string with the default hash, so the view has to be copied for the
    // lookup.
    auto it = lib.ids.find(std::string(name));
    return it == lib.ids.end() ? -1 : it->second;
}

const MeshData* MeshLibrary::Get(int id) {
    Library& lib = TheLibrary();
    if (id < 0 || id >= static_cast<int>(lib.meshes.size())) return nullptr;
    return lib.meshes[id].get();
}

const std::string& MeshLibrary::Name(int id) {
    // Gives an unknown id an empty name that outlives the call, since a reference is returned.
    static const std::string none;
    Library& lib = TheLibrary();
    if (id < 0 || id >= static_cast<int>(lib.names.size())) return none;
    return lib.names[id];
}

// Comparing this with an earlier value shows whether any mesh was added or replaced in between.
std::uint64_t MeshLibrary::Revision() {
    return TheLibrary().revision;
}

int MeshLibrary::Count() {
    return static_cast<int>(TheLibrary().meshes.size());
}

}  // namespace engine
