// Agents in both forms: activation from the pool, bullets, bites, targets, attacks, following.

#include <algorithm>

#include "AgentsFixture.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Renderers.h"
#include "game/tollwick/panel/GamePanel.h"

namespace agentstest {
namespace {

// Keeps what the two static channels raise: the counts sent to the wave slider, in order, and how
// often zombies were told to choose a target again.
struct Recorder {
    std::vector<std::int32_t> slider;
    int retargets = 0;
    void Slider(std::int32_t count) { slider.push_back(count); }
    void Retarget(game::AgentController*) { ++retargets; }
};

// Counts entries and doesn't just look for one, so an agent listed twice fails a check for 1.
int Listed(const game::TransformList& list, const engine::Transform& t) {
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [&](const auto& e) { return e.Get() == &t; }));
}

class AgentTest : public AgentsTest {
  protected:
    // The channels are static and hold the recorder by address. Tests can therefore clear it with
    // recorder = {} and keep the subscription.
    void SetUp() override {
        Build();
        game::GamePanel::OnSetWaveSlider.Subscribe<&Recorder::Slider>(&recorder);
        game::AgentController::OnZombieTarget.Subscribe<&Recorder::Retarget>(&recorder);
    }
    // The zombie touches `person` for one step, then steps away for another.
    void Bite(game::AgentController& zombie, game::AgentController& person) {
        // A bite comes from the start of a contact. The zombie must step away afterwards, or the
        // next call would only carry on the same contact and no new bite would land.
        zombie.GetTransform().SetPosition(person.GetTransform().Position() +
                                          engine::Vec3(0.5f, 0, 0));
        Step();
        zombie.GetTransform().SetPosition(person.GetTransform().Position() + engine::Vec3(6, 0, 0));
        Step();
    }
    Recorder recorder;
};

TEST_F(AgentTest, AnAgentTakenAgainFromThePoolIsAFreshZombie) {
    TestArea& area = Area({0, 0, 0}, 10);
    game::AgentController& agent = Person({1.5f, 0, 0});
    // Health and layer are set to odd values on purpose, so that the checks after the second spawn
    // show a real reset and not values that never changed.
    agent.PeopleState->health = 1;
    agent.Object().SetLayer(3);
    engine::SceneObject* object = &agent.Object();
    // The person walks to the area and is switched off on arrival, which returns it to the pool.
    // The limit of 100 steps keeps the test from hanging if it never arrives.
    for (int i = 0; i < 100 && object->ActiveSelf(); ++i) Step();
    ASSERT_FALSE(object->ActiveSelf());
    EXPECT_EQ(area.delivered, 1);

    game::AgentController& again = Spawn({5, 0, 5});
    // The rest means something only if the pool gave back the same object.
    ASSERT_EQ(&again.Object(), object);
    EXPECT_EQ(again.AgentType(), game::AgentType::Zombie);
    EXPECT_EQ(again.CurrentState, again.ZombieState.get());
    EXPECT_EQ(again.PeopleState->health, 3);
    EXPECT_EQ(again.Health(), 100);
    EXPECT_EQ(object->Layer(), 6);
    EXPECT_FLOAT_EQ(again.ZombieHealthBar()->FillAmount(), 1.0f);
    EXPECT_TRUE(again.ZombieHealthBar()->Object().Parent()->ActiveSelf());
    EXPECT_TRUE(again.ZombieModel()->ActiveSelf());
    EXPECT_FALSE(again.PeopleModel()->ActiveSelf());
    EXPECT_EQ(again.CurrentAnimator(), again.ZombieAnimator());
    EXPECT_EQ(again.MeshAgent()->speed, 2.0f);
    // There are no people left to choose from, so the zombie goes for the player.
    EXPECT_EQ(again.ZombieState->TargetTransform(), &player->GetTransform());
    // Exactly one entry: none would hide the zombie from the player's fire, and a second would
    // mean that an earlier entry was left behind.
    EXPECT_EQ(Listed(fire->enemyPoint, again.GetTransform()), 1);
    EXPECT_EQ(people->GetIndex(&again.GetTransform()), -1);
    // Only the new zombie behaviour (and the test's recorder) hears the channel.
    EXPECT_EQ(game::AgentController::OnZombieTarget.SubscriberCount(), 2u);
}

