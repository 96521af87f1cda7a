/*
 * Gives bounds-checked access to a renderer's material slots and blend shape weights. The colour
 * and float accessors go through MaterialAt, and a null from it sends them to one shared error
 * report, after which a read returns a default and a write changes nothing. Blend shape weights
 * grow on demand instead, so a new shape index is not an error there.
 */
#include "engine/view/Renderers.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
void ReportMissingSlot(const MeshRenderer& r, std::size_t index) {
    Log::Error("renderer of '" + r.Object().PathInScene() + "' has no material " +
               std::to_string(index) + " (it has " + std::to_string(r.MaterialCount()) + ")");
}
}  // namespace

Material* MeshRenderer::MaterialAt(std::size_t index) {
    return index < materials.size() ? &materials[index] : nullptr;
}

const Material* MeshRenderer::MaterialAt(std::size_t index) const {
    return index < materials.size() ? &materials[index] : nullptr;
}

Color MeshRenderer::GetColor(std::size_t index) const {
    if (const Material* m = MaterialAt(index)) return m->color;
    ReportMissingSlot(*this, index);
    return Color{};
}

void MeshRenderer::SetColor(std::size_t index, Color color) {
    if (Material* m = MaterialAt(index)) {
        m->color = color;
        return;
    }
    ReportMissingSlot(*this, index);
}

float MeshRenderer::GetFloat(std::size_t index, std::string_view name, float fallback) const {
    if (const Material* m = MaterialAt(index)) return m->GetFloat(name, fallback);
    ReportMissingSlot(*this, index);
    return fallback;
}

void MeshRenderer::SetFloat(std::size_t index, const std::string& name, float value) {
    if (Material* m = MaterialAt(index)) {
        m->SetFloat(name, value);
        return;
    }
    ReportMissingSlot(*this, index);
}

float SkinnedMesh::GetBlendShapeWeight(std::size_t shape) const {
    return shape < blendShapeWeights.size() ? blendShapeWeights[shape] : 0.0f;
}

void SkinnedMesh::SetBlendShapeWeight(std::size_t shape, float weight) {
    // The list grows just far enough to hold the shape, with zeros in between: setting shape 3 on
    // an empty list leaves four weights, the first three 0.
    if (shape >= blendShapeWeights.size()) blendShapeWeights.resize(shape + 1, 0.0f);
    blendShapeWeights[shape] = std::clamp(weight, 0.0f, 100.0f);
}

}  // namespace engine
