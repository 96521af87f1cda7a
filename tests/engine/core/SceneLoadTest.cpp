/*
 * Checks the order in which a world creates, ticks, deactivates and destroys components as scenes
 * are loaded. Each Noter appends "label.step" to one shared log, which the fixture attaches before
 * a test and detaches after it. CodeScenes is the world's scene source and builds three objects
 * with a Noter each per scene. A test requests loads with LoadScene, has them carried out by
 * ProcessLoads or at the end of Frame, and then compares entries of the log.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

// Null outside a test's SetUp and TearDown, which makes Note do nothing: the fixture's world is
// destroyed after TearDown, and the steps that causes are not logged.
std::vector<std::string>* g_log = nullptr;

class Noter : public engine::Component {
  public:
    std::string label;
    std::function<void(Noter&)> onCreate;
    void OnCreate() override {
        Note("create");
        if (onCreate) onCreate(*this);
    }
    void OnActivate() override { Note("activate"); }
    void OnFirstTick() override { Note("first"); }
    void OnDeactivate() override { Note("deactivate"); }
    void OnDestroyed() override { Note("destroyed"); }

  private:
    void Note(const char* what) {
        if (g_log) g_log->push_back(label + "." + what);
    }
};

// Scenes made in code: scene i holds objects named i.a, i.b (with a child i.b.c).
class CodeScenes final : public engine::SceneSource {
  public:
    std::function<void(int, Noter&)> hook;
    int SceneCount() const override { return 3; }
    std::string SceneName(int index) const override { return "scene" + std::to_string(index); }
    bool Build(int index, engine::Scene& scene, std::string&) override {
        auto add = [&](engine::SceneObject& o, std::string label) {
            auto& n = o.AddComponent<Noter>();
            // Label and hook are set after AddComponent returns, so the expected "0.a.create"
            // holds only if OnCreate runs later; called from inside AddComponent it would log
            // ".create" and miss the hook.
            n.label = std::move(label);
            if (hook) n.onCreate = [this, index](Noter& self) { hook(index, self); };
        };
        std::string s = std::to_string(index);
        add(scene.CreateObject(s + ".a"), s + ".a");
        auto& b = scene.CreateObject(s + ".b");
        add(b, s + ".b");
        auto& c = scene.CreateObject(s + ".b.c");
        c.GetTransform().SetParent(&b.GetTransform());
        // The object is named "0.b.c" but its notes read "0.c": Find needs the first, the log the
        // second.
        add(c, s + ".c");
        return true;
    }
};

class SceneLoadTest : public testing::Test {
  protected:
    void SetUp() override {
        g_log = &log;
        auto source = std::make_unique<CodeScenes>();
        // The world takes ownership on the next line, so the plain pointer is taken first; tests
        // use it to set the hook, which must happen before Build runs.
        scenes = source.get();
        world.SetSceneSource(std::move(source));
    }
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    engine::World world;
    CodeScenes* scenes = nullptr;
};

TEST_F(SceneLoadTest, CreationStepsRunInFileOrderBeforeAnyFirstTick) {
    world.LoadScene(0, engine::LoadMode::Single);
    ASSERT_TRUE(world.ProcessLoads());
    world.Frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"0.a.create", "0.a.activate", "0.b.create",
                                             "0.b.activate", "0.c.create", "0.c.activate",
                                             "0.a.first", "0.b.first", "0.c.first"}));
}

TEST_F(SceneLoadTest, AnAdditiveLoadRequestedDuringCreationJoinsTheSameLoad) {
    scenes->hook = [this](int index, Noter& n) {
        // Requested by the first object of scene 1, while 1.b and 1.c still wait for their
        // creation.
        if (index == 1 && n.label == "1.a") world.LoadScene(2, engine::LoadMode::Additive);
    };
    world.LoadScene(1, engine::LoadMode::Single);
    ASSERT_TRUE(world.ProcessLoads());
    world.Frame(1.0 / 60);
    std::vector<std::string> creates, firsts;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].ends_with(".first")) firsts.push_back(log[i]);
        if (log[i].ends_with(".create")) creates.push_back(log[i]);
    }
    EXPECT_EQ(creates, (std::vector<std::string>{"1.a.create", "1.b.create", "1.c.create",
                                                 "2.a.create", "2.b.create", "2.c.create"}));
    // Every creation step, also of the additive scene, precedes the first first tick.
    auto firstTick = std::find(log.begin(), log.end(), "1.a.first");
    EXPECT_EQ(std::count_if(firstTick, log.end(), [](auto& l) { return l.ends_with(".create"); }),
              0);
    EXPECT_EQ(world.Scenes().size(), 2u);
}

TEST_F(SceneLoadTest, SingleLoadDeactivatesAllThenDestroysAllThenCreatesTheNew) {
    world.LoadScene(0, engine::LoadMode::Single);
    world.LoadScene(1, engine::LoadMode::Additive);
    ASSERT_TRUE(world.ProcessLoads());
    world.Frame(1.0 / 60);
    engine::Ref<engine::SceneObject> old(world.Find("0.b.c"));
    ASSERT_TRUE(old);
    log.clear();

    world.LoadScene(2, engine::LoadMode::Single);
    world.Frame(1.0 / 60);  // carried out at the end of the frame
    auto at = [&](const std::string& s) {
        // An entry that is missing gives log.size(), so the check of firstCreate against the size
        // below also proves that "2.a.create" and "1.c.destroyed" were logged.
        return std::find(log.begin(), log.end(), s) - log.begin();
    };
    auto lastDeactivate = at("1.c.deactivate");
    auto firstDestroy = at("0.a.destroyed");
    auto lastDestroy = at("1.c.destroyed");
    auto firstCreate = at("2.a.create");
    EXPECT_LT(at("0.a.deactivate"), at("1.a.deactivate"));
    EXPECT_LT(lastDeactivate, firstDestroy);
    EXPECT_LT(lastDestroy, firstCreate);
    EXPECT_LT(firstCreate, static_cast<long>(log.size()));
    EXPECT_FALSE(old);
    EXPECT_EQ(world.Scenes().size(), 1u);
}

}  // namespace
