#pragma once
// One off-screen context and renderer shared by every render test, and pixel helpers.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Offscreen.h"
#include "engine/render/Renderer.h"

namespace render_test {

inline constexpr int kWidth = 160;
inline constexpr int kHeight = 240;

struct Gl {
    std::unique_ptr<engine::render::OffscreenContext> context;
    std::unique_ptr<engine::render::Renderer> renderer;
    std::string error;
};

inline Gl& Shared() {
    static Gl gl = [] {
        Gl g;
        g.context = engine::render::OffscreenContext::Create(kWidth, kHeight, &g.error);
        if (g.context) {
            g.renderer = std::make_unique<engine::render::Renderer>();
            if (!g.renderer->Ok()) g.error = g.renderer->Error();
        }
        return g;
    }();
    return gl;
}

class RenderTest : public testing::Test {
  protected:
    void SetUp() override {
        Gl& gl = Shared();
        if (!gl.context) GTEST_SKIP() << "no OpenGL ES 3 context: " << gl.error;
        ASSERT_TRUE(gl.renderer->Ok()) << gl.error;
        gl.context->Bind();
    }
    engine::render::Renderer& TheRenderer() { return *Shared().renderer; }
    engine::render::Image Read() { return Shared().context->ReadPixels(); }
};

// Largest difference of any channel between two pixels.
inline int Difference(engine::Color32 a, engine::Color32 b) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return std::max({d(a.r, b.r), d(a.g, b.g), d(a.b, b.b)});
}

// Pixels of a rectangle that differ between two pictures by more than `threshold`.
inline int ChangedPixels(const engine::render::Image& a, const engine::render::Image& b, int x0,
                         int y0, int x1, int y1, int threshold = 24) {
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Difference(a.At(x, y), b.At(x, y)) > threshold) ++changed;
    return changed;
}

}  // namespace render_test
