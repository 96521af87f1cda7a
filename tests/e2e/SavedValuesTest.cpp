/*
 * Writes one unusable value into a fresh save, starts the game on it with the good bot, and checks
 * that play goes on with the default. Each row of the table supplies a key and a function that
 * writes the bad value, and the one test body runs for each row. The save has to be closed before
 * the game starts, and the log capture has to exist by then, because the warning is expected from
 * the start onward.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "E2eFixture.h"
#include "app/GameNames.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/ashgrove/data/CharacterItem.h"
#include "game/ashgrove/player/PlayerMove.h"
#include "game/bot/Active.h"

namespace e2etest {
namespace {

// A saved value the game cannot use, written into the player's save before the game starts:
// it plays as the key's default, with one warning naming the key, and the player still moves.
struct BadValue {
    const char* name;
    const char* key;
    std::function<void(engine::SaveStore&)> write;
    // Found by googletest through the argument's type, so failures show the row's name.
    friend void PrintTo(const BadValue& b, std::ostream* os) { *os << b.name; }
};

class SavedValues : public E2eTest, public testing::WithParamInterface<BadValue> {};

TEST_P(SavedValues, ThatTheGameCannotUsePlayAsTheDefaultWithOneWarning) {
    {
        // The inner block destroys this store, and so ends its use of the file, before the game
        // opens the save.
        engine::SqliteSaveStore save(dataDir, ashgrove::GameServiceNames().saveFile);
        save.SetInt("KEY_LEVEL", 2);
        // Runs after the level is set, so the row that writes KEY_LEVEL itself replaces the 2 with
        // -5.
        GetParam().write(save);
    }
    engine::LogCapture log;
    auto run = Start(game::bot::Profile::Good);
    ASSERT_TRUE(run->Ready());
    // The condition never holds, so this plays the full half second.
    run->Until([] { return false; }, 0.5);
    auto movers = game::bot::ActiveOf<game::PlayerMove>(run->World());
    ASSERT_EQ(movers.size(), 1u);
    ASSERT_TRUE(movers[0]->characterItem);
    EXPECT_EQ(movers[0]->characterItem->moveSpeed, 5.0f);
    EXPECT_EQ(log.Count(std::string("key \"") + GetParam().key + "\""), 1);

    const engine::Vec3 start = movers[0]->Object().GetTransform().Position();
    run->Until([] { return false; }, 10.0);
    const engine::Vec3 later = movers[0]->Object().GetTransform().Position();
    // A NaN position fails too, as a comparison with NaN is false.
    EXPECT_GT(glm::length(later - start), 1.0f) << "the player moves";
    EXPECT_EQ(run->World().Scenes().back()->BuildIndex(), 2) << "level 1 plays";
}

// 3e38 is finite, just below the largest float of about 3.4e38, so a check for finiteness alone
// would let that row through.
INSTANTIATE_TEST_SUITE_P(
    Saves, SavedValues,
    testing::Values(
        BadValue{"NaNSpeed", "CHARACTER_SPEED",
                 [](auto& s) { s.SetFloat("CHARACTER_SPEED", std::nanf("")); }},
        BadValue{
            "InfiniteSpeed", "CHARACTER_SPEED",
            [](auto& s) { s.SetFloat("CHARACTER_SPEED", std::numeric_limits<float>::infinity()); }},
        BadValue{"ZeroSpeed", "CHARACTER_SPEED", [](auto& s) { s.SetFloat("CHARACTER_SPEED", 0); }},
        BadValue{"NegativeSpeed", "CHARACTER_SPEED",
                 [](auto& s) { s.SetFloat("CHARACTER_SPEED", -3); }},
        BadValue{"HugeSpeed", "CHARACTER_SPEED",
                 [](auto& s) { s.SetFloat("CHARACTER_SPEED", 3e38f); }},
        BadValue{"LevelBelowTheFirst", "KEY_LEVEL", [](auto& s) { s.SetInt("KEY_LEVEL", -5); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2etest
