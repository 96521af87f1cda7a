/*
 * Builds the world a game runs in and starts it. Runtime::Create opens the content, runs the scene
 * and build order checks, and only then makes the world and adds its systems, so broken content
 * returns before a world exists. The world then takes over the content, and the Runtime keeps
 * plain pointers to the content, services and audio, which rely on that world staying alive. Start
 * must follow Create, since Create loads no scene.
 */
#include "app/Runtime.h"

#include <unistd.h>

#include "app/PlatformServices.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/TestServices.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/ashgrove/ContactLayers.h"
#include "game/ashgrove/GameTypes.h"
#include "game/ashgrove/manager/ManagerOrder.h"
#include "game/tollwick/panel/PausePanel.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/scene/SplashScene.h"
#include "game/tollwick/settings/Settings.h"
#include "game/tollwick/sound/GameSound.h"

namespace ashgrove {

std::filesystem::path DefaultContentDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder: /a/build/app/ashgrove tries /a/build/app, /a/build
        // and /a. The root is its own parent, so the loop ends there without trying it.
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.parent_path();
             dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "content" / "scenes" / "build.json"))
                return dir / "content";
        }
    }
    return ASHGROVE_CONTENT_DIR;
}

namespace {

template <class T>
bool Holds(const engine::Scene& scene) {
    for (auto& root : scene.Roots())
        if (root->GetComponentInChildren<T>(true)) return true;
    return false;
}

// The start-up sequence: scene 0 the splash, scene 1 the base scene that loads the levels, and
// at least one level after them.
bool CheckBuildOrder(const engine::Content& content, std::string& error) {
    // kFirstLevel is an index, so a build order that reaches it holds at least one scene more than
    // its value.
    if (content.SceneCount() >= game::LoadScene::kFirstLevel + 1) return true;
    error = (content.Root() / "scenes" / "build.json").string() + ": the build order holds " +
            std::to_string(content.SceneCount()) +
            (content.SceneCount() == 1 ? " scene" : " scenes") +
            "; the game needs a splash scene, a base scene and at least one level";
    return false;
}

// An empty string means no problem, which is also the answer for scenes after 1.
std::string StartSceneProblem(const engine::Scene& scene) {
    if (scene.BuildIndex() == 0 && !Holds<game::SplashScene>(scene))
        return "scene 0 of the build order must be the splash scene, with a SplashScene";
    if (scene.BuildIndex() == 1 && !Holds<game::LoadScene>(scene))
        return "scene 1 of the build order must be the base scene, with a LoadScene";
    return "";
}

}  // namespace

std::unique_ptr<Runtime> Runtime::Create(const RuntimeSettings& settings, std::string& error) {
    game::RegisterGameTypes();
    auto content = engine::Content::Open(settings.contentDir, error);
    if (!content) return nullptr;
    // Both checks look at one scene at a time and are added before Validate; the number of scenes
    // is left to CheckBuildOrder.
    content->AddSceneCheck(game::ManagerOrderProblem);
    content->AddSceneCheck(StartSceneProblem);
    if (!content->Validate(error)) return nullptr;
    if (!CheckBuildOrder(*content, error)) return nullptr;

    // The constructor is private, so make_unique could not call it.
    auto runtime = std::unique_ptr<Runtime>(new Runtime());
    engine::Random::Seed(settings.seed);
    runtime->_world = std::make_unique<engine::World>();
    auto& world = *runtime->_world;
    // Order matters within a frame: input before the UI that routes it; in the physics step,
    // navigation moves agents before physics integrates bodies and reports contacts.
    auto& input = world.AddSystem<engine::Input>();
    // A page or window that loses the focus but stays in view pauses the game.
    input.SetFocusLostHandler([&world] {
        // Looked up when the focus goes, not at set-up, when no scene is loaded yet; without a
        // panel nothing happens.
        if (auto* pause = world.FindFirst<game::PausePanel>()) pause->TryPause();
    });
    world.AddSystem<engine::UiSystem>(world);
    if (settings.memorySave) {
        engine::MemorySaveStore save;
        save.Restore(settings.memorySave->entries, settings.memorySave->fileExists);
        auto& services = world.AddSystemAs<engine::Services, engine::TestServices>(std::move(save));
        services.SetPlatform(settings.memorySave->platform);
        runtime->_services = &services;
    } else {
        runtime->_services = &AddPlatformServices(world, settings);
    }
    world.AddSystem<engine::NavigationWorld>(world);
    game::SetContactLayers(world.AddSystem<engine::PhysicsWorld>(world));
    engine::TweenSystem::Of(world);
    // Last, so it mixes what the frame asked for; its random stream is its own.
    if (settings.audio) {
        runtime->_audio = &world.AddSystem<engine::Audio>(world, settings.seed);
        game::InstallSounds(world);
        game::Settings::Apply(world);
    }
    // Taken before the move below, which leaves content empty.
    runtime->_content = content.get();
    world.SetSceneSource(std::move(content));
    return runtime;
}

bool Runtime::Start(std::string& error) {
    // Scene 0 is the splash scene, which StartSceneProblem checks for in Create.
    _world->LoadScene(0, engine::LoadMode::Single);
    return _world->ProcessLoads(&error);
}

}  // namespace ashgrove
