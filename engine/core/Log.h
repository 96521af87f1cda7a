#pragma once
// The engine's log: levels, the console, and sinks that tests and tools can read.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }

    // Lines at or above this level also go to stderr.
    static void SetConsoleLevel(LogLevel level);
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every line written while it lives.
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    int Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }

  private:
    std::vector<Line> _lines;
    int _sink;
};

}  // namespace engine
