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
    virtual ~EventLog() = default;

    // Appends {"time": ..., "event": event, field: value, ...}; a failed append is logged once.
    void Write(const std::string& event, const Fields& fields = {});
    const std::filesystem::path& File() const { return _file; }

  protected:
    // Adds one line where the log is kept (the file; the browser's storage); false on failure.
    virtual bool Append(const std::string& line);
    virtual std::string Where() const { return _file.string(); }

  private:
    std::filesystem::path _file;
    bool _failureLogged = false;
};

}  // namespace engine
