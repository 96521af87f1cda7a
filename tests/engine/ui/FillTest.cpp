/*
 * Checks the polygons an image produces for partial fills, and the tweens that animate fill and
 * colour. Shapes are judged by their area and by one telling point: the first for linear fills,
 * the last for radial ones. The tween test steps a world by fixed frames, then destroys the object
 * to see its running tween end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiTweens.h"

namespace {

using engine::FillMethod;
using engine::FillOrigin;
using engine::Vec2;

// Shoelace formula: the cross products of neighbouring points sum to twice the signed area, and
// the modulo closes the outline. The absolute value makes the winding irrelevant, so clockwise and
// counter-clockwise fans compare alike.
float Area(const std::vector<Vec2>& fan) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < fan.size(); ++i) {
        Vec2 a = fan[i], b = fan[(i + 1) % fan.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) * 0.5f;
}

const engine::Box2 kRect{{100, 200}, {300, 400}};  // 200 x 200

TEST(FillTest, LinearFillsShowTheirFractionFromTheirOrigin) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        float area;
        Vec2 firstPoint;
    };
    // The first point is the top-left corner of the visible part, with y downward. A quarter from
    // the right is a strip 50 wide starting at x = 300 - 50 = 250. None ignores the amount, and
    // 1.7 is clamped to a full fill.
    const Case cases[] = {
        {FillMethod::None, FillOrigin::Left, 0.3f, 40000, {100, 200}},
        {FillMethod::Horizontal, FillOrigin::Left, 0.25f, 10000, {100, 200}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.25f, 10000, {250, 200}},
        {FillMethod::Horizontal, FillOrigin::Left, 1.7f, 40000, {100, 200}},
        {FillMethod::Vertical, FillOrigin::Bottom, 0.5f, 20000, {100, 300}},
        {FillMethod::Vertical, FillOrigin::Top, 0.5f, 20000, {100, 200}},
    };
    for (const Case& c : cases) {
        engine::Image image;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.SetFillAmount(c.amount);
        auto shape = image.FillShape(kRect);
        ASSERT_FALSE(shape.empty());
        EXPECT_NEAR(Area(shape), c.area, 0.5f) << c.amount;
        EXPECT_EQ(shape.front(), c.firstPoint) << c.amount;
    }
    // A negative amount is clamped to 0, which yields no points at all rather than a polygon of
    // zero width.
    engine::Image empty;
    empty.fillMethod = FillMethod::Horizontal;
    empty.SetFillAmount(-1.0f);
    EXPECT_EQ(empty.FillAmount(), 0.0f);
    EXPECT_TRUE(empty.FillShape(kRect).empty());
}

TEST(FillTest, RadialFillSweepsFromItsOriginAroundTheCentre) {
    struct Case {
        FillOrigin origin;
        bool clockwise;
        float amount;
        Vec2 last;  // where the sweep ends, on the rectangle's edge
    };
    // From the top middle (200, 200), an eighth of a turn clockwise reaches the corner (300, 200)
    // and a quarter the right middle (300, 300). A full turn ends where it began.
    const Case cases[] = {
        {FillOrigin::Top, true, 0.125f, {300, 200}},   {FillOrigin::Top, true, 0.25f, {300, 300}},
        {FillOrigin::Top, false, 0.25f, {100, 300}},   {FillOrigin::Top, true, 0.5f, {200, 400}},
        {FillOrigin::Bottom, true, 0.25f, {100, 300}}, {FillOrigin::Left, true, 0.75f, {200, 400}},
        {FillOrigin::Top, true, 1.0f, {200, 200}},
    };
    for (const Case& c : cases) {
        engine::Image image;
        image.fillMethod = FillMethod::Radial;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        auto fan = image.FillShape(kRect);
        ASSERT_GE(fan.size(), 3u);
        // The fan begins at the rectangle's centre.
        EXPECT_EQ(fan.front(), Vec2(200, 300));
        EXPECT_NEAR(fan.back().x, c.last.x, 1e-3f) << c.amount;
        EXPECT_NEAR(fan.back().y, c.last.y, 1e-3f) << c.amount;
        // On a square, eighths of a turn cover eighths of the area.
        EXPECT_NEAR(Area(fan), 40000 * c.amount, 0.5f) << c.amount;
    }
    // Between corners the sweep ends on the edge at its angle: 36 degrees past the top.
    engine::Image image;
    image.fillMethod = FillMethod::Radial;
    image.fillOrigin = FillOrigin::Top;
    // A tenth of a turn is below the 45 degrees of the corner, so the end stays on the top edge,
    // at x = 200 + 100 * tan(36°), about 272.7.
    image.SetFillAmount(0.1f);
    auto fan = image.FillShape(kRect);
    EXPECT_NEAR(fan.back().x, 200 + 100 * std::tan(36 * engine::math::kDeg2Rad), 1e-3f);
    EXPECT_NEAR(fan.back().y, 200, 1e-3f);
}

}  // namespace

namespace {

TEST(UiTweenTest, FillAndColourTweensAndTheirEndWithTheImage) {
    engine::World world;
    auto& o = world.CreateScene("S").CreateObject("Wave");
    auto& image = o.AddComponent<engine::Image>();
    image.SetFillAmount(0.2f);
    engine::TweenFill(image, 1.0f, 0.1f).SetEase(engine::Ease::OutBack);
    engine::TweenColor(image, engine::Color{1, 0, 0, 1}, 0.1f).From(engine::Color{0, 1, 0, 1});
    // From applies its start colour at once, before any frame has run.
    EXPECT_EQ(image.color, (engine::Color{0, 1, 0, 1}));
    float highest = 0.0f;
    // Six frames of 1/60 s cover the 0.1 s both tweens last.
    for (int i = 0; i < 6; ++i) {
        world.Frame(1.0 / 60);
        // Reads the stored field rather than FillAmount(), so an overshoot kept in the field would
        // show.
        highest = std::max(highest, image.fillAmount);
    }
    EXPECT_FLOAT_EQ(image.FillAmount(), 1.0f);
    EXPECT_LE(highest, 1.0f);  // the overshoot of the easing is clamped
    EXPECT_EQ(image.color, (engine::Color{1, 0, 0, 1}));

    auto& label = o.AddComponent<engine::Text>();
    // Lasts 1 s, and only two frames follow, so it can't have ended by finishing: destroying its
    // object has to end it.
    auto t = engine::TweenColor(label, engine::Color{0, 0, 1, 1}, 1.0f);
    world.Destroy(o);
    world.Frame(1.0 / 60);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
