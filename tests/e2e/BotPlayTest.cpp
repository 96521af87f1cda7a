// How the bot's profiles use the game's systems on the shipped levels, and what its report says
// about it.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "E2eFixture.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/tollwick/scene/LoadScene.h"

namespace e2etest {
namespace {

using game::bot::Profile;

constexpr double kLevelSeconds = 600.0;

// Plays one level scene from a fresh save.
class BotPlayTest : public E2eTest {
  protected:
    void TearDown() override { game::LoadScene::ChooseScene(-1); }

    std::unique_ptr<GameRun> Play(
        Profile profile, int scene, std::uint64_t seed,
        const std::filesystem::path& content = GameRun::ShippedContent()) {
        game::LoadScene::ChooseScene(scene);
        auto dir = dataDir / (std::to_string(scene) + "-" + game::bot::ProfileName(profile));
        std::filesystem::create_directories(dir);
        auto run = std::make_unique<GameRun>(dir, profile, seed, content);
        EXPECT_TRUE(run->Ready()) << run->error;
        if (run->Ready()) {
            EXPECT_TRUE(run->PlayLevel(kLevelSeconds)) << run->Transcript();
        }
        return run;
    }

    // A copy of the shipped content whose scene file `file` has its one `text` replaced by
    // `with`; empty when `text` is not there.
    std::filesystem::path ContentEdited(const std::string& file, const std::string& text,
                                        const std::string& with) {
        auto dir = dataDir / "content";
        std::filesystem::copy(GameRun::ShippedContent(), dir,
                              std::filesystem::copy_options::recursive);
        auto path = dir / "scenes" / file;
        std::ifstream in(path);
        std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto at = scene.find(text);
        if (at == std::string::npos || scene.find(text, at + 1) != std::string::npos) return {};
        scene.replace(at, text.size(), with);
        std::ofstream(path) << scene;
        return dir;
    }

