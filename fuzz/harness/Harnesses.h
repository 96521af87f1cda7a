#pragma once
// The fuzz harnesses that fuzz/harnesses.txt lists. A harness returns 0 whatever the bytes hold;
// it ends the process only on a fault (a crash, a sanitizer's report, or a broken promise it
// checks, such as a record that does not read back as written).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Harness {
    std::string name;  // its folder under fuzz/corpus and fuzz/regressions
    int (*run)(const std::uint8_t* data, std::size_t size);
    std::vector<std::string> seedFolders;  // more seeds, relative to the repository
};

// Every harness, in the list's order (generated from fuzz/harnesses.txt).
const std::vector<Harness>& AllHarnesses();

}  // namespace fuzz
