/*
 * Gives each harness a folder of its own, emptied at construction and removed at destruction, plus
 * the content path and log level the harnesses share. The process id in the folder name keeps
 * parallel fuzzers apart.
 */
#include "Scratch.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"

namespace fuzz {

namespace {
// Memory where the system has it: the save harness syncs every write it makes.
std::filesystem::path Base() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}
}  // namespace

Scratch::Scratch(const std::string& name)
    : _path(Base() / ("ashgrove-fuzz-" + name + "-" + std::to_string(::getpid()))) {
    // An earlier process with the same id may have ended in a crash and left its folder behind.
    std::filesystem::remove_all(_path);
    std::filesystem::create_directories(_path);
}

Scratch::~Scratch() {
    // With an error code a failed removal is not thrown; an exception leaving a destructor would
    // end the process.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void Scratch::Clear() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(_path, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

void Scratch::Write(const std::filesystem::path& relative, const std::string& bytes) const {
    // The relative path may name subfolders, such as templates/Fuzz.json, and an output stream
    // does not create them.
    std::filesystem::create_directories((_path / relative).parent_path());
    std::ofstream(_path / relative, std::ios::binary | std::ios::trunc) << bytes;
}

std::filesystem::path ShippedContent() {
    // A variable set to an empty string counts as unset.
    const char* content = std::getenv("ASHGROVE_CONTENT");
    return content && content[0] ? std::filesystem::path(content)
                                 : std::filesystem::path(ASHGROVE_CONTENT_DIR);
}

void QuietLog() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
}

}  // namespace fuzz
