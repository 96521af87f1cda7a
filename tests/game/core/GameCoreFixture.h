#pragma once
// A world with recording services, scenes built in code and small test panels.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "game/tollwick/panel/PanelBase.h"

namespace coretest {

class MemoryStore final : public engine::SaveStore {
  public:
    void SetInt(std::string_view key, std::int32_t value) override {
        Put(key, engine::SaveType::Int, std::to_string(value));
    }
    void SetFloat(std::string_view key, float value) override {
        Put(key, engine::SaveType::Float, std::to_string(value));
    }
    void SetBool(std::string_view key, bool value) override {
        Put(key, engine::SaveType::Bool, value ? "true" : "false");
    }
    void SetRecord(std::string_view key, const std::string& json) override {
        Put(key, engine::SaveType::Record, json);
    }
    std::int32_t GetInt(std::string_view key, std::int32_t fallback) const override {
        const auto* v = Typed(key, engine::SaveType::Int);
        return v ? std::stoi(*v) : fallback;
    }
    float GetFloat(std::string_view key, float fallback) const override {
        const auto* v = Typed(key, engine::SaveType::Float);
        return v ? std::stof(*v) : fallback;
    }
    bool GetBool(std::string_view key, bool fallback) const override {
        const auto* v = Typed(key, engine::SaveType::Bool);
        return v ? *v == "true" : fallback;
    }
    std::optional<std::string> GetRecord(std::string_view key) const override {
        const auto* v = Typed(key, engine::SaveType::Record);
        return v ? std::optional<std::string>(*v) : std::nullopt;
    }
    bool HasKey(std::string_view key) const override { return _values.contains(std::string(key)); }
    bool FileExists() const override { return _fileExists; }
    std::vector<engine::SaveEntry> Entries() const override {
        std::vector<engine::SaveEntry> out;
        for (auto& [k, v] : _values) out.push_back({k, v.first, v.second});
        return out;
    }
    void BeginTransaction() override {}
    void CommitTransaction() override {}

  private:
    void Put(std::string_view key, engine::SaveType type, std::string value) {
        _fileExists = true;
        _values[std::string(key)] = {type, std::move(value)};
    }
    const std::string* Typed(std::string_view key, engine::SaveType type) const {
        auto it = _values.find(std::string(key));
        return it != _values.end() && it->second.first == type ? &it->second.second : nullptr;
    }
    std::map<std::string, std::pair<engine::SaveType, std::string>> _values;
    bool _fileExists = false;
};

struct Progress {
    engine::ProgressionStatus status;
    std::string level;
    friend bool operator==(const Progress&, const Progress&) = default;
};

class RecordingAnalytics final : public engine::Analytics {
  public:
    int initializations = 0;
    std::vector<Progress> events;
    std::vector<std::weak_ptr<engine::TrackingListener>> waiting;

    void Initialize() override { ++initializations; }
    bool IsInitialized() const override { return initializations > 0; }
    void RequestTrackingAuthorization(std::weak_ptr<engine::TrackingListener> listener) override {
        waiting.push_back(std::move(listener));
    }
    void Progression(engine::ProgressionStatus status, const std::string& level) override {
        events.push_back({status, level});
    }
    // Answers every request; returns how many listeners were still there to hear it.
    int Answer(engine::TrackingAnswer answer) {
        int reached = 0;
        for (auto& weak : std::exchange(waiting, {})) {
            if (auto listener = weak.lock()) {
                listener->OnTrackingAnswer(answer);
                ++reached;
            }
        }
        return reached;
    }
};

class RecordingSocial final : public engine::Social {
  public:
    bool initialized = false;
    bool failInitialization = false;
    int activations = 0;
    std::vector<std::function<void()>> pendingCompletions;
    std::function<void(bool)> onHide;

    bool IsInitialized() const override { return initialized; }
    void Initialize(std::function<void()> onComplete, std::function<void(bool)> hide) override {
        pendingCompletions.push_back(std::move(onComplete));
        if (hide) onHide = std::move(hide);
    }
    void ActivateApp() override { ++activations; }
    void CompleteInitialization() {
        initialized = !failInitialization;
        for (auto& complete : std::exchange(pendingCompletions, {}))
            if (complete) complete();
    }
};

class RecordingHaptics final : public engine::Haptics {
  public:
    std::vector<engine::HapticPreset> played;
    void Play(engine::HapticPreset preset) override { played.push_back(preset); }
};

class FakeServices final : public engine::Services {
  public:
    MemoryStore store;
    RecordingAnalytics analytics;
    RecordingSocial social;
    RecordingHaptics haptics;
    engine::Platform platform = engine::Platform::Desktop;

    engine::SaveStore& Save() override { return store; }
    engine::Analytics& GetAnalytics() override { return analytics; }
    engine::Social& GetSocial() override { return social; }
    engine::Haptics& GetHaptics() override { return haptics; }
    engine::Platform RunningPlatform() const override { return platform; }
};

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
        : services(world.AddSystemAs<engine::Services, FakeServices>()),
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

    engine::World world;
    FakeServices& services;
    engine::Input& input;
    CodeScenes* scenes = nullptr;
};

}  // namespace coretest
