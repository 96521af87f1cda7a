/*
 * Drives buttons through simulated pointer input and checks which presses become clicks, which
 * object a press hits, and when a press counts as free for the rest of the game. Those tests share
 * a fixture that places one centred button and counts its clicks through a listener. A second
 * fixture builds scenes from JSON text and looks at the result: clicks wired to registered
 * component methods, the load errors for bad wiring, and the fields of joystick, image and text
 * components. Its types and actions have to be registered before a scene is built. A last test
 * looks up font files by name in a temporary folder.
 */
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/assets/Content.h"
#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/ContentFolderTest.h"

namespace {

using engine::Vec2;

// The button is 200 x 100 units, anchored to the middle of the fixture's canvas. Its listener
// captures this fixture, and googletest constructs a new one for each test, so every test starts
// with clicks at 0.
class ButtonTest : public UiFixture {
  protected:
    ButtonTest() {
        auto& rect = AddRect("Next", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        image = &rect.Object().AddComponent<engine::Image>();
        button = &rect.Object().AddComponent<engine::Button>();
        button->AddListener([this] { ++clicks; });
    }
    engine::Image* image = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

// The button spans 440..640 by 910..1010 on a 1080 x 1920 screen. The first point is its centre;
// the second lies 190 pixels below its lower edge, in the same column.
const Vec2 kInside{540, 960};
const Vec2 kOutside{540, 1200};

TEST_F(ButtonTest, ClicksOnlyWhenThePressBeganAndEndedOnIt) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // press, moves..., release
        int clicks;
    };
    const Case cases[] = {
        {"inside", {kInside, kInside}, 1},
        {"released outside", {kInside, kOutside}, 0},
        {"pressed outside", {kOutside, kInside}, 0},
        {"out and back in", {kInside, kOutside, kInside}, 1},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so the count must be cleared or the clicks of earlier rows
        // would add up.
        clicks = 0;
        Press(c.path.front());
        // Only the points between the first and the last are drags. A path of two points skips the
        // loop, so in "released outside" the finger first leaves the button with the lift itself.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) Drag(c.path[i]);
        Lift(c.path.back());
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST_F(ButtonTest, ShowsAPressedLookWhileHeld) {
    Press(kInside);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->tint, button->pressedTint);
    EXPECT_EQ(image->DrawnColor().r, button->pressedTint.r);
    // Lifting outside shows that the pressed look ends with the press, even when no click results.
    Lift(kOutside);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(image->tint, button->normalTint);
}

TEST_F(ButtonTest, DisabledOrHiddenButtonsTakeNoPress) {
    button->SetInteractable(false);
    Press(kInside);
    Lift(kInside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(image->tint, button->disabledTint);
    // Enabled again before it is hidden, so that the second half depends on the inactive object
    // alone.
    button->SetInteractable(true);
    button->Object().SetActive(false);
    Press(kInside);
    // Asked before the lift, since a press is free only in its own frame. With its object inactive
    // the button does not consume the press, and the game may use it.
    EXPECT_TRUE(ui.FreePress());
    Lift(kInside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AButtonOnTopWinsAndLaterSiblingsDrawOnTop) {
    // A full-screen image drawn after the button covers it: the press goes to the image.
    auto& cover = AddRect("Cover", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Anchors from 0 to 1 with a zero size stretch the cover over the whole canvas. It has no
    // button, yet its image alone is enough to take the press.
    cover.Object().AddComponent<engine::Image>();
    Press(kInside);
    Lift(kInside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui.HitTest(kInside), &cover.Object());
    // A canvas of a higher order lies above, whatever the scene order.
    cover.Object().GetComponent<engine::Image>()->raycastTarget = false;
    auto& overlay = scene.CreateObject("Overlay");
    overlay.AddComponent<engine::Canvas>().sortOrder = 5;
    auto& glass = AddRect("Glass", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &overlay);
    glass.Object().AddComponent<engine::Image>();
    EXPECT_EQ(ui.HitTest(kInside), &glass.Object());
    // Now the overlay sorts below the button's canvas. The cover still ignores raycasts, so the
    // hit falls through to the button.
    overlay.GetComponent<engine::Canvas>()->sortOrder = -5;
    EXPECT_EQ(ui.HitTest(kInside), &button->Object());
}

TEST_F(ButtonTest, PressOnAButtonIsConsumedElsewhereItIsFree) {
    input.PointerDown(0, kInside);
    Frame();
    EXPECT_TRUE(ui.PressConsumed());
    EXPECT_FALSE(ui.FreePress());
    EXPECT_TRUE(ui.PointerOverUi());
    Lift(kInside);
    Press(kOutside);
    EXPECT_FALSE(ui.PressConsumed());
    EXPECT_TRUE(ui.FreePress());
    EXPECT_FALSE(ui.PointerOverUi());
    // The finger is still down here, but a held pointer is not a new press.
    Frame();
    EXPECT_FALSE(ui.FreePress());  // only in the frame of the press
    Lift(kOutside);

    // Checked from a routine, as the start panel does.
    struct Waiter : engine::Component {
        int presses = 0;
        // The bool adds 0 or 1 in each frame, so this counts frames with a free press. The press
        // on the button adds nothing and the one outside adds 1, which gives the total of 1
        // expected below.
        void OnFrame() override { presses += engine::UiSystem::FreePress(GetWorld()); }
    };
    auto& waiter = scene.CreateObject("Start Panel").AddComponent<Waiter>();
    Press(kInside);
    Lift(kInside);
    Press(kOutside);
    EXPECT_EQ(waiter.presses, 1);
}

// This world has an Input system but no UiSystem, so nothing can consume a press and the static
// query reports it as free. No frame is run: the press is visible as soon as PointerDown returns.
TEST(FreePressTest, WithoutPointerRoutingEveryPressCounts) {
    engine::World world;
    auto& input = world.AddSystem<engine::Input>();
    input.PointerDown(0, {10, 10});
    EXPECT_TRUE(engine::UiSystem::FreePress(world));
}

// Game code the scene file wires a click to.
struct Manager : engine::Component {
    int speed = 0;
    void SpeedButton() { ++speed; }
};

// Builds scenes from JSON text. Build returns an empty string on success and the error text
// otherwise, which is why the tests compare its result with "".
class UiSceneTest : public testsupport::ContentFolderTest {
  protected:
    void SetUp() override {
        ContentFolderTest::SetUp();
        // Scene files refer to component types and button actions by name, so all of them must be
        // registered before the first Build.
        engine::RegisterUiTypes();
        engine::RegisterType<Manager>("Manager");
        engine::RegisterButtonAction<Manager>("SpeedButton", &Manager::SpeedButton);
    }
    // The argument is pasted into the scene unquoted, so it has to be a complete JSON value such
    // as an array of wirings.
    std::string BuildButton(const std::string& onClick) {
        return Build(R"({"objects": [
            {"name": "UIManager", "components": [{"type": "Manager"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Speed", "components": [{"type": "UiRect"}, {"type": "Image"},
                    {"type": "Button", "onClick": )" +
                     onClick + "}]}]}]}");
    }
};

TEST_F(UiSceneTest, SceneFileWiresAClickToARegisteredAction) {
    ASSERT_EQ(BuildButton(
                  R"([{"target": "UIManager", "component": "Manager", "method": "SpeedButton"}])"),
              "");
    auto* button = world.Find("Canvas/Speed")->GetComponent<engine::Button>();
    int listened = 0;
    button->AddListener([&] { ++listened; });
    // Click is called directly, without a pointer. Each call runs both the action wired in the
    // scene and the listener added in code, so two calls leave both counters at 2.
    button->Click();
    button->Click();
    EXPECT_EQ(world.Find("UIManager")->GetComponent<Manager>()->speed, 2);
    EXPECT_EQ(listened, 2);
}

TEST_F(UiSceneTest, BadWiringIsALoadErrorNamingTheField) {
    // Each row breaks one link of the wiring: the method, the component type, the component on the
    // target, the target object, and last the shape of the entry, a string where an object is
    // expected.
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"target": "UIManager", "component": "Manager", "method": "Fly"}])",
         "no button action 'Fly'"},
        {R"([{"target": "UIManager", "component": "Nobody", "method": "SpeedButton"}])",
         "unknown component type 'Nobody'"},
        {R"([{"target": "Canvas", "component": "Manager", "method": "SpeedButton"}])",
         "'Canvas' has no Manager"},
        {R"([{"target": "Gone", "component": "Manager", "method": "SpeedButton"}])", "Gone"},
        {R"(["SpeedButton"])", "expected {"},
    };
    for (auto [wiring, message] : cases) {
        std::string error = BuildButton(wiring);
        EXPECT_NE(error.find("Main.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Speed"), std::string::npos) << error;
        EXPECT_NE(error.find("onClick"), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST_F(UiSceneTest, SceneFileBuildsAJoystickAndAZoneMarker) {
    ASSERT_EQ(Build(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": 2}], "children": [
            {"name": "Floating Joystick", "components": [
                {"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "size": [0, 0]},
                {"type": "FloatingJoystick", "background": "Canvas/Floating Joystick/Background",
                 "handle": "Canvas/Floating Joystick/Background/Handle", "deadZone": 0.2,
                 "axes": "Horizontal"}],
             "children": [{"name": "Background", "components": [{"type": "UiRect"}, {"type": "Image"}],
                           "children": [{"name": "Handle", "components": [{"type": "UiRect"}]}]}]}]},
        {"name": "Zone", "components": [{"type": "Canvas", "mode": "World", "worldSize": [200, 200]}],
         "children": [{"name": "Fill", "components": [{"type": "UiRect"},
             {"type": "Image", "fillMethod": "Radial", "fillOrigin": "Top", "fillAmount": 0.4,
              "color": [0, 1, 0, 1]}]},
             {"name": "Label", "components": [{"type": "UiRect"},
             {"type": "Text", "text": "7/10", "alignment": "Bottom", "outlineWidth": 2}]}]}
    ]})"),
              "");
    // Nothing in the JSON marks the background inactive, so the hidden state checked below comes
    // from the joystick's own start-up.
    world.FinishLoad(*world.Scenes().back());
    auto* stick = world.Find("Canvas/Floating Joystick")->GetComponent<engine::FloatingJoystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->background.Get(), world.Scenes()
                                           .back()
                                           ->FindPath("Canvas/Floating Joystick/Background")
                                           ->GetComponent<engine::UiRect>());
    EXPECT_FALSE(stick->background->Object().ActiveSelf());  // hidden until a press
    EXPECT_EQ(stick->axes, engine::JoystickAxes::Horizontal);
    EXPECT_EQ(stick->deadZone, 0.2f);
    auto* fill = world.Find("Zone/Fill")->GetComponent<engine::Image>();
    EXPECT_EQ(fill->fillMethod, engine::FillMethod::Radial);
    EXPECT_EQ(fill->fillOrigin, engine::FillOrigin::Top);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.4f);
    auto* label = world.Find("Zone/Label")->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, "7/10");
    EXPECT_EQ(label->alignment, engine::TextAlign::Bottom);
    EXPECT_EQ(world.Find("Zone")->GetComponent<engine::Canvas>()->mode, engine::CanvasMode::World);

    // An unknown enum name fails the load, and the error lists the accepted names.
    EXPECT_NE(Build(R"({"objects": [{"name": "Bar", "components": [
        {"type": "Image", "fillMethod": "Spiral"}]}]})")
                  .find("expected one of: None, Horizontal, Vertical, Radial"),
              std::string::npos);
}

TEST(FontTest, FontsAreFoundByNameInTheFontFolder) {
    auto folder =
        std::filesystem::temp_directory_path() / ("ashgrove-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // lookup. Its content is no real font: the search goes by file name.
    std::ofstream(folder / "Ashgrove-Round.ttf") << "font";
    EXPECT_EQ(engine::FindFontFile("Ashgrove-Round", folder), folder / "Ashgrove-Round.ttf");
    EXPECT_TRUE(engine::FindFontFile("No-Such-Font", folder).empty());
    // Without the folder argument the search does not look in the temporary folder, so the same
    // name is not found.
    EXPECT_TRUE(engine::FindFontFile("Ashgrove-Round").empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
