#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Content.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"

namespace {

class SceneFileTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::RegisterPhysicsTypes();
        root = std::filesystem::temp_directory_path() /
               ("ashgrove-physics-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Main"]})";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string Build(const std::string& collider) {
        std::string error;
        content = engine::Content::Open(root, error);
        EXPECT_TRUE(content) << error;
        content->BuildFromText("Main.json",
                               R"({"objects": [{"name": "Zombie", "components": [
                                   {"type": "PhysicsBody", "kinematic": true},
                                   {"type": "Collider", )" +
                                   collider + "}]}]}",
                               world.CreateScene("Main"), error);
        return error;
    }

    std::filesystem::path root;
    engine::World world;
    std::unique_ptr<engine::Content> content;
};

TEST_F(SceneFileTest, CollidersAndBodiesReadTheirFields) {
    ASSERT_EQ(Build(R"("shape": "Capsule", "centre": [0, 1, 0], "radius": 0.45, "height": 2,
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
    for (const char* shape : {R"("Cone")", "3", "-1"}) {
        std::string error = Build(std::string(R"("shape": )") + shape);
        EXPECT_NE(error.find("expected one of: Sphere, Box, Capsule"), std::string::npos)
            << shape << ": " << error;
        EXPECT_NE(error.find("shape"), std::string::npos) << error;
    }
}

}  // namespace
