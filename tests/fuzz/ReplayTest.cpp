#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "Harnesses.h"

namespace fuzz {
void PrintTo(const Harness& harness, std::ostream* os) {
    *os << harness.name;
}
}  // namespace fuzz

namespace {

namespace fs = std::filesystem;

// Every seed of a harness and every input a fuzzer once crashed on, run again by the normal test
// run (and under the sanitizers by the asan build): none may crash, hang or trip a check.
class Replay : public testing::TestWithParam<fuzz::Harness> {};

TEST_P(Replay, EverySeedAndEveryCrashFoundRunsClean) {
    const fs::path fuzzDir = ASHGROVE_FUZZ_DIR;
    std::vector<fs::path> dirs = {fuzzDir / "corpus" / GetParam().name,
                                  fuzzDir / "regressions" / GetParam().name};
    for (const std::string& folder : GetParam().seedFolders)
        dirs.push_back(fuzzDir / ".." / folder);
    int inputs = 0;
    for (const fs::path& dir : dirs) {
        ASSERT_TRUE(fs::is_directory(dir) || dir.parent_path().filename() == "regressions")
            << dir << " is not there";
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

INSTANTIATE_TEST_SUITE_P(Harnesses, Replay, testing::ValuesIn(fuzz::AllHarnesses()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