// Every agent finds the object named "Player" by one search that all share; when a level puts a
// new player in place of a destroyed one, the agents made before and after find the new one.
TEST_F(AgentTest, ADestroyedAndReplacedPlayerIsFoundAgain) {
    game::AgentController& before = Spawn({4, 0, 4});
    ASSERT_EQ(before.Target(), &player->GetTransform());
    ASSERT_EQ(before.ZombieState->TargetTransform(), &player->GetTransform());

    world.Destroy(*player);
    Step();
    // Target must give null here and not a pointer to the destroyed object.
    EXPECT_EQ(before.Target(), nullptr) << "no object named Player is left";
    auto& replaced = scene->CreateObject("Player");
    // Taken as the spawner would, without the fire list that went with the old player.
    engine::SceneObject* taken = game::Pool::Instance()->GetPooledObject(game::Pool::kZombieSlot);
    // Activation is what sets the agent up, targets included, so the new player has to exist
    // before this line.
    taken->SetActive(true);
    game::AgentController& after = *taken->GetComponent<game::AgentController>();
    EXPECT_EQ(after.Target(), &replaced.GetTransform());
    EXPECT_EQ(after.ZombieState->TargetTransform(), &replaced.GetTransform());
    EXPECT_EQ(after.PeopleState->TargetTransform(), &replaced.GetTransform());
    // The older agent wasn't activated again, so it must look the player up anew and not rely on
    // what it found at first.
    EXPECT_EQ(before.Target(), &replaced.GetTransform());
}

// A pooled zombie carries no person parts; the first time it turns person they are made under
// the person model as the shipped parts template has them, once, and its rig poses them.
TEST_F(AgentTest, APersonsPartsAreMadeTheFirstTimeItShowsAsAuthoredAndKept) {
    game::AgentController& agent = Spawn({4, 0, 4});
    engine::SceneObject* model = agent.PeopleModel();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->Children().empty());
    // At health 0 the zombie is still a zombie; the next bullet is what turns it into a person.
    agent.SetHealth(0);
    Shoot(agent);
    ASSERT_EQ(agent.AgentType(), game::AgentType::People);

    std::string error;
    engine::TemplateRef authored = content->Template("templates/characters/PersonParts", error);
    ASSERT_TRUE(authored) << error;
    std::vector<engine::MeshRenderer*> made, expected;
    model->GetComponentsInChildren(made, true);
    authored->GetComponentsInChildren(expected, true);
    ASSERT_EQ(made.size(), expected.size());
    // Two empty lists would also be equal in size, so the number of parts is checked on its own.
    ASSERT_EQ(made.size(), 6u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const engine::SceneObject& part = made[i]->Object();
        SCOPED_TRACE(part.Name());
        EXPECT_EQ(part.Name(), expected[i]->Object().Name());
        // Parts directly under the template's root end up directly under PeopleModel, so there the
        // parent's name differs from the authored one. Deeper parts keep the parent they were
        // authored with.
        EXPECT_EQ(part.Parent()->Name(), expected[i]->Object().Parent() == authored.get()
                                             ? "PeopleModel"
                                             : expected[i]->Object().Parent()->Name());
        EXPECT_EQ(part.GetTransform().LocalPosition(),
                  expected[i]->Object().GetTransform().LocalPosition());
        EXPECT_EQ(made[i]->mesh, expected[i]->mesh);
        EXPECT_EQ(made[i]->GetColor(), expected[i]->GetColor());
        EXPECT_TRUE(made[i]->IsActive());
    }
    engine::SceneObject* body = model->FindChild("Body");
    ASSERT_NE(body, nullptr);
    // The rig found the parts: a blow bends the person's body back.
    agent.PeopleAnimator()->SetTrigger("Damage");
    Steps(12);
    // Measured from the unrotated pose, so more than 5 degrees shows that the animator really
    // moves this part.
    EXPECT_GT(engine::math::Angle(body->GetTransform().LocalRotation(), engine::math::Identity()),
              5.0f);

    // Turning zombie and back must reuse the parts: the number of children stays the same and Body
    // is the same object, not a new one of that name.
    const std::size_t parts = model->Children().size();
    agent.Zombie();
    agent.People();
    EXPECT_EQ(model->Children().size(), parts);
    EXPECT_EQ(model->FindChild("Body"), body);
}

