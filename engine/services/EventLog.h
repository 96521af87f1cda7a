#pragma once
// The local event log of the analytics and social layers: one JSON line per event, with a time.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class EventLog {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    // The file and its directory are made at the first event.
    explicit EventLog(std::filesystem::path file);

    // Appends {"time": ..., "event": event, field: value, ...}; a failed append is logged once.
    void Write(const std::string& event, const Fields& fields = {});
    const std::filesystem::path& File() const { return _file; }

  private:
    std::filesystem::path _file;
    bool _failureLogged = false;
};

}  // namespace engine
