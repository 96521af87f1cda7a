/*
 * Runs the built executable through the shell and checks what a user can see of it: exit codes,
 * printed lines and the files it leaves. A typical test takes an empty directory from TempDir,
 * passes it as the data directory to Execute, and searches the merged output for pieces of text.
 * Field, Lines and CountLines turn that output, or the analytics file, into numbers to compare. A
 * second run on the same directory sees what the first one saved, so the order of such runs
 * matters. The tests expect 0 for a finished run, 2 for a wrong flag and 1 for a run that fails
 * otherwise.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    // Holds -1 when there is no exit status: the pipe did not open, or the process waited for was
    // ended by a signal.
    int code;
    std::string out;
};

// The arguments are shell text, not a list, so a value that is empty or holds a space needs its
// own quotes, as in --when 'WAVE 1'. Stderr is joined to stdout so that error messages can be
// searched for too.
Outcome Execute(const std::string& args) {
    std::string command = std::string(ASHGROVE_EXE) + " " + args + " 2>&1";
    Outcome run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // A line longer than 4095 characters arrives in pieces, which the loop joins again in run.out.
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
    // Comes after reading to the end of the output, because pclose waits for the child and closing
    // early could cut off a run that is still writing.
    int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The process id keeps test processes that run side by side apart, and the name does so within one
// process: reusing a name wipes the earlier directory.
std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("ashgrove-cli-" + std::to_string(::getpid()) + "-" + name);
    // Clears what an older process with the same id may have left; an old save would change the
    // level a run starts from.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(CommandLineTest, HeadlessRunPrintsASummaryLine) {
    auto data = TempDir("data");
    Outcome run = Execute("--headless --seconds 2 --data-dir " + data.string());
    EXPECT_EQ(run.code, 0) << run.out;
    // 2 s of game time at 1/60 s a frame make 120 frames, however long the run really takes.
    EXPECT_NE(run.out.find("\"sim_seconds\":2.000,\"frames\":120"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"scenes_loaded\":"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"wall_seconds\":"), std::string::npos) << run.out;
}

// With a line every 50 frames, a run of 120 frames prints at 50 and 100. The first run shows that
// the summary's hash is not just the last printed one, the second that both agree when they fall
// on the same frame.
TEST(CommandLineTest, HashEveryPrintsTheStateHashOnThoseFramesAndTheSummaryHasTheLast) {
    auto data = TempDir("hash");
    Outcome run =
        Execute("--headless --bot --seconds 2 --hash-every 50 --data-dir " + data.string());
    ASSERT_EQ(run.code, 0) << run.out;
    std::vector<std::string> frames, hashes;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        auto at = line.find("] frame ");
        if (at == std::string::npos) continue;
        auto hash = line.find(" state_hash ");
        ASSERT_NE(hash, std::string::npos) << line;
        // "] frame " is 8 characters long, so the number starts at at + 8 and ends where "
        // state_hash " begins: "] frame 50 state_hash ..." gives "50".
        frames.push_back(line.substr(at + 8, hash - at - 8));
        // " state_hash " is 12 characters long. The hash is taken up to the end of the line, so
        // the length check below also fails if anything is printed after it.
        hashes.push_back(line.substr(hash + 12));
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"50", "100"})) << run.out;
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(hashes[0].size(), 16u);
    EXPECT_NE(hashes[0], hashes[1]);
    // The run ends at frame 120, twenty frames on from the last line.
    EXPECT_EQ(run.out.find("\"state_hash\":\"" + hashes[1] + "\""), std::string::npos) << run.out;
    // 120 divides the run's last frame, so the one hash line and the summary describe the same
    // state. This run needs a directory of its own, or it would start from the first run's save.
    Outcome shorter = Execute("--headless --bot --seconds 2 --hash-every 120 --data-dir " +
                              TempDir("h2").string());
    auto last = shorter.out.find(" state_hash ");
    ASSERT_NE(last, std::string::npos) << shorter.out;
    // The summary writes the name in quotes, so the search with spaces around it finds the log
    // line. The closing brace in the text makes the hash the summary's last field.
    EXPECT_NE(shorter.out.find("\"state_hash\":\"" + shorter.out.substr(last + 12, 16) + "\"}"),
              std::string::npos)
        << shorter.out;
}

#ifdef ASHGROVE_WITH_RENDER
TEST(CommandLineTest, AScreenshotIsAPictureOfTheAskedSize) {
    auto dir = TempDir("shot");
    const auto file = dir / "frame.png";
    // Mesa's software driver keeps a few allocations past its unloading at exit; a sanitizer
    // build's leak checker must not take them for the game's.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Copied before setenv, which may invalidate the text getenv points to; afterwards the pointer
    // only tells whether the variable was set.
    const std::string before = asan ? asan : "";
    // Options are separated by colons: "a=1" becomes "a=1:detect_leaks=0", and an empty value gets
    // no leading colon. The child inherits the variable through popen.
    setenv("ASAN_OPTIONS", (before + (before.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    Outcome run = Execute("--screenshot " + file.string() + " --seconds 0.5 --size 64x96 " +
                          "--data-dir " + dir.string());
    // Restored before the skip and the assertions, which leave the test early and would otherwise
    // pass the changed variable on to later tests.
    if (asan) {
        setenv("ASAN_OPTIONS", before.c_str(), 1);
    } else {
        unsetenv("ASAN_OPTIONS");
    }
    // A machine without the graphics context skips the test; any other failure still counts.
    if (run.code != 0 && run.out.find("no OpenGL ES 3 context") != std::string::npos) {
        GTEST_SKIP() << run.out;
    }
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("\"sim_seconds\":0.500"), std::string::npos) << run.out;
    std::ifstream png(file, std::ios::binary);
    // 24 bytes reach to the end of the height: an 8-byte signature, the first chunk's length and
    // type at 8 and 12, the width at 16 and the height at 20. A shorter file fails the read.
    std::array<unsigned char, 24> head{};
    png.read(reinterpret_cast<char*>(head.data()), head.size());
    ASSERT_TRUE(png) << "no PNG written";
    EXPECT_EQ(head[1], 'P');
    // PNG numbers are big-endian, so the bytes 0, 0, 0, 64 read as 64.
    auto word = [&](int at) {
        return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
    };
    EXPECT_EQ(word(16), 64);
    EXPECT_EQ(word(20), 96);
}
#endif

TEST(CommandLineTest, WrongFlagsExitWithTwo) {
    Outcome unknown = Execute("--fly");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.out.find("unknown flag '--fly'"), std::string::npos) << unknown.out;
    EXPECT_EQ(Execute("--seconds soon").code, 2);
    EXPECT_EQ(Execute("--help").code, 0);
    // An empty value or a number in another form stops the run before anything plays or saves.
    for (const char* flags : {"--headless --screenshot ''", "--headless --seconds 0x10",
                              "--headless --seconds 2 --content ''",
                              "--headless --seconds 2 --data-dir ''", "save dump --data-dir ''"}) {
        // The shell turns '' into an empty argument. With --seed 3 behind it, the empty value is
        // not simply the end of the line.
        Outcome run = Execute(std::string(flags) + " --seed 3");
        EXPECT_EQ(run.code, 2) << flags << ": " << run.out;
        EXPECT_EQ(run.out.find("sim_seconds"), std::string::npos) << flags << ": " << run.out;
    }
}

TEST(CommandLineTest, BrokenContentPrintsTheLoadErrorAndExitsWithOne) {
    auto dir = TempDir("content");
    std::filesystem::create_directories(dir / "scenes");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game reads it.
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Start"]})";
    std::ofstream(dir / "scenes" / "Start.json") << R"({"objects": [{"name": "A", "layer": 40}]})";
    Outcome run = Execute("--headless --seconds 1 --content " + dir.string());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("Start.json: object 'A': 'layer' must be a whole number from 0 to 31"),
              std::string::npos)
        << run.out;
}

}  // namespace

namespace {

// Counts lines that hold the text, so two matches in one line add 1.
int CountLines(std::istream& in, const std::string& needle) {
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
    return n;
}
// A file that cannot be opened counts as 0 lines, which fails the tests that expect 1.
int CountLines(const std::filesystem::path& file, const std::string& needle) {
    std::ifstream in(file);
    return CountLines(in, needle);
}
// Pass a std::string or a path as the first argument: a bare literal converts to both and the call
// would be ambiguous.
int CountLines(const std::string& text, const std::string& needle) {
    std::istringstream in(text);
    return CountLines(in, needle);
}

// Under `ulimit -f` a write past the limit fails instead of the kernel ending the game: the save
// is played as it stands, with one warning, and nothing of it is lost.
TEST(CommandLineTest, UnderAFileSizeLimitTheSaveIsPlayedAsSavedWithOneWarning) {
    auto data = TempDir("size-limit");
    // Saved before the limit applies, so there is progress on disk that the limited run could
    // lose.
    ASSERT_EQ(Execute("save set KEY_LEVEL int 5 --data-dir " + data.string()).code, 0);
    // ulimit is built into the shell, so bash sets the limit and then exec puts the game in its
    // place, which hands the game's own exit status on. Execute cannot do this, as it puts its
    // arguments after the executable.
    std::string command = "bash -c 'ulimit -f 4 && exec \"" + std::string(ASHGROVE_EXE) +
                          "\" --headless --seconds 2 --data-dir \"" + data.string() + "\"' 2>&1";
    Outcome run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
    int status = pclose(pipe);
    // SIGXFSZ ends a process by default when it writes past the limit. A shell in between may
    // report that as an exit code above 128, which the next check catches.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << run.out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.out;
    EXPECT_NE(run.out.find("\"sim_seconds\":2.000"), std::string::npos) << run.out;
    EXPECT_EQ(CountLines(run.out, "Save file"), 1) << run.out;
    EXPECT_EQ(CountLines(run.out, "progress will not be kept"), 1) << run.out;
    // The saved number is one above the level reported: KEY_LEVEL 5 plays level 4, and a fresh run
    // reports level 1 and saves 2.
    EXPECT_EQ(CountLines(data / "analytics.jsonl", "\"status\":\"Start\",\"level\":\"4\""), 1);
    EXPECT_EQ(Execute("save get KEY_LEVEL --data-dir " + data.string()).out, "5\n");
}

TEST(CommandLineTest, AFreshRunSavesTheFirstLevelAndReportsItsStart) {
    auto data = TempDir("fresh");
    ASSERT_EQ(Execute("--headless --seconds 5 --data-dir " + data.string()).code, 0);
    Outcome dump = Execute("save dump --data-dir " + data.string());
    EXPECT_EQ(dump.code, 0);
    EXPECT_NE(dump.out.find("\"KEY_LEVEL\": {\n    \"type\": \"int\",\n    \"value\": 2"),
              std::string::npos)
        << dump.out;
    EXPECT_EQ(CountLines(data / "analytics.jsonl", "\"status\":\"Start\",\"level\":\"1\""), 1);
}

// The number after "name": in a line of JSON, or -1.
double Field(const std::string& text, const std::string& name) {
    // The quotes and the colon are part of the search, so "area_unlocked" does not match
    // "areas_unlocked". They also make the 3 added to the name's length, and atof stops at the
    // first character past the number.
    const auto at = text.find("\"" + name + "\":");
    return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + name.size() + 3);
}

// Counts matches rather than lines, unlike CountLines: two in one line add 2.
int Lines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(CommandLineTest, ABotGameWritesItsSoundAsLongAsItPlays) {
    auto dir = TempDir("sound");
    const std::string game = "--headless --bot --seed 7";
    Outcome first = Execute(game + " --audio-out " + (dir / "a.wav").string() + " --data-dir " +
                            (dir / "a").string());
    Outcome second = Execute(game + " --audio-out " + (dir / "b.wav").string() + " --data-dir " +
                             (dir / "b").string());
    Outcome silent = Execute(game + " --data-dir " + (dir / "c").string());
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_EQ(second.code, 0) << second.out;
    ASSERT_EQ(silent.code, 0) << silent.out;
    // Wall time differs from run to run, so it is cut out together with its comma:
    // "wall_seconds":0.52,"b":2 becomes "b":2. The field must be there, as erase throws on npos,
    // and another must follow it.
    auto withoutWallTime = [](std::string text) {
        const auto at = text.find("\"wall_seconds\":");
        return text.erase(at, text.find(',', at) + 1 - at);
    };
    // Writing sound must not change the game: the whole output matches that of the run without it.
    EXPECT_EQ(withoutWallTime(first.out), withoutWallTime(silent.out));

    std::ifstream in(dir / "a.wav", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream again(dir / "b.wav", std::ios::binary);
    EXPECT_EQ(
        std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
        bytes);
    // Every headless frame is 1/60 s: 735 frames of sound.
    const long long frames = std::llround(Field(first.out, "frames")) * 735;
    ASSERT_GT(frames, 44100);
    // 44 bytes of header, then 4 bytes a frame for two 16-bit channels: 120 game frames would give
    // 88200 sound frames and 352844 bytes.
    ASSERT_EQ(static_cast<long long>(bytes.size()), 44 + 4 * frames);

    double energy = 0.0;
    long long clipped = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        // Samples are little-endian. Without the casts to unsigned char, a low byte of 0x80 or
        // more could be sign-extended over the high one.
        const auto sample = static_cast<std::int16_t>(
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        energy += static_cast<double>(sample) * sample;
        clipped += sample >= 32767 || sample <= -32767;
    }
    const double samples = static_cast<double>(2 * frames);
    // The mean square against full scale, in decibels. The bounds put the RMS between about 328
    // and 10362 of 32767; pure silence gives minus infinity and fails the lower one.
    const double dbfs = 10.0 * std::log10(energy / samples / (32767.0 * 32767.0));
    EXPECT_GT(dbfs, -40.0);
    EXPECT_LT(dbfs, -10.0);
    EXPECT_LT(static_cast<double>(clipped) / samples, 0.001);

    // What the bot's lines tell happened, its sounds tell too.
    EXPECT_EQ(Field(first.out, "win_jingle"), Field(first.out, "levels_won"));
    EXPECT_EQ(Field(first.out, "upgrade_chosen"), Lines(first.out, "upgrade chosen:"));
    EXPECT_EQ(Field(first.out, "conversion"),
              Field(first.out, "converted") + Lines(first.out, "zombie house converted"));
    EXPECT_GE(Field(first.out, "button_click"), 1.0) << "the tap that starts play";
    EXPECT_GT(Field(first.out, "player_shot"), 0.0);
    EXPECT_GT(Field(first.out, "zombie_hit"), 0.0);
}

// Level 10 has houses and a defense area the good bot fills, one house twice, and four zombie
// houses it wins back: each area chimes its unlock once, each growth its level-up, and a zombie
// house its conversion, as the summary counts them.
TEST(CommandLineTest, ABotGamesUnlockAndLevelUpSoundsMatchItsCounts) {
    auto dir = TempDir("unlocks");
    Outcome run =
        Execute("--headless --bot --seed 1 --level 10 --seconds 400 --data-dir " + dir.string());
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_EQ(Field(run.out, "levels_won"), 1.0) << run.out;
    const double unlocked = Field(run.out, "areas_unlocked");
    const double levelUps = Field(run.out, "house_level_ups");
    ASSERT_GE(unlocked, 2.0) << run.out;
    ASSERT_GT(levelUps, 1.0) << run.out;
    // A house unlocks once but levels up at each growth, so more level-ups than unlocks prove that
    // one was filled again.
    ASSERT_LT(Lines(run.out, "area unlocked: House"), Lines(run.out, "house level-up: House"))
        << "a house fills a second time";
    EXPECT_EQ(Field(run.out, "area_unlocked"), unlocked);
    EXPECT_EQ(Lines(run.out, "area unlocked:"), unlocked);
    EXPECT_EQ(Field(run.out, "house_level_up"), levelUps);
    EXPECT_EQ(Field(run.out, "conversion"),
              Field(run.out, "converted") + Lines(run.out, "zombie house converted"));
}

TEST(CommandLineTest, AWaveFileThatCannotBeWrittenStopsTheRunWithTheReason) {
    auto dir = TempDir("nowave");
    Outcome run = Execute("--headless --seconds 1 --audio-out " + (dir / "no" / "x.wav").string() +
                          " --data-dir " + dir.string());
    // The flag itself is well formed and only opening the file fails, as the directory "no" is not
    // created; hence 1 and not 2.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("--audio-out " + (dir / "no" / "x.wav").string() +
                           ": No such file or directory"),
              std::string::npos)
        << run.out;
}

TEST(CommandLineTest, LevelFlagStartsFromThatLevel) {
    auto data = TempDir("level");
    ASSERT_EQ(Execute("--headless --seconds 1 --level 4 --data-dir " + data.string()).code, 0);
    Outcome get = Execute("save get KEY_LEVEL --data-dir " + data.string());
    EXPECT_EQ(get.out, "5\n");
    EXPECT_EQ(CountLines(data / "analytics.jsonl", "\"status\":\"Start\",\"level\":\"4\""), 1);
    EXPECT_EQ(Execute("--level 0").code, 2);
}

TEST(CommandLineTest, WhenWaitsForWhatItNamesAndSaysSoIfItNeverShows) {
    auto data = TempDir("when");
    // A player standing still in level 2 is bitten once the waves grow: the dump is of the
    // first blow, with the screen's edges flashing.
    Outcome run =
        Execute("--ui-dump --bot --profile idle --scene 3 --when HitFlash --seconds 600 " +
                std::string("--data-dir ") + data.string());
    ASSERT_EQ(run.code, 0) << run.out;
    // Takes the last dump in the output, past the log lines before it. Without one, substr throws
    // and the test fails.
    const std::string dump = run.out.substr(run.out.rfind("{\"size\""));
    EXPECT_NE(dump.find("{\"name\":\"HitFlash\",\"kind\":\"image\""), std::string::npos) << dump;
    std::filesystem::remove_all(data);

    // A text counts as well as a name; --after plays on from its moment.
    data = TempDir("when-text");
    run = Execute("--ui-dump --bot --when 'WAVE 1' --after 0.5 --data-dir " + data.string());
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("\"text\":\"WAVE 1\""), std::string::npos) << run.out;
    std::filesystem::remove_all(data);

    data = TempDir("when-never");
    run = Execute("--ui-dump --when NoSuchThing --seconds 2 --data-dir " + data.string());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("'NoSuchThing' did not show within 2 s"), std::string::npos) << run.out;
    std::filesystem::remove_all(data);
}

}  // namespace
