#pragma once
// A folder of the temporary directory that lives as long as the fuzzing process.

#include <filesystem>
#include <string>

namespace fuzz {

class Scratch {
  public:
    explicit Scratch(const std::string& name);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    // Empties the folder, keeping it.
    void Clear() const;
    void Write(const std::filesystem::path& relative, const std::string& bytes) const;

  private:
    std::filesystem::path _path;
};

// The shipped content folder ($ASHGROVE_CONTENT, or the source tree's).
std::filesystem::path ShippedContent();
// Lines below errors off the console: a fuzzer's bad inputs log on every run.
void QuietLog();

}  // namespace fuzz