TEST_F(AgentTest, BulletsOfFiftyHitTwiceThenConvertWithoutDamage) {
    game::AgentController& zombie = Spawn({4, 0, 4});
    // Position and direction are kept from before the hit, since the blow pushes the zombie back
    // and the distance is measured from here.
    engine::Vec3 start = zombie.GetTransform().Position();
    engine::Vec3 back = -zombie.GetTransform().Forward();

    engine::SceneObject& first = Shoot(zombie);
    EXPECT_EQ(zombie.Health(), 50);
    EXPECT_FALSE(first.ActiveSelf());
    // The bar falls over 0.2 s, so it is read only after it has come to rest.
    Seconds(0.4);
    EXPECT_NEAR(zombie.ZombieHealthBar()->FillAmount(), 0.5f, 1e-4f);
    // One blow pushes the zombie 0.3 units straight backwards.
    EXPECT_NEAR(glm::dot(zombie.GetTransform().Position() - start, back), 0.3f, 1e-3f);

    Shoot(zombie);
    Seconds(0.4);
    EXPECT_EQ(zombie.Health(), 0);
    EXPECT_FLOAT_EQ(zombie.ZombieHealthBar()->FillAmount(), 0.0f);
    // 100 - 50 - 50 leaves 0, but running out of health doesn't turn it; that takes one more
    // bullet.
    EXPECT_EQ(zombie.AgentType(), game::AgentType::Zombie);

    // This hit takes no health and switches the form, and with it the state, layer, speed, bar and
    // the list the agent stands in.
    engine::SceneObject& third = Shoot(zombie);
    EXPECT_FALSE(third.ActiveSelf());
    EXPECT_EQ(zombie.Health(), 0);
    EXPECT_EQ(zombie.AgentType(), game::AgentType::People);
    EXPECT_EQ(zombie.CurrentState, zombie.PeopleState.get());
    EXPECT_EQ(zombie.Object().Layer(), 0);
    EXPECT_FALSE(zombie.ZombieHealthBar()->Object().Parent()->ActiveSelf());
    EXPECT_EQ(zombie.MeshAgent()->speed, 7.0f);
    EXPECT_EQ(people->GetIndex(&zombie.GetTransform()), 0);
    EXPECT_EQ(Listed(fire->enemyPoint, zombie.GetTransform()), 0);
    // The slider hears of the conversion alone: three hits, but one message with a count of 1.
    EXPECT_EQ(recorder.slider, std::vector<std::int32_t>{1});
    // The three shots together play a single haptic.
    EXPECT_EQ(services.RecordedHaptics().Played().size(), 1u);
}

TEST_F(AgentTest, ThreeBitesTurnAPersonAndEachMakesEveryZombieChooseAgain) {
    game::AgentController& watcher = Spawn({-8, 0, -8});
    game::AgentController& biter = Spawn({8, 0, -8});
    game::AgentController& person = Person({4, 0, 4});
    // Making the person has already raised the count and told zombies to choose. Both are cleared,
    // so that the numbers below come from the bites alone.
    fire->ZombieDeadCountZero();
    recorder = {};
    engine::Transform& personTransform = person.GetTransform();

    for (int bite = 1; bite <= 2; ++bite) {
        // Without a target to start with, finding the person there afterwards proves that this
        // bite made the watcher choose. The person is the only one in the list, so chance plays no
        // part.
        watcher.ZombieState->SetTargetTransform(nullptr);
        Bite(biter, person);
        EXPECT_EQ(recorder.retargets, bite);
        EXPECT_EQ(watcher.ZombieState->TargetTransform(), &personTransform);
        EXPECT_EQ(person.PeopleState->health, 3 - bite);
        EXPECT_EQ(person.AgentType(), game::AgentType::People);
    }
    // The first two bites leave the person a person, so the wave count is not sent out.
    EXPECT_TRUE(recorder.slider.empty());
    Bite(biter, person);
    EXPECT_EQ(recorder.retargets, 3);
    EXPECT_EQ(person.AgentType(), game::AgentType::Zombie);
    EXPECT_EQ(person.Object().Layer(), 6);
    EXPECT_EQ(person.Health(), 100);
    // The turn moves the agent from one list to the other: it can be shot at again and can no
    // longer be chosen as a person.
    EXPECT_EQ(Listed(fire->enemyPoint, personTransform), 1);
    EXPECT_EQ(people->GetIndex(&personTransform), -1);
    // Reset by the upgrade panel just before, the count goes below zero and is shown so.
    EXPECT_EQ(fire->ZombieDeadCount, -1);
    // The count was reset to 0 and a lost person takes one off.
    EXPECT_EQ(recorder.slider, std::vector<std::int32_t>{-1});
}

