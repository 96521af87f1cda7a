#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace {

using engine::Vec3;
using Lines = std::vector<std::string>;

// The layers of these tests, as a game might use them: walkers that turn into hunters, hunters
// that only care for walkers and for darts, and darts that only hit hunters.
constexpr int kWalker = 0, kHunter = 6, kDart = 8;

void Restrict(engine::PhysicsWorld& physics) {
    for (int layer = 0; layer < 32; ++layer) {
        if (layer != kWalker && layer != kDart) physics.SetLayersMeet(kHunter, layer, false);
        if (layer != kHunter) physics.SetLayersMeet(kDart, layer, false);
    }
}

class LayerTableTest : public PhysicsFixture {
  protected:
    engine::SceneObject& Agent(const std::string& name, Vec3 at, int layer) {
        auto& o = Object(name, at);
        o.SetLayer(layer);
        Body(o, true);
        Sphere(o, 0.5f, true);
        Logged(o);
        return o;
    }
};

TEST_F(LayerTableTest, NobodyHearsAPairWhoseLayersDoNotMeetWhileTheOthersStillDo) {
    Restrict(physics);
    EXPECT_FALSE(physics.LayersMeet(kHunter, kHunter));
    EXPECT_TRUE(physics.LayersMeet(kHunter, kDart));
    EXPECT_TRUE(physics.LayersMeet(kDart, kHunter));
    EXPECT_TRUE(physics.LayersMeet(kWalker, kWalker));
    Agent("h1", Vec3(0.0f), kHunter);
    Agent("h2", Vec3(0.4f, 0.0f, 0.0f), kHunter);
    Agent("dart", Vec3(-0.7f, 0.0f, 0.0f), kDart);
    Step();
    EXPECT_EQ(log, (Lines{"h1.first", "h2.first", "dart.first", "h1.begin:dart", "dart.begin:h1"}));
}