    // The position of the first line holding `text`, or the count of lines when none does.
    static std::size_t First(const GameRun& run, const std::string& text) {
        auto it = std::find_if(run.lines.begin(), run.lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
        return static_cast<std::size_t>(it - run.lines.begin());
    }
    static int Count(const GameRun& run, const std::string& text) {
        return static_cast<int>(std::count_if(
            run.lines.begin(), run.lines.end(),
            [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }
};

// Level 4 has a defense area on each side of the middle zombie house and a guard post at every
// zombie house's door: the good player fills all five before it turns the first zombie house,
// the direct one only walks across some of them on its way.
TEST_F(BotPlayTest, TheGoodPlayerUnlocksTheTurretsByTheZombieHousesFirst) {
    int goodUnlocked = 0;
    {
        auto good = Play(Profile::Good, 5, 1);
        ASSERT_TRUE(good->Ready());
        EXPECT_EQ(good->report->LevelsWon(), 1) << good->Transcript();
        goodUnlocked = good->report->AreasUnlocked();
        EXPECT_EQ(goodUnlocked, 5) << good->Transcript();
        const std::size_t converted = First(*good, "zombie house converted");
        for (const char* area : {"DefenseAreaWest", "DefenseAreaEast", "GuardPostWest",
                                 "GuardPostMiddle", "GuardPostEast"})
            EXPECT_LT(First(*good, std::string("area unlocked: ") + area), converted)
                << area << "\n"
                << good->Transcript();
    }
    auto direct = Play(Profile::Direct, 5, 1);
    ASSERT_TRUE(direct->Ready());
    EXPECT_EQ(direct->report->LevelsWon(), 1) << direct->Transcript();
    EXPECT_LT(direct->report->AreasUnlocked(), goodUnlocked) << direct->Transcript();
}

// Level 8 has a guard post at each of its three zombie houses' doors. The good player fills
// them all, brings its followers to the doorsteps they cover and meets the crowds there, where
// the posts' gunners fire beside its own gun: it wins at least a fifth sooner than the direct
// player, who only runs people into the nearest zombie house, from the same seed.
TEST_F(BotPlayTest, TheGoodPlayerMeetsTheCrowdAtACoveredDoorstepAndWinsSooner) {
    double goodSeconds = 0.0;
    {
        auto good = Play(Profile::Good, 9, 4);
        ASSERT_TRUE(good->Ready());
        ASSERT_EQ(good->report->LevelsWon(), 1) << good->Transcript();
        goodSeconds = good->report->LastPlaySeconds();
        int posts = 0;
        for (auto* area : good->World().FindAll<game::AreaHealth>())
            posts += area->Object().Name().rfind("GuardPost", 0) == 0;
        EXPECT_EQ(posts, 3);
        EXPECT_EQ(Count(*good, "area unlocked: GuardPost"), posts) << good->Transcript();
    }
    auto direct = Play(Profile::Direct, 9, 4);
    ASSERT_TRUE(direct->Ready());
    ASSERT_EQ(direct->report->LevelsWon(), 1) << direct->Transcript();
    EXPECT_LT(goodSeconds, 0.8 * direct->report->LastPlaySeconds()) << direct->Transcript();
}

// Level 4 with its west guard post moved off to the player's side: the west zombie house's
// doorstep is the one no turret covers, and the good player brings its people to the covered
// doorsteps and turns the west house last.
TEST_F(BotPlayTest, TheGoodPlayerTurnsTheZombieHousesWithCoveredDoorstepsFirst) {
    const auto content = ContentEdited("Level04.json", "\"position\": [-14.5, 0, 22.5]",
                                       "\"position\": [-20, 0, -20]");
    ASSERT_FALSE(content.empty()) << "the west guard post of level 4 is not where it was";
    auto good = Play(Profile::Good, 5, 1, content);
    ASSERT_TRUE(good->Ready());
    ASSERT_EQ(good->report->LevelsWon(), 1) << good->Transcript();
    EXPECT_EQ(Count(*good, "area unlocked: GuardPostWest"), 0) << good->Transcript();
    const std::size_t west = First(*good, "house filled: ZombieHouseWest");
    EXPECT_LT(west, good->lines.size()) << good->Transcript();
    EXPECT_GT(west, First(*good, "house filled: ZombieHouseMiddle")) << good->Transcript();
    EXPECT_GT(west, First(*good, "house filled: ZombieHouseEast")) << good->Transcript();
}

// Level 11 puts the player's house in the middle of the fight: the good player feeds it for a
// booster while the zombies crowd round. Every unlock and level-up the report counts has its
// line, and the summary carries the counts.
TEST_F(BotPlayTest, TheReportTellsEveryUnlockAndLevelUp) {
    auto run = Play(Profile::Good, 12, 1);
    ASSERT_TRUE(run->Ready());
    EXPECT_EQ(run->report->LevelsWon(), 1) << run->Transcript();
    EXPECT_GT(Count(*run, "house level-up: PlayerHouse to level 2"), 0) << run->Transcript();
    EXPECT_EQ(Count(*run, "area unlocked: "), run->report->AreasUnlocked());
    EXPECT_EQ(Count(*run, "house level-up: "), run->report->HouseLevelUps());
    EXPECT_GT(run->report->AreasUnlocked(), 0);
    const std::string summary = run->report->SummaryFields();
    EXPECT_NE(summary.find("\"areas_unlocked\":" + std::to_string(run->report->AreasUnlocked())),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("\"house_level_ups\":" + std::to_string(run->report->HouseLevelUps())),
              std::string::npos)
        << summary;
}

// Level 2 has no turret by its zombie houses and its player's house stands far back: nothing
// pays there, so the good player plays the very game the direct one does.
TEST_F(BotPlayTest, WhereNoTurretPaysTheGoodPlayerPlaysTheDirectOnesGame) {
    std::string good;
    {
        auto run = Play(Profile::Good, 3, 3);
        ASSERT_TRUE(run->Ready());
        EXPECT_EQ(run->report->LevelsWon(), 1);
        good = run->Transcript();
    }
    auto direct = Play(Profile::Direct, 3, 3);
    ASSERT_TRUE(direct->Ready());
    EXPECT_EQ(good, direct->Transcript());
}

}  // namespace
}  // namespace e2etest
