/*
 * Tests the sphere queries of the physics world, CheckSphere and OverlapSphere. One part places
 * each shape with its surface exactly on the query radius; the other checks the order of results
 * and that layer and activity changes show without another step.
 */
#include "PhysicsFixture.h"

namespace {

using engine::Vec3;

class QueryTest : public PhysicsFixture {};

struct EdgeCase {
    const char* name;
    engine::ColliderShape shape;
    Vec3 position;  // the surface nearest the query centre lies 2.5 away
};

// Takes its parameter through WithParamInterface because QueryTest already brings in
// testing::Test; TestWithParam would add a second copy of that base.
class QueryEdgeTest : public QueryTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(QueryEdgeTest, ASurfaceExactlyAtTheRadiusIsInside) {
    EdgeCase c = GetParam();
    auto& o = Object(c.name, c.position);
    o.SetLayer(6);
    auto& collider = o.AddComponent<engine::Collider>();
    collider.shape = c.shape;
    collider.radius = 0.5f;
    collider.size = Vec3(1.0f);
    collider.height = 2.0f;
    collider.trigger = true;
    Step();
    std::vector<engine::Collider*> found;
    EXPECT_TRUE(physics.CheckSphere(Vec3(0.0f), 2.5f, engine::LayerBit(6)));
    physics.OverlapSphere(Vec3(0.0f), 2.5f, engine::LayerBit(6), found);
    EXPECT_EQ(found, std::vector<engine::Collider*>{&collider});
    // Shrinking the radius by 0.01 loses the collider, so the hit at 2.5 really was on the edge.
    // The next check keeps the radius and fails on the layer alone.
    EXPECT_FALSE(physics.CheckSphere(Vec3(0.0f), 2.49f, engine::LayerBit(6)));
    EXPECT_FALSE(physics.CheckSphere(Vec3(0.0f), 2.5f, engine::LayerBit(0)));
}

// Sphere and box reach 0.5 from a centre 3 away; the capsule's height of 2 includes its caps, so
// it reaches 1 from a centre 3.5 away.
INSTANTIATE_TEST_SUITE_P(
    Shapes, QueryEdgeTest,
    testing::Values(EdgeCase{"sphere", engine::ColliderShape::Sphere, Vec3(3.0f, 0.0f, 0.0f)},
                    EdgeCase{"box", engine::ColliderShape::Box, Vec3(0.0f, 0.0f, -3.0f)},
                    EdgeCase{"capsule", engine::ColliderShape::Capsule, Vec3(0.0f, 3.5f, 0.0f)}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(QueryTest, OverlapListsByCreationOrderAndFollowsLayerChanges) {
    std::vector<engine::Collider*> made;
    // Made far to near, so creation order differs from distance and grid order.
    for (int i = 0; i < 6; ++i) {
        auto& o = Object(std::string("o").append(std::to_string(i)),
                         Vec3(3.0f - i * 0.5f, 0.0f, (i % 2) * 1.5f));
        o.SetLayer(6);
        made.push_back(&Sphere(o, 0.25f, false));
    }
    auto& outside = Object("outside", Vec3(30.0f, 0.0f, 0.0f));
    outside.SetLayer(6);
    Sphere(outside, 0.25f, false);
    Step();
    std::vector<engine::Collider*> found;
    physics.OverlapSphere(Vec3(0.0f), 4.0f, engine::LayerBit(6), found);
    EXPECT_EQ(found, made);

    // A converted agent changes layer; queries see it at once.
    made[2]->Object().SetLayer(0);
    physics.OverlapSphere(Vec3(0.0f), 4.0f, engine::LayerBit(6), found);
    // The vector still held six entries, so a count of five also shows that the query replaces old
    // results instead of appending.
    EXPECT_EQ(found.size(), 5u);
    made[3]->Object().SetActive(false);
    // With layer 0 in the mask made[2] counts again, while the inactive made[3] drops out: 6 - 1 =
    // 5.
    physics.OverlapSphere(Vec3(0.0f), 4.0f, engine::LayerBit(6) | engine::LayerBit(0), found);
    EXPECT_EQ(found.size(), 5u);
}

}  // namespace
