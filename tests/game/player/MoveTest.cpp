/*
 * Checks how the player turns the stick into velocity, rotation and animator values, and how
 * panels, the end of a level and a missing joystick change that. Most tests set the stick through
 * the arrow keys and call Step(), then read the body and the animator; one presses the joystick
 * directly to follow a held finger. Facing and movement are separate: the rotation closes on the
 * stick's direction at a limited rate and is kept while firing, but the velocity follows the stick
 * at once. Other tests cover the speed events that pass on the character item and the Fire flag,
 * which is set per frame.
 */
#include <cmath>

#include "PlayerFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiRect.h"
#include "game/ashgrove/booster/SpeedBooster.h"
#include "game/ashgrove/data/CharacterItem.h"
#include "game/ashgrove/player/PlayerUpgrade.h"
#include "game/tollwick/manager/UIManager.h"

namespace playertest {
namespace {

using engine::Vec3;
namespace math = engine::math;

// Degrees between two rotations, without the snapping tolerance.
double Degrees(engine::Quat a, engine::Quat b) {
    // The absolute value is needed because q and -q are the same rotation, and the cap because
    // rounding can lift the dot above 1, where acos gives NaN. The angle is twice the acos: a
    // quarter turn has a dot of 0.7071 and gives 90.
    double dot = std::min(1.0, std::abs(static_cast<double>(glm::dot(a, b))));
    return 2.0 * std::acos(dot) * 180.0 / 3.14159265358979;
}

struct Deflection {
    int h, v;
};

class FullDeflection : public PlayerTest, public testing::WithParamInterface<Deflection> {};

TEST_P(FullDeflection, RunsAtTheSavedSpeedOnTheGround) {
    // Written before Build, because the saved speed is already in the character item when the
    // level stands.
    services.Store().SetFloat("CHARACTER_SPEED", 6.5f);
    ASSERT_NO_FATAL_FAILURE(Build());
    EXPECT_FLOAT_EQ(move->characterItem->moveSpeed, 6.5f);
    Stick(GetParam().h, GetParam().v);
    for (int i = 0; i < 5; ++i) {
        Step();
        // Speed is 6.5 on the diagonals too; adding up both full axes would give about 9.19.
        EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 6.5f);
        EXPECT_EQ(body->velocity.y, 0.0f);
        Vec3 along = glm::normalize(Vec3(GetParam().h, 0.0f, GetParam().v));
        // Holds from the first step on: the velocity does not wait for the body to finish its
        // turn.
        EXPECT_NEAR(glm::dot(glm::normalize(body->velocity), along), 1.0f, 1e-6f);
    }
    EXPECT_EQ(player->GetTransform().Position().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EightWays, FullDeflection,
                         testing::Values(Deflection{1, 0}, Deflection{-1, 0}, Deflection{0, 1},
                                         Deflection{0, -1}, Deflection{1, 1}, Deflection{-1, 1},
                                         Deflection{1, -1}, Deflection{-1, -1}));

TEST_F(PlayerTest, AReleasedStickWithoutTargetsLeavesRotationAndStrafe) {
    ASSERT_NO_FATAL_FAILURE(Build());
    engine::Quat facing = math::Euler(0.0f, 37.0f, 0.0f);
    player->GetTransform().SetRotation(facing);
    // Odd values that no stick position here would produce, so any write to the strafe parameters
    // shows.
    animator->SetFloat("MoveX", 2.5f);
    animator->SetFloat("MoveZ", -1.5f);
    Stick(0, 1);
    Step();
    ASSERT_GT(animator->GetFloat("Speed"), 0.0f);
    // The moving step may have turned the player, so the facing to be kept is taken again after
    // it.
    facing = player->GetTransform().Rotation();
    Stick(0, 0);
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_EQ(body->velocity, Vec3(0.0f));
        EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
        EXPECT_EQ(animator->GetFloat("MoveX"), 2.5f);
        EXPECT_EQ(animator->GetFloat("MoveZ"), -1.5f);
        EXPECT_EQ(player->GetTransform().Rotation(), facing);
    }
}

TEST_F(PlayerTest, TurnsAtMostRotateSpeedPerStepAndClosesTheRest) {
    ASSERT_NO_FATAL_FAILURE(Build());
    move->characterItem->rotateSpeed = 110.0f;  // 2.2 degrees a step: 40 full steps and 0.8
    engine::Quat target = math::LookRotation(math::kRight);
    // The stick asks for a turn from +z to +x, 90 degrees in all.
    Stick(1, 0);
    engine::Quat before = player->GetTransform().Rotation();
    for (int i = 0; i < 40; ++i) {
        Step();
        engine::Quat now = player->GetTransform().Rotation();
        EXPECT_NEAR(Degrees(before, now), 2.2, 1e-2) << "step " << i;
        before = now;
    }
    // 40 steps of 2.2 degrees make 88 and leave 2.0 of the 90.
    EXPECT_NEAR(Degrees(before, target), 2.0, 1e-2);
    // The rest is smaller than a full step and must be closed without overshooting by 0.2. The
    // step after that finds the rotation within the tolerance and makes it equal to the target,
    // which is why only the second check is exact.
    Step();
    EXPECT_NEAR(Degrees(player->GetTransform().Rotation(), target), 0.0, 1e-2);
    Step();
    EXPECT_EQ(player->GetTransform().Rotation(), target);
}

struct Offset {
    float degrees;
    bool snaps;
};

class TurnTolerance : public PlayerTest, public testing::WithParamInterface<Offset> {};

// Within the tolerance (a four-component dot above 0.999999) the rotation becomes the target
// exactly; outside it the slow turn only starts closing the gap.
TEST_P(TurnTolerance, SnapsOnlyWithinIt) {
    ASSERT_NO_FATAL_FAILURE(Build());
    // At this rate a step turns only 0.00002 degrees, so an exact match can come from the snap
    // alone.
    move->characterItem->rotateSpeed = 0.001f;
    engine::Quat target = math::LookRotation(math::kRight);
    player->GetTransform().SetRotation(math::Euler(0.0f, 90.0f - GetParam().degrees, 0.0f));
    Stick(1, 0);
    Step();
    engine::Quat now = player->GetTransform().Rotation();
    if (GetParam().snaps) {
        EXPECT_EQ(now, target);
    } else {
        EXPECT_NE(now, target);
        EXPECT_NEAR(Degrees(now, target), GetParam().degrees, 1e-2);
    }
}

// The dot of two rotations is the cosine of half the angle between them. A dot of 0.999999 means
// half an angle of about 0.081 degrees, so the limit lies near 0.162: 0.1 snaps and 0.2 does not.
INSTANTIATE_TEST_SUITE_P(Offsets, TurnTolerance,
                         testing::Values(Offset{0.05f, true}, Offset{0.1f, true},
                                         Offset{0.2f, false}, Offset{1.0f, false}));

struct Aim {
    float distance;
    bool strafes;
};

class StrafeRange : public PlayerTest, public testing::WithParamInterface<Aim> {};

// While firing, the strafe values give the stick in the player's frame: facing +x, a stick to
// the right is straight ahead. They are fed up to 50 units and left alone beyond.
TEST_P(StrafeRange, FedUpToFiftyUnits) {
    ASSERT_NO_FATAL_FAILURE(Build(R"({"PlayerAutoFire": {"_timer": 0.1}})"));
    Target(Vec3(0.0f, 0.0f, GetParam().distance));
    // Long enough for a 0.1 s firing step to measure the target; the strafe limit works on that
    // recorded distance.
    Seconds(0.15);
    ASSERT_FLOAT_EQ(fire->Distance(), GetParam().distance);
    player->GetTransform().SetRotation(math::LookRotation(math::kRight));
    // Marker values: they survive beyond 50 units and have to be replaced within it.
    animator->SetFloat("MoveX", -3.0f);
    animator->SetFloat("MoveZ", -3.0f);
    // Set by hand, because these targets are all beyond the 10 units within which a firing step
    // sets Fire.
    move->playerState = game::PlayerState::Fire;
    Stick(1, 0);
    Step();
    if (GetParam().strafes) {
        // The whole speed of 5 falls on the forward axis and none on the sideways one.
        EXPECT_NEAR(animator->GetFloat("MoveZ"), 5.0f, 1e-5f);
        EXPECT_NEAR(animator->GetFloat("MoveX"), 0.0f, 1e-5f);
    } else {
        EXPECT_EQ(animator->GetFloat("MoveZ"), -3.0f);
        EXPECT_EQ(animator->GetFloat("MoveX"), -3.0f);
    }
    // Firing keeps the facing; the velocity still follows the stick.
    EXPECT_EQ(player->GetTransform().Rotation(), math::LookRotation(math::kRight));
    EXPECT_FLOAT_EQ(body->velocity.x, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Distances, StrafeRange,
                         testing::Values(Aim{12.0f, true}, Aim{50.0f, true}, Aim{50.5f, false}));

// Every paused step lets go of the stick: a finger held on it, or pressed again during the
// pause, moves nothing, and after the pause the stick reads zero until a new press.
TEST_F(PlayerTest, TheUpgradePanelStopsThePlayerAndReleasesTheStickOnEveryStep) {
    ASSERT_NO_FATAL_FAILURE(Build());
    Step();
    engine::FloatingJoystick* stick = move->Joystick.Get();
    ASSERT_NE(stick, nullptr);
    engine::PointerEvent finger{1, {540.0f, 1500.0f}, {540.0f, 1500.0f}};
    // The drag's offset is taken back at the end, so each press starts from the same point and can
    // be repeated.
    auto press = [&] {
        stick->OnPointerDown(finger);
        finger.position.x += 150.0f;  // the ring's radius: full deflection to the right
        stick->OnDrag(finger);
        finger.position.x -= 150.0f;
    };
    press();
    Step();
    ASSERT_FLOAT_EQ(body->velocity.x, 5.0f);

    game::UIManager::OnUpgradePanelOpen.Raise();
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_EQ(body->velocity, Vec3(0.0f));
        EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
        EXPECT_EQ(stick->Horizontal(), 0.0f);
        EXPECT_FALSE(stick->background->Object().ActiveSelf());
        // Pressed after the checks, so that the next paused step again has something to let go of.
        press();
    }
    // Releases the loop's last press while the panel is still open, so that nothing is held when
    // it closes.
    Step();
    // Hidden by hand to show that closing the panel turns the joystick back on.
    stick->Object().SetActive(false);
    game::UIManager::OnUpgradePanelClose.Raise();
    EXPECT_TRUE(stick->Object().ActiveSelf());
    // The finger never came up, but the stick has let go of it, so a drag without a new press must
    // move nothing.
    finger.position.x += 150.0f;
    stick->OnDrag(finger);
    Step();
    EXPECT_EQ(body->velocity, Vec3(0.0f));
    finger.position.x -= 150.0f;
    press();
    Step();
    EXPECT_FLOAT_EQ(body->velocity.x, 5.0f);
}

// The loss stops the player for good; winning does not stop it.
TEST_F(PlayerTest, TheLossStopsThePlayerAndTheWinDoesNot) {
    ASSERT_NO_FATAL_FAILURE(Build());
    Stick(0, 1);
    // The win comes first because nothing after the loss would move the player again.
    game::UIManager::OnGameSuccess.Raise();
    Step();
    EXPECT_FLOAT_EQ(body->velocity.z, 5.0f);
    game::UIManager::OnGameLose.Raise();
    for (int i = 0; i < 3; ++i) {
        Step();
        EXPECT_EQ(body->velocity, Vec3(0.0f));
    }
}

// Keeps the items and not just a count, so the test can also tell that the right one was passed
// on.
struct Forwarded {
    std::vector<game::CharacterItem*> upgrades, boosts;
    void Upgrade(game::CharacterItem* item) { upgrades.push_back(item); }
    void Boost(game::CharacterItem* item) { boosts.push_back(item); }
};

TEST_F(PlayerTest, TheSpeedButtonAndBoosterForwardTheCharacterItem) {
    ASSERT_NO_FATAL_FAILURE(Build());
    // Without a listener nothing happens.
    game::UIManager::OnPlayerSpeed.Raise();
    game::SpeedBooster::OnCharacterSpeedBooster.Raise();
    Forwarded forwarded;
    game::PlayerUpgrade::OnCharacterSpeedUpgrade.Subscribe<&Forwarded::Upgrade>(&forwarded);
    game::PlayerUpgrade::OnCharacterSpeedBoosterUpgrade.Subscribe<&Forwarded::Boost>(&forwarded);
    game::UIManager::OnPlayerSpeed.Raise();
    game::SpeedBooster::OnCharacterSpeedBooster.Raise();
    game::SpeedBooster::OnCharacterSpeedBooster.Raise();
    EXPECT_EQ(forwarded.upgrades, std::vector<game::CharacterItem*>{move->characterItem.get()});
    // The booster was raised twice after subscribing, so the same item is expected twice; the
    // raise made before that is not delivered later.
    EXPECT_EQ(forwarded.boosts, std::vector<game::CharacterItem*>(2, move->characterItem.get()));
    // An inactive player no longer forwards, so the count stays at 1.
    player->SetActive(false);
    game::UIManager::OnPlayerSpeed.Raise();
    EXPECT_EQ(forwarded.upgrades.size(), 1u);
}

TEST_F(PlayerTest, WithoutAJoystickThePlayerStandsStillAndOneErrorSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(Build());
    // A hidden joystick counts as missing for the player. Three steps must give one error in the
    // log, not one for each step.
    scene->FindPath("Canvas/Floating Joystick")->SetActive(false);
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(body->velocity, Vec3(0.0f));
    EXPECT_EQ(log.Count("\"Floating Joystick\""), 1);
}

TEST_F(PlayerTest, FireIsSetEveryFrameFromTheState) {
    ASSERT_NO_FATAL_FAILURE(Build());
    move->playerState = game::PlayerState::Fire;
    Frames(1);
    EXPECT_TRUE(animator->GetBool("Fire"));
    // Going back to Idle has to clear the flag, so it is written in both directions and not only
    // when firing starts.
    move->playerState = game::PlayerState::Idle;
    Frames(1);
    EXPECT_FALSE(animator->GetBool("Fire"));
}

}  // namespace
}  // namespace playertest
