#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/Collider.h"

namespace {

using engine::NavAgent;
using engine::NavObstacle;
using engine::Vec2;
using engine::Vec3;

constexpr float kStep = 0.02f;

// Sets its agent's destination to a target every physics step, as game behaviours do.
class Chaser : public engine::Component {
  public:
    engine::Ref<engine::Transform> target;
    Vec3 point{0.0f};
    void OnPhysicsStep() override {
        auto* agent = GetComponent<NavAgent>();
        agent->SetDestination(target ? target->Position() : point);
    }
};

NavObstacle Box(Vec2 min, Vec2 max) {
    NavObstacle o;
    o.center = (min + max) * 0.5f;
    o.halfSize = (max - min) * 0.5f;
    return o;
}

bool InsideAny(const std::vector<NavObstacle>& boxes, Vec3 p) {
    for (const auto& b : boxes)
        if (std::abs(p.x - b.center.x) < b.halfSize.x && std::abs(p.z - b.center.y) < b.halfSize.y)
            return true;
    return false;
}

class NavigationTest : public testing::Test {
  protected:
    void MakeLevel(std::vector<NavObstacle> obstacles, Vec2 min = Vec2(-20.0f),
                   Vec2 max = Vec2(20.0f)) {
        engine::NavAreaDesc area;
        area.min = min;
        area.max = max;
        area.obstacles = obstacles;
        boxes = std::move(obstacles);
        nav.SetArea(area);
    }
    NavAgent& Spawn(Vec3 at, Vec3 goal, float speed = 3.5f) {
        auto& o = scene.CreateObject("Agent" + std::to_string(++count));
        o.GetTransform().SetPosition(at);
        auto& agent = o.AddComponent<NavAgent>();
        agent.speed = speed;
        agent.acceleration = 8.0f;
        agent.angularSpeed = 360.0f;
        o.AddComponent<Chaser>().point = goal;
        return agent;
    }
    static Vec3 At(NavAgent& a) { return a.GetTransform().Position(); }
    static float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
    void Step() { world.Frame(kStep); }

    engine::World world;
    engine::NavigationWorld& nav = world.AddSystem<engine::NavigationWorld>(world);
    engine::Scene& scene = world.CreateScene("test");
    std::vector<NavObstacle> boxes;
    int count = 0;
};

// An L of two walls; the agent starts in the pocket it opens, the goal lies straight behind the
// long wall, so steering straight at it would press into the wall for ever.
TEST_F(NavigationTest, WalksAroundAnLShapedObstacleWithoutEnteringIt) {
    struct Case {
        Vec3 start, goal;
    };
    const Case cases[] = {
        {{3.0f, 0.0f, 0.0f}, {-6.0f, 0.0f, 0.0f}},
        {{3.0f, 0.0f, -3.0f}, {-5.0f, 0.0f, 6.0f}},
        {{-6.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 1.0f}},
    };
    MakeLevel({Box({-1.0f, -5.0f}, {0.0f, 5.0f}), Box({0.0f, 4.0f}, {6.0f, 5.0f})});
    std::vector<NavAgent*> agents;
    for (const Case& c : cases) agents.push_back(&Spawn(c.start, c.goal));
    std::vector<float> arrival(agents.size(), -1.0f);
    for (int s = 1; s <= 15 * 50; ++s) {
        Step();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            ASSERT_FALSE(InsideAny(boxes, At(*agents[i]))) << "agent " << i << " at step " << s;
            if (arrival[i] < 0.0f && Flat(At(*agents[i]), cases[i].goal) < 0.3f)
                arrival[i] = s * kStep;
        }
    }
    for (std::size_t i = 0; i < agents.size(); ++i) {
        // The way round is under 20 m at 3.5 m/s.
        EXPECT_GT(arrival[i], 0.0f)
            << "agent " << i << " ended at " << At(*agents[i]).x << ", " << At(*agents[i]).z;
        EXPECT_LT(arrival[i], 8.0f) << "agent " << i;
    }
}

