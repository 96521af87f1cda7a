/*
 * Creates a uniquely named directory on construction and deletes it on destruction.
 */
#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ashgrove-XXXXXX").string();
        // mkdtemp writes the final name into the pattern itself; on failure the path stays empty.
        _path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        // Errors go into ec, so the destructor does not throw.
        std::error_code ec;
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};
