/*
 * Plays whole games with the good bot and checks what the player gets to see: the wave caption,
 * pop-ups, zombie flashes, the win camera and the confetti. Each test starts a run, steps it to a
 * moment in play and then reads the live scene objects. The helpers look at active components
 * only, so they tell what is on show at that frame and nothing earlier. A condition that never
 * holds turns Until into a plain wait of the given simulated time.
 */
#include <string>

#include "E2eFixture.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Camera.h"
#include "engine/view/Renderers.h"
#include "game/ashgrove/feedback/Feedback.h"
#include "game/ashgrove/feedback/PopUp.h"
#include "game/ashgrove/feedback/WaveLabel.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/bot/Active.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/SuccessPanel.h"
#include "game/tollwick/scene/LoadScene.h"

namespace e2etest {
namespace {

using game::bot::ActiveOf;
using game::bot::Profile;

// Simulated time: at 60 frames a second a wait gives up after 36000 frames.
constexpr double kLevelSeconds = 600.0;

// The text of a pop-up on show, if one shows `text`.
bool PopUpShows(engine::World& world, const std::string& text, bool big) {
    // Text and size must match on the same pop-up; one without a label is passed over.
    for (game::PopUp* p : ActiveOf<game::PopUp>(world))
        if (p->label && p->label->text == text && p->Big() == big) return true;
    return false;
}

// The strongest flash on any mesh part of the active agents' zombie models, or 0 when there is
// none. One part at full strength is enough to hide that all others have faded.
float ZombieFlash(engine::World& world) {
    float most = 0.0f;
    std::vector<engine::MeshRenderer*> parts;
    for (game::AgentController* agent : ActiveOf<game::AgentController>(world)) {
        engine::SceneObject* model = agent->ZombieModel();
        if (!model) continue;
        parts.clear();
        model->GetComponentsInChildren(parts, true);
        for (engine::MeshRenderer* part : parts) most = std::max(most, part->flash);
    }
    return most;
}

TEST_F(E2eTest, TheWaveBarNamesTheWaveTheSpawnerRuns) {
    game::LoadScene::ChooseScene(3);  // level 2: its first upgrade comes early
    auto run = Start(Profile::Good);
    ASSERT_TRUE(run->Ready());
    // A missing or doubled label comes back as words of its own, so a failed comparison prints
    // what was wrong.
    auto caption = [&]() -> std::string {
        auto labels = ActiveOf<game::WaveLabel>(run->World());
        if (labels.size() != 1) return "no single wave label";
        auto* text = labels.front()->Object().GetComponent<engine::Text>();
        return text ? text->text : "no text";
    };
    ASSERT_TRUE(run->Until([&] { return caption() == "WAVE 1"; }, 5.0)) << caption();
    ASSERT_TRUE(run->Until([&] { return run->report->Waves() >= 2; }, kLevelSeconds))
        << run->Transcript();
    // Two more frames, so the caption is read after the frame in which the report counted the
    // wave.
    run->Until([] { return false; }, 2.0 / 60.0);
    EXPECT_EQ(caption(), "WAVE 2") << run->Transcript();
    EXPECT_EQ(caption(), "WAVE " + std::to_string(game::WaveLabel::CurrentWave()));
}

TEST_F(E2eTest, PeopleGoingInPopUpAndTheFilledZombieHouseSaysSoAndHitZombiesFlash) {
    auto run = Start(Profile::Good);
    ASSERT_TRUE(run->Ready());
    engine::World& world = run->World();
    ASSERT_TRUE(run->Until([&] { return ZombieFlash(world) > 0.5f; }, kLevelSeconds))
        << run->Transcript();
    // The flash is over within its time, however many bullets follow.
    const int frames = static_cast<int>(game::Feedback::kZombieFlashSeconds * 60.0f) + 1;
    bool ended = false;
    // Samples once per flash length for about a second and stops at the first reading below full
    // strength, since new hits may light other zombies meanwhile.
    for (int f = 0; f < 60 && !ended; f += frames) {
        run->Until([] { return false; }, frames / 60.0);
        ended = ZombieFlash(world) < 1.0f;
    }
    EXPECT_TRUE(ended);

    // Until tests its condition before it steps, so a pop-up already on show counts.
    ASSERT_TRUE(run->Until([&] { return PopUpShows(world, "+1", false); }, kLevelSeconds))
        << run->Transcript();
    ASSERT_TRUE(run->Until([&] { return PopUpShows(world, "FREED!", true); }, kLevelSeconds))
        << run->Transcript();
    EXPECT_NE(run->Transcript().find("zombie house converted"), std::string::npos);
    // Pop-ups end by themselves.
    run->Until([] { return false; }, 3.0);
    EXPECT_TRUE(ActiveOf<game::PopUp>(world).empty());
}

TEST_F(E2eTest, WithReduceMotionNothingShakesOrFlashesAndTheGameIsTheSame) {
    std::string plain;
    {
        auto run = Start(Profile::Good, 4);
        ASSERT_TRUE(run->PlayLevel(kLevelSeconds));
        plain = run->Transcript();
    }
    // The first run has ended with its scope; an empty directory and the same seed leave the
    // setting as the only difference between the games.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    auto run = Start(Profile::Good, 4);
    ASSERT_TRUE(run->Ready());
    // Set before the test steps its first frame, so the whole level is played with it.
    run->Save().SetBool("SETTING_REDUCE_MOTION", true);
    engine::World& world = run->World();
    float flash = 0.0f, strayed = 0.0f;
    ASSERT_TRUE(run->Until(
        [&] {
            // The condition doubles as a probe: it runs before every frame and keeps the peaks, so
            // even a single frame of flash or camera shake would show.
            flash = std::max(flash, ZombieFlash(world));
            if (auto* feedback = game::Feedback::Instance()) {
                if (engine::VirtualCamera* camera = feedback->GameCamera())
                    strayed =
                        std::max(strayed, glm::length(camera->offset - feedback->RestOffset()));
            }
            return run->report->LevelsEnded() > 0;
        },
        kLevelSeconds));
    // The peaks stay as they were at the level's end, but a line reported during this wait would
    // still enter the transcript compared below.
    run->Until([] { return false; }, 1.5);
    EXPECT_EQ(flash, 0.0f);
    EXPECT_EQ(strayed, 0.0f);
    EXPECT_EQ(run->Transcript(), plain);
}

TEST_F(E2eTest, AWinThrowsConfettiAndMovesTheCameraTowardThePlayerBeforeThePanel) {
    auto run = Start(Profile::Good);
    ASSERT_TRUE(run->Ready());
    engine::World& world = run->World();
    ASSERT_TRUE(run->PlayLevel(kLevelSeconds)) << run->Transcript();
    ASSERT_EQ(run->report->LevelsWon(), 1);
    auto* feedback = game::Feedback::Instance();
    ASSERT_NE(feedback, nullptr);
    engine::VirtualCamera* camera = feedback->GameCamera();
    ASSERT_NE(camera, nullptr);
    const float rest = glm::length(feedback->RestOffset());
    run->Until([] { return false; }, feedback->winCameraSeconds + 0.1);
    EXPECT_TRUE(feedback->Celebrating());
    auto panels = ActiveOf<game::SuccessPanel>(world);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_LT(panels.front()->GetTransform().LocalScale().x, 0.5f) << "the panel is still to come";
    // The camera closes in by a fraction of its resting distance: with a rest of 10 and a fraction
    // of 0.2 it would end at 8.
    EXPECT_NEAR(glm::length(camera->offset), rest * (1.0f - feedback->winCameraCloser), 0.01f);
    engine::Camera* eye = engine::Camera::Main(world);
    ASSERT_NE(eye, nullptr);
    const engine::Vec3 player = camera->follow->Position();
    // The offset is only what the virtual camera asks for; this checks that the main camera really
    // stands that far from the player.
    EXPECT_NEAR(glm::length(eye->GetTransform().Position() - player), glm::length(camera->offset),
                0.05f);
    ASSERT_TRUE(feedback->confetti);
    EXPECT_TRUE(feedback->confetti->ActiveInTree());
    int pieces = 0;
    for (const auto& child : feedback->confetti->Children()) pieces += child->ActiveInTree();
    EXPECT_EQ(pieces, feedback->confettiPieces);
    // The bot presses the next button once it has grown in, after the confetti is over.
    engine::Ref<engine::SceneObject> confetti = feedback->confetti;
    // Together with the earlier wait this ends 0.1 seconds past confettiSeconds: with 1 and 3
    // seconds, 1.1 + 2 = 3.1.
    run->Until([] { return false; }, feedback->confettiSeconds - feedback->winCameraSeconds);
    // The confetti must be switched off, not destroyed, so the reference still has to hold.
    ASSERT_TRUE(confetti);
    EXPECT_FALSE(confetti->ActiveInTree());
}

}  // namespace
}  // namespace e2etest