TEST_F(NavigationTest, StopFlagHaltsWithinOneStepAndResumeContinues) {
    MakeLevel({});
    NavAgent& agent = Spawn({-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
    for (int s = 0; s < 50; ++s) Step();
    ASSERT_GT(glm::length(agent.Velocity()), 3.0f);

    agent.SetStopped(true);
    Vec3 held = At(agent);
    for (int s = 0; s < 30; ++s) {
        Step();
        EXPECT_EQ(At(agent), held) << "step " << s;
        EXPECT_EQ(agent.Velocity(), Vec3(0.0f));
    }

    agent.SetStopped(false);
    Step();
    EXPECT_GT(At(agent).x, held.x);
    for (int s = 0; s < 6 * 50; ++s) Step();
    EXPECT_LT(Flat(At(agent), {10.0f, 0.0f, 0.0f}), 0.2f);
}

TEST_F(NavigationTest, TurnsNoFasterThanItsAngularSpeed) {
    MakeLevel({});
    for (float degreesPerSecond : {120.0f, 720.0f}) {
        NavAgent& agent = Spawn({0.0f, 0.0f, 0.0f}, {-0.5f, 0.0f, -8.0f});
        agent.angularSpeed = degreesPerSecond;
        agent.GetTransform().SetRotation(engine::math::Identity());
        const float limit = degreesPerSecond * kStep;
        engine::Quat before = agent.GetTransform().Rotation();
        float largest = 0.0f;
        for (int s = 0; s < 100; ++s) {
            Step();
            engine::Quat now = agent.GetTransform().Rotation();
            float turned = engine::math::Angle(before, now);
            largest = std::max(largest, turned);
            EXPECT_LE(turned, limit + 0.01f) << degreesPerSecond << " deg/s, step " << s;
            before = now;
        }
        // It did turn at full rate, and ends facing where it walks.
        EXPECT_GT(largest, limit * 0.95f);
        Vec3 forward = agent.GetTransform().Forward();
        EXPECT_LT(forward.z, -0.9f) << degreesPerSecond;
        agent.Object().SetActive(false);
    }
}

TEST_F(NavigationTest, AgentPlacedFromOutsideContinuesFromThere) {
    MakeLevel({Box({4.0f, -2.0f}, {8.0f, 2.0f})});
    NavAgent& agent = Spawn({-10.0f, 0.0f, 0.0f}, {-10.0f, 0.0f, 10.0f});
    for (int s = 0; s < 30; ++s) Step();

    // A spawn (or a knock-back) puts it elsewhere: it walks on from there.
    agent.GetTransform().SetPosition({10.0f, 0.0f, -10.0f});
    Step();
    EXPECT_LT(Flat(At(agent), {10.0f, 0.0f, -10.0f}), 3.5f * kStep * 1.01f);
    for (int s = 0; s < 10 * 50; ++s) Step();
    EXPECT_LT(Flat(At(agent), {-10.0f, 0.0f, 10.0f}), 0.2f);

    // Put inside an obstacle, it comes out at the nearest walkable place.
    agent.GetTransform().SetPosition({7.5f, 0.0f, 0.5f});
    Step();
    EXPECT_FALSE(InsideAny(boxes, At(agent)));
    EXPECT_LT(Flat(At(agent), {8.0f, 0.0f, 0.5f}), 0.9f);
}

TEST_F(NavigationTest, AgentsChasingOneTargetKeepApart) {
    MakeLevel({Box({-2.0f, 4.0f}, {2.0f, 6.0f})});
    auto& targetObject = scene.CreateObject("Target");
    targetObject.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    std::vector<NavAgent*> agents;
    for (Vec3 start :
         {Vec3(-4.0f, 0.0f, -6.0f), Vec3(4.0f, 0.0f, -6.0f), Vec3(0.0f, 0.0f, -8.0f)}) {
        NavAgent& a = Spawn(start, {});
        a.GetComponent<Chaser>()->target = &targetObject.GetTransform();
        agents.push_back(&a);
    }
    float closest = 1e9f;
    for (int s = 0; s < 12 * 50; ++s) {
        // The target drifts sideways and back.
        float t = s * kStep;
        targetObject.GetTransform().SetPosition({3.0f * std::sin(t * 0.5f), 0.0f, 10.0f});
        Step();
        if (s < 2 * 50) continue;
        for (std::size_t i = 0; i < agents.size(); ++i)
            for (std::size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, Flat(At(*agents[i]), At(*agents[j])));
    }
    // Two radii of 0.4 each: a little give, never a pile.
    EXPECT_GT(closest, 0.7f);
    for (NavAgent* a : agents)
        EXPECT_LT(Flat(At(*a), targetObject.GetTransform().Position()), 2.5f);
}

// A packed block of idle agents, spread over several cells of the neighbour search in both
// directions: every pair pushes both of its agents, so the block opens up around where it stood
// and no pair is left overlapping, whichever cells the two fall in.
TEST_F(NavigationTest, PackedAgentsSpreadEvenlyUntilNoneOverlap) {
    MakeLevel({});
    std::vector<NavAgent*> agents;
    Vec3 start(0.0f);
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            auto& o = scene.CreateObject("Packed" + std::to_string(agents.size()));
            Vec3 at(0.3f + col * 0.3f + 0.01f * row, 0.0f, 0.2f + row * 0.3f);
            o.GetTransform().SetPosition(at);
            start += at;
            agents.push_back(&o.AddComponent<NavAgent>());
        }
    }
    start /= static_cast<float>(agents.size());
    for (int s = 0; s < 10 * 50; ++s) Step();
    Vec3 centre(0.0f);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        centre += At(*agents[i]);
        for (std::size_t j = i + 1; j < agents.size(); ++j)
            EXPECT_GT(Flat(At(*agents[i]), At(*agents[j])), 0.75f) << i << " and " << j;
    }
    centre /= static_cast<float>(agents.size());
    EXPECT_LT(Flat(centre, start), 0.15f);
}