TEST_F(AgentTest, APersonBittenBackAndShotDownAgainStandsThreeBitesAgain) {
    game::AgentController& biter = Spawn({-8, 0, -8});
    game::AgentController& person = Person({4, 0, 4});
    // Uses up all three bites, so that the next conversion has a spent count to restore.
    for (int bite = 0; bite < 3; ++bite) Bite(biter, person);
    ASSERT_EQ(person.AgentType(), game::AgentType::Zombie);

    person.SetHealth(0);
    Shoot(person);
    ASSERT_EQ(person.AgentType(), game::AgentType::People);
    // Had the count stayed at 0, the first bite after the conversion could turn the person at
    // once.
    EXPECT_EQ(person.PeopleState->health, 3);
    for (int bite = 1; bite <= 2; ++bite) {
        Bite(biter, person);
        EXPECT_EQ(person.AgentType(), game::AgentType::People) << "bite " << bite;
    }
    Bite(biter, person);
    EXPECT_EQ(person.AgentType(), game::AgentType::Zombie);
}

TEST_F(AgentTest, ABarStillFallingWhenAPersonTurnsBackStaysFull) {
    game::AgentController& biter = Spawn({-8, 0, -8});
    game::AgentController& zombie = Spawn({4, 0, 4});
    // With 10 left a single bullet empties the health, and the next one converts.
    zombie.SetHealth(10);
    double hitAt = world.Time().Time();
    Shoot(zombie, 50);  // the bar starts its 0.2 s fall to empty
    Shoot(zombie);
    ASSERT_EQ(zombie.AgentType(), game::AgentType::People);
    // One bite is now enough, which keeps everything up to the turn within the 0.2 s of the
    // falling bar.
    zombie.PeopleState->health = 1;
    Bite(biter, zombie);
    ASSERT_EQ(zombie.AgentType(), game::AgentType::Zombie);
    // Makes sure the bar's fall would still be under way; if it had ended, the check below would
    // prove nothing.
    ASSERT_LT(world.Time().Time() - hitAt, 0.2);
    // Long enough for the old fall to finish. If it were still running, it would drag the refilled
    // bar down to empty.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(zombie.ZombieHealthBar()->FillAmount(), 1.0f);
}

TEST_F(AgentTest, AZombieChoosesAmongAllPeopleAlike) {
    game::AgentController& zombie = Spawn({-8, 0, -8});
    std::vector<engine::Transform*> persons;
    for (float x : {2.0f, 4.0f, 6.0f}) persons.push_back(&Person({x, 0, 4}).GetTransform());
    int chosen[3] = {0, 0, 0};
    constexpr int kChoices = 600;
    for (int i = 0; i < kChoices; ++i) {
        zombie.ZombieState->AgentTarget(&zombie);
        auto at = std::find(persons.begin(), persons.end(), zombie.ZombieState->TargetTransform());
        ASSERT_NE(at, persons.end());
        // The distance from the start of the vector is the index of the chosen person.
        ++chosen[at - persons.begin()];
    }
    // Each near a third: far outside what chance gives a fair draw, well inside a skewed one.
    for (int count : chosen) {
        // A fair draw gives each about 200 with a standard deviation of about 11.5, so a margin of
        // 60 is more than five deviations.
        EXPECT_GT(count, kChoices / 3 - 60);
        EXPECT_LT(count, kChoices / 3 + 60);
    }
}

TEST_F(AgentTest, ZombiesChooseBeforeTheNewPersonJoinsTheList) {
    game::AgentController& watcher = Spawn({-8, 0, -8});
    // With no people about, the player is the only target.
    EXPECT_EQ(watcher.ZombieState->TargetTransform(), &player->GetTransform());
    game::AgentController& person = Person({4, 0, 4});
    // The conversion raises the channel before the new person is in the list, so the watcher chose
    // again and still found only the player.
    EXPECT_EQ(watcher.ZombieState->TargetTransform(), &player->GetTransform());
    // A second raise, now that the list holds the person, changes the choice.
    game::AgentController::OnZombieTarget.Raise(&watcher);
    EXPECT_EQ(watcher.ZombieState->TargetTransform(), &person.GetTransform());
}

TEST_F(AgentTest, OneAttackRoutineFirstBlowAfterASecondRestartedByANewContact) {
    // Close enough to touch the player, so the next step starts a contact and with it the attack
    // routine.
    game::AgentController& zombie = Spawn({0.6f, 0, 0});
    Step();
    ASSERT_TRUE(zombie.ZombieAttackCoroutine());
    // A second contact start while one runs changes nothing.
    zombie.OnTriggerBegin(*player->GetComponent<engine::Collider>());
    Seconds(0.96);
    // Just short of a second after the contact no blow has landed yet.
    EXPECT_EQ(health->Health(), 100);
    Seconds(0.1);
    // One blow takes 21. A second routine, started by the extra contact, would have landed its own
    // and left 58.
    EXPECT_EQ(health->Health(), 79);
    Seconds(1.0);
    EXPECT_EQ(health->Health(), 58);

    zombie.GetTransform().SetPosition({6, 0, 0});
    Step();
    // Leaving ends the routine, so the part of a second it had already waited is lost.
    EXPECT_FALSE(zombie.ZombieAttackCoroutine());
    Seconds(0.5);
    zombie.GetTransform().SetPosition({0.6f, 0, 0});
    Step();
    Seconds(0.96);
    // The new contact waits a full second again: 58 still stands after 0.96 s, and 37 follows
    // shortly after.
    EXPECT_EQ(health->Health(), 58);
    Seconds(0.1);
    EXPECT_EQ(health->Health(), 37);
}

