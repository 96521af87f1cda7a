#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/ClassWide.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshData.h"
#include "game/ashgrove/look/AnimatorControllers.h"
#include "game/ashgrove/look/Models.h"
#include "game/ashgrove/look/PoseRig.h"

namespace {

const engine::MeshData& Model(const char* name) {
    game::RegisterModels();
    const engine::MeshData* mesh = engine::MeshLibrary::Get(engine::MeshLibrary::Id(name));
    EXPECT_NE(mesh, nullptr) << name;
    static const engine::MeshData none;
    return mesh ? *mesh : none;
}

engine::Vec3 Size(const engine::MeshData& mesh) {
    engine::Vec3 min, max;
    mesh.Bounds(min, max);
    return max - min;
}

// The turrets' locked greys and unlocked colours reach one material slot each: a model with
// fewer slots than its variant's table would leave parts unpainted.
TEST(ModelsTest, TurretsHaveASlotForEveryColourOfTheirVariant) {
    struct Case {
        const char* mesh;
        std::size_t slots;
    };
    for (const Case& c :
         {Case{"turret_house", 5}, Case{"turret_tower", 4}, Case{"turret_car", 6}}) {
        const engine::MeshData& mesh = Model(c.mesh);
        EXPECT_GE(mesh.SlotCount(), c.slots) << c.mesh;
        for (std::size_t s = 0; s < mesh.SlotCount(); ++s)
            EXPECT_GT(mesh.SlotRange(s).count, 0u) << c.mesh << " slot " << s;
        EXPECT_EQ(mesh.Validate(), "") << c.mesh;
    }
}

TEST(ModelsTest, EachBuildingLevelIsWiderAndTallerThanTheOneBefore) {
    engine::Vec3 before(0.0f);
    for (const char* name : {"house_level1", "house_level2", "house_level3"}) {
        const engine::Vec3 size = Size(Model(name));
        EXPECT_GT(size.x, before.x) << name;
        EXPECT_GT(size.y, before.y) << name;
        EXPECT_GT(size.z, before.z) << name;
        before = size;
    }
}

// Blend shape 0 at full weight is the zombies' ruin; at 0 the people's tidy house.
TEST(ModelsTest, TheZombieHouseBendsThroughItsFirstBlendShape) {
    const engine::MeshData& house = Model("zombie_house");
    ASSERT_EQ(house.morphTargets.size(), 1u);
    const auto& moved = house.morphTargets[0].positions;
    ASSERT_EQ(moved.size(), house.VertexCount());
    float furthest = 0.0f;
    for (const auto& d : moved) furthest = std::max(furthest, glm::length(d));
    EXPECT_GT(furthest, 0.3f);
}

class PoseRigTest : public testing::Test {
  protected:
    PoseRigTest() { game::RegisterAnimatorControllers(); }
    void TearDown() override { engine::ClassWide::ResetAll(); }

    engine::SceneObject& Child(engine::SceneObject& parent, const std::string& name,
                               engine::Quat rest = engine::math::Identity()) {
        auto& child = parent.AdoptChild(std::make_unique<engine::SceneObject>(name));
        child.GetTransform().SetLocalRotation(rest);
        return child;
    }

    // A main camera 20 m south of the origin looking north.
    void Camera(engine::Scene& scene) {
        auto& eye = scene.CreateObject("Main Camera");
        eye.GetTransform().SetLocalPosition({0.0f, 10.0f, -20.0f});
        eye.AddComponent<engine::Camera>().main = true;
    }

    engine::World world;
};

// Parts keep the rest rotation they were authored with and take the pose on top of it; the
// body rises and sinks by the pose's lift.
TEST_F(PoseRigTest, PartsTakeTheAnimatorsPoseOnTopOfTheirRest) {
    auto& scene = world.CreateScene("Level");
    scene.SetLoading(true);
    Camera(scene);
    auto& model = scene.CreateObject("Model");
    auto& animator = model.AddComponent<engine::Animator>();
    animator.SetController("Agent");
    model.AddComponent<game::PoseRig>();
    auto& body = Child(model, "Body");
    body.GetTransform().SetLocalPosition({0.0f, 0.85f, 0.0f});
    const engine::Quat armRest = engine::math::Euler(-75.0f, 0.0f, 0.0f);
    auto& armR = Child(body, "ArmR", armRest);
    auto& legL = Child(model, "LegL");
    world.FinishLoad(scene);

    animator.SetFloat("Speed", 2.0f);
    for (int i = 0; i < 25; ++i) world.Frame(1.0 / 60);
    ASSERT_EQ(animator.StateName(), "Run");
    const engine::Pose& pose = animator.CurrentPose();
    const auto at = [](engine::Joint j) { return static_cast<std::size_t>(j); };
    EXPECT_LT(engine::math::Angle(armR.GetTransform().LocalRotation(),
                                  armRest * pose.joints[at(engine::Joint::ArmR)]),
              0.01f);
    EXPECT_LT(engine::math::Angle(legL.GetTransform().LocalRotation(),
                                  pose.joints[at(engine::Joint::LegL)]),
              0.01f);
    EXPECT_GT(engine::math::Angle(legL.GetTransform().LocalRotation(), engine::math::Identity()),
              1.0f);
    EXPECT_FLOAT_EQ(body.GetTransform().LocalPosition().y, 0.85f + pose.lift);

    // A blow: the damage pose bends the body back, then the rig follows the idle pose again.
    animator.SetFloat("Speed", 0.0f);
    animator.SetTrigger("Damage");
    world.Frame(1.0 / 60);
    ASSERT_EQ(animator.StateName(), "Damage");
    for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60);
    EXPECT_GT(engine::math::Angle(body.GetTransform().LocalRotation(), engine::math::Identity()),
              5.0f);
}

// Off screen nothing is posed: a rig behind the camera keeps the rest it was authored with.
TEST_F(PoseRigTest, ARigOutOfTheCamerasViewIsNotPosed) {
    auto& scene = world.CreateScene("Level");
    scene.SetLoading(true);
    Camera(scene);
    auto& model = scene.CreateObject("Model");
    model.GetTransform().SetLocalPosition({0.0f, 0.0f, -40.0f});
    auto& animator = model.AddComponent<engine::Animator>();
    animator.SetController("Agent");
    model.AddComponent<game::PoseRig>();
    auto& legL = Child(model, "LegL");
    world.FinishLoad(scene);

    animator.SetFloat("Speed", 2.0f);
    for (int i = 0; i < 25; ++i) world.Frame(1.0 / 60);
    ASSERT_EQ(animator.StateName(), "Run");
    EXPECT_LT(engine::math::Angle(legL.GetTransform().LocalRotation(), engine::math::Identity()),
              0.01f);

    // Walking into view, it takes the pose at once.
    model.GetTransform().SetLocalPosition({0.0f, 0.0f, 10.0f});
    world.Frame(1.0 / 60);
    EXPECT_LT(engine::math::Angle(
                  legL.GetTransform().LocalRotation(),
                  animator.CurrentPose().joints[static_cast<std::size_t>(engine::Joint::LegL)]),
              0.01f);
}

}  // namespace
