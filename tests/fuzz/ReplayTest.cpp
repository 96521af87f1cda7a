#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Harnesses.h"

namespace {

namespace fs = std::filesystem;

// Every seed of a harness and every input a fuzzer once crashed on, run again by the normal test
// run (and under the sanitizers by the asan build): none may crash, hang or trip a check.
struct Harness {
    const char* name;  // the folder under fuzz/corpus and fuzz/regressions
    int (*run)(const std::uint8_t*, std::size_t);
    std::vector<fs::path> moreSeeds;
    friend void PrintTo(const Harness& h, std::ostream* os) { *os << h.name; }
};

class Replay : public testing::TestWithParam<Harness> {};

TEST_P(Replay, EverySeedAndEveryCrashFoundRunsClean) {
    const fs::path fuzzDir = ASHGROVE_FUZZ_DIR;
    std::vector<fs::path> dirs = {fuzzDir / "corpus" / GetParam().name,
                                  fuzzDir / "regressions" / GetParam().name};
    dirs.insert(dirs.end(), GetParam().moreSeeds.begin(), GetParam().moreSeeds.end());
    int inputs = 0;
    for (const fs::path& dir : dirs) {
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(
                GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                0);
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "no seeds for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Harnesses, Replay,
    testing::Values(Harness{"content-file",
                            &fuzz::ContentFile,
                            {fs::path(ASHGROVE_FUZZ_DIR) / ".." / "content"}},
                    Harness{"main-record", &fuzz::MainRecord, {}},
                    Harness{"save-file", &fuzz::SaveFile, {fs::path(ASHGROVE_SAVES_DIR)}},
                    Harness{"command-line", &fuzz::CommandLine, {}},
                    Harness{"replay-file", &fuzz::ReplayFile, {}}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::erase(name, '-');
        return name;
    });

}  // namespace
