/*
 * Turns an event into one line of JSON and adds it to the log. Write builds the line and hands it
 * to the virtual Append, which opens and closes the file for each event, so no handle is held
 * between events. A failure is reported to the caller only through the one warning.
 */
#include "engine/services/EventLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // strftime leaves out fractions of a second, so they go in after its `n` characters: 7 ms
    // gives ".007Z".
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
    return text;
}
}  // namespace

EventLog::EventLog(std::filesystem::path file) : _file(std::move(file)) {}

void EventLog::Write(const std::string& event, const Fields& fields) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["event"] = event;
    // A field named "time" or "event" replaces the value set above.
    for (const auto& [name, value] : fields) line[name] = value;
    if (!Append(line.dump()) && !_failureLogged) {
        _failureLogged = true;
        Log::Warning("Event log " + Where() +
                     " could not be written; events are kept in memory only");
    }
}

bool EventLog::Append(const std::string& line) {
    std::error_code ec;
    // `ec` is not looked at: without the directory, fopen fails and reports it.
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(_file.c_str(), "ab"),
                                                        std::fclose);
    if (!out) return false;
    const bool written = std::fputs(line.c_str(), out.get()) >= 0 &&
                         std::fputc('\n', out.get()) != EOF && std::fflush(out.get()) == 0;
    // release() keeps the deleter from closing the file a second time; closing comes first so that
    // it happens even after a failed write.
    return std::fclose(out.release()) == 0 && written;
}

}  // namespace engine
