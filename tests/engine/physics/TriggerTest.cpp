/*
 * Checks when trigger contacts begin and end, who is told, and in what order. Most tests build a
 * scene, run one step to get the first ticks out of the way, clear the log, then move or remove
 * something and compare the complete log. Contacts begin during a step, while deactivating an
 * object ends its contacts immediately. The last test drops the log and keeps a running balance of
 * begins and ends for a random crowd, matched against brute force and the world's own contact
 * count.
 */
#include <map>
#include <random>

#include "PhysicsFixture.h"

namespace {

using engine::Vec3;
using Lines = std::vector<std::string>;

class TriggerTest : public PhysicsFixture {};

TEST_F(TriggerTest, KinematicPairBeginsOnceAndEndsWhenApart) {
    auto& zone = Object("zone", Vec3(0.0f));
    Box(zone, Vec3(2.0f), true);
    Logged(zone);
    auto& walker = Object("walker", Vec3(3.0f, 0.0f, 0.0f));
    Body(walker, true);
    Sphere(walker, 0.5f, false);
    Logged(walker);
    Step();
    log.clear();

    // The box reaches 1 and the sphere 0.5, so they touch up to x = 1.5: 1.4 is just inside, 1.6
    // just outside. Three steps in contact must still give one beginning.
    walker.GetTransform().SetPosition(Vec3(1.4f, 0.0f, 0.0f));
    Step(3);
    EXPECT_EQ(log, (Lines{"zone.begin:walker", "walker.begin:zone"}));
    EXPECT_EQ(physics.ContactCount(), 1u);

    log.clear();
    walker.GetTransform().SetPosition(Vec3(1.6f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(log, (Lines{"zone.end:walker", "walker.end:zone"}));
    EXPECT_EQ(physics.ContactCount(), 0u);
}

TEST_F(TriggerTest, NoContactWithoutABodyOnEitherSide) {
    auto& zone = Object("zone", Vec3(0.0f));
    Sphere(zone, 1.0f, true);
    Logged(zone);
    auto& post = Object("post", Vec3(0.5f, 0.0f, 0.0f));
    Sphere(post, 1.0f, false);
    Logged(post);
    // The spheres overlap deeply and one is a trigger, so the absent body is the only reason for
    // silence.
    Step(2);
    EXPECT_EQ(log, (Lines{"zone.first", "post.first"}));
}

enum class Leave { Deactivate, Destroy };

class LeavingTest : public TriggerTest, public testing::WithParamInterface<Leave> {};

TEST_P(LeavingTest, EndsThePairForTheOtherSideOnly) {
    auto& zone = Object("zone", Vec3(0.0f));
    Sphere(zone, 1.0f, true);
    Logged(zone);
    auto& walker = Object("walker", Vec3(0.5f, 0.0f, 0.0f));
    Body(walker, true);
    Sphere(walker, 0.5f, false);
    Logged(walker);
    Step();
    log.clear();

    // Deactivation is checked without a step because the end must be told inside SetActive.
    // Destruction gets a step before the log is read.
    if (GetParam() == Leave::Deactivate) {
        walker.SetActive(false);
    } else {
        world.Destroy(walker);
        Step();
    }
    EXPECT_EQ(log, (Lines{"zone.end:walker"}));
    EXPECT_EQ(physics.ContactCount(), 0u);
    // The walker reference must not be used after the object is destroyed, so the return part of
    // the test is for deactivation only.
    if (GetParam() == Leave::Destroy) return;

    // Back in place it is a new contact.
    log.clear();
    walker.SetActive(true);
    Step();
    // Coming back gives no second first tick, only a new beginning on both sides.
    EXPECT_EQ(log, (Lines{"zone.begin:walker", "walker.begin:zone"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTest, testing::Values(Leave::Deactivate, Leave::Destroy));

TEST_F(TriggerTest, ABulletTouchingTwoTriggersInOneStepHitsOnlyTheFirst) {
    auto& first = Object("first", Vec3(-0.5f, 0.0f, 0.0f));
    Body(first, true);
    Sphere(first, 0.5f, true);
    Logged(first).deactivateOther = true;
    auto& second = Object("second", Vec3(0.5f, 0.0f, 0.0f));
    Body(second, true);
    Sphere(second, 0.5f, true);
    Logged(second).deactivateOther = true;
    Step();
    log.clear();

    auto& bullet = Object("bullet", Vec3(0.0f, 0.0f, 3.0f));
    Body(bullet, false, Vec3(0.0f, 0.0f, -50.0f));
    Sphere(bullet, 0.1f, true);
    Logged(bullet);
    // The bullet moves 1 unit a step, from z = 3 to 0. At z = 1 it is still about 1.12 from each
    // centre; at z = 0 it is 0.5 away, within the reach of 0.6, and so meets both in the same
    // step.
    Step(3);
    // The first zombie was told of the bullet, so it also hears that it is gone; the second
    // was never told of it and hears nothing.
    EXPECT_EQ(log, (Lines{"bullet.first", "first.begin:bullet", "first.end:bullet"}));
    EXPECT_FALSE(bullet.ActiveSelf());
    EXPECT_EQ(physics.ContactCount(), 0u);
}

// Activates an object with a collider from inside a physics step, on top of a zone.
class Spawner : public engine::Component {
  public:
    engine::SceneObject* target = nullptr;
    void OnPhysicsStep() override {
        // Acts only while the target is inactive, so an active target is left alone.
        if (target && !target->ActiveSelf()) target->SetActive(true);
    }
};

TEST_F(TriggerTest, FirstTickPrecedesTheFirstContactOfAColliderActivatedInAStep) {
    auto& zone = Object("zone", Vec3(0.0f));
    Sphere(zone, 1.0f, true);
    auto& bullet = Object("bullet", Vec3(0.0f));
    // Deactivated before its components are added, so the settling step below leaves no line in
    // the log, which this test does not clear.
    bullet.SetActive(false);
    Body(bullet, false);
    Sphere(bullet, 0.1f, true);
    Logged(bullet);
    auto& spawner = Object("spawner", Vec3(10.0f, 0.0f, 0.0f));
    Step();
    // The target is set only after the settling step, so the activation happens inside a later
    // physics step. The zone has no log, and the two lines expected are the bullet's own.
    spawner.AddComponent<Spawner>().target = &bullet;
    Step(2);
    EXPECT_EQ(log, (Lines{"bullet.first", "bullet.begin:zone"}));
}

TEST_F(TriggerTest, AChildColliderReachesItsObjectAndTheBodysObject) {
    auto& zone = Object("zone", Vec3(0.0f));
    Sphere(zone, 1.0f, true);
    Logged(zone);
    auto& agent = Object("agent", Vec3(5.0f, 0.0f, 0.0f));
    Body(agent, true);
    Logged(agent);
    // The collider sits on the child and the body on the parent, with a log on each, to tell apart
    // who hears what. The zone is handed the collider, so its lines name the model and not the
    // agent.
    auto& model = Object("model", Vec3(0.0f, 0.5f, 0.0f), &agent);
    Sphere(model, 0.5f, false);
    Logged(model);
    Step();
    log.clear();

    agent.GetTransform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(log, (Lines{"zone.begin:model", "model.begin:zone", "agent.begin:zone"}));

    // The collider leaves with its object; the body's object was told, so it hears the end.
    log.clear();
    model.SetActive(false);
    EXPECT_EQ(log, (Lines{"zone.end:model", "agent.end:zone"}));
}

TEST_F(TriggerTest, CallbacksFollowColliderCreationOrder) {
    auto& zoneA = Object("a", Vec3(-0.6f, 0.0f, 0.0f));
    Sphere(zoneA, 0.5f, true);
    auto& zoneB = Object("b", Vec3(0.6f, 0.0f, 0.0f));
    Sphere(zoneB, 0.5f, true);
    auto& walker = Object("walker", Vec3(0.0f, 0.0f, 5.0f));
    Body(walker, true);
    Sphere(walker, 0.5f, false);
    Logged(walker);
    Step();
    log.clear();
    walker.GetTransform().SetPosition(Vec3(0.0f));
    Step();
    walker.GetTransform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
    Step();
    // At x = 0 the walker is 0.6 from both zones, within the reach of 1, so creation order decides
    // that a comes first. At x = 1 it is 1.6 from a but 0.4 from b, so only a ends.
    EXPECT_EQ(log, (Lines{"walker.begin:a", "walker.begin:b", "walker.end:a"}));
}

}  // namespace

namespace {

// Keeps, per pair seen from one side, how many beginnings outnumber ends.
class Balance : public engine::Component {
  public:
    // Borrowed from the test, which sets it to null before its maps are destroyed; callbacks
    // arriving after that do nothing.
    std::map<const engine::Collider*, int>* open = nullptr;
    void OnTriggerBegin(engine::Collider& other) override {
        // A collider not yet in the map starts at zero, so the first beginning makes it 1 and the
        // matching end brings it back to 0.
        if (open) ++(*open)[&other];
    }
    void OnTriggerEnd(engine::Collider& other) override {
        if (open) --(*open)[&other];
    }
};

// A crowd that moves, leaves and comes back: the contacts held, the callbacks told and the
// overlaps by brute force must agree after every step.
TEST_F(TriggerTest, ContactsFollowACrowdThatMovesLeavesAndReturns) {
    constexpr int kCount = 120;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(0.0f, 8.0f), chance(0.0f, 1.0f);
    std::vector<engine::SceneObject*> objects;
    std::vector<engine::Collider*> colliders;
    // Sized once and not resized afterwards, because each Balance keeps the address of its own
    // element.
    std::vector<std::map<const engine::Collider*, int>> open(kCount);
    std::vector<Balance*> balances;
    for (int i = 0; i < kCount; ++i) {
        auto& o = Object(std::string("o").append(std::to_string(i)),
                         Vec3(place(random), 0.0f, place(random)));
        Body(o, true);
        // Even items are triggers and odd ones solid, so two odd items may overlap without
        // counting as a contact. Every fourth item is a large trigger.
        colliders.push_back(&Sphere(o, i % 4 == 0 ? 0.9f : 0.3f, i % 2 == 0));
        balances.push_back(&o.AddComponent<Balance>());
        balances.back()->open = &open[i];
        objects.push_back(&o);
    }
    for (int step = 0; step < 60; ++step) {
        for (int i = 0; i < kCount; ++i) {
            float roll = chance(random);
            // Per step an item has a 5 percent chance to switch between active and inactive and 35
            // percent to move. Inactive items move too, so they may come back somewhere else.
            if (roll < 0.05f) {
                objects[i]->SetActive(!objects[i]->ActiveSelf());
            } else if (roll < 0.4f) {
                objects[i]->GetTransform().SetPosition(Vec3(place(random), 0.0f, place(random)));
            }
        }
        // Leaving ends every contact at once, before any step.
        for (int i = 0; i < kCount; ++i) {
            if (!objects[i]->ActiveSelf()) continue;
            for (int j = 0; j < kCount; ++j) {
                // Asking count first skips colliders this object has not heard of and keeps the
                // lookup below from adding entries.
                if (objects[j]->ActiveSelf() || !open[i].count(colliders[j])) continue;
                ASSERT_EQ(open[i][colliders[j]], 0) << "step " << step << ": " << i << " of " << j;
            }
        }
        Step();
        std::size_t overlapping = 0;
        for (int i = 0; i < kCount; ++i) {
            for (int j = 0; j < kCount; ++j) {
                if (i == j) continue;
                bool both = objects[i]->ActiveSelf() && objects[j]->ActiveSelf();
                bool trigger = colliders[i]->trigger || colliders[j]->trigger;
                Vec3 d =
                    objects[i]->GetTransform().Position() - objects[j]->GetTransform().Position();
                float reach = colliders[i]->radius + colliders[j]->radius;
                // Compares squared lengths, and an exact touch counts: radii of 0.9 and 0.3 meet
                // up to a squared distance of 1.44.
                bool touching = both && trigger && glm::dot(d, d) <= reach * reach;
                // The world holds one contact per pair, so a pair is counted from its lower index
                // only, while the balances are checked from both sides.
                if (touching && i < j) ++overlapping;
                // Only active objects hear callbacks; an inactive one keeps what it last heard.
                if (!objects[i]->ActiveSelf()) continue;
                int told = open[i].count(colliders[j]) ? open[i][colliders[j]] : 0;
                // The balance must be exactly 0 or 1, so a doubled beginning or a lost end fails
                // here even when the number of contacts is right.
                ASSERT_EQ(told, touching ? 1 : 0) << "step " << step << ": " << i << " of " << j;
            }
        }
        ASSERT_EQ(physics.ContactCount(), overlapping) << "step " << step;
        // What an inactive object heard no longer counts once it comes back.
        for (int i = 0; i < kCount; ++i)
            if (!objects[i]->ActiveSelf()) open[i].clear();
    }
    // The world outlives this test's books and still ends the contacts when it goes.
    for (Balance* b : balances) b->open = nullptr;
}

}  // namespace
