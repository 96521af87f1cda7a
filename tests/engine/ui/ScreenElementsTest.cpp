/*
 * Checks the list that VisibleScreenElements makes of a world: which interface elements it holds,
 * in what order, of what kind and at what size in pixels. The tests build a tree under the canvas
 * of UiFixture, then read the list through Names for its order or Find for one entry. Both helpers
 * ask for a new list at each call, so a change to the scene shows up without running a frame.
 */
#include <optional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ScreenElements.h"

namespace {

using engine::ElementKind;
using engine::Vec2;

class ScreenElementsTest : public UiFixture {
  protected:
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& e : engine::VisibleScreenElements(world)) names.push_back(e.name);
        return names;
    }
    // Gives back a copy, since the list it searches lives only as long as the loop. Of elements
    // sharing a name the first listed wins; an absent name gives nullopt.
    std::optional<engine::ScreenElement> Find(const std::string& name) {
        for (const auto& e : engine::VisibleScreenElements(world))
            if (e.name == name) return e;
        return std::nullopt;
    }
    engine::Image& AddImage(const char* name, engine::SceneObject* parent = nullptr) {
        auto& r = AddRect(name, {0, 0}, {0, 0}, {100, 100}, {200, 80}, parent);
        r.pivot = {0, 0};
        return r.Object().AddComponent<engine::Image>();
    }
};

// Only what shows is listed: hidden objects, shrunk elements, clear or empty graphics and
// world canvases are not.
TEST_F(ScreenElementsTest, ListsWhatTheScreenShowsInDrawOrder) {
    AddImage("Backdrop");
    auto& button = AddImage("Button");
    // This object carries an Image and a Button, yet the test expects a single entry for it, of
    // kind Button.
    button.Object().AddComponent<engine::Button>();
    auto& label = AddRect("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &button.Object())
                      .Object()
                      .AddComponent<engine::Text>();
    label.text = "GO";
    AddImage("Hidden").Object().SetActive(false);
    AddImage("Shrunk").GetTransform().SetLocalScale({0, 0, 1});
    AddImage("Clear").color.a = 0.0f;
    auto& empty = AddImage("EmptyFill");
    empty.fillMethod = engine::FillMethod::Horizontal;
    empty.fillAmount = 0.0f;
    AddRect("NoLetters", {0, 0}, {1, 1}, {0, 0}, {0, 0}).Object().AddComponent<engine::Text>();
    AddRect("Plain", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& bar = scene.CreateObject("Health Bar");
    bar.AddComponent<engine::Canvas>().mode = engine::CanvasMode::World;
    auto& barFill = scene.CreateObject("Bar Fill");
    barFill.GetTransform().SetParent(&bar.GetTransform(), false);
    barFill.AddComponent<engine::Image>();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Backdrop", "Button", "Label"}));
    const auto b = Find("Button");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->kind, ElementKind::Button);
    EXPECT_EQ(Find("Backdrop")->kind, ElementKind::Image);
    EXPECT_EQ(Find("Label")->kind, ElementKind::Text);
    EXPECT_EQ(Find("Label")->text, "GO");
}

// At 720 x 1280 a canvas unit is two thirds of a pixel; a parent's scale counts too.
TEST_F(ScreenElementsTest, RectanglesAndLetterHeightsAreInScreenPixels) {
    input.SetScreenSize({720, 1280});
    auto& panel = AddRect("Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The panel fills the screen and shrinks about its middle to 360 x 640 pixels, so its minimum
    // corner moves to (180, 320), where the title's corner is expected. A unit inside it is 2/3 *
    // 0.5 = 1/3 pixel: 300 x 120 units give 100 x 40 pixels, and a font of 90 gives 30.
    panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    auto& title = AddRect("Title", {0, 0}, {0, 0}, {0, 0}, {300, 120}, &panel.Object());
    title.pivot = {0, 0};
    auto& text = title.Object().AddComponent<engine::Text>();
    text.text = "PAUSED";
    text.fontSize = 90;
    const auto e = Find("Title");
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->textSize, 30.0f, 1e-4f);
    EXPECT_NEAR(e->rect.min.x, 180.0f, 1e-3f);
    EXPECT_NEAR(e->rect.min.y, 320.0f, 1e-3f);
    EXPECT_NEAR(e->rect.Size().x, 100.0f, 1e-3f);
    EXPECT_NEAR(e->rect.Size().y, 40.0f, 1e-3f);
}

}  // namespace
