/*
 * Collects the relative names of the JSON files under a folder, sorts them, and feeds the file
 * count, then each name with its text stripped of spacing, into one Digest. The JSON is not
 * parsed; the stripping only tracks whether a character lies inside a string. A failure returns
 * false with a message and leaves the caller's digest untouched.
 */
#include "engine/assets/ContentDigest.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/Digest.h"

namespace engine {
namespace {

// The text without the spacing between its tokens; spacing inside a string stays.
std::string WithoutSpacing(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false, escaped = false;
    for (char c : text) {
        // Escapes are tracked so that a quote after a backslash does not end the string: {"k":
        // "a\" b"} becomes {"k":"a\" b"}, with the inner blank kept.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        out += c;
    }
    return out;
}

bool ReadAll(const std::filesystem::path& path, std::string& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) return false;
    char chunk[16384];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;)
        bytes.append(chunk, n);
    // The loop stops on a count of 0, which fread gives at the end of the file and on an error
    // alike; ferror tells them apart.
    return !std::ferror(in.get());
}

}  // namespace

bool ContentDigest(const std::filesystem::path& root, std::uint64_t& digest, std::string& error) {
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(std::filesystem::relative(it->path(), root, ec).generic_string());
    }
    if (ec) {
        error = root.string() + ": the content folder cannot be read: " + ec.message();
        return false;
    }
    // Directory iteration has no specified order, so without the sort the same files could give
    // different digests.
    std::sort(files.begin(), files.end());
    Digest d;
    d.Add(static_cast<std::uint64_t>(files.size()));
    for (const auto& name : files) {
        std::string bytes;
        if (!ReadAll(root / name, bytes)) {
            error = (root / name).string() + ": cannot be read";
            return false;
        }
        d.Add(name);
        d.Add(WithoutSpacing(bytes));
    }
    digest = d.Value();
    return true;
}

}  // namespace engine
