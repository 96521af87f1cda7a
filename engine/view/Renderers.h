#pragma once
// What an object shows: a mesh with its own materials, a skinned mesh with blend shapes, a
// sprite, a light. Plain data; the renderer draws it and tests read it.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/view/Material.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    // A primitive ("cube", "sphere", "cylinder", "capsule", "cone", "plane", "quad") or a model
    // that game code added to the MeshLibrary (engine/view/MeshData.h).
    std::string mesh = "cube";
    std::vector<Material> materials;
    bool visible = true;
    // A soft round shadow on the ground under the mesh (characters); never under a static
    // object. Skinned meshes, the characters' bodies, cast one unless told otherwise.
    bool castShadow = false;
    // Where a solid mesh that has none hides this one, it shows as this flat colour (a
    // character behind a wall); alpha 0 shows nothing there.
    Color silhouette{0.0f, 0.0f, 0.0f, 0.0f};
    // 0..1: how far the lit look is drawn toward plain white (a hit's flash).
    float flash = 0.0f;

    std::size_t MaterialCount() const { return materials.size(); }
    // Nullptr past the end of the list.
    Material* MaterialAt(std::size_t index);
    const Material* MaterialAt(std::size_t index) const;
    // A slot past the end is an authoring fault: logged with the object's path, then ignored
    // (reads give opaque white).
    Color GetColor(std::size_t index = 0) const;
    void SetColor(std::size_t index, Color color);
    float GetFloat(std::size_t index, std::string_view name, float fallback = 0.0f) const;
    void SetFloat(std::size_t index, const std::string& name, float value);
};

// A mesh whose blend shapes morph it; weights run from 0 to 100.
class SkinnedMesh : public MeshRenderer {
  public:
    SkinnedMesh() { castShadow = true; }

    std::vector<float> blendShapeWeights;

    // A shape without a recorded weight reads 0.
    float GetBlendShapeWeight(std::size_t shape) const;
    // Clamped to 0..100.
    void SetBlendShapeWeight(std::size_t shape, float weight);
};

// A flat picture in the world, lying in the object's local x-y plane, its size in world units.
class Sprite : public Component {
  public:
    Vec2 size{1.0f, 1.0f};
    Color color;
    std::string image;
    bool visible = true;
};

// Directional light shining along the object's forward.
class Light : public Component {
  public:
    Color color;
    float intensity = 1.0f;
};

}  // namespace engine
