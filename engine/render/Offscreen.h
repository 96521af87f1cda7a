#pragma once
// An OpenGL ES 3 context without a display (SDL's offscreen video driver on EGL) and a
// framebuffer of its own to draw into and read back: screenshots, tests, benchmarks.

#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {
class World;
}

namespace engine::render {

class OffscreenContext {
  public:
    // Nullptr with a message when no context can be made.
    static std::unique_ptr<OffscreenContext> Create(int width, int height,
                                                    std::string* error = nullptr, int samples = 4);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    // Makes the context current with its framebuffer bound for drawing.
    void Bind();
    // Waits until everything drawn so far is done.
    void Finish();
    // Waits for the drawing and reads the framebuffer.
    Image ReadPixels();

  private:
    OffscreenContext() = default;

    int _width = 0, _height = 0;
    void* _window = nullptr;
    void* _context = nullptr;
    unsigned _drawFramebuffer = 0, _colour = 0, _depth = 0;
    unsigned _resolveFramebuffer = 0, _resolved = 0;
    bool _multisampled = false;
};

// Draws the world's current frame off screen at `width` x `height` pixels and writes it as a
// PNG; false with a message when no context can be made or the file cannot be written.
bool SaveScreenshot(World& world, const std::string& path, int width, int height,
                    const RenderOptions& options = {}, std::string* error = nullptr);

}  // namespace engine::render
