// One game on every build: the pinned game's state hash is the value the repository holds, in
// the release, debug and sanitizer builds alike (the page is held to it by tests/web/play.mjs).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// The first line of the file that is not a comment.
std::string PinnedHash() {
    std::ifstream in(ASHGROVE_PINNED_HASH_FILE);
    // Blank lines and lines starting with # are passed over. A file that cannot be opened or holds
    // no hash ends the loop at once or at its end and gives the empty string, which the length
    // check in the test turns into a failure.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') return line;
    return "";
}

TEST(PinnedGameTest, LevelOneSeedOneSixtySecondsEndsWithTheCommittedStateHash) {
    const std::string pinned = PinnedHash();
    // Sixteen characters match the sixteen hex digits the regular expression below takes from the
    // output, so a trailing space or carriage return fails here, not as a puzzling mismatch.
    ASSERT_EQ(pinned.size(), 16u) << ASHGROVE_PINNED_HASH_FILE << " holds no state hash";
    // The process id keeps test processes running side by side apart. Ids are reused, so a
    // leftover directory is removed first; a save in it could change the game.
    const fs::path data =
        fs::temp_directory_path() / ("ashgrove-pinned-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::string command = std::string(ASHGROVE_EXE) +
                                " --headless --bot --seed 1 --level 1 --seconds 60 --levels 1000"
                                " --data-dir " +
                                data.string() + " 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    // The pipe is drained to its end before pclose, since a child blocked on a full pipe would
    // never exit.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    fs::remove_all(data);
    // WEXITSTATUS means something only after a normal exit, so a run killed by a signal fails on
    // the first half.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::smatch hash;
    ASSERT_TRUE(std::regex_search(out, hash, std::regex("\"state_hash\":\"([0-9a-f]{16})\"")))
        << out;
    // 3600 frames over 60 seconds is 60 a second. A run that stopped early is reported here,
    // before its hash is compared.
    ASSERT_NE(out.find("\"sim_seconds\":60.000,\"frames\":3600"), std::string::npos) << out;
    EXPECT_EQ(hash[1].str(), pinned)
        << "The pinned game (level 1, seed 1, the good bot, 60 s) ends with state_hash "
        << hash[1].str() << " in this build (" << ASHGROVE_EXE << "), but "
        << ASHGROVE_PINNED_HASH_FILE << " holds " << pinned << ".\n"
        << "- If you changed what a seeded game does on purpose: run tools/pinned-hash --write "
           "on a release build and commit the new tests/pinned-state-hash.txt in the same "
           "commit, with a line in its message saying why seeded games changed.\n"
        << "- If only this build (debug, sanitizer) or the page gives another value, the builds "
           "part: compare `ashgrove --headless --bot --seed 1 --level 1 --seconds 60 --levels "
           "1000 --hash-every 60` of both to find the first frame where they do, and fix the "
           "cause (floating-point contraction, library maths, sorts with ties, iteration over "
           "unordered containers), not the value.";
}

}  // namespace
