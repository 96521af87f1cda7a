#pragma once
// The digest of a content folder: every JSON file's path and tokens, in the order of their
// paths, so the same content gives the same value on every platform and however its files are
// spaced (a replay names the content it was played on; the page ships it packed).

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// False and a message naming the file when the folder cannot be read. Files other than .json
// are left out: the game reads none of them.
bool ContentDigest(const std::filesystem::path& root, std::uint64_t& digest, std::string& error);

}  // namespace engine
