#include "engine/assets/ContentDigest.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/core/Digest.h"

namespace engine {

bool ContentDigest(const std::filesystem::path& root, std::uint64_t& digest, std::string& error) {
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(std::filesystem::relative(it->path(), root, ec).generic_string());
    }
    if (ec) {
        error = root.string() + ": the content folder cannot be read: " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    Digest d;
    d.Add(static_cast<std::uint64_t>(files.size()));
    for (const auto& name : files) {
        std::ifstream in(root / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            error = (root / name).string() + ": cannot be read";
            return false;
        }
        d.Add(name);
        d.Add(bytes);
    }
    digest = d.Value();
    return true;
}

}  // namespace engine
