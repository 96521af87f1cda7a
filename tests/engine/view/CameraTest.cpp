/*
 * Checks how the view is chosen and moved: which virtual camera is live, how the brain carries the
 * main camera to it, and how a camera projects points and adapts its angle to the screen. The
 * fixture builds virtual cameras and a brain in one scene, and Run steps the world in frames of
 * 1/60 s. The brain's effect is read from the transform of the object it sits on, after at least
 * one frame, while PickLive and Camera::Main are asked directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/view/Camera.h"

namespace {

using engine::Vec3;

class CameraTest : public testing::Test {
  protected:
    CameraTest() : scene(world.CreateScene("S")) {}

    engine::VirtualCamera& AddVirtual(const char* name, int priority, Vec3 at) {
        auto& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& v = o.AddComponent<engine::VirtualCamera>();
        v.priority = priority;
        return v;
    }
    // Puts the Camera and the CameraBrain on one object, so the transform returned is the one the
    // brain moves. It also fills in brain, which stays null in tests that don't call this.
    engine::Transform& AddBrain() {
        auto& o = scene.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        o.AddComponent<engine::Camera>();
        brain = &o.AddComponent<engine::CameraBrain>();
        return o.GetTransform();
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so a product that lands just under a whole
        // number doesn't lose one: 0.25 - 1/60 seconds gives 14 frames even if the product comes
        // out as 13.999.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    }

    engine::World world;
    engine::Scene& scene;
    engine::CameraBrain* brain = nullptr;
};

TEST_F(CameraTest, LiveCameraIsTheActiveOneOfHighestPriorityLatestOnTies) {
    struct Case {
        std::vector<int> priorities;  // in activation order
        std::vector<bool> active;
        // Index of the camera expected to be live, or -1 when none is.
        int live;
    };
    // With 10 and 10 the later one wins, index 1. With 9, 10 and 11 the last is switched off, so
    // 10 is the highest left, again index 1.
    const Case cases[] = {
        {{10, 11}, {true, true}, 1}, {{11, 10}, {true, true}, 0},
        {{10, 10}, {true, true}, 1}, {{9, 10, 11}, {true, true, false}, 1},
        {{10}, {false}, -1},
    };
    for (const Case& c : cases) {
        // Each case has a world of its own, so cameras of an earlier case can't compete.
        engine::World w;
        auto& s = w.CreateScene("S");
        std::vector<engine::VirtualCamera*> cams;
        for (std::size_t i = 0; i < c.priorities.size(); ++i) {
            auto& o = s.CreateObject(std::string("V").append(std::to_string(i)));
            cams.push_back(&o.AddComponent<engine::VirtualCamera>());
            cams.back()->priority = c.priorities[i];
            // Switched off only after the component is in place, so a camera marked inactive has
            // been active for a moment and must be dropped from the choice.
            o.SetActive(c.active[i]);
        }
        engine::VirtualCamera* expected = c.live < 0 ? nullptr : cams[c.live];
        EXPECT_EQ(engine::CameraBrain::PickLive(w), expected) << "case live=" << c.live;
    }
}

TEST_F(CameraTest, ReactivatedCameraWinsTheTie) {
    auto& a = AddVirtual("A", 10, Vec3(0));
    auto& b = AddVirtual("B", 10, Vec3(0));
    EXPECT_EQ(engine::CameraBrain::PickLive(world), &b);
    // Going off and on again puts A behind B in the order of activation, though it was created
    // first.
    a.Object().SetActive(false);
    a.Object().SetActive(true);
    EXPECT_EQ(engine::CameraBrain::PickLive(world), &a);
}

// Many equal cameras coming and going (the set closes up its gaps as it goes): the live one is
// always the one activated last among the active, as a walk of the activation order finds it.
TEST_F(CameraTest, TheLatestActivatedOfEqualCamerasStaysLiveThroughManyComingAndGoing) {
    constexpr int kCount = 64;
    std::vector<engine::VirtualCamera*> cams;
    for (int i = 0; i < kCount; ++i) cams.push_back(&AddVirtual("V", 10, Vec3(0)));
    std::vector<int> order;  // indices in activation order, the active ones only
    for (int i = 0; i < kCount; ++i) order.push_back(i);
    // A fixed start makes the same sequence of cameras at each run, so a failing round can be
    // repeated. The unsigned arithmetic wraps on overflow, which is well defined.
    unsigned draw = 7;
    for (int round = 0; round < 400; ++round) {
        draw = draw * 1103515245u + 12345u;
        // The low bits of such a generator repeat after few steps (the lowest just alternates), so
        // the index is taken from higher ones.
        const int who = static_cast<int>((draw >> 8) % kCount);
        auto at = std::find(order.begin(), order.end(), who);
        // The drawn camera changes state: an active one leaves the order, an inactive one joins at
        // its end. The last entry is therefore the one that should be live, and an empty order
        // means none.
        if (at != order.end()) {
            order.erase(at);
            cams[who]->Object().SetActive(false);
        } else {
            order.push_back(who);
            cams[who]->Object().SetActive(true);
        }
        engine::VirtualCamera* expected = order.empty() ? nullptr : cams[order.back()];
        ASSERT_EQ(engine::CameraBrain::PickLive(world), expected) << "round " << round;
    }
}

TEST_F(CameraTest, FollowsWithOffsetAndLooksAtItsTarget) {
    auto& player = scene.CreateObject("Player").GetTransform();
    player.SetPosition(Vec3(3, 0, 4));
    auto& game = AddVirtual("Game Camera", 10, Vec3(0));
    game.follow = &player;
    game.lookAt = &player;
    game.offset = Vec3(0, 10, -8);
    auto& camera = AddBrain();
    Run(1.0 / 60);
    EXPECT_EQ(brain->LiveCamera(), &game);
    EXPECT_NEAR(glm::distance(camera.Position(), Vec3(3, 10, -4)), 0.0f, 1e-4f);
    // The line of sight is the offset reversed, as the camera stands at the player plus (0, 10,
    // -8). A dot product of 1 between unit vectors means they point the same way.
    Vec3 toPlayer = glm::normalize(Vec3(0, -10, 8));
    EXPECT_NEAR(glm::dot(camera.Forward(), toPlayer), 1.0f, 1e-5f);
    // It keeps following.
    player.SetPosition(Vec3(-2, 0, 1));
    Run(1.0 / 60);
    EXPECT_NEAR(glm::distance(camera.Position(), Vec3(-2, 10, -7)), 0.0f, 1e-4f);
}

TEST_F(CameraTest, ChangeOfLiveCameraBlendsOverHalfASecondEasingInAndOut) {
    auto& game = AddVirtual("Game", 10, Vec3(0, 10, 0));
    auto& tutorial = AddVirtual("Tutorial", 9, Vec3(20, 10, 0));
    auto& camera = AddBrain();
    Run(0.1);
    EXPECT_EQ(camera.Position(), Vec3(0, 10, 0));  // the first live camera is a cut

    // Going from 9 to 11 passes Game's 10, so the live camera changes at the next frame and the
    // blend starts there.
    tutorial.priority = 11;
    struct Sample {
        double after;
        float x;
    };
    // Eased in and out: slow at both ends, half way at half time.
    const Sample samples[] = {
        {1.0 / 60, 20 * (3 * 0.0333f * 0.0333f - 2 * 0.0333f * 0.0333f * 0.0333f)},
        {0.25, 10.0f},
        {0.5, 20.0f},
        {1.0, 20.0f}};
    double elapsed = 0.0;
    for (const Sample& s : samples) {
        // Sample times count from the start of the blend, so only the difference is run: 1, 14, 15
        // and then 30 frames.
        Run(s.after - elapsed);
        elapsed = s.after;
        EXPECT_NEAR(camera.Position().x, s.x, 0.02f) << "after " << s.after;
    }
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(brain->LiveCamera(), &tutorial);

    // Handing back blends too, starting from where the view is.
    tutorial.priority = 9;
    // Half of the blend time again, now from 20 back towards 0, so x is 10 once more.
    Run(0.25);
    EXPECT_NEAR(camera.Position().x, 10.0f, 0.02f);
    EXPECT_TRUE(brain->IsBlending());
    (void)game;
}

TEST_F(CameraTest, CamerasActivatedAfterTheBrainStillStartWithACut) {
    AddVirtual("Tutorial", 9, Vec3(20, 10, 0));
    auto& camera = AddBrain();
    // Game joins after the brain but before the first frame. Had the brain already settled on
    // Tutorial, this would be a change of live camera and the view would start blending from x =
    // 20.
    AddVirtual("Game", 10, Vec3(0, 10, 0));
    Run(1.0 / 60);
    EXPECT_EQ(camera.Position(), Vec3(0, 10, 0));
    EXPECT_FALSE(brain->IsBlending());
}

TEST_F(CameraTest, MainCameraIsTaggedOrFlaggedAndActive) {
    EXPECT_EQ(engine::Camera::Main(world), nullptr);
    auto& plain = scene.CreateObject("Plain").AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::Main(world), nullptr);
    plain.main = true;
    EXPECT_EQ(engine::Camera::Main(world), &plain);
    // The flag stays set, but an inactive camera doesn't count, which leaves the tagged one as the
    // answer.
    plain.Object().SetActive(false);
    AddBrain();
    auto* tagged = world.Find("Main Camera")->GetComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::Main(world), tagged);
    engine::World other;
    EXPECT_EQ(engine::Camera::Main(other), nullptr);
}

TEST_F(CameraTest, WorldToScreenPutsTheLookedAtPointInTheMiddle) {
    AddBrain();
    auto* camera = world.Find("Main Camera")->GetComponent<engine::Camera>();
    camera->GetTransform().SetPosition(Vec3(0, 5, -5));
    camera->GetTransform().LookAt(Vec3(0));
    Vec3 centre = camera->WorldToScreen(Vec3(0), {1080, 1920});
    EXPECT_NEAR(centre.x, 540.0f, 0.01f);
    EXPECT_NEAR(centre.y, 960.0f, 0.01f);
    // z is the distance in front of the camera in world units, here about 7.07.
    EXPECT_NEAR(centre.z, glm::length(Vec3(0, 5, -5)), 1e-4f);
    Vec3 right = camera->WorldToScreen(Vec3(1, 0, 0), {1080, 1920});
    EXPECT_GT(right.x, 540.0f);
    Vec3 above = camera->WorldToScreen(Vec3(0, 1, 0), {1080, 1920});
    // Screen y grows downwards, so a point higher in the world has the smaller y.
    EXPECT_LT(above.y, 960.0f);
}

// Below its narrowest ratio a camera keeps the width of its view and grows taller; at or above
// it the vertical angle is the one authored.
TEST(CameraViewTest, ScreensNarrowerThanTheMinimumRatioKeepTheViewsWidth) {
    engine::Camera camera;
    camera.fieldOfView = 50.0f;
    camera.minAspect = 9.0f / 16.0f;
    // Half the width seen at distance 1: the tangent of half the vertical angle is the half
    // height, and the aspect turns it into a width. At 50 degrees and 9:16 that is 0.466 * 0.5625
    // = 0.262. To keep it at 9:21 the half height must be 0.612, an angle of about 63 degrees.
    auto halfWidth = [&](float aspect) {
        return std::tan(camera.VerticalFieldOfView(aspect) * 0.5f * engine::math::kDeg2Rad) *
               aspect;
    };
    const float kept = halfWidth(9.0f / 16.0f);
    struct Case {
        float aspect;
        bool widened;
    };
    for (const Case& c :
         {Case{1170.0f / 2532.0f, true}, Case{9.0f / 21.0f, true}, Case{9.0f / 16.0f, false},
          Case{3.0f / 4.0f, false}, Case{16.0f / 9.0f, false}}) {
        SCOPED_TRACE(c.aspect);
        if (c.widened) {
            EXPECT_NEAR(halfWidth(c.aspect), kept, 1e-5f);
            EXPECT_GT(camera.VerticalFieldOfView(c.aspect), 50.0f);
        } else {
            // Compared exactly: at or above the minimum the authored angle comes back untouched,
            // not worked out again through a tangent.
            EXPECT_EQ(camera.VerticalFieldOfView(c.aspect), 50.0f);
        }
        // What the camera projects follows the same angle.
        const engine::Mat4 p = camera.ProjectionMatrix(c.aspect);
        // In a perspective matrix this entry is one over the tangent of half the vertical angle.
        EXPECT_NEAR(1.0f / p[1][1],
                    std::tan(camera.VerticalFieldOfView(c.aspect) * 0.5f * engine::math::kDeg2Rad),
                    1e-5f);
    }
    // With a minimum of 0 even a ratio of 0.3 isn't too narrow, so the angle stays as authored.
    camera.minAspect = 0.0f;
    EXPECT_EQ(camera.VerticalFieldOfView(0.3f), 50.0f);
}

}  // namespace
