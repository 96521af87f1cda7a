// The people drop and the walk into a house, with the faults it used to have, and the level's
// end as final.

#include <algorithm>

#include "AgentsFixture.h"
#include "engine/services/Recording.h"
#include "engine/ui/Graphics.h"
#include "game/ashgrove/player/FollowPlayer.h"
#include "game/ashgrove/slot/SlotLerp.h"

namespace agentstest {
namespace {

// Plays short scenes on a level built afresh for each test: agents are spawned, shot into people
// and given areas to enter, then the world is stepped. What happened is read from an area's
// delivered count, an agent's active flag, the player's health, and the fire and people lists.
// Several tests create the area only after the people or after the level's end, because the
// player's contact with it begins on the next step. The later tests end, restart or pause the
// level while attacks and walk-ins are under way.
int Listed(const game::TransformList& list, const engine::Transform& t) {
    // Entries are compared by address and all matches are counted, so an expected 1 also rules out
    // a second entry for the same agent.
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [&](const auto& e) { return e.Get() == &t; }));
}

class DropTest : public AgentsTest {
  protected:
    void SetUp() override { Build(); }
};

TEST_F(DropTest, SendsOnePersonPerIntervalPlusAFrameInConversionOrder) {
    std::vector<game::AgentController*> order;
    // Person takes a physics step for each agent, so the three turn one after another. The x
    // values are not sorted, which keeps conversion order distinct from order by position.
    for (float x : {1.5f, -1.5f, 0.0f}) order.push_back(&Person({x, 0, -1.5f}));
    TestArea& area = Area({0, 0, 0}, 10);
    std::vector<double> times;
    std::vector<engine::SceneObject*> gone;
    for (int i = 0; i < 150; ++i) {
        // Read before the step, so that a rise is stamped with the time of the step that
        // delivered.
        int before = area.delivered;
        Step();
        if (area.delivered > before) times.push_back(world.Time().Time());
        // An agent is noted the first time it is found inactive; the search keeps later steps from
        // adding it again.
        for (auto* agent : order)
            if (!agent->Object().ActiveSelf() &&
                std::find(gone.begin(), gone.end(), &agent->Object()) == gone.end())
                gone.push_back(&agent->Object());
    }
    ASSERT_EQ(times.size(), 3u);
    // The 0.4 second wait is a strict lower bound, and the spare 2.5 steps cover the extra frame
    // and the rounding to whole steps.
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i] - times[i - 1], 0.4);
        EXPECT_LT(times[i] - times[i - 1], 0.4 + 2.5 * engine::Clock::kPhysicsStep);
    }
    ASSERT_EQ(gone.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(gone[i], &order[i]->Object());
    EXPECT_TRUE(people->PeopleList().empty());
}

TEST_F(DropTest, AFullAreaReceivesNobody) {
    game::AgentController& person = Person({1.5f, 0, 0});
    TestArea& area = Area({0, 0, 0}, 2);
    // Full by count alone, 2 of 2, with the area's type state left as it is.
    area.peopleCount = 2;
    Seconds(2.0);
    EXPECT_EQ(area.delivered, 0);
    EXPECT_FALSE(person.HasHouseWalk());
    EXPECT_TRUE(person.Object().ActiveSelf());
}

// Areas are 4 wide, so the first spans x 18 to 22 and the second 21 to 25. The player goes to
// 19.5, inside the first only, then to 21.5, inside both, which fixes the order of the contacts.
TEST_F(DropTest, OfTwoOverlappingAreasOnlyTheFirstIsServed) {
    TestArea& first = Area({20, 0, 0}, 10, "First");
    TestArea& second = Area({23, 0, 0}, 10, "Second");
    MovePlayer({19.5f, 0, 0});
    Step();
    MovePlayer({21.5f, 0, 0});
    Step();
    for (float z : {1.5f, -1.5f}) Person({21.5f, 0, z});
    Seconds(1.5);
    EXPECT_EQ(first.delivered, 2);
    EXPECT_EQ(second.delivered, 0);

    // Leaving the first while still in the second ends the drop until a new contact starts.
    MovePlayer({24.0f, 0, 0});
    Step();
    EXPECT_FALSE(drop->IsDropping());
    Person({24.0f, 0, 1.5f});
    Seconds(1.5);
    EXPECT_EQ(second.delivered, 0);
}

