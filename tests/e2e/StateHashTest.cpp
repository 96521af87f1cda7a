/*
 * Checks that the state hash changes with the game's state, ignores what is only laid out on the
 * screen, and repeats for a repeated seed. The first test freezes a game in mid-play, applies one
 * change at a time and undoes it, comparing with the hash taken at the start. The second plays
 * three runs from empty save directories and compares their hashes once a second. Both step or
 * hold the world themselves, so nothing advances between a change and the hash that should show
 * it.
 */
#include <functional>
#include <string>
#include <vector>

#include "E2eFixture.h"
#include "engine/core/Digest.h"
#include "engine/ui/UiRect.h"
#include "game/ashgrove/StateHash.h"
#include "game/ashgrove/bullet/Bullet.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/bot/Active.h"
#include "game/tollwick/manager/UIManager.h"

namespace e2etest {
namespace {

using game::bot::ActiveOf;
using game::bot::Profile;

// The hash after every `every` frames of `seconds` of play.
std::vector<std::uint64_t> Hashes(GameRun& run, double seconds, int every) {
    // Frames count from 1, so 20 seconds with every = 60 gives 1200 frames and 20 hashes, the
    // first after frame 60. Frames left over after the last full group are played but not hashed.
    std::vector<std::uint64_t> out;
    const int frames = static_cast<int>(seconds * 60.0);
    for (int f = 1; f <= frames; ++f) {
        run.World().Frame(1.0 / 60.0);
        if (f % every == 0) out.push_back(game::StateHash(run.World()));
    }
    return out;
}

TEST_F(E2eTest, StateHashFollowsWhatTheGameIsAndNothingElse) {
    auto run = Start(Profile::Good);
    ASSERT_TRUE(run->Ready());
    // Into play, with a zombie about and a bullet flying.
    ASSERT_TRUE(run->Until(
        [&] {
            // Both lists must have something in them, because the test takes the front of each
            // below.
            return !ActiveOf<game::Bullet>(run->World()).empty() &&
                   !ActiveOf<game::AgentController>(run->World()).empty();
        },
        30.0))
        << run->Transcript();
    engine::World& world = run->World();
    const std::uint64_t before = game::StateHash(world);
    EXPECT_EQ(game::StateHash(world), before) << "taking the hash changed it";

    auto* agent = ActiveOf<game::AgentController>(world).front();
    auto* bullet = ActiveOf<game::Bullet>(world).front();
    auto* area = ActiveOf<game::AreaHealth>(world).front();
    auto* ui = game::UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    engine::Transform* uiElement = nullptr;
    for (auto* rect : ActiveOf<engine::UiRect>(world)) {
        // An active object can still sit under an inactive parent, so the whole chain is checked
        // before the element is used.
        if (rect->Object().ActiveInTree()) {
            uiElement = &rect->GetTransform();
            break;
        }
    }
    ASSERT_NE(uiElement, nullptr);
    // One step of the digest's position grid is the smallest move the test demands that the hash
    // notice.
    const float step = static_cast<float>(engine::Digest::kPositionStep);

    struct Change {
        const char* what;
        // Whether the hash must differ after apply. False marks a change the hash has to ignore.
        bool counts;
        std::function<void()> apply, undo;
    };
    // The originals are copied before any change, and the undo functions put back exactly these
    // values.
    const engine::Vec3 at = agent->GetTransform().Position();
    const engine::Vec3 uiAt = uiElement->Position();
    const auto health = agent->Health();
    const auto type = agent->AgentType();
    const auto damage = bullet->Damage();
    const auto count = area->PeopleCount();
    const auto capacity = area->HouseCapacity();
    const auto state = ui->gameState;
    const auto level = run->Save().GetInt("KEY_LEVEL");
    const Change changes[] = {
        {"an agent one step to the side", true,
         [&] { agent->GetTransform().SetPosition(at + engine::Vec3(step, 0.0f, 0.0f)); },
         [&] { agent->GetTransform().SetPosition(at); }},
        {"an agent one step up", true,
         [&] { agent->GetTransform().SetPosition(at + engine::Vec3(0.0f, step, 0.0f)); },
         [&] { agent->GetTransform().SetPosition(at); }},
        {"an agent's health", true, [&] { agent->SetHealth(health - 1); },
         [&] { agent->SetHealth(health); }},
        {"an agent's form", true,
         [&] {
             // Switches to the other form whichever the agent has now, so the change is a real one
             // in either case.
             agent->SetAgentType(type == game::AgentType::Zombie ? game::AgentType::People
                                                                 : game::AgentType::Zombie);
         },
         [&] { agent->SetAgentType(type); }},
        {"a bullet's damage", true, [&] { bullet->SetDamage(damage + 1); },
         [&] { bullet->SetDamage(damage); }},
        {"an area's count", true, [&] { area->peopleCount = count + 1; },
         [&] { area->peopleCount = count; }},
        {"an area's capacity", true, [&] { area->houseCapacity = capacity + 1; },
         [&] { area->houseCapacity = capacity; }},
        {"the level's flow state", true, [&] { ui->gameState = game::GameState::Fail; },
         [&] { ui->gameState = state; }},
        {"a saved value", true, [&] { run->Save().SetInt("KEY_LEVEL", level + 1); },
         [&] { run->Save().SetInt("KEY_LEVEL", level); }},
        {"an element laid out on the screen", false,
         [&] { uiElement->SetPosition(uiAt + engine::Vec3(40.0f, 0.0f, 0.0f)); },
         [&] { uiElement->SetPosition(uiAt); }},
    };
    for (const auto& change : changes) {
        change.apply();
        EXPECT_EQ(game::StateHash(world) != before, change.counts) << change.what;
        change.undo();
        // Each row is compared with the same first hash, so an undo that left something behind
        // would spoil the rows after it. This check names the row at fault.
        EXPECT_EQ(game::StateHash(world), before) << "after undoing " << change.what;
    }
}

TEST_F(E2eTest, OneSeedGivesOneHashFrameForFrameAndAnotherSeedParts) {
    std::vector<std::uint64_t> runs[3];
    const std::uint64_t seeds[3] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        // A save left by the run before could start the next one elsewhere. That run is already
        // destroyed here, as it belongs to the loop's body.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        auto run = Start(Profile::Good, seeds[i]);
        ASSERT_TRUE(run->Ready());
        // The second run also takes the hash after every frame: looking must not change a game.
        if (i == 1) {
            for (int f = 0; f < 60 * 20; ++f) {
                run->World().Frame(1.0 / 60.0);
                (void)game::StateHash(run->World());
                // f counts from 0 here, so f = 59 gives the first entry, the same frame as the
                // first one from Hashes. The lists line up, 20 entries each.
                if ((f + 1) % 60 == 0) runs[i].push_back(game::StateHash(run->World()));
            }
        } else {
            runs[i] = Hashes(*run, 20.0, 60);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Only the last hashes are compared, since different seeds need not part in the first second.
    EXPECT_NE(runs[0].back(), runs[2].back());
}

}  // namespace
}  // namespace e2etest