// Pairs just inside touching distance, at every angle, one agent at the corners and the middle of
// a cell of the neighbour search: each pair is met whichever cells, rows and bins its two agents
// fall in, so both are pushed apart within one step. An agent in a far corner fixes where the
// search's cells begin.
TEST_F(NavigationTest, OverlappingPairsPartInOneStepWhereverTheyFallInTheSearch) {
    MakeLevel({});
    auto idle = [&](Vec3 at) -> NavAgent& {
        auto& o = scene.CreateObject("Idle" + std::to_string(++count));
        o.GetTransform().SetPosition(at);
        return o.AddComponent<NavAgent>();
    };
    idle({-19.5f, 0.0f, -19.5f});
    const Vec2 offsets[] = {
        {0.05f, 0.95f}, {0.5f, 0.5f}, {0.95f, 0.05f}, {0.26f, 0.74f}, {0.74f, 0.01f}};
    const float apart = 0.78f;  // touching is 0.8
    struct Pair {
        NavAgent* a;
        NavAgent* b;
        int degrees;
    };
    std::vector<Pair> pairs;
    int slot = 0;
    for (Vec2 offset : offsets) {
        for (int degrees = 0; degrees < 360; degrees += 15, ++slot) {
            const float a = static_cast<float>(degrees) * engine::math::kDeg2Rad;
            const Vec3 first(-17.5f + 3.0f * (slot % 12) + offset.x, 0.0f,
                             -17.5f + 3.0f * (slot / 12) + offset.y);
            NavAgent& one = idle(first);
            NavAgent& other = idle(first + Vec3(std::cos(a), 0.0f, std::sin(a)) * apart);
            pairs.push_back({&one, &other, degrees});
        }
    }
    Step();
    for (const Pair& p : pairs)
        EXPECT_GT(Flat(At(*p.a), At(*p.b)), apart + 0.01f)
            << "pair at " << p.degrees << " degrees from " << At(*p.a).x << ", " << At(*p.a).z;
}

// Two agents walking straight at each other on one line: pushing apart alone would hold them
// nose to nose; they step aside and pass.
TEST_F(NavigationTest, AgentsMeetingHeadOnPassEachOther) {
    MakeLevel({});
    NavAgent& east = Spawn({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f});
    NavAgent& west = Spawn({6.0f, 0.0f, 0.0f}, {-6.0f, 0.0f, 0.0f});
    for (int s = 0; s < 8 * 50; ++s) Step();
    EXPECT_LT(Flat(At(east), {6.0f, 0.0f, 0.0f}), 0.3f);
    EXPECT_LT(Flat(At(west), {-6.0f, 0.0f, 0.0f}), 0.3f);
}

