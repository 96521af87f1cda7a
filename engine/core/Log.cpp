/*
 * Each message goes to stderr if it reaches the console level, and to the registered sinks
 * whatever its level. LogCapture is such a sink, added by its constructor and removed by its
 * destructor.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

struct LogState {
    LogLevel console = LogLevel::Info;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
};

// Built on the first call, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& state = State();
    if (level >= state.console) {
        // A string_view need not end in a null character, so the precision tells printf where to
        // stop.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                     message.data());
    }
    for (auto& [id, sink] : state.sinks) sink(level, message);
}

void Log::SetConsoleLevel(LogLevel level) {
    State().console = level;
}

int Log::AddSink(Sink sink) {
    auto& state = State();
    int id = state.nextId++;
    state.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    State().sinks.erase(id);
}

LogCapture::LogCapture() {
    // The sink holds `this`, so the capture must stay at one address and unregister before it
    // goes.
    _sink = Log::AddSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sink);
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds 1, and an empty text
    // matches every line.
    for (auto& line : _lines) n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace engine
