/*
 * Checks how solid colliders stop, deflect and push moving bodies, and what must leave them alone:
 * ground they merely touch, and triggers. Tests set a velocity, run a number of steps and compare
 * the final position with one worked out from radii and sizes. The expected distances imply a step
 * of 0.02 seconds: speed 5 covers 1 unit in ten steps.
 */
#include "PhysicsFixture.h"

namespace {

using engine::Vec3;

class SolidTest : public PhysicsFixture {
  protected:
    engine::SceneObject& Wall(Vec3 position, Vec3 size) {
        auto& wall = Object("wall", position);
        wall.SetStatic(true);
        Box(wall, size, false);
        return wall;
    }
};

struct FastCase {
    float speed;
    float radius;
    float thickness;
};

class FastBodyTest : public SolidTest, public testing::WithParamInterface<FastCase> {};

TEST_P(FastBodyTest, NeverPassesAThinWall) {
    FastCase c = GetParam();
    // At speed 200 the ball covers 4 units a step against a wall 0.01 thick, so looking only at
    // end positions would miss the wall.
    Wall(Vec3(0.0f, 0.0f, 5.0f), Vec3(4.0f, 2.0f, c.thickness));
    auto& ball = Object("ball", Vec3(0.0f));
    auto& body = Body(ball, false, Vec3(0.0f, 0.0f, c.speed));
    Sphere(ball, c.radius, false);
    Step(60);
    // Where the ball's centre rests against the near face: for radius 0.1 and thickness 0.05 that
    // is 5 - 0.025 - 0.1 = 4.875. The lower bound further down catches a ball stopped too early.
    float limit = 5.0f - c.thickness * 0.5f - c.radius;
    EXPECT_LE(ball.GetTransform().Position().z, limit + 1e-4f);
    EXPECT_GT(ball.GetTransform().Position().z, limit - 0.01f);
    // It keeps sliding along the wall once pushed sideways.
    body.velocity = Vec3(c.speed, 0.0f, c.speed);
    // One step only, since at speed 200 the ball can slide 4 units, past the wall's end at x = 2,
    // where nothing holds z any longer.
    Step(1);
    EXPECT_LE(ball.GetTransform().Position().z, limit + 1e-4f);
    EXPECT_GT(ball.GetTransform().Position().x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, FastBodyTest,
                         testing::Values(FastCase{5.0f, 0.5f, 0.2f}, FastCase{10.0f, 0.1f, 0.05f},
                                         FastCase{200.0f, 0.1f, 0.01f},
                                         FastCase{50.0f, 0.1f, 0.05f}));

TEST_F(SolidTest, SlidesAlongATurnedWallWithoutPassingIt) {
    auto& wall = Wall(Vec3(0.0f, 0.0f, 5.0f), Vec3(20.0f, 2.0f, 0.1f));
    wall.GetTransform().SetLocalRotation(engine::math::Euler(0.0f, 30.0f, 0.0f));
    auto& ball = Object("ball", Vec3(0.0f));
    Body(ball, false, Vec3(0.0f, 0.0f, 20.0f));
    Sphere(ball, 0.3f, false);
    Step(50);
    // Distance from the wall's middle plane, along its normal.
    Vec3 normal = wall.GetTransform().Rotation() * engine::math::kForward;
    float side = glm::dot(ball.GetTransform().Position() - Vec3(0.0f, 0.0f, 5.0f), normal);
    // The ball starts on the negative side and must keep half the thickness plus its radius away:
    // 0.05 + 0.3 = 0.35.
    EXPECT_LE(side, -0.35f + 1e-3f);
    EXPECT_GT(std::abs(ball.GetTransform().Position().x), 1.0f);
}

TEST_F(SolidTest, GroundUnderfootDoesNotBlock) {
    // The top of the ground is at y = 0, exactly where the runner's sphere has its lowest point,
    // so the two touch throughout the run.
    auto& ground = Object("ground", Vec3(0.0f, -0.5f, 0.0f));
    ground.SetStatic(true);
    Box(ground, Vec3(20.0f, 1.0f, 20.0f), false);
    auto& runner = Object("runner", Vec3(0.0f, 0.5f, 0.0f));
    Body(runner, false, Vec3(5.0f, 0.0f, 0.0f));
    Sphere(runner, 0.5f, false);
    Step(10);
    EXPECT_NEAR(runner.GetTransform().Position().x, 1.0f, 1e-4f);
}

TEST_F(SolidTest, LevelBoundsHoldBodiesIn) {
    physics.SetLevelBounds(Vec3(-5.0f, 0.0f, -5.0f), Vec3(5.0f, 0.0f, 5.0f));
    auto& runner = Object("runner", Vec3(0.0f));
    Body(runner, false, Vec3(100.0f, 0.0f, 30.0f));
    Sphere(runner, 0.5f, false);
    Step(10);
    // Unhindered, the runner would reach x = 20 and z = 6. Both axes stop at 5 - 0.5, so the
    // bounds hold the body's surface, not its centre.
    EXPECT_NEAR(runner.GetTransform().Position().x, 4.5f, 1e-4f);
    EXPECT_NEAR(runner.GetTransform().Position().z, 4.5f, 1e-4f);
}

TEST_F(SolidTest, SolidsPushMovingBodiesButNeverKinematicOnes) {
    auto& player = Object("player", Vec3(0.0f));
    Body(player, false);
    Sphere(player, 0.5f, false);
    auto& zombie = Object("zombie", Vec3(2.0f, 0.0f, 0.0f));
    Body(zombie, true);
    Sphere(zombie, 0.5f, false);
    Step();
    zombie.GetTransform().SetPosition(Vec3(0.6f, 0.0f, 0.0f));
    Step(2);
    // The radii add up to 1 and the centres are 0.6 apart, so the player alone gives way by the
    // missing 0.4. The zombie is compared exactly because it must not move at all.
    EXPECT_NEAR(player.GetTransform().Position().x, -0.4f, 1e-3f);
    EXPECT_EQ(zombie.GetTransform().Position().x, 0.6f);
}

TEST_F(SolidTest, TriggersBlockNothing) {
    auto& zone = Object("zone", Vec3(0.0f, 0.0f, 1.0f));
    zone.SetStatic(true);
    Box(zone, Vec3(4.0f, 2.0f, 0.1f), true);
    auto& runner = Object("runner", Vec3(0.0f));
    Body(runner, false, Vec3(0.0f, 0.0f, 5.0f));
    Sphere(runner, 0.5f, false);
    Step(10);
    // A solid box here would have held the runner at about z = 0.45.
    EXPECT_NEAR(runner.GetTransform().Position().z, 1.0f, 1e-4f);
}

}  // namespace
