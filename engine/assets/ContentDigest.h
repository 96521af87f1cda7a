#pragma once
// The digest of a content folder: every file's path and bytes, in the order of their paths,
// so the same folder gives the same value on every platform (a replay names the content it
// was played on).

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// False and a message naming the file when the folder cannot be read.
bool ContentDigest(const std::filesystem::path& root, std::uint64_t& digest, std::string& error);

}  // namespace engine
