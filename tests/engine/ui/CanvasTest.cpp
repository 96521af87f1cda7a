#include <vector>

#include "UiFixture.h"
#include "engine/view/Camera.h"

namespace {

using engine::Vec2;

class CanvasTest : public UiFixture {};

TEST_F(CanvasTest, AnchoredRectanglesStayOnEveryScreen) {
    struct Element {
        const char* name;
        Vec2 anchorMin, anchorMax, position, size;
    };
    // A corner badge, a top bar, a centred panel at the reference's full width, a bottom bar
    // stretched with margins, and a button in the bottom-right corner.
    const Element elements[] = {
        {"Level", {0, 0}, {0, 0}, {170, 90}, {300, 140}},
        {"Wave", {0.5f, 0}, {0.5f, 0}, {0, 200}, {900, 60}},
        {"Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1400}},
        {"Bar", {0, 1}, {1, 1}, {0, -80}, {-80, 120}},
        {"Next", {1, 1}, {1, 1}, {-150, -150}, {250, 250}},
    };
    std::vector<engine::UiRect*> rects;
    for (auto& e : elements)
        rects.push_back(&AddRect(e.name, e.anchorMin, e.anchorMax, e.position, e.size));

    struct Screen {
        Vec2 pixels;
        float match;
    };
    const Screen screens[] = {
        {{720, 1280}, 1},   // the reference's own ratio
        {{1170, 2532}, 0},  // a tall phone: matches the width
        {{1080, 2520}, 0},  // 9:21
        {{1536, 2048}, 1},  // 3:4
        {{1920, 1080}, 1},  // a desktop window
    };
    for (const Screen& s : screens) {
        input.SetScreenSize(s.pixels);
        EXPECT_EQ(canvas->MatchFactor(), s.match) << s.pixels.x << "x" << s.pixels.y;
        float scale = canvas->ScaleFactor();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            engine::Box2 r = rects[i]->ScreenRect();
            SCOPED_TRACE(std::string(elements[i].name) + " on " + std::to_string(int(s.pixels.x)) +
                         "x" + std::to_string(int(s.pixels.y)));
            EXPECT_GE(r.min.x, -0.01f);
            EXPECT_GE(r.min.y, -0.01f);
            EXPECT_LE(r.max.x, s.pixels.x + 0.01f);
            EXPECT_LE(r.max.y, s.pixels.y + 0.01f);
            // Fixed-size elements scale uniformly with the screen.
            if (elements[i].anchorMin == elements[i].anchorMax) {
                EXPECT_NEAR(r.Size().x, elements[i].size.x * scale, 0.01f);
                EXPECT_NEAR(r.Size().y, elements[i].size.y * scale, 0.01f);
            }
        }
        // The stretched bar spans the screen less its margins.
        EXPECT_NEAR(rects[3]->ScreenRect().Size().x, s.pixels.x - 80 * scale, 0.01f);
    }
}

TEST_F(CanvasTest, ScaleOfAnElementScalesItsChildrenAroundItsPivot) {
    auto& panel = AddRect("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
    auto& button = AddRect("Button", {1, 1}, {1, 1}, {-100, -50}, {200, 100}, &panel.Object());
    EXPECT_NEAR(button.ScreenRect().Center().x, 540 + 300, 0.01f);
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    engine::Box2 r = button.ScreenRect();
    EXPECT_NEAR(r.Center().x, 540 + 150, 0.01f);
    EXPECT_NEAR(r.Center().y, 960 + 125, 0.01f);
    EXPECT_NEAR(r.Size().x, 100, 0.01f);
    panel.GetTransform().SetLocalScale({0, 0, 0});
    EXPECT_EQ(button.ScreenRect().Size(), Vec2(0));
}

TEST_F(CanvasTest, MoveCenterToPlacesAnElementUnderAScreenPoint) {
    input.SetScreenSize({1170, 2532});
    auto& area = AddRect("Area", {0, 0.5f}, {1, 1}, {0, 0}, {0, 0});
    auto& ring = AddRect("Ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}, &area.Object());
    ring.pivot = {0, 1};
    ring.MoveCenterTo({200, 2000});
    EXPECT_NEAR(ring.ScreenRect().Center().x, 200, 0.01f);
    EXPECT_NEAR(ring.ScreenRect().Center().y, 2000, 0.01f);
}

// A tall phone with a notch above and the home bar below (1170 x 2532, 141 and 102 pixels):
// the canvas matches the width, 1080 units across, so a unit is 1170 / 1080 pixels.
TEST_F(CanvasTest, ElementsKeptInTheSafeAreaAnchorToItsPartOfTheirParent) {
    input.SetScreenSize({1170, 2532});
    input.SetSafeInsets({141, 30, 102, 12});
    const float px = 1170.0f / 1080.0f;
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        engine::Box2 expected;  // screen pixels
    };
    const Case cases[] = {
        {"TopLeftBadge",
         {0, 0},
         {0, 0},
         {0, 0},
         {40, 60},
         {300, 120},
         {{12 + 40 * px, 141 + 60 * px}, {12 + 340 * px, 141 + 180 * px}}},
        {"BottomRightButton",
         {1, 1},
         {1, 1},
         {1, 1},
         {0, 0},
         {200, 100},
         {{1140 - 200 * px, 2430 - 100 * px}, {1140, 2430}}},
        {"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{12, 141}, {1140, 2430}}},
        {"Centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {{576 - 50 * px, 1285.5f - 50 * px}, {576 + 50 * px, 1285.5f + 50 * px}}},
    };
    for (const Case& c : cases) {
        auto& r = AddRect(c.name, c.anchorMin, c.anchorMax, c.position, c.size);
        r.pivot = c.pivot;
        r.safeArea = true;
        const engine::Box2 got = r.ScreenRect();
        EXPECT_NEAR(got.min.x, c.expected.min.x, 0.01f) << c.name;
        EXPECT_NEAR(got.min.y, c.expected.min.y, 0.01f) << c.name;
        EXPECT_NEAR(got.max.x, c.expected.max.x, 0.01f) << c.name;
        EXPECT_NEAR(got.max.y, c.expected.max.y, 0.01f) << c.name;
        r.safeArea = false;
        EXPECT_NE(r.ScreenRect().min.y, got.min.y) << c.name << " ignores the insets when asked";
    }
}

// Only the part of a parent that lies inside the safe area counts, at any depth and scale; a
// parent inside the safe area already changes nothing.
TEST_F(CanvasTest, TheSafePartOfAScaledOrNestedParentIsTakenInItsOwnSpace) {
    input.SetScreenSize({1080, 1920});
    input.SetSafeInsets({200, 0, 0, 0});
    auto& panel = AddRect("Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    auto& title = AddRect("Title", {0.5f, 0}, {0.5f, 0}, {0, 0}, {400, 100}, &panel.Object());
    title.pivot = {0.5f, 0};
    title.safeArea = true;
    // The panel shows 480..1440 down the screen: its top already lies below the notch.
    EXPECT_NEAR(title.ScreenRect().min.y, 480, 0.01f);
    panel.GetTransform().SetLocalScale({2, 2, 1});
    // Doubled, the panel's top would lie at -960; the safe top 200 is 580 of its own units in.
    EXPECT_NEAR(title.ScreenRect().min.y, 200, 0.01f);
    EXPECT_NEAR(title.ScreenRect().Size().y, 200, 0.01f);

    panel.GetTransform().SetLocalScale({1, 1, 1});
    auto& inner = AddRect("Inner", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &panel.Object());
    inner.safeArea = true;
    auto& label = AddRect("Label", {0, 0}, {0, 0}, {0, 0}, {10, 10}, &inner.Object());
    label.pivot = {0, 0};
    label.safeArea = true;
    EXPECT_NEAR(inner.ScreenRect().min.y, 200, 0.01f);
    EXPECT_NEAR(label.ScreenRect().min.y, 200, 0.01f);
}

TEST_F(CanvasTest, AWorldCanvasHasNoSafeArea) {
    input.SetSafeInsets({141, 0, 102, 0});
    auto& bar = scene.CreateObject("Health Bar");
    auto& worldCanvas = bar.AddComponent<engine::Canvas>();
    worldCanvas.mode = engine::CanvasMode::World;
    worldCanvas.worldSize = {100, 20};
    EXPECT_EQ(worldCanvas.SafeRect().min, Vec2(0));
    EXPECT_EQ(worldCanvas.SafeRect().max, Vec2(100, 20));
    // Insets larger than the screen leave a line, not a negative rectangle.
    input.SetSafeInsets({1500, 0, 1500, 0});
    EXPECT_GE(canvas->SafeRect().Size().y, 0.0f);
}

TEST_F(CanvasTest, WorldCanvasFacesTheMainCameraWhenAsked) {
    auto& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    cameraObject.GetTransform().SetRotation(engine::math::Euler(50, 0, 0));
    auto& bar = scene.CreateObject("Health Bar");
    auto& world_canvas = bar.AddComponent<engine::Canvas>();
    world_canvas.mode = engine::CanvasMode::World;
    world_canvas.worldSize = {100, 20};
    bar.GetTransform().SetLocalScale(engine::Vec3(0.01f));
    Frame();
    EXPECT_NEAR(
        engine::math::Angle(bar.GetTransform().Rotation(), cameraObject.GetTransform().Rotation()),
        50.0f, 0.01f);
    world_canvas.faceCamera = true;
    Frame();
    EXPECT_NEAR(
        engine::math::Angle(bar.GetTransform().Rotation(), cameraObject.GetTransform().Rotation()),
        0.0f, 0.01f);
    // The top-left corner sits half the canvas left and up of the object, in world units.
    engine::Vec3 corner = world_canvas.CanvasToWorld({0, 0});
    engine::Vec3 expected = bar.GetTransform().Rotation() * engine::Vec3(-0.5f, 0.1f, 0);
    EXPECT_NEAR(glm::distance(corner, expected), 0.0f, 1e-5f);
}

}  // namespace