// Two hunters touching for a while, one of them turns walker between steps: their contact is long
// begun, so nobody hears a beginning; a third hunter that comes to touch the walker later begins
// its contact as usual. Turning back silences the pair: no end is heard when they part.
TEST_F(LayerTableTest, AfterALayerChangeOnlyWhatWouldComeIsHeard) {
    Restrict(physics);
    auto& a = Agent("a", Vec3(0.0f), kHunter);
    Agent("b", Vec3(0.4f, 0.0f, 0.0f), kHunter);
    auto& c = Agent("c", Vec3(5.0f, 0.0f, 0.0f), kHunter);
    Step(2);
    log.clear();

    a.SetLayer(kWalker);
    Step();
    EXPECT_EQ(log, Lines{});
    c.GetTransform().SetPosition(Vec3(-0.4f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(log, (Lines{"a.begin:c", "c.begin:a"}));

    log.clear();
    a.SetLayer(kHunter);
    c.GetTransform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(log, Lines{});
}

// Turns its own object to another layer when it hears a beginning from `from`.
class TurnOnContact : public engine::Component {
  public:
    engine::SceneObject* from = nullptr;
    int to = 0;
    void OnTriggerBegin(engine::Collider& other) override {
        if (&other.Object() == from) Object().SetLayer(to);
    }
};

// A dart and a second hunter both start touching hunter `a` in one step. The dart's beginning
// comes first (its collider was made first) and turns `a` into a walker; the hunter's beginning,
// later in the same queue, now reaches both, as it would if every layer met.
TEST_F(LayerTableTest, APairThatBeganInTheStepOfTheChangeIsToldInItsPlace) {
    Restrict(physics);
    auto& dart = Agent("dart", Vec3(5.0f, 0.0f, 0.0f), kDart);
    auto& a = Agent("a", Vec3(0.0f), kHunter);
    auto& b = Agent("b", Vec3(10.0f, 0.0f, 0.0f), kHunter);
    auto& turn = a.AddComponent<TurnOnContact>();
    turn.from = &dart;
    turn.to = kWalker;
    Step();
    log.clear();
    dart.GetTransform().SetPosition(Vec3(-0.7f, 0.0f, 0.0f));
    b.GetTransform().SetPosition(Vec3(0.4f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(log, (Lines{"dart.begin:a", "a.begin:dart", "a.begin:b", "b.begin:a"}));
}

// Every callback a layer table lets through, and no other, against a world where every layer
// meets, in a crowd that moves, leaves, comes back and changes layers between steps and inside
// callbacks (where it may also send others away).
class Reactor : public engine::Component {
  public:
    Lines* log = nullptr;
    const engine::PhysicsWorld* table = nullptr;  // the one whose layers decide what is heard
    std::vector<engine::SceneObject*>* crowd = nullptr;
    int index = 0;
    unsigned heard = 0;

    void OnTriggerBegin(engine::Collider& other) override { Hear(other, "begin"); }
    void OnTriggerEnd(engine::Collider& other) override { Hear(other, "end"); }

  private:
    void Hear(engine::Collider& other, const char* what) {
        if (!table->LayersMeet(Object().Layer(), other.Object().Layer())) {
            log->push_back("unmet " + Object().Name() + "." + what + ":" + other.Object().Name());
            return;
        }
        log->push_back(Object().Name() + "." + what + ":" + other.Object().Name());
        const unsigned roll = (static_cast<unsigned>(index) * 2654435761u) ^ (++heard * 40503u);
        if (roll % 5 == 0) Object().SetLayer(Object().Layer() == kWalker ? kHunter : kWalker);
        if (roll % 23 == 0) other.Object().SetActive(false);
    }
};

struct Crowd {
    // Outlives the world, whose teardown still ends contacts.
    Lines log;
    engine::World world;
    engine::PhysicsWorld& physics;
    engine::Scene& scene;
    std::vector<engine::SceneObject*> objects;

    Crowd(bool restricted, const engine::PhysicsWorld* table, std::uint32_t seed)
        : physics(world.AddSystem<engine::PhysicsWorld>(world)), scene(world.CreateScene("s")) {
        if (restricted) Restrict(physics);
        std::mt19937 random(seed);
        for (int i = 0; i < 90; ++i) {
            auto& o = scene.CreateObject("o" + std::to_string(i));
            o.SetLayer(i % 9 == 0 ? kDart : (i % 2 ? kHunter : kWalker));
            o.GetTransform().SetPosition(Vec3(random() % 60 * 0.1f, 0.0f, random() % 60 * 0.1f));
            o.AddComponent<engine::PhysicsBody>().kinematic = true;
            auto& c = o.AddComponent<engine::Collider>();
            c.radius = i % 4 == 0 ? 0.7f : 0.35f;
            c.trigger = true;
            auto& r = o.AddComponent<Reactor>();
            r.log = &log;
            r.table = table ? table : &physics;
            r.crowd = &objects;
            r.index = i;
            objects.push_back(&o);
        }
    }

    void Step(std::mt19937& random) {
        for (auto* o : objects) {
            const unsigned roll = random() % 100;
            if (roll < 4) {
                o->SetActive(!o->ActiveSelf());
            } else if (roll < 8 && o->Layer() != kDart) {
                o->SetLayer(o->Layer() == kWalker ? kHunter : kWalker);
            } else if (roll < 40) {
                o->GetTransform().SetPosition(
                    Vec3(random() % 60 * 0.1f, 0.0f, random() % 60 * 0.1f));
            }
        }
        world.Frame(engine::Clock::kPhysicsStep);
    }
};

// Empty when both say the same; otherwise where they part and what each says from there.
std::string FirstDifference(const Lines& got, const Lines& wanted) {
    std::size_t at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
    if (at == got.size() && at == wanted.size()) return "";
    auto from = [at](const Lines& lines) {
        std::string text;
        for (std::size_t i = at; i < lines.size() && i < at + 6; ++i) text += lines[i] + " ";
        return text;
    };
    return "line " + std::to_string(at) + ": got [" + from(got) + "] wanted [" + from(wanted) + "]";
}

TEST(LayerTableCrowdTest, EveryCallbackTheTableLetsThroughAndNoOther) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        auto restricted = std::make_unique<Crowd>(true, nullptr, seed);
        auto open = std::make_unique<Crowd>(false, &restricted->physics, seed);
        std::mt19937 movesOfRestricted(seed * 7), movesOfOpen(seed * 7);
        for (int step = 0; step < 200; ++step) {
            restricted->Step(movesOfRestricted);
            open->Step(movesOfOpen);
            Lines heard;
            for (const auto& line : open->log)
                if (line.rfind("unmet ", 0) != 0) heard.push_back(line);
            if (std::getenv("DUMP")) {
                for (auto& l : restricted->log)
                    if (l.find(std::getenv("DUMP")) != std::string::npos)
                        printf("R %s\n", l.c_str());
                for (auto& l : open->log)
                    if (l.find(std::getenv("DUMP")) != std::string::npos)
                        printf("O %s\n", l.c_str());
            }
            ASSERT_EQ(FirstDifference(restricted->log, heard), "")
                << "seed " << seed << ", step " << step;
            restricted->log.clear();
            open->log.clear();
            for (std::size_t i = 0; i < open->objects.size(); ++i) {
                ASSERT_EQ(restricted->objects[i]->Layer(), open->objects[i]->Layer())
                    << i << " step " << step;
                ASSERT_EQ(restricted->objects[i]->ActiveSelf(), open->objects[i]->ActiveSelf())
                    << i << " step " << step;
            }
        }
        open.reset();
    }
}

}  // namespace