TEST_F(DropTest, AnAgentBittenBackWhileWaitingLeavesTheFireTargetsWhenItJumpsIn) {
    TestArea& area = Area({0, 0, 0}, 10);
    game::AgentController& person = Person({8, 0, 8});
    game::AgentController& biter = Spawn({12, 0, 12});
    // Started directly rather than by the player's drop, so the person already has a walk-in while
    // it is still far from the player.
    person.HouseStateCoroutine(area);
    // With one health left, a single bite turns it back into a zombie. The biter is then placed
    // 0.5 away to begin that contact.
    person.PeopleState->health = 1;
    biter.GetTransform().SetPosition({8.5f, 0, 8});
    Step();
    ASSERT_EQ(person.AgentType(), game::AgentType::Zombie);
    ASSERT_EQ(Listed(fire->enemyPoint, person.GetTransform()), 1);
    biter.GetTransform().SetPosition({-12, 0, 12});

    // Brought near the player, it goes on with the walk-in it was given as a person, although it
    // is a zombie by now.
    person.GetTransform().SetPosition({1.5f, 0, 0});
    for (int i = 0; i < 60 && person.Object().ActiveSelf(); ++i) Step();
    ASSERT_FALSE(person.Object().ActiveSelf());
    EXPECT_EQ(area.delivered, 1);
    EXPECT_EQ(Listed(fire->enemyPoint, person.GetTransform()), 0);
    EXPECT_EQ(people->GetIndex(&person.GetTransform()), -1);

    // The pool hands out the same copy again and Spawn lists it once more, so an entry left over
    // from its earlier life would make the count 2.
    game::AgentController& again = Spawn({-8, 0, 8});
    ASSERT_EQ(&again, &person);
    EXPECT_EQ(Listed(fire->enemyPoint, again.GetTransform()), 1);
}

TEST_F(DropTest, APersonTurnedAwayByAFullAreaIsSentAgainLater) {
    TestArea& full = Area({0, 0, 0}, 10, "Full");
    // Full by its type state this time, with room for 10 and nobody counted.
    full.SetDefenseAreaTypeState(game::DefenseAreaType::Full);
    game::AgentController& person = Person({1.5f, 0, 0});
    Seconds(1.0);
    EXPECT_EQ(full.delivered, 0);
    EXPECT_FALSE(person.HasHouseWalk());
    // Being turned away must leave the person in the people list, or the next area could not be
    // sent it.
    ASSERT_EQ(people->GetIndex(&person.GetTransform()), 0);

    TestArea& open = Area({20, 0, 0}, 10, "Open");
    MovePlayer({20, 0, 0});
    person.GetTransform().SetPosition({21.5f, 0, 0});
    Seconds(1.0);
    EXPECT_EQ(open.delivered, 1);
    EXPECT_FALSE(person.Object().ActiveSelf());
}

TEST_F(DropTest, AZombieTurnedIntoAPersonStopsHittingThePlayer) {
    game::AgentController& zombie = Spawn({0.6f, 0, 0});
    // Long enough for exactly one blow of 21: 100 - 21 = 79.
    Seconds(1.1);
    ASSERT_EQ(health->Health(), 79);
    zombie.SetHealth(0);
    Shoot(zombie);
    ASSERT_EQ(zombie.AgentType(), game::AgentType::People);
    EXPECT_FALSE(zombie.ZombieAttackCoroutine());
    // Several blows would fall in this time if the attack still ran.
    Seconds(3.0);
    EXPECT_EQ(health->Health(), 79);
}

