/*
 * Loads small JSON scenes and checks that colliders and bodies take their fields from the text,
 * and that a bad shape is refused with a helpful message. Build returns the error text, which is
 * empty on success.
 */
#include <gtest/gtest.h>

#include "engine/assets/Content.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"
#include "tests/support/ContentFolderTest.h"

namespace {

class SceneFileTest : public testsupport::ContentFolderTest {
  protected:
    void SetUp() override {
        ContentFolderTest::SetUp();
        // The scene text names component types as strings, so they must be registered before a
        // test builds a scene.
        engine::RegisterPhysicsTypes();
    }

    // A zombie of a kinematic body and a collider of these fields.
    std::string BuildZombie(const std::string& collider) {
        // The argument is pasted after a comma inside the collider's braces, so it must be a
        // non-empty list of fields without braces of its own.
        return Build(R"({"objects": [{"name": "Zombie", "components": [
                            {"type": "PhysicsBody", "kinematic": true},
                            {"type": "Collider", )" +
                     collider + "}]}]}");
    }
};

TEST_F(SceneFileTest, CollidersAndBodiesReadTheirFields) {
    ASSERT_EQ(BuildZombie(R"("shape": "Capsule", "centre": [0, 1, 0], "radius": 0.45, "height": 2,
                       "trigger": true)"),
              "");
    auto* zombie = world.Scenes().back()->FindPath("Zombie");
    ASSERT_NE(zombie, nullptr);
    auto* collider = zombie->GetComponent<engine::Collider>();
    EXPECT_EQ(collider->shape, engine::ColliderShape::Capsule);
    EXPECT_EQ(collider->centre, engine::Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(collider->radius, 0.45f);
    EXPECT_FLOAT_EQ(collider->height, 2.0f);
    EXPECT_TRUE(collider->trigger);
    EXPECT_TRUE(zombie->GetComponent<engine::PhysicsBody>()->kinematic);
}

TEST_F(SceneFileTest, AnUnknownShapeIsALoadError) {
    // The raw string keeps its quotes and so gives JSON a wrong name; the other two give bare
    // numbers, which are refused even though the shape is an enum in code.
    for (const char* shape : {R"("Cone")", "3", "-1"}) {
        std::string error = BuildZombie(std::string(R"("shape": )") + shape);
        EXPECT_NE(error.find("expected one of: Sphere, Box, Capsule"), std::string::npos)
            << shape << ": " << error;
        EXPECT_NE(error.find("shape"), std::string::npos) << error;
    }
}

}  // namespace
