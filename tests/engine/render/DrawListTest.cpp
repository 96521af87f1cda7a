/*
 * Fills the renderer's draw list by hand, without a scene, and checks the pixels, counts and
 * packed numbers that come of it. The picture tests put mesh instances or quads into the list,
 * submit it, read the pixels back and look at chosen points, for meshes found by projecting
 * through the list's own camera. The list belongs to a renderer shared by the whole program, so
 * SetUp clears it and sets the screen, background and camera again. The record tests need no
 * graphics context: they look only at the integers the setters store.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "RenderFixture.h"
#include "engine/view/MeshData.h"

// Mesa's software driver keeps a few allocations past its unloading at exit, where the leak
// checker of a sanitizer build finds them; this program's own leaks are not looked for.
extern "C" const char* __asan_default_options() {
    // The AddressSanitizer runtime calls this function by its C name at start-up, so it needs C
    // linkage and must stay out of the unnamed namespace.
    return "detect_leaks=0";
}

namespace {

using engine::Color32;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::render::DrawList;
using engine::render::Image;
using engine::render::QuadFill;
using engine::render::QuadInstance;
using engine::render::QuadMode;
using namespace render_test;

class DrawListTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip inside the base SetUp returns from that function only. Going on here without a
        // context would reach through a null renderer pointer.
        if (IsSkipped()) return;
        DrawList& list = TheRenderer().List();
        list.Clear();
        list.screen = {kWidth, kHeight};
        list.clear = {0.0f, 0.0f, 0.0f, 1.0f};
        list.SetCamera({0.0f, 0.0f, -6.0f}, engine::math::Identity(), 50.0f, 0.1f, 100.0f);
    }
    DrawList& List() { return TheRenderer().List(); }
    Image Draw() {
        TheRenderer().Submit(kWidth, kHeight);
        return Read();
    }
    Vec2 PixelOf(Vec3 world) {
        Vec3 p = List().Project(world);
        return {p.x, p.y};
    }
    Color32 At(const Image& image, Vec3 world) {
        Vec2 p = PixelOf(world);
        return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static QuadInstance ScreenRect(float x, float y, float w, float h, Vec4 color) {
        QuadInstance q;
        // The origin is the bottom-left corner and axisY points up the screen, against the pixel
        // rows: a 100 by 100 rectangle at (20, 40) has its origin at (20, 140) and its far corner
        // at (120, 40). Vertical fills and glyph coordinates depend on this direction.
        q.origin = {x, y + h, 0.0f};
        q.axisX = {w, 0.0f, 0.0f};
        q.axisY = {0.0f, -h, 0.0f};
        q.SetColor(color);
        return q;
    }
};

TEST_F(DrawListTest, AMeshInstanceCoversWhereItProjectsAndNowhereElse) {
    const Image empty = Draw();
    auto& cube = List().AddMesh(engine::MeshLibrary::Id("cube"), 0);
    cube.SetModel(glm::translate(engine::Mat4(1.0f), Vec3(1.0f, 0.5f, 0.0f)));
    cube.SetLooks({1.0f, 0.1f, 0.1f, 1.0f}, Vec4(1.0f));
    const Image drawn = Draw();

    Color32 centre = At(drawn, {1.0f, 0.5f, 0.0f});
    EXPECT_GT(centre.r, 60);
    EXPECT_GT(centre.r, centre.g * 3);
    EXPECT_EQ(Difference(At(empty, {1.0f, 0.5f, 0.0f}), {0, 0, 0, 255}), 0);
    EXPECT_EQ(Difference(At(drawn, {-1.5f, -1.0f, 0.0f}), At(empty, {-1.5f, -1.0f, 0.0f})), 0);
    EXPECT_EQ(TheRenderer().Stats().drawCalls, 1);
}

TEST_F(DrawListTest, TheMaterialFloatBlendsTowardTheSecondLook) {
    auto& sphere = List().AddMesh(engine::MeshLibrary::Id("sphere"), 0);
    sphere.SetModel(glm::scale(engine::Mat4(1.0f), Vec3(3.0f)));
    sphere.SetLooks({1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    const Image first = Draw();
    List().batches.back().instances.back().SetBlends(1.0f, 0.0f, 0.0f);
    const Image second = Draw();
    List().batches.back().instances.back().SetBlends(0.5f, 0.0f, 0.0f);
    const Image half = Draw();

    Color32 a = At(first, {0, 0, 0}), b = At(second, {0, 0, 0}), h = At(half, {0, 0, 0});
    EXPECT_GT(a.r, 60);
    EXPECT_LT(a.b, 5);
    EXPECT_GT(b.b, 60);
    EXPECT_LT(b.r, 5);
    // A blend of 0 shows the first look, 1 the second and 0.5 the even mix, so a red of 200 in the
    // first picture should come out near 100 in the third.
    EXPECT_NEAR(h.r, a.r / 2, 3);
    EXPECT_NEAR(h.b, b.b / 2, 3);
}

TEST_F(DrawListTest, ABlendShapeMovesTheVerticesByItsWeight) {
    engine::MeshData base = engine::primitives::Cube();
    engine::MeshData moved = base;
    // The shift carries the cube clear of its old centre, so at full weight the lit point and the
    // dark point change places.
    for (Vec3& p : moved.positions) p.x += 1.2f;
    base.AddMorphTarget("Slide", moved);
    const int id = engine::MeshLibrary::Add("SlidingCube", base);
    ASSERT_GE(id, 0);

    auto& cube = List().AddMesh(id, 0);
    cube.SetLooks({0.2f, 1.0f, 0.2f, 1.0f}, Vec4(1.0f));
    const Image rest = Draw();
    List().batches.back().instances.back().SetBlends(0.0f, 1.0f, 0.0f);
    const Image full = Draw();

    EXPECT_GT(At(rest, {0, 0, 0}).g, 60);
    EXPECT_EQ(At(rest, {1.2f, 0, 0}).g, 0);
    EXPECT_EQ(At(full, {0, 0, 0}).g, 0);
    EXPECT_GT(At(full, {1.2f, 0, 0}).g, 60);
}

TEST_F(DrawListTest, FillMethodsShowTheFilledPartOfARectangle) {
    struct Case {
        QuadFill method;
        float fill;
        Vec2 shown, hidden;  // fractions of the rectangle, from its top-left
    };
    // Fractions count downward from the top while a Vertical fill grows from the bottom. At 0.3
    // the point 0.9 down lies 0.1 above the bottom and shows; the point 0.4 down lies 0.6 above it
    // and does not.
    const Case cases[] = {
        {QuadFill::Horizontal, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {QuadFill::HorizontalFromEnd, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
        {QuadFill::Vertical, 0.3f, {0.5f, 0.9f}, {0.5f, 0.4f}},
        {QuadFill::VerticalFromEnd, 0.3f, {0.5f, 0.1f}, {0.5f, 0.6f}},
        // Radial: clockwise from the top; a quarter shows the top-right corner only.
        {QuadFill::Radial, 0.25f, {0.8f, 0.2f}, {0.2f, 0.2f}},
        {QuadFill::Radial, 0.75f, {0.2f, 0.8f}, {0.2f, 0.2f}},
        {QuadFill::None, 0.0f, {0.1f, 0.1f}, {-1.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        List().Clear();
        QuadInstance q = ScreenRect(20, 40, 100, 100, {1, 1, 1, 1});
        q.SetFill(static_cast<int>(c.method), c.fill);
        List().screenQuads.push_back(q);
        const Image image = Draw();
        auto pixel = [&](Vec2 f) {
            return image.At(20 + static_cast<int>(f.x * 100), 40 + static_cast<int>(f.y * 100));
        };
        SCOPED_TRACE(static_cast<int>(c.method));
        EXPECT_GT(pixel(c.shown).r, 200);
        // A negative coordinate marks the case with no hidden part: without a fill method the
        // amount of 0 is ignored and the whole rectangle shows.
        if (c.hidden.x >= 0.0f) {
            EXPECT_LT(pixel(c.hidden).r, 20);
        }
    }
}

TEST_F(DrawListTest, DiscsAreRoundAndLettersComeFromTheAtlas) {
    QuadInstance disc = ScreenRect(20, 20, 100, 100, {1, 1, 1, 1});
    disc.SetMode(QuadMode::Disc);
    disc.SetUv({0.05f, 0.0f, 0.05f, 0.0f});
    List().screenQuads.push_back(disc);
    const Image image = Draw();
    EXPECT_GT(image.At(70, 70).r, 200);
    // The disc has radius 50 about (70, 70); (24, 24) lies 65 away, in the corner the disc leaves
    // empty.
    EXPECT_LT(image.At(24, 24).r, 20);

    List().Clear();
    std::vector<engine::render::GlyphQuad> glyphs;
    engine::render::TextBox box;
    box.size = 40.0f;
    box.extent = {140.0f, 60.0f};
    TheRenderer().Glyphs().Layout("Ag", box, glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    for (const auto& g : glyphs) {
        QuadInstance q = ScreenRect(10 + g.min.x, 10 + g.min.y, g.max.x - g.min.x,
                                    g.max.y - g.min.y, {1, 1, 1, 1});
        q.SetMode(QuadMode::Glyph);
        // The quad starts at its bottom-left corner, so the atlas coordinates begin with the
        // glyph's lower edge, uvMax.y. With the two vertical values swapped the letters would
        // stand on their heads.
        q.SetUv({g.uvMin.x, g.uvMax.y, g.uvMax.x, g.uvMin.y});
        List().screenQuads.push_back(q);
    }
    const Image text = Draw();
    int lit = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 150; ++x) lit += text.At(x, y).r > 128;
    // Letters cover part of their box, never all of it.
    EXPECT_GT(lit, 150);
    EXPECT_LT(lit, 140 * 60 / 2);
}

// Looks go to the GPU as half floats: rounded to the nearest (ties to even), out of range to
// infinity, the tiniest to subnormals or zero.
TEST(InstanceRecordTest, LooksRoundToTheNearestHalfFloat) {
    struct Case {
        float value;
        std::uint16_t half;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Just above 1 the step is 2^-10, so 1 + 2^-11 is a tie and goes to the even 0x3C00, and 1 + 3
    // * 2^-11 goes up to the even 0x3C02. 65520 is the tie between 65504, the largest finite half,
    // and 65536, and becomes infinity. The smallest subnormal is 2^-24: 3 * 2^-25 is one and a
    // half of it and rounds to 2, while 2^-26 is a quarter and rounds to 0.
    const Case cases[] = {
        {1.0f, 0x3C00},
        {0.5f, 0x3800},
        {-2.0f, 0xC000},
        {0.1f, 0x2E66},
        {1.0f / 3.0f, 0x3555},
        {65504.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {1e6f, 0x7C00},
        {inf, 0x7C00},
        {-inf, 0xFC00},
        {nan, 0x7E00},
        {1.0f + 0x1p-11f, 0x3C00},
        {1.0f + 0x3p-11f, 0x3C02},
        {0x1p-14f, 0x0400},
        {0x1p-24f, 0x0001},
        {0x1p-26f, 0x0000},
        {0x3p-25f, 0x0002},
        {-0.0f, 0x8000},
    };
    for (const Case& c : cases) {
        engine::render::MeshInstance m;
        m.SetLooks({c.value, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, c.value, 1.0f});
        SCOPED_TRACE(c.value);
        EXPECT_EQ(m.look[0], c.half);
        EXPECT_EQ(m.look2[2], c.half);
    }
}

// Blends, fills, colours and atlas coordinates are fractions: out of 0..1 (or not a number)
// they keep to the nearer end instead of wrapping round.
TEST(InstanceRecordTest, FractionsKeepToTheirRange) {
    engine::render::MeshInstance m;
    m.SetBlends(1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m.params[0], 65535);
    EXPECT_EQ(m.params[1], 0);
    EXPECT_EQ(m.params[2], 0);
    // The range maps to 0..65535 and rounds to the nearest: 0.5 gives 32767.5 and stores 32768,
    // 0.25 gives 16383.75 and stores 16384.
    m.SetBlends(0.5f, 0.25f, 1.0f);
    EXPECT_EQ(m.params[0], 32768);
    EXPECT_EQ(m.params[1], 16384);
    EXPECT_EQ(m.params[2], 65535);

    QuadInstance q;
    q.SetColor({2.0f, -1.0f, 0.5f, 0.6f});
    EXPECT_EQ(q.color[0], 255);
    EXPECT_EQ(q.color[1], 0);
    EXPECT_EQ(q.color[2], 128);
    EXPECT_EQ(q.color[3], 153);
    q.SetFill(static_cast<int>(QuadFill::Vertical), 7.0f);
    EXPECT_EQ(q.style[1], static_cast<int>(QuadFill::Vertical));
    EXPECT_EQ(q.style[2], 65535);
    q.SetUv({0.0f, 1.0f, 1.25f, 0.5f});
    EXPECT_EQ(q.uv[0], 0);
    EXPECT_EQ(q.uv[1], 65535);
    EXPECT_EQ(q.uv[2], 65535);
    EXPECT_EQ(q.uv[3], 32768);
}

TEST_F(DrawListTest, DrawCallsFollowMeshSlotsNotInstances) {
    const int cube = engine::MeshLibrary::Id("cube"), capsule = engine::MeshLibrary::Id("capsule");
    for (int i = 0; i < 3000; ++i) {
        auto& a = List().AddMesh(i % 2 ? cube : capsule, 0);
        a.SetModel(glm::translate(engine::Mat4(1.0f), Vec3(i % 50 - 25, i / 50 - 30, 40.0f)));
        QuadInstance q = ScreenRect(i % 150, i % 230, 4, 4, {1, 1, 1, 0.5f});
        List().screenQuads.push_back(q);
        List().worldQuads.push_back(q);
    }
    Draw();
    // Two meshes, the screen quads and the world quads make four calls, however many instances
    // each holds.
    EXPECT_EQ(TheRenderer().Stats().drawCalls, 4);
    EXPECT_EQ(TheRenderer().Stats().meshInstances, 3000u);
}

}  // namespace
