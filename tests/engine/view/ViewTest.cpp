/*
 * Checks the components that make up the view: materials on mesh renderers, blend shapes, cameras,
 * sprites, lights, particles and the tweens that change materials. One group writes content files
 * and builds a scene from JSON, to see that fields arrive and that mistakes are reported with
 * their place. The others put components into a world in code and step it in frames of 1/60 s,
 * since particle ages and tweens move only as the world runs.
 */
#include <gtest/gtest.h>

#include "engine/assets/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/view/Camera.h"
#include "engine/view/Particles.h"
#include "engine/view/Renderers.h"
#include "engine/view/ViewTweens.h"
#include "engine/view/ViewTypes.h"
#include "tests/support/ContentFolderTest.h"

namespace {

using engine::Color;

// A content folder with one material asset.
class ViewContentTest : public testsupport::ContentFolderTest {
  protected:
    // The base sets up the folder first, since Write needs it. The view types are registered
    // before a test builds a scene, so that its JSON can name them.
    void SetUp() override {
        ContentFolderTest::SetUp();
        engine::RegisterViewTypes();
        Write("assets/Roof.json",
              R"({"type": "Material", "color": [0.25, 0.5, 0.75, 1], "floats": {"_TexLerp": 0}})");
    }
};

TEST_F(ViewContentTest, MaterialsReadBackAsFourFloatsAndStayPerObject) {
    // Build returns the error text, so an empty string means the scene was built. Slot 0 takes its
    // material from the asset and slot 1 has one written in place.
    ASSERT_EQ(Build(R"({"objects": [
        {"name": "House", "components": [{"type": "SkinnedMesh", "mesh": "house",
            "materials": ["assets/Roof", {"color": "#ff800040", "floats": {"_TexLerp": 1}}],
            "blendShapeWeights": [100]}]}
    ]})"),
              "");
    // Asking for a MeshRenderer finds the SkinnedMesh, so code that only deals with materials
    // needn't know which of the two it has.
    auto* house = world.Find("House")->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(house->MaterialCount(), 2u);
    EXPECT_EQ(house->GetColor(0), (Color{0.25f, 0.5f, 0.75f, 1.0f}));
    // The hex digits are read in pairs as red, green, blue and alpha: ff is 255, 80 is 128, 00 is
    // 0 and 40 is 64, each divided by 255.
    EXPECT_EQ(house->GetColor(1), (Color{1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}));
    EXPECT_FLOAT_EQ(house->GetFloat(1, "_TexLerp"), 1.0f);

    // The renderer's copy changes; the shared asset and a copied object do not.
    auto& copy = world.Instantiate(*world.Find("House"));
    // Changed after the copy was made, so a material shared between the two objects would show 0.5
    // on the copy as well.
    house->SetFloat(0, "_TexLerp", 0.5f);
    house->SetColor(0, Color{1, 0, 0, 1});
    auto* copied = copy.GetComponent<engine::SkinnedMesh>();
    EXPECT_FLOAT_EQ(copied->GetFloat(0, "_TexLerp"), 0.0f);
    EXPECT_EQ(copied->GetColor(0), (Color{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(copied->GetBlendShapeWeight(0), 100.0f);
    std::string error;
    // Asks the content for the asset again: a renderer writing into the shared material would have
    // turned it red here.
    auto asset = std::dynamic_pointer_cast<engine::Material>(content->Asset("assets/Roof", error));
    ASSERT_TRUE(asset) << error;
    EXPECT_EQ(asset->color, (Color{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(ViewContentTest, BadMaterialsNameFileObjectAndField) {
    struct Case {
        const char* materials;
        const char* message;
    };
    const Case cases[] = {
        {R"(["assets/Missing"])", "assets/Missing"},
        {R"([{"colour": [1, 1, 1]}])", "no field 'colour'"},
        {R"([{"floats": {"_TexLerp": "high"}}])", "_TexLerp"},
        {R"([7])", "expected a material"},
    };
    for (const Case& c : cases) {
        // The case's text is pasted in as the value of materials. The error must name the scene
        // file, the object, the field and the particular mistake, so that an author can find the
        // place.
        std::string error = Build(std::string(R"({"objects": [{"name": "Tower", "components": [
            {"type": "MeshRenderer", "materials": )") +
                                  c.materials + "}]}]}");
        EXPECT_NE(error.find("Main.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Tower"), std::string::npos) << error;
        EXPECT_NE(error.find("materials"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(ViewContentTest, SceneFileSetsCamerasSpritesLightsAndParticles) {
    ASSERT_EQ(Build(R"({"objects": [
        {"name": "Player"},
        {"name": "Main Camera", "tag": "MainCamera", "components": [
            {"type": "Camera", "fieldOfView": 50, "clearColor": "#203040"},
            {"type": "CameraBrain", "blendSeconds": 0.5}]},
        {"name": "Game Camera", "components": [{"type": "VirtualCamera", "priority": 10,
            "follow": "Player", "lookAt": "Player", "offset": [0, 12, -9]}]},
        {"name": "Zone Circle", "components": [{"type": "Sprite", "size": [10.8, 10.8],
            "image": "circle", "color": [1, 1, 1, 0.5]}]},
        {"name": "Sun", "components": [{"type": "Light", "intensity": 1.2}]},
        {"name": "Puff", "components": [{"type": "ParticleEffect", "burstCount": 30,
            "lifetime": 0.8, "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 0],
            "speed": 3, "size": 0.4, "loop": false, "playOnActivate": true}]}
    ]})"),
              "");
    // Comes before the checks below, which read the follow reference and the play count of a scene
    // that has finished loading.
    world.FinishLoad(*scene);
    auto* camera = engine::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50.0f);
    auto* game = world.Find("Game Camera")->GetComponent<engine::VirtualCamera>();
    EXPECT_EQ(game->follow.Get(), &world.Find("Player")->GetTransform());
    EXPECT_EQ(game->offset, engine::Vec3(0, 12, -9));
    world.Frame(1.0 / 60);
    // The player has no transform in the file and stands at the origin, so the camera's position
    // equals the offset. One frame is enough despite blendSeconds, because the first live camera
    // is a cut.
    EXPECT_EQ(camera->GetTransform().Position(), engine::Vec3(0, 12, -9));
    EXPECT_EQ(world.Find("Zone Circle")->GetComponent<engine::Sprite>()->size,
              engine::Vec2(10.8f, 10.8f));
    EXPECT_FLOAT_EQ(world.Find("Sun")->GetComponent<engine::Light>()->intensity, 1.2f);
    auto* puff = world.Find("Puff")->GetComponent<engine::ParticleEffect>();
    EXPECT_EQ(puff->burstCount, 30);
    EXPECT_EQ(puff->PlayCount(), 1);
}

TEST(MeshRendererTest, MissingSlotIsLoggedNotACrash) {
    engine::World world;
    auto& o = world.CreateScene("S").CreateObject("Turret");
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.materials.resize(1);
    // Has to exist before the two calls, since it is to hold the messages they log.
    engine::LogCapture log;
    r.SetColor(3, Color{0, 0, 0, 1});
    EXPECT_EQ(r.GetColor(3), Color{});
    // Only slot 0 exists. The write to slot 3 and the read from it each log once, and the read
    // falls back to a default colour.
    EXPECT_EQ(log.Count("'Turret' has no material 3"), 2);
}

TEST(SkinnedMeshTest, WeightsStayWithinZeroToHundred) {
    engine::SkinnedMesh mesh;
    const std::pair<float, float> cases[] = {{50.0f, 50.0f}, {-20.0f, 0.0f}, {130.0f, 100.0f}};
    for (auto [set, read] : cases) {
        mesh.SetBlendShapeWeight(0, set);
        EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), read) << set;
    }
    // A weight that was never set reads as 0.
    EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(4), 0.0f);
}

// Holds one effect with a lifetime of half a second, which the tests start, stop and let run out.
class ParticleTest : public testing::Test {
  protected:
    void SetUp() override {
        object = &world.CreateScene("S").CreateObject("Blood");
        effect = &object->AddComponent<engine::ParticleEffect>();
        effect->lifetime = 0.5f;
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    }
    engine::World world;
    engine::SceneObject* object = nullptr;
    engine::ParticleEffect* effect = nullptr;
};

TEST_F(ParticleTest, EveryPlayCountsAndABurstEndsAfterItsLifetime) {
    EXPECT_EQ(effect->PlayCount(), 0);
    effect->Play();
    effect->Play();
    // Starting again while playing counts as a play of its own, and the age starts over.
    EXPECT_EQ(effect->PlayCount(), 2);
    EXPECT_TRUE(effect->IsPlaying());
    Run(0.4);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_NEAR(effect->Age(), 0.4f, 1e-4f);
    // 24 frames brought the age to 0.4 s; 12 more make 0.6 s, past the lifetime of 0.5 s.
    Run(0.2);
    EXPECT_FALSE(effect->IsPlaying());
    unsigned seed = effect->Seed();
    effect->Play();
    // A new play gets a new seed.
    EXPECT_NE(effect->Seed(), seed);
    EXPECT_EQ(effect->Age(), 0.0f);
}

TEST_F(ParticleTest, LoopsUntilStoppedAndDeactivationStops) {
    effect->loop = true;
    effect->Play();
    // Four lifetimes, so a burst that didn't loop would have ended long before.
    Run(2.0);
    EXPECT_TRUE(effect->IsPlaying());
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    object->SetActive(false);
    EXPECT_FALSE(effect->IsPlaying());
    // The two calls of Play are counted; stopping and switching off add nothing.
    EXPECT_EQ(effect->PlayCount(), 2);
}

TEST_F(ParticleTest, PlayOnActivateCountsEachActivation) {
    effect->playOnActivate = true;
    object->SetActive(false);
    // The flag was set while the object was already active, so the count is taken here and only
    // the two activations below are measured.
    int before = effect->PlayCount();
    object->SetActive(true);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(effect->PlayCount(), before + 2);
}

}  // namespace

namespace {

TEST(ViewTweenTest, MaterialColourAndFloatTweensReachTheirTargets) {
    engine::World world;
    auto& o = world.CreateScene("S").CreateObject("Turret");
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.materials.resize(2);
    r.SetColor(1, Color{0.25f, 0.25f, 0.25f, 1});
    engine::TweenMaterialColor(r, 1, Color{1, 0, 0, 1}, 0.3f).SetEase(engine::Ease::Linear);
    engine::TweenMaterialFloat(r, 0, "_TexLerp", 1.0f, 0.3f).SetEase(engine::Ease::Linear);
    // 9 frames are 0.15 s, half of the 0.3 s. On a straight line red is then 0.25 + 0.75 * 0.5 =
    // 0.625, and the float is 0.5 on its way from 0 to 1.
    for (int i = 0; i < 9; ++i) world.Frame(1.0 / 60);
    EXPECT_NEAR(r.GetColor(1).r, 0.625f, 1e-3f);
    EXPECT_NEAR(r.GetFloat(0, "_TexLerp"), 0.5f, 1e-3f);
    // 21 frames in all are 0.35 s, beyond the end, so the values must rest exactly on their
    // targets and not overshoot.
    for (int i = 0; i < 12; ++i) world.Frame(1.0 / 60);
    EXPECT_EQ(r.GetColor(1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(r.GetColor(0), Color{});
    EXPECT_FLOAT_EQ(r.GetFloat(0, "_TexLerp"), 1.0f);

    engine::LogCapture log;
    // A slot that doesn't exist gives a tween that is already inactive, and a log message, so a
    // caller can still chain calls on the result.
    EXPECT_FALSE(engine::TweenMaterialColor(r, 5, Color{}, 1.0f).IsActive());
    EXPECT_TRUE(log.Contains("has no material 5"));
    auto t = engine::TweenMaterialColor(r, 0, Color{0, 0, 0, 1}, 1.0f);
    // Returns how many tweens it ended. It is 1 because the two finished ones and the refused one
    // no longer count for this renderer.
    EXPECT_EQ(engine::TweenSystem::Of(world).KillTarget(r), 1);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
