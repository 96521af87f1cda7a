#pragma once
// Models built in code: triangles with per-vertex colours, material slots and blend shapes,
// the primitives every scene can use, and the library where game code adds its own models.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A blend shape: how far every vertex's position and normal move at weight 100.
struct MorphTarget {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
};

struct MeshData {
    // A run of indices drawn with one material of the renderer (slot i takes material i).
    struct Slot {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;  // one per vertex; tints the material colour
    std::vector<std::uint32_t> indices;
    std::vector<Slot> slots;  // empty: every index belongs to slot 0
    std::vector<MorphTarget> morphTargets;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t SlotCount() const { return slots.empty() ? 1 : slots.size(); }
    Slot SlotRange(std::size_t slot) const;

    // Adds `part` moved by `transform`, tinted by `tint`, into material slot `slot` (slots are
    // kept in order; a part for a new slot opens it). Blend shapes of the part are dropped
    // unless this mesh has none yet and the part is the first one.
    void Append(const MeshData& part, const Mat4& transform, Color tint = {}, int slot = 0);
    // Adds a blend shape that moves every vertex to the matching vertex of `target`, a mesh of
    // the same topology (the same model, reshaped).
    void AddMorphTarget(std::string name, const MeshData& target);
    // Smallest box around every vertex, with and without blend shapes at full weight.
    void Bounds(Vec3& min, Vec3& max) const;
    // Empty when the model is sound, otherwise what is wrong with it (arrays of different sizes,
    // an index out of range, a slot past the end).
    std::string Validate() const;
};

// Unit primitives, centred on the origin: a cube of side 1, a sphere of diameter 1, a cylinder,
// capsule and cone of diameter 1 (cylinder and capsule 2 high, cone 1 high, tip up), and a
// 10 x 10 ground plane facing up. A quad of side 1 faces -z (toward a camera behind it).
// The capsule, the usual body of a character drawn thousands of times, has the fewest faces.
namespace primitives {
MeshData Cube();
MeshData Sphere(int segments = 20, int rings = 14);
MeshData Cylinder(int segments = 20);
MeshData Capsule(int segments = 16, int rings = 5);
MeshData Cone(int segments = 20);
MeshData Plane();
MeshData Quad();
}  // namespace primitives

// Named models the renderer can draw: "cube", "sphere", "cylinder", "capsule", "cone", "plane"
// and "quad" are always there; game code adds its own once at start-up.
class MeshLibrary {
  public:
    // Adds or replaces a model; returns its id (stable for the life of the program), or -1
    // with an error logged when the model is malformed.
    static int Add(std::string name, MeshData mesh);
    // -1 when no model has this name.
    static int Id(std::string_view name);
    static const MeshData* Get(int id);
    static const std::string& Name(int id);
    // Grows whenever a model is added or replaced, so a renderer knows to upload again.
    static std::uint64_t Revision();
    static int Count();
};

}  // namespace engine