TEST_F(DropTest, AfterAWinNoAttackAndNoWalkInStarts) {
    game::AgentController& person = Person({1.5f, 0, 0});
    ui->GameComplete();
    ASSERT_EQ(ui->gameState, game::GameState::Successful);
    // The area and the zombie appear only after the win, so both contacts begin in a level that is
    // already over.
    TestArea& area = Area({0, 0, 0}, 10);
    game::AgentController& zombie = Spawn({0.6f, 0, 0.6f});
    Seconds(2.5);
    EXPECT_FALSE(zombie.ZombieAttackCoroutine());
    EXPECT_EQ(health->Health(), 100);
    EXPECT_EQ(area.delivered, 0);
    // Asked for directly, past the player's drop, the walk-in is still refused.
    person.HouseStateCoroutine(area);
    EXPECT_FALSE(person.HasHouseWalk());
}

TEST_F(DropTest, AfterALossNoPersonIsDelivered) {
    game::AgentController& person = Person({1.5f, 0, 0});
    ui->GameLose();
    ASSERT_EQ(ui->gameState, game::GameState::Fail);
    TestArea& area = Area({0, 0, 0}, 1);
    Seconds(2.0);
    EXPECT_EQ(area.delivered, 0);
    EXPECT_TRUE(person.Object().ActiveSelf());
}

enum class Outcome { Win, Loss };

class AgentsAtLevelEnd : public DropTest, public testing::WithParamInterface<Outcome> {
  protected:
    void End() {
        if (GetParam() == Outcome::Win) return ui->GameComplete();
        ui->GameLose();
    }
};

