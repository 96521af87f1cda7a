#pragma once
// The save file's layer with faults played into it: a SQLite file system that passes every call
// to the real one, except that it refuses what a read-only folder, a full disk or a file-size
// limit would refuse. Tests play these faults, since permissions do not bind a superuser.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace engine {

struct FaultyVfs;

struct SaveFileFaults {
    bool readOnly = false;        // no file can be made, written, renamed or deleted
    bool diskFull = false;        // every write fails for want of space
    std::int64_t sizeLimit = -1;  // bytes past which no file grows, as under `ulimit -f`
};

class FaultyFiles {
  public:
    // Registers a file system of its own, which reads `faults` on every call.
    explicit FaultyFiles(const SaveFileFaults& faults);
    ~FaultyFiles();
    FaultyFiles(const FaultyFiles&) = delete;
    FaultyFiles& operator=(const FaultyFiles&) = delete;

    // The name to open SQLite files with.
    const char* VfsName() const { return _name.c_str(); }

    // The file operations the store makes outside SQLite, under the same faults.
    void CreateDirectories(const std::filesystem::path& dir, std::error_code& ec) const;
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                std::error_code& ec) const;
    void Remove(const std::filesystem::path& file, std::error_code& ec) const;

  private:
    const SaveFileFaults& _faults;
    std::string _name;
    std::unique_ptr<FaultyVfs> _vfs;
};

}  // namespace engine
