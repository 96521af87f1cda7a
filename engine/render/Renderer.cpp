/*
 * Ties the two halves of a frame together: Build fills the draw list on the CPU, and Submit hands
 * it to the Gpu and records the counts. An empty error string is what marks the renderer as
 * usable.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/Gpu.h"
#include "engine/render/SceneCache.h"
#include "engine/ui/Graphics.h"

namespace engine::render {

Renderer::Renderer(const RenderOptions& options) : _gpu(std::make_unique<Gpu>()) {
    if (!_gpu->Init(&_error)) {
        // Ok() tests only for an empty message, so a failure without one needs this text.
        if (_error.empty()) _error = "the renderer could not start";
        return;
    }
    std::string font = options.fontPath;
    if (font.empty()) font = FindFontFile(Text().font, options.fontFolder).string();
    if (font.empty()) font = kDefaultFont;
    std::string fontError;
    if (_glyphs.Load(font, &fontError)) {
        _gpu->UploadGlyphs(_glyphs);
    } else {
        Log::Error("renderer: " + fontError + "; text is not drawn");
    }
}

Renderer::~Renderer() = default;

bool Renderer::RecreateGpuObjects() {
    // Must come before the old Gpu is replaced, so that its destructor finds no names left from
    // the lost context.
    _gpu->Abandon();
    _gpu = std::make_unique<Gpu>();
    _error.clear();
    if (!_gpu->Init(&_error)) {
        if (_error.empty()) _error = "the renderer could not start again";
        return false;
    }
    if (_glyphs.Loaded()) _gpu->UploadGlyphs(_glyphs);
    return true;
}

void Renderer::Render(World& world, int width, int height) {
    Build(world, width, height);
    Submit(width, height);
}

void Renderer::Submit(int width, int height) {
    // The stats keep their previous values here.
    if (!Ok()) return;
    _stats.drawCalls = _gpu->Draw(_list, width, height);
    _stats.meshInstances = _list.MeshInstanceCount();
    _stats.quads = _list.shadows.size() + _list.worldQuads.size() + _list.screenQuads.size();
}

}  // namespace engine::render