TEST_F(NavigationTest, TargetInsideObstacleLeavesAgentsAtNearestWalkableCellWithoutOscillating) {
    MakeLevel({Box({-3.0f, -3.0f}, {3.0f, 3.0f})});
    const Vec3 inside(1.0f, 0.0f, 2.2f);
    const engine::WalkableGrid& grid = nav.Area();
    const int nearestCell = grid.NearestWalkable(grid.CellAt(inside.x, inside.z));
    Vec2 nearest = grid.CellCenter(nearestCell);
    ASSERT_GT(nearest.y, 3.0f);
    // One agent can stand on that cell; the others settle beside it, pressed against the wall.
    std::vector<NavAgent*> agents;
    for (Vec3 start : {Vec3(1.0f, 0.0f, -10.0f), Vec3(-8.0f, 0.0f, 8.0f), Vec3(9.0f, 0.0f, 9.0f)})
        agents.push_back(&Spawn(start, inside));
    for (int s = 0; s < 12 * 50; ++s) Step();
    int onCell = 0;
    for (NavAgent* a : agents) {
        onCell += grid.CellAt(At(*a).x, At(*a).z) == nearestCell;
        EXPECT_LT(Flat(At(*a), {nearest.x, 0.0f, nearest.y}), 1.5f);
    }
    EXPECT_EQ(onCell, 1);
    std::vector<Vec3> last;
    for (NavAgent* a : agents) last.push_back(At(*a));
    std::vector<float> travel(agents.size(), 0.0f);
    for (int s = 0; s < 3 * 50; ++s) {
        Step();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            travel[i] += Flat(At(*agents[i]), last[i]);
            last[i] = At(*agents[i]);
        }
    }
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_LT(travel[i], 0.02f) << "agent " << i;
        EXPECT_LT(glm::length(agents[i]->Velocity()), 0.05f) << "agent " << i;
    }
}

// A level with a ground box, a house turned by 30 degrees, a low kerb, a trigger volume and a
// box that is not static; only the house blocks.
class BoxLevel final : public engine::SceneSource {
  public:
    int SceneCount() const override { return 1; }
    std::string SceneName(int) const override { return "level"; }
    bool Build(int, engine::Scene& scene, std::string&) override {
        auto box = [&](const char* name, Vec3 at, Vec3 size, float yaw, bool isStatic,
                       bool trigger) {
            auto& o = scene.CreateObject(name);
            o.SetStatic(isStatic);
            o.GetTransform().SetPosition(at);
            o.GetTransform().SetRotation(engine::math::Euler(0.0f, yaw, 0.0f));
            auto& c = o.AddComponent<engine::Collider>();
            c.shape = engine::ColliderShape::Box;
            c.size = size;
            c.trigger = trigger;
        };
        box("Ground", {0.0f, -0.5f, 0.0f}, {30.0f, 1.0f, 20.0f}, 0.0f, true, false);
        box("House", {5.0f, 2.0f, 0.0f}, {6.0f, 4.0f, 3.0f}, 30.0f, true, false);
        box("Kerb", {-5.0f, 0.1f, 5.0f}, {2.0f, 0.2f, 2.0f}, 0.0f, true, false);
        box("Zone", {-5.0f, 1.0f, -5.0f}, {3.0f, 2.0f, 3.0f}, 0.0f, true, true);
        box("Crate", {-8.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 2.0f}, 0.0f, false, false);
        return true;
    }
};

TEST(NavigationSceneTest, WalkableAreaComesFromTheStaticSolidCollidersOfALoadedScene) {
    engine::World world;
    auto& nav = world.AddSystem<engine::NavigationWorld>(world);
    world.SetSceneSource(std::make_unique<BoxLevel>());
    world.LoadScene(0, engine::LoadMode::Single);
    ASSERT_TRUE(world.ProcessLoads());
    const engine::WalkableGrid& area = nav.Area();
    ASSERT_FALSE(area.Empty());
    struct Probe {
        Vec2 at;
        bool walkable;
    };
    const Probe probes[] = {
        // The turned house's long axis runs toward +x, -z: blocked on that side, free mirrored.
        {{0.0f, 0.0f}, true},   {{5.0f, 0.0f}, false},  {{7.75f, -1.75f}, false},
        {{7.75f, 1.75f}, true}, {{-5.0f, 5.0f}, true},  {{-5.0f, -5.0f}, true},  // kerb, zone
        {{-8.0f, 0.0f}, true},  {{14.9f, 0.0f}, false}, {{16.0f, 0.0f}, false},  // crate, edge
        {{0.0f, 9.9f}, false},  {{0.0f, 9.0f}, true},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(area.IsWalkableAt(p.at.x, p.at.y), p.walkable) << p.at.x << ", " << p.at.y;
}

}  // namespace
