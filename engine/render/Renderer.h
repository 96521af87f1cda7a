#pragma once
// Draws a world's view and UI components with OpenGL ES 3 into the current framebuffer. It
// needs a current context made by a driver (a window, an OffscreenContext, a browser canvas).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/GlyphAtlas.h"

namespace engine {
class World;
}

namespace engine::render {

class Gpu;
struct SceneCache;

struct RenderOptions {
    // Every text is drawn in this one font; empty: the texts' default font as the UI layer finds
    // it (in `fontFolder` first), else the system's DejaVu Sans Bold.
    std::string fontPath;
    std::filesystem::path fontFolder;
};

struct RenderStats {
    int drawCalls = 0;
    std::size_t meshInstances = 0;
    std::size_t quads = 0;  // shadows, world and screen rectangles, particles and letters
};

// Pictures by name: images and sprites named "circle" show a soft round disc, "ring" a ring,
// "edges" a glow along the rectangle's edges that fades toward its middle and "arrow" a triangle
// pointing up; any other name shows the plain colour over the rectangle. An image with a rotation
// is drawn turned by it about its element's pivot. Materials draw their colours.
class Renderer {
  public:
    explicit Renderer(const RenderOptions& options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the programs did not compile; Error() says why. A missing font only leaves
    // text undrawn (and is logged).
    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

    // Makes the programs, buffers and textures again after the context lost them (a phone's
    // browser drops WebGL when the screen locks or memory runs short) and came back; meshes
    // upload again at the next frame. False, with Error(), when the programs do not compile.
    bool RecreateGpuObjects();

    // Build, then Submit.
    void Render(World& world, int width, int height);
    // The CPU half: the world's camera, light, meshes, particles and canvases as a draw list.
    void Build(World& world, int width, int height);
    // The GPU half: draws the last built list.
    void Submit(int width, int height);

    const DrawList& List() const { return _list; }
    DrawList& List() { return _list; }
    const RenderStats& Stats() const { return _stats; }
    const GlyphAtlas& Glyphs() const { return _glyphs; }

  private:
    std::unique_ptr<Gpu> _gpu;
    std::unique_ptr<SceneCache> _scene;
    GlyphAtlas _glyphs;
    DrawList _list;
    RenderStats _stats;
    std::string _error;
};

}  // namespace engine::render