// Three agents are caught in different activities: one walking, one between touching the player
// and its first blow, and one waiting with a walk-in. Half a second is too short for that blow, so
// health must still be 100 two seconds after the end.
TEST_P(AgentsAtLevelEnd, HaltsEveryAgentAndStopsWhatItWasDoing) {
    TestArea& area = Area({20, 0, 0}, 10);
    game::AgentController& walker = Spawn({6, 0, -6}, true);
    game::AgentController& attacker = Spawn({0.6f, 0, 0});
    game::AgentController& person = Person({8, 0, 8});
    person.HouseStateCoroutine(area);
    Seconds(0.5);
    ASSERT_TRUE(attacker.ZombieAttackCoroutine());
    ASSERT_GT(glm::length(walker.MeshAgent()->Velocity()), 1.0f);
    End();

    engine::Vec3 stoppedAt = walker.GetTransform().Position();
    Seconds(2.0);
    for (game::AgentController* agent : {&walker, &attacker, &person})
        EXPECT_EQ(agent->MeshAgent()->speed, 0.0f);
    // It may coast for a step or two, never on toward the player.
    EXPECT_LT(glm::distance(walker.GetTransform().Position(), stoppedAt), 0.1f);
    EXPECT_EQ(health->Health(), 100);
    // Stopped, not forgotten: the attack's handle stays recorded.
    EXPECT_TRUE(attacker.ZombieAttackCoroutine());
    // The walk-in that was waiting for the player never goes on.
    person.GetTransform().SetPosition({1.5f, 0, 0});
    Seconds(1.0);
    EXPECT_EQ(area.delivered, 0);
    EXPECT_TRUE(person.Object().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, AgentsAtLevelEnd, testing::Values(Outcome::Win, Outcome::Loss),
                         [](const auto& info) {
                             return info.param == Outcome::Win ? "Won" : "Lost";
                         });

TEST_F(DropTest, AWinDuringTheDeathWaitIsNotUndone) {
    // Four blows of 21 leave 16 of 100, so the fifth goes past zero and the sixth comes on top of
    // it.
    for (int blow = 0; blow < 6; ++blow) health->SetHealth(health->Health() - 21);
    ASSERT_TRUE(health->IsDying());
    ui->GameComplete();
    Seconds(0.5);
    EXPECT_EQ(ui->gameState, game::GameState::Successful);
    // The loss must not be reported either, even if the state itself stays won.
    for (const auto& event : services.RecordedAnalytics().Events())
        EXPECT_NE(event.status, engine::ProgressionStatus::Fail);
}

// A level that reloads as an empty one.
class EmptyScenes final : public engine::SceneSource {
  public:
    int SceneCount() const override { return 1; }
    std::string SceneName(int) const override { return "Empty"; }
    // Succeeds without adding anything, so a root object found after the reload could only be a
    // leftover.
    bool Build(int, engine::Scene&, std::string&) override { return true; }
};

TEST_F(DropTest, ARestartDuringAJumpTearsDownCleanly) {
    world.SetSceneSource(std::make_unique<EmptyScenes>());
    Area({0, 0, 0}, 10);
    game::AgentController& person = Person({1.5f, 0, 0});
    // Stops once the person has left the people list. It still has its walk-in then, so the
    // restart falls in the middle of the jump.
    for (int i = 0; i < 60 && people->GetIndex(&person.GetTransform()) >= 0; ++i) Step();
    ASSERT_TRUE(person.HasHouseWalk());
    ui->RestartButton();
    Seconds(1.0);
    // The person and the area belonged to the old scene, so from here only the world and the
    // static instance are read.
    ASSERT_EQ(world.Scenes().size(), 1u);
    EXPECT_EQ(world.Scenes()[0]->Roots().size(), 0u);
    EXPECT_FALSE(game::PeopleManager::Instance());
}

TEST_F(DropTest, TheUpgradePanelHaltsAgentsAndAttacksButNotAWalkIn) {
    TestArea& area = Area({0, 0, 0}, 10);
    game::AgentController& zombie = Spawn({0.6f, 0, 0}, true);
    game::AgentController& person = Person({8, 0, 8});
    person.HouseStateCoroutine(area);
    Step();
    ASSERT_TRUE(zombie.ZombieAttackCoroutine());
    game::UIManager::OnUpgradePanelOpen.Raise();
    EXPECT_TRUE(zombie.MeshAgent()->IsStopped());
    // Here the attack's handle is cleared, whereas at the level's end it stays recorded.
    EXPECT_FALSE(zombie.ZombieAttackCoroutine());
    Seconds(2.0);
    EXPECT_EQ(health->Health(), 100);
    // The panel is still open while the waiting walk-in finishes.
    person.GetTransform().SetPosition({1.5f, 0, 0});
    Seconds(0.5);
    EXPECT_EQ(area.delivered, 1);
    game::UIManager::OnUpgradePanelClose.Raise();
    EXPECT_FALSE(zombie.MeshAgent()->IsStopped());
}

TEST_F(DropTest, TheZoneMarkerGrowsWhileThePlayerStandsInTheArea) {
    TestArea& area = Area({20, 0, 0}, 10);
    auto& marker = area.Object().AdoptChild(std::make_unique<engine::SceneObject>("Marker"));
    auto& fill = marker.AdoptChild(std::make_unique<engine::SceneObject>("Fill"));
    // The image sits on the child, but the scaling is expected on its parent, the marker.
    area.zoneImage = &fill.AddComponent<engine::Image>();
    // Inside the area first, then 20 units away, so both the growth and the return to normal size
    // are checked.
    for (auto [at, scale] : {std::pair{20.0f, 1.35f}, std::pair{0.0f, 1.0f}}) {
        MovePlayer({at, 0, 0});
        Seconds(0.5);
        EXPECT_NEAR(marker.GetTransform().LocalScale().x, scale, 1e-4f);
        EXPECT_NEAR(marker.GetTransform().LocalScale().z, scale, 1e-4f);
    }
}

TEST_F(DropTest, FollowersCopyThePositionOnly) {
    auto& followed = scene->CreateObject("Followed");
    followed.GetTransform().SetPosition({3, 1, -2});
    followed.GetTransform().SetRotation(engine::math::Euler(0, 90, 0));
    auto& a = scene->CreateObject("A");
    a.AddComponent<game::FollowPlayer>().player = &followed.GetTransform();
    auto& b = scene->CreateObject("B");
    b.AddComponent<game::SlotLerp>().LastSlot = &followed.GetTransform();
    Step();
    for (engine::SceneObject* follower : {&a, &b}) {
        EXPECT_EQ(follower->GetTransform().Position(), followed.GetTransform().Position());
        // The followed object is turned a quarter turn, so a copied rotation would bring this
        // product to about 0 instead of 1.
        EXPECT_NEAR(glm::dot(follower->GetTransform().Forward(), engine::math::kForward), 1.0f,
                    1e-5f);
    }
}

}  // namespace
}  // namespace agentstest
