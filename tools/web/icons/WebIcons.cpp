// Draws the page's app icons with the game's renderer: the player's character aiming at a
// zombie on the level's grass, taken from the shipped templates, so the icon shows the game as
// it looks. Everything that matters stays inside the middle four fifths, the part a phone keeps
// when it cuts an icon to its own shape.
//
//   web_icons CONTENT_DIR OUT_DIR SIZE...   writes OUT_DIR/icon-SIZE.png for each size

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Renderer.h"
#include "game/ashgrove/GameTypes.h"

namespace {

constexpr const char* kStage = R"({"objects": [
  {"name": "Camera", "transform": {"position": [-0.05, 5.6, -3.9], "rotation": [45, 0, 0]},
   "components": [{"type": "Camera", "main": true, "fieldOfView": 40,
                   "clearColor": [0.56, 0.8, 0.42, 1]}]},
  {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
   "components": [{"type": "Light", "color": [1, 0.97, 0.9, 1], "intensity": 1.0}]},
  {"name": "Ground", "transform": {"scale": 4}, "components": [
    {"type": "MeshRenderer", "mesh": "ground", "materials": [{"color": [0.56, 0.8, 0.42, 1]}]}]},
  {"name": "Hero", "transform": {"position": [-0.7, 0, 0.2], "rotation": [0, 38, 0]}},
  {"name": "Zombie", "transform": {"position": [0.95, 0, 2.3], "rotation": [0, 218, 0]}}
]})";

// The seconds of play after which the poses look their best: the hero mid-step while aiming,
// the zombie mid-stride.
constexpr double kPoseSeconds = 0.45;

bool Fail(const std::string& message) {
    std::fprintf(stderr, "web_icons: %s\n", message.c_str());
    return false;
}

// A copy of the template's model part, placed below `slot`.
engine::Animator* PlaceModel(engine::World& world, engine::Content& content, engine::Scene& scene,
                             const char* templatePath, const char* model, engine::SceneObject& slot,
                             std::string& error) {
    engine::TemplateRef found = content.Template(templatePath, error);
    if (!found) return nullptr;
    const engine::SceneObject* part = found->FindChild(model);
    if (!part) {
        error = std::string(templatePath) + " has no " + model;
        return nullptr;
    }
    engine::SceneObject& copy = world.Instantiate(*part, &slot.GetTransform(), &scene);
    copy.SetActive(true);
    copy.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    return copy.GetComponent<engine::Animator>();
}

bool Draw(const std::filesystem::path& contentDir, const std::filesystem::path& outDir,
          const std::vector<int>& sizes) {
    game::RegisterGameTypes();
    std::string error;
    auto content = engine::Content::Open(contentDir, error);
    if (!content) return Fail(error);
    engine::World world;
    engine::Scene& scene = world.CreateScene("Icon");
    scene.SetLoading(true);
    if (!content->BuildFromText("Icon.json", kStage, scene, error)) return Fail(error);
    engine::Animator* hero = PlaceModel(world, *content, scene, "templates/Player", "Model",
                                        *scene.FindPath("Hero"), error);
    engine::Animator* zombie = PlaceModel(world, *content, scene, "templates/Zombie", "ZombieModel",
                                          *scene.FindPath("Zombie"), error);
    if (!hero || !zombie) return Fail(error.empty() ? "a model has no animator" : error);
    world.FinishLoad(scene);

    hero->SetBool("Fire", true);
    hero->SetFloat("MoveX", 2.0f);
    hero->SetFloat("MoveZ", 4.0f);
    zombie->SetFloat("Speed", 3.0f);
    const auto frames = static_cast<int>(kPoseSeconds * 60.0 + 0.5);
    for (int f = 0; f < frames; ++f) world.Frame(1.0 / 60.0);

    std::filesystem::create_directories(outDir);
    for (int size : sizes) {
        const auto file = outDir / ("icon-" + std::to_string(size) + ".png");
        if (!engine::render::SaveScreenshot(world, file.string(), size, size, {}, &error))
            return Fail(error);
        std::printf("%s\n", file.string().c_str());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: web_icons CONTENT_DIR OUT_DIR SIZE...\n");
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 2048) {
            std::fprintf(stderr, "web_icons: %s is no icon size (16 to 2048 pixels)\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    return Draw(argv[1], argv[2], sizes) ? 0 : 1;
}
