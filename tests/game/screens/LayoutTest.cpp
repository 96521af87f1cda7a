/*
 * Loads the screens at three sizes, tall and wide, and measures the buttons of six panels in
 * screen pixels. A button has to lie inside the screen, keep a minimum size and stay clear of the
 * others on its panel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ScreensFixture.h"
#include "engine/ui/UiRect.h"

namespace screenstest {
namespace {

struct ScreenCase {
    const char* name;
    engine::Vec2 size;
};

class LayoutTest : public ScreensTest, public testing::WithParamInterface<ScreenCase> {};

// Strict comparisons, so two boxes that only share an edge do not overlap, and a gap on one axis
// is enough to part them.
bool Overlap(const engine::Box2& a, const engine::Box2& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Every panel as it stands once its entrance is over: its buttons on screen, apart.
TEST_P(LayoutTest, EveryPanelsButtonsLieOnScreenAndApart) {
    input.SetScreenSize(GetParam().size);
    Load();
    const engine::Vec2 screen = GetParam().size;
    const char* panels[] = {"StartPanel",   "GamePanel",    "BoosterPanel",
                            "UpgradePanel", "SuccessPanel", "LosePanel"};
    int seen = 0;
    for (const char* name : panels) {
        engine::SceneObject& panel = At(std::string("Screens/Canvas/") + name);
        std::vector<engine::Button*> buttons;
        // The flag takes in inactive objects; without it the buttons of closed panels would be
        // passed over.
        panel.GetComponentsInChildren(buttons, true);
        std::vector<engine::Box2> rects;
        for (engine::Button* button : buttons) {
            engine::Box2 r = engine::ui::ScreenRect(button->Object());
            // Both minimums are shares of the height: on a 1280 screen a button must be wider than
            // 64 and taller than 38.4 pixels.
            EXPECT_GT(r.Size().x, 0.05f * screen.y) << name << "/" << button->Object().Name();
            EXPECT_GT(r.Size().y, 0.03f * screen.y) << name << "/" << button->Object().Name();
            EXPECT_GE(r.min.x, 0.0f) << name << "/" << button->Object().Name();
            EXPECT_GE(r.min.y, 0.0f) << name << "/" << button->Object().Name();
            EXPECT_LE(r.max.x, screen.x) << name << "/" << button->Object().Name();
            EXPECT_LE(r.max.y, screen.y) << name << "/" << button->Object().Name();
            for (const engine::Box2& other : rects)
                EXPECT_FALSE(Overlap(r, other)) << name << "/" << button->Object().Name();
            // Added after the comparison, so a button is never tested against itself and each pair
            // is tested once.
            rects.push_back(r);
            ++seen;
        }
    }
    // Two on the game panel, three on the upgrade panel and one each on the success and lose
    // panels. Without this count the test would pass with no buttons found.
    EXPECT_EQ(seen, 7);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         testing::Values(ScreenCase{"Phone720x1280", {720, 1280}},
                                         ScreenCase{"Phone1170x2532", {1170, 2532}},
                                         ScreenCase{"Landscape1920x1080", {1920, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screenstest
