// libFuzzer's entry point for the harness named by FUZZ_HARNESS.

#include <cstddef>
#include <cstdint>

namespace fuzz {
int FUZZ_HARNESS(const std::uint8_t* data, std::size_t size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::FUZZ_HARNESS(data, size);
}
