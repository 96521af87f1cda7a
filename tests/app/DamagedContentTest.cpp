/*
 * Damages one file in a private copy of the shipped content and checks that the executable refuses
 * it with a message that points to the fault. Each Damage carries its change as a function, made
 * by Replace or WriteFile when the table is built and called later by the test on the fresh copy.
 * The fixture makes the copy before the test and removes it afterwards, so cases do not see each
 * other's damage. The test needs ASHGROVE_CONTENT in the environment to name the shipped content.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A copy of the shipped content with one file damaged, played by the executable: every case
// ends in exit 1 with a message naming the file (and object and field where there is one).
struct Damage {
    // Becomes part of both the test's name and its directory, so it must be unique and made of
    // letters and digits.
    const char* name;
    // Called with the root of the copy, inside the running test, so an ASSERT within it counts
    // against that case.
    std::function<void(const fs::path& content)> apply;
    // A part of the expected output, not all of it: some cases leave out the file or stop before
    // the column number.
    const char* message;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
    // otherwise dump the struct's bytes.
    friend void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }
};

// A missing file reads as an empty text, which Replace then reports as no longer holding what it
// looks for.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the first `from` of a shipped file; the text must be there, or the case tests nothing.
std::function<void(const fs::path&)> Replace(std::string file, std::string from, std::string to) {
    // Captures by value, because the parameters are gone by the time the test calls the function.
    return [=](const fs::path& content) {
        std::string text = ReadText(content / file);
        auto at = text.find(from);
        // ASSERT returns from this function only; the test has to ask HasFatalFailure before it
        // goes on.
        ASSERT_NE(at, std::string::npos) << file << " no longer holds " << from;
        text.replace(at, from.size(), to);
        std::ofstream(content / file, std::ios::binary | std::ios::trunc) << text;
    };
}

// Overwrites the whole file, so unlike Replace the case does not depend on the shipped text.
std::function<void(const fs::path&)> WriteFile(std::string file, std::string text) {
    return [=](const fs::path& content) {
        std::ofstream(content / file, std::ios::binary | std::ios::trunc) << text;
    };
}

// `levels` objects, each the only child of the one before.
std::string NestedChildren(int levels) {
    // One level gives {"objects": [{"name": "N", "children": [{}]}]}. Each level opens an object
    // and a list, so 20000 levels nest 40003 deep with the outer pair and the innermost {}, far
    // past the limit of 256 in the message.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
    text += "{}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

struct Outcome {
    // Is -1 if the pipe did not open or the process waited for was ended by a signal, so a crash
    // cannot pass for the expected 1.
    int code;
    std::string out;
};

// Hands the arguments to the shell as text and gathers stdout and stderr together, since the load
// error may come on either. The pipe is read to its end before pclose waits for the exit status.
Outcome Execute(const std::string& args) {
    std::string command = std::string(ASHGROVE_EXE) + " " + args + " 2>&1";
    Outcome run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
    int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class DamagedContent : public testing::TestWithParam<Damage> {
  protected:
    void SetUp() override {
        // Process id and case name together let cases run side by side in separate processes.
        dir = fs::temp_directory_path() /
              ("ashgrove-damaged-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const char* shipped = std::getenv("ASHGROVE_CONTENT");
        // A fatal failure here keeps the test body from running, but TearDown still does.
        ASSERT_NE(shipped, nullptr);
        // The target does not exist yet, so the shipped directory's entries land directly in
        // "content" and the original stays untouched.
        fs::copy(shipped, dir / "content", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(DamagedContent, IsALoadErrorNamingFileObjectAndField) {
    GetParam().apply(dir / "content");
    // Without its damage the content would load, and the checks below would only hide the real
    // cause.
    if (HasFatalFailure()) return;
    // The data directory lies beside the content under the same root, so TearDown removes both.
    Outcome run = Execute("--headless --seconds 2 --content " + (dir / "content").string() +
                          " --data-dir " + (dir / "data").string());
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("the content could not be loaded"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(GetParam().message), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, DamagedContent,
    testing::Values(
        Damage{"NumberBeyondADouble",
               Replace("scenes/Level01.json", R"("pooledAmount": 16)", R"("pooledAmount": 1e400)"),
               "Level01.json: a number too large for a double at line 6, column"},
        Damage{"CountBeyondItsType",
               Replace("scenes/Level01.json", R"("pooledAmount": 16)",
                       R"("pooledAmount": 3000000000)"),
               "Level01.json: object 'Managers/Pool', component 'Pool', field 'pooledAmount': "
               "3000000000 does not fit a 32-bit whole number"},
        Damage{"FloatBeyondItsType",
               Replace("templates/Bullet.json", R"("timer": 1})", R"("timer": -1e39})"),
               "Bullet.json: object 'Bullet', component 'Bullet', field 'timer': -1e+39 does not "
               "fit a 32-bit number"},
        Damage{"VectorBeyondItsType",
               Replace("scenes/Level02.json", R"("position": [-14, 0, -18])",
                       R"("position": [-14, 3.5e38, -18])"),
               "Level02.json: object 'ZombieSpawnManager', field 'transform.position': 3.5e+38 "
               "does not fit a 32-bit number"},
        Damage{
            "PoolOfTenMillion",
            Replace("scenes/Level01.json", R"("pooledAmount": 16)", R"("pooledAmount": 10000000)"),
            "Level01.json: object 'Managers/Pool', component 'Pool', field 'pooledAmount': "
            "10000000 is outside 0 to 25000 copies"},
        Damage{"PoolOfSeventeenSlots",
               Replace("scenes/Level01.json", R"("prefabs": ["templates/Bullet", )",
                       R"("prefabs": [null, null, null, null, null, null, null, null, null, null,)"
                       R"( null, null, null, null, "templates/Bullet", )"),
               "field 'prefabs': 17 entries, more than the 16 the field takes"},
        Damage{"NegativeCapacity",
               Replace("scenes/Level01.json", R"("houseCapacity": 3)", R"("houseCapacity": -3)"),
               "Level01.json: object 'Areas/House', component 'HouseHealth', field "
               "'houseCapacity': -3 is outside 0 to 10000 people"},
        Damage{"NegativeTimer", Replace("scenes/Level01.json", R"("timer": 8})", R"("timer": -8})"),
               "Level01.json: object 'ZombieSpawnManager', component 'ZombieSpawnManager', field "
               "'timer': -8 is outside 0.02 to 600 s"},
        Damage{"TurretSlotPastThePool",
               Replace("scenes/Level01.json", R"("Turret:HouseDefense": {"index": 1)",
                       R"("Turret:HouseDefense": {"index": 99)"),
               "component 'HouseDefense', field 'index': 99 is outside 0 to 15 pool slot"},
        Damage{
            "ColliderOfTenToTheThirtyEight",
            Replace("scenes/Level01.json", R"("size": [60, 1, 100])", R"("size": [1e38, 1, 100])"),
            "component 'Collider', field 'size': 1e+38 is outside 0 to 1000 units"},
        Damage{"AgentRunningBackwards",
               Replace("templates/Zombie.json", R"("speed": 2)", R"("speed": -2)"),
               "Zombie.json: object 'Zombie', component 'NavAgent', field 'speed': -2 is outside 0 "
               "to 100 units/s"},
        Damage{"PositionPastTheWorld",
               Replace("scenes/Level02.json", R"("position": [-14, 0, -18])",
                       R"("position": [-14, 0, -18000])"),
               "Level02.json: object 'ZombieSpawnManager', field 'transform.position': -18000 is "
               "outside -10000 to 10000 units"},
        Damage{"ScaleOfAMillion",
               Replace("templates/Zombie.json", R"("layer": 6,)",
                       R"("layer": 6, "transform": {"scale": 1e6},)"),
               "Zombie.json: object 'Zombie', field 'transform.scale': 1000000 is outside -1000 to "
               "1000 times"},
        Damage{"LayerBeyondAWord",
               Replace("templates/Zombie.json", R"("layer": 6,)", R"("layer": 4294967302,)"),
               "Zombie.json: object 'Zombie': 'layer' must be a whole number from 0 to 31"},
        Damage{"ChildrenTwentyThousandDeep",
               WriteFile("scenes/Level03.json", NestedChildren(20000)),
               "Level03.json: lists and objects nested deeper than 256 levels at line 1, column"},
        Damage{"BuildOrderWithoutALevel",
               WriteFile("scenes/build.json", R"({"scenes": ["Splash", "Base"]})"),
               "build.json: the build order holds 2 scenes; the game needs a splash scene, a base "
               "scene and at least one level"},
        Damage{"BuildOrderWithoutTheSplash",
               WriteFile("scenes/build.json", R"({"scenes": ["Base", "Level01", "Level02"]})"),
               "Base.json: scene 0 of the build order must be the splash scene"},
        Damage{"BuildOrderWithoutTheBase",
               WriteFile("scenes/build.json", R"({"scenes": ["Splash", "Level01", "Level02"]})"),
               "Level01.json: scene 1 of the build order must be the base scene"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
