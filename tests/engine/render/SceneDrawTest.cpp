/*
 * Builds a small world out of scene objects, renders it off screen and checks what shows. A test
 * usually adds objects to the fixture's scene, calls Render, which goes the whole way from
 * components to pixels, and compares pictures taken before and after a change. Where an object in
 * the world should show comes from the camera's own projection, not from the renderer. Some tests
 * read the renderer's list and counters instead, after Render or after Build alone. The world is
 * new for every test, while the context and the renderer are shared, so nothing may rest on what
 * an earlier test left in them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshData.h"
#include "engine/view/Particles.h"
#include "engine/view/Renderers.h"

namespace {

using namespace engine;
using namespace render_test;
using render::Image;

Material Look(Color color) {
    Material m;
    m.color = color;
    return m;
}

// A small lit scene seen from above and in front: a grey ground, a camera and a sun.
class SceneDrawTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Without a context there is no renderer, and the members set below stay null; the body of
        // a skipped test does not run, so nothing uses them.
        if (IsSkipped()) return;
        world = std::make_unique<World>();
        // The input system gets the size of the rendered picture, so that pointer positions and
        // safe insets are pixels of that picture.
        world->AddSystem<Input>().SetScreenSize({kWidth, kHeight});
        world->AddSystem<UiSystem>(*world);
        scene = &world->CreateScene("Fixture");

        SceneObject& eye = scene->CreateObject("Camera");
        eye.GetTransform().SetPosition({0.0f, 6.0f, -10.0f});
        eye.GetTransform().LookAt({0.0f, 1.0f, 0.0f});
        camera = &eye.AddComponent<Camera>();
        camera->main = true;
        camera->clearColor = {0.1f, 0.1f, 0.3f, 1.0f};

        SceneObject& sun = scene->CreateObject("Sun");
        sun.GetTransform().SetRotation(math::Euler(50.0f, 30.0f, 0.0f));
        sun.AddComponent<Light>();

        SceneObject& ground = scene->CreateObject("Ground");
        ground.SetStatic(true);
        auto& plane = ground.AddComponent<MeshRenderer>();
        plane.mesh = "plane";
        plane.materials.push_back(Look({0.5f, 0.5f, 0.5f, 1.0f}));

        SceneObject& ui = scene->CreateObject("Screen");
        screenCanvas = &ui.AddComponent<Canvas>();
        // A reference size equal to the picture makes one canvas unit one pixel, which the tests
        // count on when they turn element positions into pixel coordinates.
        screenCanvas->referenceSize = {kWidth, kHeight};
    }

    Image Render() {
        // The list and the statistics keep this frame's contents after the call, so a test can
        // read them until it renders or builds again.
        TheRenderer().Render(*world, kWidth, kHeight);
        return Read();
    }
    Vec2 Screen(Vec3 p) const {
        Vec3 s = camera->WorldToScreen(p, {kWidth, kHeight});
        return {s.x, s.y};
    }
    float PixelRadius(Vec3 centre, float radius) const {
        // The step goes along the camera's right, so it runs across the view and is not
        // foreshortened: a sphere of this radius round the centre shows roughly as a circle of the
        // returned size.
        return glm::length(Screen(centre + camera->GetTransform().Right() * radius) -
                           Screen(centre));
    }
    // A child of the screen canvas covering a rectangle of pixels.
    SceneObject& ScreenElement(const std::string& name, Vec2 min, Vec2 size) {
        SceneObject& o = scene->CreateObject(name);
        o.GetTransform().SetParent(&screenCanvas->GetTransform());
        auto& rect = o.AddComponent<UiRect>();
        // With anchors and pivot at (0, 0), the top left, anchoredPosition is the element's
        // top-left corner in pixels; rows count downward, as in the picture.
        rect.anchorMin = rect.anchorMax = {0.0f, 0.0f};
        rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = min;
        rect.size = size;
        return o;
    }

    // Owns the scene and what is in it. The three plain pointers below point into it and are valid
    // only as long as it lives.
    std::unique_ptr<World> world;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    Canvas* screenCanvas = nullptr;
};

int ChangedWithin(const Image& a, const Image& b, Vec2 centre, float radius, bool inside) {
    int n = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            // The half moves to the middle of the pixel. The flag chooses which side of the circle
            // to count, and changes of up to 8 steps in a channel are let pass.
            const bool in = glm::length(Vec2(x + 0.5f, y + 0.5f) - centre) <= radius;
            if (in == inside && Difference(a.At(x, y), b.At(x, y)) > 8) ++n;
        }
    }
    return n;
}

TEST_F(SceneDrawTest, EachKindOfObjectChangesThePixelsWhereItProjectsAndNowhereElse) {
    struct Case {
        const char* kind;
        // Adds the object; returns where it shows (pixels) and how far it reaches.
        std::function<std::pair<Vec2, float>()> add;
    };
    // The objects stay in the scene from one case to the next, so each before picture holds the
    // earlier ones and only the new object may make a difference.
    const Case cases[] = {
        {"mesh",
         [&] {
             SceneObject& o = scene->CreateObject("Crate");
             o.GetTransform().SetPosition({-2.5f, 0.5f, -2.0f});
             o.AddComponent<MeshRenderer>().materials.push_back(Look({0.9f, 0.2f, 0.2f, 1}));
             Vec3 c{-2.5f, 0.5f, -2.0f};
             // Half the diagonal of a cube of side 1 is 0.87, so 0.9 takes in its corners from any
             // side.
             return std::pair{Screen(c), PixelRadius(c, 0.9f)};
         }},
        {"skinned mesh with its shadow",
         [&] {
             SceneObject& o = scene->CreateObject("Walker");
             o.GetTransform().SetPosition({2.5f, 1.0f, -2.0f});
             auto& m = o.AddComponent<SkinnedMesh>();
             m.mesh = "capsule";
             m.materials.push_back(Look({0.2f, 0.9f, 0.2f, 1}));
             Vec3 c{2.5f, 1.0f, -2.0f};
             return std::pair{Screen(c), PixelRadius(c, 1.3f)};
         }},
        {"sprite",
         [&] {
             SceneObject& o = scene->CreateObject("Marker");
             o.GetTransform().SetPosition({0.0f, 3.5f, 0.0f});
             auto& s = o.AddComponent<Sprite>();
             s.size = {1.5f, 1.5f};
             s.color = {1.0f, 1.0f, 0.0f, 1.0f};
             Vec3 c{0.0f, 3.5f, 0.0f};
             return std::pair{Screen(c), PixelRadius(c, 1.2f)};
         }},
        {"particle effect",
         [&] {
             SceneObject& o = scene->CreateObject("Sparks");
             o.GetTransform().SetPosition({-2.0f, 3.0f, 2.0f});
             auto& p = o.AddComponent<ParticleEffect>();
             p.burstCount = 40;
             p.size = 0.5f;
             p.speed = 2.0f;
             p.startColor = {1.0f, 0.6f, 0.1f, 1.0f};
             p.Play();
             // Six frames make a tenth of a second, in which a spark at speed 2 gets about 0.2
             // away. The reach of 0.4 + 0.5 = 0.9 allows twice that and a whole spark's size. The
             // before picture is older than these frames, so nothing else in the scene may move
             // during them.
             for (int i = 0; i < 6; ++i) world->Frame(1.0 / 60.0);
             Vec3 c{-2.0f, 3.0f, 2.0f};
             return std::pair{Screen(c), PixelRadius(c, 0.2f * 2.0f + 0.5f)};
         }},
        {"world canvas image",
         [&] {
             SceneObject& o = scene->CreateObject("Bar");
             o.GetTransform().SetPosition({2.0f, 3.5f, 2.0f});
             o.GetTransform().SetLocalScale(Vec3(0.012f));
             auto& canvas = o.AddComponent<Canvas>();
             canvas.mode = CanvasMode::World;
             SceneObject& fill = scene->CreateObject("Fill");
             fill.GetTransform().SetParent(&o.GetTransform(), false);
             // Image alone means the picture type render::Image in this namespace, so the
             // interface component needs its qualified name.
             fill.AddComponent<engine::Image>().color = {0.9f, 0.1f, 0.9f, 1.0f};
             Vec3 c{2.0f, 3.5f, 2.0f};
             return std::pair{Screen(c), PixelRadius(c, 0.9f)};
         }},
        {"screen image",
         [&] {
             ScreenElement("Icon", {10, 10}, {40, 40}).AddComponent<engine::Image>().color = {
                 0.0f, 1.0f, 1.0f, 1.0f};
             return std::pair{Vec2(30, 30), 30.0f};
         }},
        {"text",
         [&] {
             auto& t = ScreenElement("Label", {20, 200}, {120, 36}).AddComponent<Text>();
             t.text = "1/5";
             t.fontSize = 30.0f;
             return std::pair{Vec2(80, 218), 62.0f};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Image before = Render();
        // The object must be added between the two pictures. The outside check starts 2 pixels
        // further out, so the ring between radius and radius + 2 counts for neither check.
        const auto [centre, radius] = c.add();
        const Image after = Render();
        EXPECT_GT(ChangedWithin(before, after, centre, radius, true), 30);
        EXPECT_EQ(ChangedWithin(before, after, centre, radius + 2.0f, false), 0);
    }
}

TEST_F(SceneDrawTest, ALabelShowsItsText) {
    auto& label = ScreenElement("Label", {20, 100}, {120, 40}).AddComponent<Text>();
    label.fontSize = 32.0f;
    label.text = "1/5";
    const Image one = Render();
    const Image again = Render();
    label.text = "3/5";
    const Image three = Render();
    label.text = "";
    const Image none = Render();

    // A threshold of 0 asks for identical pixels: the same scene must draw the same twice, or the
    // differences below could be noise.
    EXPECT_EQ(ChangedPixels(one, again, 0, 0, kWidth, kHeight, 0), 0);
    EXPECT_GT(ChangedPixels(one, three, 20, 100, 140, 140), 40);
    EXPECT_EQ(ChangedPixels(one, three, 0, 0, kWidth, 98), 0);
    EXPECT_GT(ChangedPixels(none, one, 20, 100, 140, 140), 100);
}

// After a lost context comes back, the objects made again draw the same picture: meshes, their
// colours and the letters.
TEST_F(SceneDrawTest, ObjectsMadeAgainDrawTheSamePicture) {
    SceneObject& crate = scene->CreateObject("Crate");
    crate.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    crate.AddComponent<MeshRenderer>().materials.push_back(Look({0.9f, 0.2f, 0.2f, 1.0f}));
    auto& label = ScreenElement("Label", {20, 20}, {120, 40}).AddComponent<Text>();
    label.fontSize = 32.0f;
    label.text = "AB";
    const Image before = Render();
    // The blank picture guards the comparison: before and after would also be equal if neither
    // showed the letters, and then the count against blank would be 0.
    label.text = "";
    const Image blank = Render();
    label.text = "AB";

    ASSERT_TRUE(TheRenderer().RecreateGpuObjects()) << TheRenderer().Error();
    const Image after = Render();
    EXPECT_EQ(ChangedPixels(before, after, 0, 0, kWidth, kHeight, 0), 0);
    EXPECT_GT(ChangedPixels(blank, after, 20, 20, 140, 60), 100);
    EXPECT_GT(TheRenderer().Stats().drawCalls, 0);
}

// A label grows and shrinks with the scale of its element and of the elements above it.
TEST_F(SceneDrawTest, ALabelScalesWithItsElement) {
    SceneObject& button = ScreenElement("Button", {10, 100}, {60, 30});
    SceneObject& label = scene->CreateObject("Label");
    // The label gets its scale only through its parent, whose own element draws nothing, so the
    // pixels counted are those of the letters.
    label.GetTransform().SetParent(&button.GetTransform());
    auto& text = label.AddComponent<Text>();
    text.fontSize = 20.0f;
    text.text = "GO";
    const Image none = [&] {
        text.text = "";
        Image i = Render();
        text.text = "GO";
        return i;
    }();
    const Image plain = Render();
    button.GetTransform().SetLocalScale(Vec3(0.0f));
    const Image hidden = Render();
    button.GetTransform().SetLocalScale(Vec3(2.0f));
    const Image grown = Render();

    EXPECT_EQ(ChangedPixels(none, hidden, 0, 0, kWidth, kHeight, 0), 0);
    const int plainCount = ChangedPixels(none, plain, 0, 0, kWidth, kHeight);
    EXPECT_GT(plainCount, 40);
    // Twice the scale covers about four times the area; asking for more than three leaves room for
    // edges and rounding.
    EXPECT_GT(ChangedPixels(none, grown, 0, 0, kWidth, kHeight), 3 * plainCount);
}

TEST_F(SceneDrawTest, MovingCharactersStandOnAShadow) {
    struct Case {
        const char* what;
        bool skinned;
        std::optional<bool> castShadow;  // left as the component has it when empty
        bool isStatic;
        bool shadow;
    };
    // Left to itself a skinned mesh casts a shadow unless its object is static, and a plain mesh
    // casts none. A castShadow set by hand decides in either direction, as the second and last
    // cases show.
    const Case cases[] = {
        {"a skinned body", true, {}, false, true},
        {"a skinned body told not to", true, false, false, false},
        {"a static skinned house", true, {}, true, false},
        {"a plain mesh", false, {}, false, false},
        {"a plain mesh that casts one", false, true, false, true},
    };
    const Image empty = Render();
    const Vec2 feet = Screen({0.0f, 0.0f, 0.0f});
    const float reach = PixelRadius({0, 0, 0}, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = scene->CreateObject("Walker");
        o.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        // Both branches give a MeshRenderer reference, the skinned one through its base class, so
        // m is the component itself and not a sliced copy.
        MeshRenderer& m =
            c.skinned ? o.AddComponent<SkinnedMesh>() : o.AddComponent<MeshRenderer>();
        m.mesh = "capsule";
        if (c.castShadow) m.castShadow = *c.castShadow;
        // The hidden picture holds the object with its mesh switched off, so the two pictures
        // differ by the body and its shadow alone.
        m.visible = false;
        o.SetStatic(c.isStatic);
        const Image hidden = Render();
        m.visible = true;
        const Image shown = Render();
        // Beside the body at ground level only a shadow can darken the ground; nothing is
        // drawn beyond the body and its shadow.
        const Vec2 beside = Screen({0.55f, 0.0f, 0.0f});
        const Color32 lit = hidden.At(int(beside.x), int(beside.y));
        const Color32 seen = shown.At(int(beside.x), int(beside.y));
        EXPECT_EQ(seen.r < lit.r, c.shadow);
        // An invisible mesh must leave no shadow either. This also fails if a walker of an earlier
        // case is still drawn.
        EXPECT_EQ(ChangedWithin(empty, hidden, feet, reach, true), 0);
        const Vec2 middle = Screen({0.0f, 1.0f, 0.0f});
        EXPECT_EQ(ChangedWithin(hidden, shown, middle, PixelRadius({0, 1, 0}, 1.6f), false), 0);
        o.SetActive(false);
    }
}

TEST_F(SceneDrawTest, MaterialsBlendShapesAndTheCameraChangeTheLook) {
    SceneObject& o = scene->CreateObject("House");
    o.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    o.SetStatic(true);
    MeshData base = primitives::Cube();
    MeshData tall = base;
    // Tripling y stretches the cube about its own centre: for a side of 1, a corner 0.5 above the
    // centre goes to 1.5. With the object at height 1 the top rises from 1.5 to 2.5 and passes the
    // point at 2.1 used below.
    for (Vec3& p : tall.positions) p.y *= 3.0f;
    base.AddMorphTarget("Grow", tall);
    ASSERT_GE(MeshLibrary::Add("test-growing-cube", base), 0);
    auto& m = o.AddComponent<SkinnedMesh>();
    m.mesh = "test-growing-cube";
    Material look = Look({0.9f, 0.1f, 0.1f, 1.0f});
    look.secondColor = {0.1f, 0.1f, 0.9f, 1.0f};
    m.materials.push_back(look);

    const Vec2 middle = Screen({0.0f, 1.0f, 0.0f});
    const Vec2 above = Screen({0.0f, 2.1f, 0.0f});
    auto at = [](const Image& i, Vec2 p) { return i.At(int(p.x), int(p.y)); };

    const Image red = Render();
    EXPECT_GT(at(red, middle).r, at(red, middle).b + 40);
    m.SetFloat(0, "_TexLerp", 1.0f);
    const Image blue = Render();
    EXPECT_GT(at(blue, middle).b, at(blue, middle).r + 40);

    // The point above shows the same background in both pictures: the colour changed, the shape
    // did not. Only then does blue in that place after the next step prove growth.
    EXPECT_EQ(Difference(at(blue, above), at(red, above)), 0);
    m.SetBlendShapeWeight(0, 100.0f);
    const Image grown = Render();
    EXPECT_GT(at(grown, above).b, at(grown, above).r + 40);

    // A narrower view shows the house bigger.
    auto covered = [&](const Image& i) {
        // Counts clearly blue pixels. The camera's clear colour has blue only 0.2 above red, about
        // 51 of 255, so the bound of 80 leaves the sky out.
        int n = 0;
        for (int y = 0; y < i.height; ++y)
            for (int x = 0; x < i.width; ++x) n += i.At(x, y).b > i.At(x, y).r + 80;
        return n;
    };
    camera->fieldOfView = 30.0f;
    const Image near = Render();
    EXPECT_GT(covered(near), covered(grown) * 3);
}

TEST_F(SceneDrawTest, ImageFillsFollowTheirMethodAndOrigin) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        bool clockwise;
        float amount;
        Vec2 shown, hidden;  // fractions of the image, from its top-left
    };
    // Clockwise is as seen on the screen: a quarter from the bottom fills the bottom left, a
    // quarter from the left the top left. Turning the direction round at the top moves the quarter
    // from the top right to the top left.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, true, 0.4f, {0.2f, 0.5f}, {0.6f, 0.5f}},
        {FillMethod::Horizontal, FillOrigin::Right, true, 0.4f, {0.8f, 0.5f}, {0.4f, 0.5f}},
        {FillMethod::Vertical, FillOrigin::Bottom, true, 0.4f, {0.5f, 0.8f}, {0.5f, 0.4f}},
        {FillMethod::Vertical, FillOrigin::Top, true, 0.4f, {0.5f, 0.2f}, {0.5f, 0.6f}},
        {FillMethod::Radial, FillOrigin::Top, true, 0.25f, {0.8f, 0.2f}, {0.2f, 0.2f}},
        {FillMethod::Radial, FillOrigin::Top, false, 0.25f, {0.2f, 0.2f}, {0.8f, 0.2f}},
        {FillMethod::Radial, FillOrigin::Bottom, true, 0.25f, {0.2f, 0.8f}, {0.8f, 0.8f}},
        {FillMethod::Radial, FillOrigin::Left, true, 0.25f, {0.2f, 0.2f}, {0.2f, 0.8f}},
    };
    auto& image = ScreenElement("Bar", {20, 60}, {100, 100}).AddComponent<engine::Image>();
    image.color = {1.0f, 1.0f, 1.0f, 1.0f};
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        const Image shot = Render();
        auto pixel = [&](Vec2 f) { return shot.At(20 + int(f.x * 100), 60 + int(f.y * 100)); };
        SCOPED_TRACE(testing::Message()
                     << int(c.method) << " " << int(c.origin) << " " << c.clockwise);
        EXPECT_GT(pixel(c.shown).g, 230);
        EXPECT_LT(pixel(c.hidden).g, 200);
    }
}

// A full fill of any kind is the picture itself: no hairline where a radial fill starts, which
// a phone's shader precision would otherwise open along the starting side.
TEST_F(SceneDrawTest, AFullFillDrawsThePictureWhole) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        bool clockwise;
    };
    const Case cases[] = {
        {FillMethod::Radial, FillOrigin::Top, true},
        {FillMethod::Radial, FillOrigin::Top, false},
        {FillMethod::Radial, FillOrigin::Right, true},
        {FillMethod::Radial, FillOrigin::Bottom, false},
        {FillMethod::Radial, FillOrigin::Left, true},
        {FillMethod::Horizontal, FillOrigin::Left, true},
        {FillMethod::Vertical, FillOrigin::Bottom, true},
    };
    auto& image = ScreenElement("Zone", {20, 60}, {100, 100}).AddComponent<engine::Image>();
    image.color = {1.0f, 1.0f, 1.0f, 1.0f};
    image.sprite = "ring";
    const Image plain = Render();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.method) << " " << int(c.origin) << " " << c.clockwise);
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        // The second amount falls short by a hair: on a scale of sixteen bits it is 65534.67,
        // which rounds to 65535, the same as 1.
        for (float amount : {1.0f, 0.999995f}) {
            image.fillAmount = amount;
            const Image full = Render();
            EXPECT_EQ(ChangedPixels(plain, full, 20, 60, 120, 160, 0), 0) << amount;
            // The image is the only element drawn on the canvas, so the last screen quad is its
            // own. style[1] holds the fill method, and 0 there means no fill test for each pixel.
            // The emptiness check comes first because back() on an empty vector is undefined.
            ASSERT_FALSE(TheRenderer().List().screenQuads.empty());
            EXPECT_EQ(TheRenderer().List().screenQuads.back().style[1], 0)
                << amount << ": a whole fill still tests each pixel";
        }
        image.fillAmount = 0.99f;
        Render();
        EXPECT_NE(TheRenderer().List().screenQuads.back().style[1], 0) << "a fill short of whole";
    }
}

// What the layout says of an element kept in the safe area is where it is drawn, inside a
// scaled panel too.
TEST_F(SceneDrawTest, AnElementInTheSafeAreaIsDrawnWhereTheLayoutPutsIt) {
    Input::Of(*world)->SetSafeInsets({40, 10, 30, 20});
    SceneObject& panel = ScreenElement("Panel", {0, 0}, {0, 0});
    auto& panelRect = *panel.GetComponent<UiRect>();
    // Anchors from (0, 0) to (1, 1) with size 0 stretch the panel over the canvas. The scale then
    // takes it to 200 by 300 pixels, past the screen's right and bottom edges, and the badges must
    // still land inside the safe area.
    panelRect.anchorMax = {1, 1};
    panel.GetTransform().SetLocalScale({1.25f, 1.25f, 1});
    for (Vec2 anchor : {Vec2(0, 0), Vec2(1, 1)}) {
        SceneObject& o = scene->CreateObject("Badge");
        o.GetTransform().SetParent(&panel.GetTransform());
        auto& rect = o.AddComponent<UiRect>();
        // One point for both anchors and the pivot sets the badge into that corner: top left
        // first, then bottom right.
        rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
        rect.size = {24, 16};
        rect.safeArea = true;
        o.AddComponent<engine::Image>().color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    const Image shot = Render();
    int checked = 0;
    for (auto& child : panel.Children()) {
        const Box2 r = ui::ScreenRect(*child);
        SCOPED_TRACE(testing::Message() << r.min.x << "," << r.min.y);
        const Vec2 c = r.Center();
        EXPECT_GT(shot.At(int(c.x), int(c.y)).r, 240);
        // Just outside the rectangle, toward the screen's edge, is the scene.
        const int outX = r.min.x < kWidth / 2 ? int(r.min.x) - 2 : int(r.max.x) + 1;
        const int outY = r.min.y < kHeight / 2 ? int(r.min.y) - 2 : int(r.max.y) + 1;
        EXPECT_LT(shot.At(outX, int(c.y)).r, 200);
        EXPECT_LT(shot.At(int(c.x), outY).r, 200);
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    // Children keep the order of their making, so 0 is the top-left badge, held 20 from the left,
    // and 1 the bottom-right one, whose lower edge is due at 240 - 30 = 210.
    EXPECT_NEAR(ui::ScreenRect(*panel.Children()[0]).min.x, 20, 0.01f);
    EXPECT_NEAR(ui::ScreenRect(*panel.Children()[1]).max.y, kHeight - 30, 0.01f);
}

TEST_F(SceneDrawTest, APressedButtonLooksPressed) {
    SceneObject& o = ScreenElement("Upgrade", {40, 80}, {80, 40});
    o.AddComponent<engine::Image>().color = {1.0f, 1.0f, 1.0f, 1.0f};
    o.AddComponent<Button>();
    world->Frame(1.0 / 60.0);
    const Image up = Render();
    Input::Of(*world)->PointerDown(0, {80, 100});
    // A frame has to run between the press and the picture, for the button to take the press in.
    // The pointer is at the middle of the button, which spans 40 to 120 and 80 to 120.
    world->Frame(1.0 / 60.0);
    const Image pressed = Render();

    EXPECT_GT(up.At(80, 100).r, 240);
    EXPECT_LT(pressed.At(80, 100).r, 220);
    EXPECT_GT(pressed.At(80, 100).r, 150);
}

TEST_F(SceneDrawTest, WhatTheViewLayerProjectsIsWhereTheRendererDraws) {
    TheRenderer().Build(*world, kWidth, kHeight);
    for (Vec3 p : {Vec3(3, 0, 0), Vec3(-2, 3, 4), Vec3(0, 0, -5)}) {
        const Vec3 drawn = TheRenderer().List().Project(p);
        const Vec3 seen = camera->WorldToScreen(p, {kWidth, kHeight});
        EXPECT_NEAR(drawn.x, seen.x, 0.01f);
        EXPECT_NEAR(drawn.y, seen.y, 0.01f);
    }
    // The camera's right is the screen's right.
    EXPECT_GT(TheRenderer().List().Project(camera->GetTransform().Right()).x, kWidth / 2.0f);
}

TEST_F(SceneDrawTest, WhatTheCameraCannotSeeIsLeftOut) {
    struct Case {
        const char* where;
        Vec3 position;
        bool drawn;
    };
    const Case cases[] = {
        {"in front", {0.0f, 1.0f, 0.0f}, true},
        {"behind the camera", {0.0f, 6.0f, -20.0f}, false},
        {"far to the right", {40.0f, 1.0f, 0.0f}, false},
        {"past the far plane", {0.0f, 1.0f, 800.0f}, false},
        // Its centre is out of view, its side is not.
        {"half out at the left edge", {-5.3f, 0.0f, 0.0f}, true},
    };
    // If the centre were in view, the last case would prove nothing about objects that only reach
    // in with their side.
    ASSERT_LT(Screen(cases[4].position).x, 0.0f);
    const int cube = MeshLibrary::Id("cube");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        SceneObject& o = scene->CreateObject("Crate");
        o.GetTransform().SetPosition(c.position);
        o.GetTransform().SetLocalScale(Vec3(2.0f));
        // No mesh is named, so this draws the default one, which the count below relies on being
        // the cube.
        o.AddComponent<MeshRenderer>();
        TheRenderer().Build(*world, kWidth, kHeight);
        std::size_t cubes = 0;
        for (const auto& b : TheRenderer().List().batches)
            cubes += b.mesh == cube ? b.instances.size() : 0;
        EXPECT_EQ(cubes, c.drawn ? 1u : 0u);
        o.SetActive(false);
    }
}

TEST_F(SceneDrawTest, SeeThroughLooksShowWhatIsBehindThem) {
    // The pane is met first, so it would hide the crate if it were drawn as a solid.
    SceneObject& pane = scene->CreateObject("Pane");
    pane.GetTransform().SetPosition({0.0f, 1.0f, -3.0f});
    pane.GetTransform().SetLocalScale({3.0f, 3.0f, 0.1f});
    // An alpha of 0.5 is all that marks the pane as see-through. It stands nearer the camera; were
    // its depth written before the crate is drawn, the crate would fail the depth test and no red
    // would show.
    pane.AddComponent<MeshRenderer>().materials.push_back(Look({0.0f, 0.0f, 1.0f, 0.5f}));
    SceneObject& crate = scene->CreateObject("Crate");
    crate.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    crate.AddComponent<MeshRenderer>().materials.push_back(Look({1.0f, 0.0f, 0.0f, 1.0f}));

    const Image both = Render();
    const Vec2 p = Screen({0.0f, 1.0f, 0.0f});
    const Color32 seen = both.At(int(p.x), int(p.y));
    EXPECT_GT(seen.r, 40);
    EXPECT_GT(seen.b, 40);
    EXPECT_EQ(TheRenderer().Stats().drawCalls, 3);  // the ground, the crate, the pane
}

TEST_F(SceneDrawTest, ACharacterHiddenByASolidShowsItsSilhouetteWhereItIsHiddenOnly) {
    // A wall in front of one walker; another walker in the open, standing on the ground; a pair
    // of walkers, one behind the other, where the front one hides part of the one behind.
    SceneObject& wall = scene->CreateObject("Wall");
    wall.SetStatic(true);
    wall.GetTransform().SetPosition({0.0f, 1.5f, -2.5f});
    wall.GetTransform().SetLocalScale({2.2f, 3.0f, 0.3f});
    wall.AddComponent<MeshRenderer>().materials.push_back(Look({0.3f, 0.3f, 0.8f, 1.0f}));
    std::vector<MeshRenderer*> walkers;
    auto walker = [&](Vec3 at) {
        SceneObject& o = scene->CreateObject("Walker");
        o.GetTransform().SetPosition(at);
        auto& m = o.AddComponent<SkinnedMesh>();
        m.mesh = "capsule";
        m.materials.push_back(Look({0.9f, 0.2f, 0.2f, 1.0f}));
        walkers.push_back(&m);
    };
    const Vec3 hidden{0.0f, 1.0f, 0.0f};
    walker(hidden);
    walker({3.2f, 1.0f, 0.0f});
    walker({-3.2f, 1.0f, -1.5f});
    walker({-3.2f, 1.0f, 0.0f});

    const Image plain = Render();
    const Color magenta{1.0f, 0.0f, 1.0f, 1.0f};
    for (MeshRenderer* m : walkers) m->silhouette = magenta;
    const Image shown = Render();

    // Within the hidden walker's outline the wall now shows the flat colour; everywhere else,
    // the open walker, the pair and the ground under their feet, not a pixel has changed.
    const Vec2 centre = Screen(hidden);
    const float reach = PixelRadius(hidden, 1.3f);
    EXPECT_GT(ChangedWithin(plain, shown, centre, reach, true), 100);
    // This covers the pair as well: a character hidden by another character gets no silhouette,
    // only one hidden by a solid.
    EXPECT_EQ(ChangedWithin(plain, shown, centre, reach, false), 0);
    const Color32 seen = shown.At(int(centre.x), int(centre.y));
    EXPECT_EQ(Difference(seen, {255, 0, 255, 255}), 0);
    const Color32 before = plain.At(int(centre.x), int(centre.y));
    EXPECT_GT(before.b, before.r + 40) << "the wall hides the walker";

    // A see-through colour lays itself over the wall; without one nothing is drawn twice.
    for (MeshRenderer* m : walkers) m->silhouette = {1.0f, 0.0f, 1.0f, 0.5f};
    const Color32 half = Render().At(int(centre.x), int(centre.y));
    // Half of 255 plus half of the wall's red; magenta has no green, so half of the wall's green
    // remains.
    EXPECT_NEAR(half.r, (255 + before.r) / 2, 3);
    EXPECT_NEAR(half.g, before.g / 2, 3);
    const int calls = TheRenderer().Stats().drawCalls;
    for (MeshRenderer* m : walkers) m->silhouette = {0.0f, 0.0f, 0.0f, 0.0f};
    Render();
    // An alpha of 0 turns silhouettes off. The four walkers share a mesh and their silhouettes one
    // call, so the count drops by one, not four.
    EXPECT_EQ(TheRenderer().Stats().drawCalls, calls - 1);
}

TEST_F(SceneDrawTest, AFlashDrawsTheLookTowardPlainWhite) {
    SceneObject& o = scene->CreateObject("Walker");
    o.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    auto& m = o.AddComponent<SkinnedMesh>();
    m.mesh = "capsule";
    m.materials.push_back(Look({0.8f, 0.1f, 0.1f, 1.0f}));
    const Vec2 p = Screen({0.0f, 1.0f, -0.5f});
    const Color32 lit = Render().At(int(p.x), int(p.y));
    struct Case {
        float flash;
        int green;  // expected, from the lit green toward 255
    };
    // The expected green goes from the lit value toward 255 by the flash: lit at 21, half a flash
    // gives 138 and a full one 255, whatever the light. The first case holds a flash of 0 to no
    // change.
    const Case cases[] = {{0.0f, lit.g}, {0.5f, (lit.g + 255) / 2}, {1.0f, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flash);
        m.flash = c.flash;
        const Color32 seen = Render().At(int(p.x), int(p.y));
        EXPECT_NEAR(seen.g, c.green, 3);
        EXPECT_NEAR(seen.b, c.green, 3);
        EXPECT_GE(seen.r, seen.g);
    }
}

TEST_F(SceneDrawTest, PicturesNamedCircleAndRingAreRound) {
    struct Case {
        const char* picture;
        bool centre, rim, corner;  // which parts show the colour
    };
    const Case cases[] = {
        {"", true, true, true},       {"circle", true, true, false},
        {"ring", false, true, false}, {"edges", false, true, true},
        {"arrow", true, true, false}, {"some-texture", true, true, true},
    };
    auto& image = ScreenElement("Stick", {30, 60}, {100, 100}).AddComponent<engine::Image>();
    image.color = {0.0f, 1.0f, 0.0f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        image.sprite = c.picture;
        const Image shot = Render();
        // The rim point is 46 from the middle of the image, inside a circle of radius 50; the
        // corner point is 66 away and outside it. An empty or unknown name gives the plain
        // rectangle, which covers all three points.
        auto green = [&](int x, int y) { return shot.At(30 + x, 60 + y).g > 200; };
        EXPECT_EQ(green(50, 50), c.centre);
        EXPECT_EQ(green(50, 4), c.rim);
        EXPECT_EQ(green(3, 3), c.corner);
    }
}

TEST_F(SceneDrawTest, ATurnedImageIsDrawnTurnedAboutItsPivot) {
    struct Case {
        float degrees;
        Vec2 apex;   // where the arrow's tip shows, in pixels of its element from the top-left
        Vec2 base;   // a corner its base covers
        Vec2 empty;  // a corner beside its tip
    };
    // Turning by 90 about the middle, (50, 50), carries the tip from 44 above it to 44 left of it:
    // (50, 6) becomes (6, 50).
    const Case cases[] = {
        {0.0f, {50, 6}, {8, 92}, {8, 8}},
        {90.0f, {6, 50}, {92, 8}, {8, 8}},  // counter-clockwise: the tip goes left
        {180.0f, {50, 94}, {8, 8}, {8, 92}},
        {-90.0f, {94, 50}, {8, 8}, {92, 8}},
    };
    SceneObject& o = ScreenElement("Pointer", {80, 110}, {100, 100});
    auto* rect = o.GetComponent<UiRect>();
    // With a central pivot the element spans 30 to 130 across and 60 to 160 down; the 30 and 60 in
    // the pixel lookup below come from this.
    rect->pivot = {0.5f, 0.5f};  // the middle, at (80, 110)
    auto& image = o.AddComponent<engine::Image>();
    image.color = {0.0f, 1.0f, 0.0f, 1.0f};
    image.sprite = "arrow";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        image.rotation = c.degrees;
        const Image shot = Render();
        // Red and blue are bounded too, since the grey ground also has green in it. The parameter
        // c hides the loop's case of the same name.
        auto isGreen = [](Color32 c) { return c.g > 150 && c.r < 90 && c.b < 90; };
        auto green = [&](Vec2 p) { return isGreen(shot.At(30 + int(p.x), 60 + int(p.y))); };
        EXPECT_TRUE(green(c.apex));
        EXPECT_TRUE(green({50, 50}));
        EXPECT_TRUE(green(c.base));
        EXPECT_FALSE(green(c.empty));
        // Turned about its middle, nothing strays outside its rectangle.
        EXPECT_EQ(ChangedPixels(shot, Render(), 0, 0, kWidth, kHeight, 0), 0);
        // A quarter turn lays a square onto itself, so no green may show beyond its edges, with 2
        // pixels allowed. At other angles the corners of a full square would reach up to 70 from
        // the middle.
        int outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((x < 28 || x > 132 || y < 58 || y > 162) && isGreen(shot.At(x, y))) ++outside;
        EXPECT_EQ(outside, 0);
    }
}

}  // namespace
