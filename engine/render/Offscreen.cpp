/*
 * Sets up a hidden SDL window with an OpenGL ES 3 context and draws into a framebuffer of its own,
 * so the picture's size does not depend on the window's. With multisampling, drawing goes to a
 * multisampled framebuffer and is resolved into a plain one before the pixels are read. Create
 * leaves the context current and the drawing framebuffer bound; Bind restores that state after
 * other code has changed it. SaveScreenshot runs the whole path once: context, renderer, one
 * frame, pixels, PNG.
 */
#include "engine/render/Offscreen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"

namespace engine::render {

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height,
                                                           std::string* error, int samples) {
    // The returned nullptr converts to an empty unique_ptr, so each failure can be reported and
    // returned in one statement.
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return nullptr;
    };
    if (width <= 0 || height <= 0) return fail("an off-screen frame needs a size above zero");
    // Override priority makes this hint win over an SDL_VIDEODRIVER environment variable.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Only this start picks the off-screen driver; a window opened later finds the display.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) return fail(std::string("no off-screen video driver: ") + SDL_GetError());
    // From here on a failing return destroys c, and its destructor frees whatever exists so far
    // and gives back the video subsystem. A failed start above has nothing to give back.
    std::unique_ptr<OffscreenContext> c(new OffscreenContext);
    c->_width = width;
    c->_height = height;
    // SDL reads these attributes when it creates the window and the context, so they are set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window =
        SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    c->_window = window;
    if (!window) return fail(std::string("no off-screen surface: ") + SDL_GetError());
    c->_context = SDL_GL_CreateContext(window);
    if (!c->_context) return fail(std::string("no OpenGL ES 3 context: ") + SDL_GetError());
    c->Bind();

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With a limit of 4, a request for 8 becomes 4. A result of 0 or 1 means plain storage and no
    // resolve framebuffer.
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    c->_multisampled = samples > 1;
    glGenFramebuffers(1, &c->_drawFramebuffer);
    glGenRenderbuffers(1, &c->_colour);
    glGenRenderbuffers(1, &c->_depth);
    glBindFramebuffer(GL_FRAMEBUFFER, c->_drawFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, c->_colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, c->_multisampled ? samples : 0, GL_RGBA8,
                                     width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c->_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, c->_depth);
    // Depth needs the same sample count as colour, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, c->_multisampled ? samples : 0,
                                     GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              c->_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return fail("the off-screen framebuffer is incomplete");
    }
    // Only colour is resolved, so this second framebuffer has no depth buffer.
    if (c->_multisampled) {
        glGenFramebuffers(1, &c->_resolveFramebuffer);
        glGenRenderbuffers(1, &c->_resolved);
        glBindFramebuffer(GL_FRAMEBUFFER, c->_resolveFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, c->_resolved);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  c->_resolved);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            return fail("the off-screen resolve framebuffer is incomplete");
        }
    }
    // The resolve framebuffer may still be bound here; callers expect the drawing one.
    c->Bind();
    return c;
}

// Also cleans up after a Create that stopped halfway: the names start at 0, which the glDelete
// calls ignore, and the window and context are checked for null. The order matters: GL objects go
// while their context is current, then the context, then its window, then the video subsystem.
OffscreenContext::~OffscreenContext() {
    if (_context) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), _context);
        glDeleteFramebuffers(1, &_drawFramebuffer);
        glDeleteFramebuffers(1, &_resolveFramebuffer);
        glDeleteRenderbuffers(1, &_colour);
        glDeleteRenderbuffers(1, &_depth);
        glDeleteRenderbuffers(1, &_resolved);
        SDL_GL_DeleteContext(_context);
    }
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenContext::Bind() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), _context);
    glBindFramebuffer(GL_FRAMEBUFFER, _drawFramebuffer);
}

void OffscreenContext::Finish() {
    glFinish();
}

Image OffscreenContext::ReadPixels() {
    GLuint source = _drawFramebuffer;
    // glReadPixels cannot read a multisampled framebuffer, so the samples are first merged by a
    // blit into the resolve framebuffer. Such a blit needs equal rectangles on both sides.
    if (_multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _drawFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFramebuffer);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        source = _resolveFramebuffer;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    Image image;
    image.width = _width;
    image.height = _height;
    image.rgba.resize(static_cast<std::size_t>(_width) * _height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL counts rows from the bottom; pictures from the top.
    const std::size_t row = static_cast<std::size_t>(_width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in. For a height of 5 it swaps 0 with 4 and 1 with 3; the middle
    // row 2 stays in place.
    for (int y = 0; y < _height / 2; ++y) {
        std::uint8_t* a = image.rgba.data() + y * row;
        std::uint8_t* b = image.rgba.data() + (_height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // The blit left the resolve framebuffer bound for drawing, so later frames would miss the
    // drawing one without this.
    Bind();
    return image;
}

bool SaveScreenshot(World& world, const std::string& path, int width, int height,
                    const RenderOptions& options, std::string* error) {
    auto context = OffscreenContext::Create(width, height, error);
    if (!context) return false;
    // Declared after the context, so it is destroyed first, while the context still exists.
    Renderer renderer(options);
    if (!renderer.Ok()) {
        if (error) *error = "renderer: " + renderer.Error();
        return false;
    }
    renderer.Render(world, width, height);
    return SavePng(path, context->ReadPixels(), error);
}

}  // namespace engine::render
