/*
 * Checks the bar and the caption shown while a timed boost runs. A small component raises the
 * active event, waits the boost's length and raises the passive one, which opens and closes the
 * panel. In between, the tests follow the bar's fill and colour and the caption's text, colour and
 * pulse. The event channels are also raised one at a time to show what each does alone.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "game/ashgrove/booster/BoosterPanel.h"

namespace screenstest {
namespace {

using game::BoosterPanel;

// A timed boost as the player's upgrades run it: the panel at its start and at its end.
class Boost : public engine::Component {
  public:
    // The routine runs up to its first wait at once, so the panel is already open when StartBoost
    // returns.
    void OnActivate() override { StartRoutine(TryBoost()); }

  private:
    engine::Routine TryBoost() {
        BoosterPanel::OnPanelBoosterActive.Raise();
        co_await engine::WaitSeconds{BoosterPanel::kBoostSeconds};
        BoosterPanel::OnPanelBoosterPassive.Raise();
    }
};

class BoosterPanelTest : public ScreensTest {
  protected:
    void SetUp() override {
        Load();
        Frames(1);
        panel = &Get<BoosterPanel>("Screens/Canvas/BoosterPanel");
    }
    void StartBoost() { scene->CreateObject("Boost").AddComponent<Boost>(); }
    engine::Color32 FillColor() { return engine::math::ToColor32(panel->panelFill->color); }

    BoosterPanel* panel = nullptr;
};

TEST_F(BoosterPanelTest, TheBarIsEmptyAndRedWhenABoostEndsAndFullAndGreenAtTheNext) {
    StartBoost();
    EXPECT_TRUE(panel->boosterPanel->ActiveSelf());
    EXPECT_EQ(panel->panelFill->FillAmount(), 1.0f);
    EXPECT_EQ(FillColor(), (engine::Color32{0, 255, 0, 255}));

    Seconds(15);
    // The default easing, OutQuad, has drained three quarters by half time.
    EXPECT_NEAR(panel->panelFill->FillAmount(), 0.25f, 0.01f);
    // Halfway from green to red the bar passes through yellow.
    EXPECT_EQ(FillColor(), (engine::Color32{255, 235, 4, 255}));

    while (panel->boosterPanel->ActiveSelf() && world.Time().Time() < 40.0) Frames(1);
    // The boost starts one frame after the clock, hence the extra frame on top of 30 s. The limit
    // of 40 s in the loop keeps a panel that stays open from hanging the test.
    EXPECT_NEAR(world.Time().Time(), 30.0 + kFrame, 2 * kFrame);
    EXPECT_EQ(panel->panelFill->FillAmount(), 0.0f);
    EXPECT_EQ(FillColor(), (engine::Color32{255, 0, 0, 255}));

    // The first boost left the bar empty and red, so the second has to reset both.
    StartBoost();
    EXPECT_TRUE(panel->boosterPanel->ActiveSelf());
    EXPECT_EQ(panel->panelFill->FillAmount(), 1.0f);
    EXPECT_EQ(FillColor(), (engine::Color32{0, 255, 0, 255}));
}

TEST_F(BoosterPanelTest, ThePassiveChannelAloneHidesTheBarFull) {
    // Starts at 0.3 with no drain running, so a full bar can only come from the passive event.
    panel->panelFill->SetFillAmount(0.3f);
    panel->boosterPanel->SetActive(true);
    BoosterPanel::OnPanelBoosterPassive.Raise();
    EXPECT_FALSE(panel->boosterPanel->ActiveSelf());
    EXPECT_EQ(panel->panelFill->FillAmount(), 1.0f);
}

TEST_F(BoosterPanelTest, TheCaptionNamesTheBoosterTurnsRedAndPulses) {
    BoosterPanel::OnBoosterPanelText.Raise("FIRE RATE");
    engine::Text& caption = *panel->boosterFeedbackText;
    EXPECT_EQ(caption.text, "FIRE RATE");
    EXPECT_EQ(engine::math::ToColor32(caption.color), (engine::Color32{0, 255, 0, 255}));
    // Both start beyond the expected range, so the first sample replaces them.
    float low = 2.0f, high = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        low = std::min(low, caption.GetTransform().LocalScale().x);
        high = std::max(high, caption.GetTransform().LocalScale().x);
    }
    EXPECT_NEAR(low, 1.0f, 0.02f);
    EXPECT_NEAR(high, 1.2f, 0.02f);
    // With the 2 s sampled above this makes 31 s, just past the boost's 30.
    Seconds(29);
    EXPECT_EQ(engine::math::ToColor32(caption.color), (engine::Color32{255, 0, 0, 255}));
    EXPECT_EQ(caption.text, "FIRE RATE");
}

TEST_F(BoosterPanelTest, ASecondBoosterStartsASecondPulseBesideTheFirst) {
    engine::Transform& caption = panel->boosterFeedbackText->GetTransform();
    BoosterPanel::OnBoosterPanelText.Raise("SPEED");
    Seconds(0.3);
    BoosterPanel::OnBoosterPanelText.Raise("BULLET POWER");
    Seconds(0.3);
    EXPECT_EQ(panel->boosterFeedbackText->text, "BULLET POWER");
    // Both endless pulses still run on the caption.
    EXPECT_EQ(tweens.KillTarget(caption), 2);
}

}  // namespace
}  // namespace screenstest
