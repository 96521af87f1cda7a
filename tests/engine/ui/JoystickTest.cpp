#include <algorithm>
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphics.h"

namespace {

using engine::Key;
using engine::Vec2;

// The stick's area is the lower half of the screen; its ring is 300 canvas units across.
class JoystickTest : public UiFixture {
  protected:
    JoystickTest() {
        input.SetScreenSize({720, 1280});  // two thirds of the reference: radius 100 pixels
        auto& area = AddRect("Floating Joystick", {0, 0.5f}, {1, 1}, {0, 0}, {0, 0});
        auto& ring =
            AddRect("Background", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}, &area.Object());
        auto& knob =
            AddRect("Handle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, &ring.Object());
        ring.Object().AddComponent<engine::Image>().raycastTarget = false;
        knob.Object().AddComponent<engine::Image>().raycastTarget = false;
        stick = &area.Object().AddComponent<engine::FloatingJoystick>();
        stick->background = &ring;
        stick->handle = &knob;
        stick->OnCreate();
        background = &ring;
        handle = &knob;
    }
    engine::FloatingJoystick* stick = nullptr;
    engine::UiRect* background = nullptr;
    engine::UiRect* handle = nullptr;
};

const Vec2 kBase{300, 1000};

TEST_F(JoystickTest, PressPlacesAndShowsTheBackgroundUnderTheFinger) {
    EXPECT_FALSE(background->Object().ActiveSelf());
    Press(kBase);
    EXPECT_TRUE(background->Object().ActiveSelf());
    EXPECT_NEAR(background->ScreenRect().Center().x, kBase.x, 0.01f);
    EXPECT_NEAR(background->ScreenRect().Center().y, kBase.y, 0.01f);
    EXPECT_EQ(stick->Direction(), Vec2(0));
    // A press above the stick's area does not reach it.
    Lift(kBase);
    Press({300, 300});
    EXPECT_FALSE(background->Object().ActiveSelf());
}

// The ring (100 pixels in radius) shows whole inside the area (y 640..1280), moved in from an
// edge; the finger then reads as already off the ring's middle.
TEST_F(JoystickTest, APressNearAnEdgeKeepsTheWholeRingInsideTheArea) {
    struct Case {
        Vec2 press, centre;
    };
    const Case cases[] = {
        {{30, 1000}, {100, 1000}},
        {{700, 1260}, {620, 1180}},
        {{360, 650}, {360, 740}},
        {{360, 900}, {360, 900}},
    };
    for (const Case& c : cases) {
        Press(c.press);
        const engine::Box2 ring = background->ScreenRect();
        EXPECT_NEAR(ring.Center().x, c.centre.x, 0.01f) << c.press.x << "," << c.press.y;
        EXPECT_NEAR(ring.Center().y, c.centre.y, 0.01f) << c.press.x << "," << c.press.y;
        const Vec2 off = c.press - c.centre;
        const float reach = std::max(100.0f, glm::length(off));
        EXPECT_NEAR(stick->Horizontal(), off.x / reach, 1e-4f);
        EXPECT_NEAR(stick->Vertical(), -off.y / reach, 1e-4f);
        Lift(c.press);
    }
}

// A phone's home bar below: the stick neither starts there nor shows its ring over it.
TEST_F(JoystickTest, AnAreaInsideTheSafeAreaKeepsTheStickClearOfTheInsets) {
    input.SetSafeInsets({0, 0, 120, 40});
    stick->GetComponent<engine::UiRect>()->safeArea = true;
    Press({300, 1230});
    EXPECT_FALSE(background->Object().ActiveSelf());
    Lift({300, 1230});
    Press({60, 1150});
    ASSERT_TRUE(background->Object().ActiveSelf());
    const engine::Box2 ring = background->ScreenRect();
    EXPECT_NEAR(ring.min.x, 40, 0.01f);
    EXPECT_NEAR(ring.max.y, 1160, 0.01f);
}

TEST_F(JoystickTest, AxesAreOffsetOverRadiusWithDeadZoneAndClamp) {
    struct Case {
        Vec2 offset;  // pixels from the base, y downward
        Vec2 axes;    // right and up positive
    };
    const Case cases[] = {
        {{5, 0}, {0, 0}},   // inside the dead zone (10 pixels)
        {{6, -6}, {0, 0}},  // 8.5 pixels: still inside
        {{50, 0}, {0.5f, 0}},
        {{0, -80}, {0, 0.8f}},  // up is positive
        {{-30, 40}, {-0.3f, -0.4f}},
        {{300, 0}, {1, 0}},  // clamped to length 1
        {{-300, -400}, {-0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        Press(kBase);
        Drag(kBase + c.offset);
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_LE(glm::length(stick->Direction()), 1.0f + 1e-5f);
        // The knob shows the clamped offset.
        Vec2 knobOffset = handle->ScreenRect().Center() - background->ScreenRect().Center();
        EXPECT_NEAR(knobOffset.x, c.axes.x * 100, 0.01f);
        EXPECT_NEAR(knobOffset.y, -c.axes.y * 100, 0.01f);
        Lift(kBase + c.offset);
    }
}

TEST_F(JoystickTest, ReleaseHidesZeroesAndLetsGoOfTheFinger) {
    Press(kBase);
    Drag(kBase + Vec2(80, 0));
    ASSERT_NEAR(stick->Horizontal(), 0.8f, 1e-4f);
    stick->Release();
    EXPECT_FALSE(background->Object().ActiveSelf());
    EXPECT_EQ(stick->Direction(), Vec2(0));
    EXPECT_EQ(handle->anchoredPosition, Vec2(0));
    // The finger still held: the stick reads zero until a new press.
    Drag(kBase + Vec2(0, -80));
    EXPECT_EQ(stick->Direction(), Vec2(0));
    Lift(kBase);
    Press(kBase);
    Drag(kBase + Vec2(0, -80));
    EXPECT_NEAR(stick->Vertical(), 0.8f, 1e-4f);
    // Lifting the finger releases as well.
    Lift(kBase + Vec2(0, -80));
    EXPECT_EQ(stick->Direction(), Vec2(0));
    EXPECT_FALSE(background->Object().ActiveSelf());
}

TEST_F(JoystickTest, ArrowKeysFeedTheAxesAndKeyAStaysFree) {
    struct Case {
        std::vector<Key> keys;
        Vec2 axes;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{Key::Right}, {1, 0}}, {{Key::Left}, {-1, 0}},          {{Key::Up}, {0, 1}},
        {{Key::Down}, {0, -1}}, {{Key::Up, Key::Right}, {d, d}}, {{Key::Left, Key::Right}, {0, 0}},
        {{Key::A}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (Key k : c.keys) input.KeyDown(k);
        Frame();
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-5f);
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-5f);
        for (Key k : c.keys) input.KeyUp(k);
        Frame();
        EXPECT_EQ(stick->Direction(), Vec2(0));
    }
}

TEST_F(JoystickTest, SnappingIsOffByDefaultAndSnapsToEightWays) {
    Press(kBase);
    Drag(kBase + Vec2(60, -20));
    EXPECT_NEAR(stick->Horizontal(), 0.6f, 1e-4f);
    stick->snapX = stick->snapY = true;
    EXPECT_EQ(stick->Direction(), Vec2(1, 0));  // 18 degrees off the horizontal
    Drag(kBase + Vec2(50, -50));
    EXPECT_EQ(stick->Direction(), Vec2(1, 1));
}

TEST_F(JoystickTest, APressOnAButtonNeverMovesTheStick) {
    auto& upgrade = AddRect("Upgrade", {0.5f, 1}, {0.5f, 1}, {0, -300}, {400, 200});
    upgrade.Object().AddComponent<engine::Image>();
    int clicks = 0;
    upgrade.Object().AddComponent<engine::Button>().AddListener([&] { ++clicks; });
    Vec2 onButton = upgrade.ScreenRect().Center();
    Press(onButton);
    EXPECT_TRUE(ui.PressConsumed());
    Drag(onButton + Vec2(80, 0));
    EXPECT_FALSE(background->Object().ActiveSelf());
    EXPECT_EQ(stick->Direction(), Vec2(0));
    Lift(onButton);
    EXPECT_EQ(clicks, 1);
    // A press on the stick's area is a press anywhere: the start panel's first touch.
    Press(kBase);
    EXPECT_TRUE(ui.FreePress());
    EXPECT_TRUE(background->Object().ActiveSelf());
}

TEST_F(JoystickTest, TwoFingersTheFirstOwnsTheStick) {
    Press(kBase, 1);
    Press(kBase + Vec2(0, 100), 2);
    Drag(kBase + Vec2(50, 0), 1);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    Lift(kBase + Vec2(0, 100), 2);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    EXPECT_TRUE(background->Object().ActiveSelf());
}

}  // namespace
