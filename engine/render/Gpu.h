#pragma once
// Draws a DrawList with OpenGL ES 3 in the current context: two programs (lit meshes and
// blended rectangles), one instance buffer each, one draw call per mesh slot and per pass (two
// for a slot of silhouetted meshes: their flat colour where they are hidden, then their look).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine::render {

class GlyphAtlas;

class Gpu {
  public:
    Gpu() = default;
    Gpu(const Gpu&) = delete;
    Gpu& operator=(const Gpu&) = delete;
    ~Gpu();

    // Compiles the programs; false with the compiler's message.
    bool Init(std::string* error);
    // Forgets every object it made without deleting it: they went with a lost context, and the
    // restored one would take their names for objects of its own.
    void Abandon();
    void UploadGlyphs(const GlyphAtlas& atlas);
    // Draws into the bound framebuffer of `width` x `height` pixels; returns the draw calls made.
    int Draw(const DrawList& list, int width, int height);

  private:
    struct MeshBuffers {
        unsigned vao = 0, vertices = 0, indices = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> slots;  // first index, count
    };
    void SyncMeshes();
    void UploadMesh(int id);

    unsigned _meshProgram = 0;
    unsigned _quadProgram = 0;
    int _meshViewProjection = -1, _towardLight = -1, _lightColor = -1, _ambientSky = -1,
        _ambientGround = -1, _flat = -1;
    int _quadViewProjection = -1, _glyphSampler = -1;
    unsigned _meshInstances = 0;
    unsigned _quadVao = 0, _quadCorners = 0, _quadInstances = 0;
    unsigned _glyphTexture = 0;
    std::vector<MeshBuffers> _meshes;
    // Where each batch of the list being drawn lies in the instance buffer.
    static constexpr std::size_t kNotDrawn = ~std::size_t{0};
    std::vector<std::size_t> _batchAt;
    std::uint64_t _meshRevision = 0;
};

}  // namespace engine::render
