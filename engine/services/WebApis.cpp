/*
 * Gives the services their browser side through small JavaScript functions embedded with EM_JS.
 * The C++ methods pass strings as UTF-8 pointers, and the scripts decode them before calling
 * localStorage, the console or navigator.vibrate. Storage scripts catch exceptions and answer 0,
 * which becomes nullopt or false on the C++ side.
 */
#include "engine/services/WebApis.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace engine {

namespace {

// EM_JS bodies go through the preprocessor and clang-format, which split "===" and "=>": the
// scripts here use "==" and plain functions.
// Storage may be switched off (private modes) or full: every call answers rather than throws.
EM_JS(char*, web_storage_read, (const char* name), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(name));
        if (text == null) return 0;
        // One byte more than the text, for the terminating zero; an empty item thus still returns
        // a buffer, not null.
        const size = lengthBytesUTF8(text) + 1;
        const out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, web_storage_write, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

// Prints first, so the console gets the line even when storage refuses it. The item is then
// rewritten whole: with 500 lines stored and kept at 500, the push makes 501 and slice drops the
// oldest.
EM_JS(int, web_event_append, (const char* name, const char* prefix, const char* line, int kept), {
    const text = UTF8ToString(line);
    console.log(UTF8ToString(prefix) + text);
    try {
        const key = UTF8ToString(name);
        // The stored text ends in a newline, so split yields an empty last piece; unfiltered, it
        // would count as a line.
        const lines =
            (window.localStorage.getItem(key) || "").split("\n").filter(function(l) { return l; });
        lines.push(text);
        window.localStorage.setItem(key, lines.slice(-kept).join("\n") + "\n");
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, web_vibrate, (int milliseconds), {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
});

}  // namespace

std::optional<std::string> LocalStorage::Read(const std::string& name) const {
    char* text = web_storage_read(name.c_str());
    // A missing item and refused storage both arrive here as null.
    if (!text) return std::nullopt;
    std::string out(text);
    // Releases the buffer the script took with _malloc; the string already holds its own copy.
    std::free(text);
    return out;
}

bool LocalStorage::Write(const std::string& name, const std::string& text) {
    return web_storage_write(name.c_str(), text.c_str()) != 0;
}

// The base is initialized first and gets itemName as a copy; moving it there would leave _itemName
// empty.
LocalStorageEventLog::LocalStorageEventLog(std::string itemName, std::string consolePrefix)
    : EventLog(itemName),
      _itemName(std::move(itemName)),
      _consolePrefix(std::move(consolePrefix)) {}

bool LocalStorageEventLog::Append(const std::string& line) {
    return web_event_append(_itemName.c_str(), _consolePrefix.c_str(), line.c_str(), kKeptLines) !=
           0;
}

// The strengths only decide whether to vibrate at all.
void VibrationRumble::Pulse(float low, float high, int milliseconds) {
    if (low > 0.0f || high > 0.0f) web_vibrate(milliseconds);
}

}  // namespace engine