TEST_F(AgentTest, APersonFollowsOneUnitBehindThePlayer) {
    game::AgentController& person = Person({3, 0, 3}, true);
    // Turned a quarter, so that behind the player differs from behind in the world and the
    // player's own facing has to be used.
    player->GetTransform().SetRotation(engine::math::Euler(0, 90, 0));
    Seconds(0.5);
    engine::Vec3 behind = player->GetTransform().Position() - player->GetTransform().Forward();
    EXPECT_NEAR(glm::distance(person.MeshAgent()->Destination(), behind), 0.0f, 1e-4f);
    float speed = person.CurrentAnimator()->GetFloat(game::PeopleState::Speed);
    // Must be above zero, or the comparison below would also hold for a person standing still.
    EXPECT_GT(speed, 0.0f);
    EXPECT_FLOAT_EQ(speed, glm::length(person.MeshAgent()->Velocity()));
}

TEST_F(AgentTest, OnlyAZoneOfAnAreaMakesZombiesChooseAgain) {
    game::AgentController& person = Person({12, 0, 12});
    // Making the person already told zombies to choose, so the count starts again from zero.
    recorder = {};
    for (bool withArea : {false, true}) {
        auto& parent = scene->CreateObject("Parent");
        parent.GetTransform().SetPosition({withArea ? 20.0f : -20.0f, 0, 12});
        // Both parents get a child tagged Zone with a trigger; only the second has an area above
        // it. The tag alone must not raise the channel.
        if (withArea) parent.AddComponent<TestArea>();
        auto& zone = parent.AdoptChild(std::make_unique<engine::SceneObject>("Zone"));
        zone.SetTag("Zone");
        zone.AddComponent<engine::Collider>().trigger = true;
        person.GetTransform().SetPosition(parent.GetTransform().Position());
        Steps(3);
        // The count isn't cleared between the rounds, so the 1 comes from the second zone alone.
        EXPECT_EQ(recorder.retargets, withArea ? 1 : 0);
    }
}

// Each shipped area kind, placed as a level places it: a person stepping into the zone in front
// of its door makes every zombie choose again, once for each time it steps in.
class ShippedZoneTest : public AgentsTest, public testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        std::string kind = GetParam();
        // The extra object is text joined to the scene's JSON, with a leading comma because it
        // follows other objects. The kind picks the template, and the area stands at z = 20.
        Build("", R"(,{"name": "Area", "template": "templates/houses/)" + kind +
                      R"(", "transform": {"position": [0, 0, 20]}})");
    }
    Recorder recorder;
};

TEST_P(ShippedZoneTest, APersonSteppingIntoTheZoneMakesZombiesChooseAgainOncePerEntry) {
    game::AgentController& person = Person({12, 0, 0});
    Spawn({-12, 0, 0});
    // Subscribed after the person and the zombie are made, so what their making raises isn't
    // counted.
    game::AgentController::OnZombieTarget.Subscribe<&Recorder::Retarget>(&recorder);
    // The zone in front of the door, where the player stands to send people in.
    const engine::Vec3 zone =
        scene->FindPath("Area")->GetTransform().Position() + engine::Vec3(0, 0, -4);
    for (int entry = 1; entry <= 2; ++entry) {
        person.GetTransform().SetPosition(zone);
        // Five steps inside must count once: the entry matters, not the time spent there.
        Steps(5);
        EXPECT_EQ(recorder.retargets, entry) << "inside, entry " << entry;
        person.GetTransform().SetPosition({12, 0, 0});
        Steps(3);
        // Stepping out raises nothing, but it ends the contact, so the next entry counts anew.
        EXPECT_EQ(recorder.retargets, entry) << "outside, after entry " << entry;
    }
}

// The names complete the template path in SetUp, so each must match a template under
// templates/houses.
INSTANTIATE_TEST_SUITE_P(EveryAreaKind, ShippedZoneTest,
                         testing::Values("House", "TowerHouse", "CarHouse", "DefenseArea",
                                         "ZombieHouse", "PlayerHouse"));

}  // namespace
}  // namespace agentstest
