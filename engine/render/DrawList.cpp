#include "engine/render/DrawList.h"

namespace engine::render {

void DrawList::Clear() {
    for (MeshBatch& b : batches) b.instances.clear();
    worldQuads.clear();
    screenQuads.clear();
}

MeshInstance& DrawList::AddMesh(int mesh, int slot) {
    if (mesh >= static_cast<int>(_batchOf.size())) _batchOf.resize(mesh + 1);
    std::vector<int>& slots = _batchOf[mesh];
    if (slot >= static_cast<int>(slots.size())) slots.resize(slot + 1, -1);
    if (slots[slot] < 0) {
        slots[slot] = static_cast<int>(batches.size());
        batches.push_back({mesh, slot, {}});
    }
    return batches[slots[slot]].instances.emplace_back();
}

std::size_t DrawList::MeshInstanceCount() const {
    std::size_t n = 0;
    for (const MeshBatch& b : batches) n += b.instances.size();
    return n;
}

}  // namespace engine::render
