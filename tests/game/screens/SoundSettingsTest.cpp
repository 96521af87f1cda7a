/*
 * Mixes the game's sounds into a capture buffer and measures their energy, to check the sound,
 * music and volume settings and the silence of the pause panel. The constructor sets up audio,
 * sounds and capture before Play loads the screens and starts the level. Tests change a setting by
 * tapping the panel or writing the store, resume, then play a sound and sum what was captured.
 * Effects do not start while the panel is open, so a test must resume before it measures one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "engine/audio/Audio.h"
#include "engine/ui/UiRect.h"
#include "game/tollwick/panel/PausePanel.h"
#include "game/tollwick/settings/Settings.h"
#include "game/tollwick/sound/GameSound.h"
#include "tests/support/CaptureOutput.h"

namespace screenstest {
namespace {

using game::GameState;
using game::SoundKind;

const std::string kCanvas = "Screens/Canvas/";
const std::string kColumn = kCanvas + "PausePanel/Panel/Column/";

using testsupport::CaptureOutput;

// The shipped screens with the game's sounds, heard through a capture of every frame.
class SoundSettingsTest : public ScreensTest {
  protected:
    SoundSettingsTest() : audio(world.AddSystem<engine::Audio>(world, 1)) {
        game::InstallSounds(world);
        auto output = std::make_unique<CaptureOutput>();
        // The audio system takes ownership on the next line, so this plain pointer is kept for
        // reading the samples and must not be deleted.
        capture = output.get();
        audio.SetOutput(std::move(output));
    }

    void Play() {
        ASSERT_NO_FATAL_FAILURE(Load());
        Frames(1);
        Press({540, 1500});
        ASSERT_EQ(Manager().gameState, GameState::Playing);
    }
    void Press(engine::Vec2 at) {
        input.PointerDown(3, at);
        Frames(1);
        input.PointerUp(3, at);
        Frames(1);
    }
    void Tap(const std::string& path) { Press(engine::ui::ScreenRect(At(path)).Center()); }
    game::PausePanel& Pause() { return Get<game::PausePanel>(kCanvas + "PausePanel"); }
    engine::SaveStore& Store() { return services.Store(); }

    // The energy of what was mixed over the next `seconds`.
    double Heard(double seconds) {
        // An index stays valid while the buffer grows during the frames below.
        const std::size_t from = capture->samples.size();
        Seconds(seconds);
        double energy = 0.0;
        for (std::size_t i = from; i < capture->samples.size(); ++i)
            energy += capture->samples[i] * capture->samples[i];
        // Energy is a sum of squares, so it follows the square of the level, and it is exactly 0
        // only when every sample is.
        return energy;
    }
    // One sound, after the screens' own have faded: a zombie's groan beside the listener, or
    // the upgrade's chime, which plays the same each time.
    double After(SoundKind kind) {
        Seconds(0.5);
        game::PlaySound(world, kind, engine::Vec3(1.0f, 0.0f, 0.0f));
        // Whatever else is playing is counted too, so tests that compare levels turn the music off
        // first.
        return Heard(1.0);
    }
    // Only the chime repeats exactly, so a groan is checked for silence and never used in a ratio.
    double Groan() { return After(SoundKind::ZombieGroan); }
    double Chime() { return After(SoundKind::UpgradeChosen); }

    engine::Audio& audio;
    CaptureOutput* capture = nullptr;
};

TEST_F(SoundSettingsTest, TheSwitchesAndTheVolumeAreSavedAtOnceAndSetWhatIsHeard) {
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(Pause().TryPause());
    EXPECT_EQ(Get<engine::Text>(kColumn + "Sound/Switch/State").text, "ON");
    EXPECT_EQ(Get<engine::Text>(kColumn + "Music/Switch/State").text, "ON");
    EXPECT_EQ(Get<engine::Text>(kColumn + "Volume/Level/Value").text, "100%");
    // With the music off from here on, the chimes below are measured alone.
    Tap(kColumn + "Music/Switch");
    EXPECT_FALSE(Store().GetBool(game::Settings::Music, true));
    Pause().Resume();
    const double full = Chime();
    ASSERT_GT(full, 0.0);

    ASSERT_TRUE(Pause().TryPause());
    // Each tap lowers the level by a tenth: 1.0, 0.9, 0.8, 0.7.
    for (int i = 0; i < 3; ++i) Tap(kColumn + "Volume/Lower");
    EXPECT_FLOAT_EQ(Store().GetFloat(game::Settings::Volume, 1.0f), 0.7f);
    EXPECT_EQ(Get<engine::Text>(kColumn + "Volume/Level/Value").text, "70%");
    EXPECT_FLOAT_EQ(Get<engine::Image>(kColumn + "Volume/Level/Fill").fillAmount, 0.7f);
    Pause().Resume();
    // A level of 0.7 scales each sample by 0.7, and so the energy by 0.7 * 0.7 = 0.49.
    EXPECT_NEAR(Chime() / full, 0.49, 0.01) << "the level's square";

    ASSERT_TRUE(Pause().TryPause());
    Tap(kColumn + "Sound/Switch");
    EXPECT_FALSE(Store().GetBool(game::Settings::Sound, true));
    EXPECT_EQ(Get<engine::Text>(kColumn + "Sound/Switch/State").text, "OFF");
    Pause().Resume();
    EXPECT_EQ(Groan(), 0.0);
    EXPECT_EQ(Chime(), 0.0);

    ASSERT_TRUE(Pause().TryPause());
    Tap(kColumn + "Music/Switch");
    EXPECT_TRUE(Store().GetBool(game::Settings::Music, false));
    Pause().Resume();
    // Sound effects are still switched off, so what is heard here shows that the two switches work
    // apart.
    EXPECT_GT(Heard(2.0), 0.0) << "the play track";

    // The level never leaves 0..1, however often it is pressed.
    ASSERT_TRUE(Pause().TryPause());
    // Three taps lead from 0.7 to 1.0 and the other nine must change nothing. On the way down ten
    // taps reach 0 and two more push against the limit.
    for (int i = 0; i < 12; ++i) Tap(kColumn + "Volume/Raise");
    EXPECT_FLOAT_EQ(Store().GetFloat(game::Settings::Volume, 0.0f), 1.0f);
    for (int i = 0; i < 12; ++i) Tap(kColumn + "Volume/Lower");
    EXPECT_FLOAT_EQ(Store().GetFloat(game::Settings::Volume, 1.0f), 0.0f);
    EXPECT_EQ(Get<engine::Text>(kColumn + "Volume/Level/Value").text, "0%");
}

TEST_F(SoundSettingsTest, SavedSoundSettingsHoldFromTheNextLoad) {
    Store().SetBool(game::Settings::Music, false);
    Store().SetFloat(game::Settings::Volume, 0.5f);
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_TRUE(Pause().TryPause());
    EXPECT_EQ(Get<engine::Text>(kColumn + "Music/Switch/State").text, "OFF");
    EXPECT_EQ(Get<engine::Text>(kColumn + "Volume/Level/Value").text, "50%");
    Pause().Resume();
    const double half = Chime();
    Store().SetFloat(game::Settings::Volume, 1.0f);
    // Apply brings the stored level into effect without a new load or a tap on the panel.
    game::Settings::Apply(world);
    // Half the level gives a quarter of the energy: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(half / Chime(), 0.25, 0.01);
}

TEST_F(SoundSettingsTest, ThePausePanelSilencesEverythingButItsOwnClicks) {
    ASSERT_NO_FATAL_FAILURE(Play());
    Seconds(2.0);
    game::PlaySound(world, SoundKind::ZombieGroan, engine::Vec3(1.0f, 0.0f, 0.0f));
    // Listening for only 0.2 s leaves the groan unfinished when the pause begins.
    ASSERT_GT(Heard(0.2), 0.0);

    // Marked before the tap, because Tap runs frames itself and Heard would start too late to
    // catch the click in them.
    const std::size_t pressed = capture->samples.size();
    Tap(kCanvas + "GamePanel/PauseButton");
    ASSERT_TRUE(Pause().IsOpen());
    Seconds(0.2);
    double click = 0.0;
    for (std::size_t i = pressed; i < capture->samples.size(); ++i)
        click += capture->samples[i] * capture->samples[i];
    EXPECT_GT(click, 0.0) << "the pause button's click";
    EXPECT_EQ(Heard(1.0), 0.0) << "the music and the groan stand still";
    game::PlaySound(world, SoundKind::PlayerShot, engine::Vec3(0.0f));
    EXPECT_EQ(Heard(0.5), 0.0) << "no effect starts while paused";
    // The vibration switch makes a click without changing any sound setting.
    Tap(kColumn + "Vibration/Switch");
    EXPECT_GT(Heard(0.1), 0.0) << "the panel's own click";
    EXPECT_EQ(Heard(0.5), 0.0);

    Tap(kColumn + "ResumeButton");
    // Lets the resume button's own click pass before the music and the groan are measured.
    Seconds(0.2);
    EXPECT_GT(Heard(1.0), 0.0) << "the music and the groan carry on";
}

}  // namespace
}  // namespace screenstest
