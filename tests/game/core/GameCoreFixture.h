#pragma once
// A world with test services, scenes built in code and small test panels.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/TestServices.h"
#include "game/tollwick/panel/PanelBase.h"

namespace coretest {

// Scenes of the build order, each made by a function.
class CodeScenes final : public engine::SceneSource {
  public:
    using Builder = std::function<void(engine::Scene&)>;
    std::vector<std::pair<std::string, Builder>> scenes;
    std::vector<int> built;

    int SceneCount() const override { return static_cast<int>(scenes.size()); }
    std::string SceneName(int index) const override { return scenes[index].first; }
    bool Build(int index, engine::Scene& scene, std::string&) override {
        built.push_back(index);
        if (scenes[index].second) scenes[index].second(scene);
        return true;
    }
};

// A panel that counts its openings and runs what a test gives it.
class TestPanel : public game::PanelBase {
  public:
    int opened = 0;
    std::function<void(TestPanel&)> onOpen;
    void OpenPanel() override {
        ++opened;
        if (onOpen) onOpen(*this);
    }
};

class GameCoreTest : public testing::Test {
  protected:
    GameCoreTest()
        : services(world.AddSystemAs<engine::Services, engine::TestServices>()),
          input(world.AddSystem<engine::Input>()) {
        auto source = std::make_unique<CodeScenes>();
        scenes = source.get();
        world.SetSceneSource(std::move(source));
    }

    void AddScene(std::string name, CodeScenes::Builder build) {
        scenes->scenes.emplace_back(std::move(name), std::move(build));
    }
    // Loads a scene of the build order the way the program starts: now, not at a frame's end.
    void Start(int index = 0) {
        world.LoadScene(index, engine::LoadMode::Single);
        ASSERT_TRUE(world.ProcessLoads());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(1.0 / 60);
    }
    int LoadedIndex(std::size_t position) const {
        return world.Scenes().at(position)->BuildIndex();
    }
    engine::MemorySaveStore& Store() { return services.Store(); }
    engine::RecordingAnalytics& Analytics() { return services.RecordedAnalytics(); }
    engine::RecordingSocial& Social() { return services.RecordedSocial(); }

    engine::World world;
    engine::TestServices& services;
    engine::Input& input;
    CodeScenes* scenes = nullptr;
};

}  // namespace coretest
