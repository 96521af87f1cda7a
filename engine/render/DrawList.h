#pragma once
// One frame as the GPU draws it: a camera, a light, instanced meshes and blended rectangles.
// Built on the CPU from a world's view and UI components; nothing here touches GL.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::render {

// Instance records are packed as the GPU reads them, to halve what every frame uploads: colours
// as half floats (or bytes, where the framebuffer keeps no more), fractions in 16 bits.

// One drawn copy of a mesh's material slot.
struct MeshInstance {
    // The model matrix's first three rows; the fourth is always 0 0 0 1.
    Vec4 rows[3] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    // Half floats: the material colour, and the second look a material float blends toward.
    std::uint16_t look[4] = {kHalfOne, kHalfOne, kHalfOne, kHalfOne};
    std::uint16_t look2[4] = {kHalfOne, kHalfOne, kHalfOne, kHalfOne};
    // Fractions of 65535: x the blend toward the second look; y, z the blend-shape weights; w
    // how far the lit colour is drawn toward plain white (a flash).
    std::uint16_t params[4] = {0, 0, 0, 0};

    static constexpr std::uint16_t kHalfOne = 0x3C00;

    void SetModel(const Mat4& model);
    void SetLooks(Vec4 first, Vec4 second);
    // Each 0..1.
    void SetBlends(float towardSecond, float shape0, float shape1);
    // 0..1.
    void SetFlash(float towardWhite);
};

enum class QuadMode { Solid = 0, Glyph = 1, Disc = 2, Edges = 3, Arrow = 4 };
// Horizontal fills from the left, Vertical from the bottom (corner y 0); the FromEnd kinds from
// the other side. Radial fills turn clockwise from the top; see RadialFill for the others.
enum class QuadFill { None = 0, Horizontal, HorizontalFromEnd, Vertical, VerticalFromEnd, Radial };

// The fill method of a radial fill starting at the middle of a side (0 top, 1 right, 2 bottom,
// 3 left) and turning clockwise or not.
inline int RadialFill(int side, bool clockwise) {
    return static_cast<int>(QuadFill::Radial) + side + (clockwise ? 0 : 4);
}

// A flat rectangle drawn with blending (blob shadows, sprites, particles, images, letters):
// corner (0,0) at `origin`, corner (1,0) at origin + axisX, corner (0,1) at origin + axisY.
struct QuadInstance {
    Vec3 origin{0.0f};
    Vec3 axisX{0.0f};
    Vec3 axisY{0.0f};
    std::uint8_t color[4] = {255, 255, 255, 255};  // 0..1 in bytes
    // Fractions of 65535. Letters: atlas coordinates at corner (0,0) and at corner (1,1).
    // Discs: x is the softness of the rim, y the radius of a hole in the middle (a ring), both
    // as fractions of the radius. Edges: x is how far the colour reaches in from the edges, as a
    // fraction of the shorter side, fading to nothing there.
    std::uint16_t uv[4] = {0, 0, 0, 0};
    // QuadMode, fill method (QuadFill or RadialFill), the part of the rectangle shown (a
    // fraction of 65535), unused.
    std::uint16_t style[4] = {0, 0, 65535, 0};

    void SetColor(Vec4 c);
    void SetUv(Vec4 v);
    void SetMode(QuadMode mode) { style[0] = static_cast<std::uint16_t>(mode); }
    // `amount` 0..1 of the rectangle shown, by `method` (QuadFill or RadialFill).
    void SetFill(int method, float amount);
};

struct MeshBatch {
    int mesh = -1;
    int slot = 0;
    // See-through looks are drawn after every solid one, without hiding what lies behind them.
    bool seeThrough = false;
    // 0, or 1 + the index in DrawList::silhouettes of the flat colour these instances show where
    // a solid mesh without a silhouette hides them. Such batches are drawn after the others.
    int silhouette = 0;
    std::vector<MeshInstance> instances;
};

struct DrawList {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 cameraPosition{0.0f};
    Vec3 cameraRight{1.0f, 0.0f, 0.0f};
    Vec3 cameraUp{0.0f, 1.0f, 0.0f};
    Vec3 towardLight{0.0f, 1.0f, 0.0f};
    Vec3 lightColor{1.0f};
    Vec3 ambientSky{0.45f};
    Vec3 ambientGround{0.25f};
    Color clear{0.5f, 0.7f, 0.9f, 1.0f};
    Vec2 screen{0.0f};  // pixels

    // Batches by mesh, slot and silhouette; an emptied list keeps them (and their memory) for
    // the next frame.
    std::vector<MeshBatch> batches;
    // This frame's silhouette colours (MeshBatch::silhouette).
    std::vector<Color> silhouettes;
    // Drawn after the meshes, depth-tested against them: blob shadows first, then the world's
    // rectangles in this order.
    std::vector<QuadInstance> shadows;
    std::vector<QuadInstance> worldQuads;
    // Screen pixels, origin top-left; drawn last, in this order, over everything.
    std::vector<QuadInstance> screenQuads;

    DrawList();
    void Clear();
    // A perspective camera looking along its rotation's forward (+z); `screen` must be set.
    void SetCamera(Vec3 position, Quat rotation, float verticalFovDegrees, float nearPlane,
                   float farPlane);
    // `silhouette`: 0, or what Silhouette() answered this frame.
    MeshInstance& AddMesh(int mesh, int slot, bool seeThrough = false,
                          const MeshInstance& record = {}, int silhouette = 0);
    // The silhouette number of a colour, taken in the first time this frame it is asked for.
    int Silhouette(Color color) {
        // A crowd's parts ask for one colour after another.
        if (_lastSilhouette > 0 && silhouettes[_lastSilhouette - 1] == color)
            return _lastSilhouette;
        return FindSilhouette(color);
    }
    // Where a world point lands on the screen, in pixels from the top-left (z > 1 behind).
    Vec3 Project(Vec3 world) const;
    // Some of the sphere may be in the camera's view (what is surely outside is not drawn).
    bool InView(Vec3 centre, float radius) const;
    std::size_t MeshInstanceCount() const;

  private:
    // Silhouette, mesh id, slot and see-through -> index into batches.
    std::vector<std::vector<std::vector<int>>> _batchOf;
    int _lastSilhouette = 0;
    int FindSilhouette(Color color);
    int _lastBatch = -1;
    Vec4 _planes[6];  // of the view, facing in
};

}  // namespace engine::render
