// The game's layer table on agents from the shipped template: what zombies hear of each other,
// of bullets, and of an agent that has just turned person.

#include <string>
#include <vector>

#include "AgentsFixture.h"
#include "game/ashgrove/ContactLayers.h"

namespace agentstest {
namespace {

// Notes the name of every collider whose beginning reaches its object.
class Hears : public engine::Component {
  public:
    std::vector<std::string> begins;
    void OnTriggerBegin(engine::Collider& other) override {
        begins.push_back(other.Object().Name());
    }
};

class ContactLayersTest : public AgentsTest {
  protected:
    void SetUp() override { Build(); }

    game::AgentController& Named(const char* name, engine::Vec3 at) {
        game::AgentController& agent = Spawn(at);
        agent.Object().SetName(name);
        return agent;
    }
    engine::SceneObject& Bullet(engine::Vec3 at) {
        auto& bullet = scene->CreateObject("Bullet");
        bullet.SetLayer(game::kBulletLayer);
        bullet.GetTransform().SetPosition(at);
        bullet.AddComponent<engine::PhysicsBody>();
        bullet.AddComponent<engine::Collider>().trigger = true;
        bullet.AddComponent<TestBullet>();
        return bullet;
    }
    // Person health of an agent in person form, or of the person it would become.
    static int PersonHealth(const game::AgentController& agent) {
        return agent.PeopleState->health;
    }
};

TEST_F(ContactLayersTest, ZombiesTouchingNeverHearEachOtherButStillHearTheBullet) {
    game::AgentController& first = Named("First", {4, 0, 4});
    game::AgentController& second = Named("Second", {4.8f, 0, 4});
    auto& heardByFirst = first.Object().AddComponent<Hears>();
    auto& heardBySecond = second.Object().AddComponent<Hears>();
    Steps(3);
    EXPECT_EQ(heardByFirst.begins, std::vector<std::string>{});
    EXPECT_EQ(heardBySecond.begins, std::vector<std::string>{});

    Bullet(first.GetTransform().Position() + engine::Vec3(0, 1, 0));
    Step();
    EXPECT_EQ(heardByFirst.begins, std::vector<std::string>{"Bullet"});
    EXPECT_EQ(first.Health(), 50);
    EXPECT_EQ(heardBySecond.begins, std::vector<std::string>{});
}

// A zombie that has long touched another when that one turns person does not bite it (their
// contact began while both were zombies); one that comes to touch it afterwards does.
TEST_F(ContactLayersTest, AZombieAlreadyTouchingANewPersonLeavesItAndANewcomerBites) {
    game::AgentController& turned = Named("Turned", {4, 0, 4});
    Named("Neighbour", {4.8f, 0, 4});
    game::AgentController& newcomer = Named("Newcomer", {10, 0, 10});
    turned.SetHealth(0);
    Steps(3);
    Shoot(turned);
    ASSERT_EQ(turned.AgentType(), game::AgentType::People);
    Steps(3);
    EXPECT_EQ(PersonHealth(turned), 3);

    newcomer.GetTransform().SetPosition(turned.GetTransform().Position() -
                                        engine::Vec3(0.8f, 0, 0));
    Step();
    EXPECT_EQ(PersonHealth(turned), 2);
}

// The bullet that turns a zombie person and a second zombie reach it in the same step, the
// bullet's contact first in the step's order: the zombie's beginning, later in that queue, finds
// a person and bites it on that very step.
TEST_F(ContactLayersTest, AZombieThatBeginsTouchingInTheStepOfTheTurnBitesThatStep) {
    game::AgentController& turned = Named("Turned", {4, 0, 4});
    turned.SetHealth(0);
    Step();
    engine::SceneObject& bullet = Bullet({-20, 1, -20});
    game::AgentController& biter = Named("Biter", {20, 0, 20});
    Step();
    ASSERT_EQ(turned.AgentType(), game::AgentType::Zombie);

    bullet.GetTransform().SetPosition(turned.GetTransform().Position() + engine::Vec3(0, 1, 0));
    biter.GetTransform().SetPosition(turned.GetTransform().Position() + engine::Vec3(0.8f, 0, 0));
    Step();
    EXPECT_EQ(turned.AgentType(), game::AgentType::People);
    EXPECT_EQ(turned.Object().Layer(), game::AgentController::kPeopleLayer);
    EXPECT_EQ(PersonHealth(turned), 2);
}

}  // namespace
}  // namespace agentstest
