#pragma once
// What the browser offers the services: its local storage, its console and vibration.
// Built for emscripten only.

#include <memory>
#include <optional>
#include <string>

#include "engine/services/EventLog.h"
#include "engine/services/ItemSaveStore.h"
#include "engine/services/Rumble.h"

namespace engine {

// The page's local storage (window.localStorage), which outlives reloads and closed tabs.
class LocalStorage : public TextItemStorage {
  public:
    std::optional<std::string> Read(const std::string& name) const override;
    bool Write(const std::string& name, const std::string& text) override;
};

// The event log as lines on the console and in one local-storage item that keeps the latest
// kKeptLines events, so a long play cannot fill the storage the save needs.
class LocalStorageEventLog : public EventLog {
  public:
    static constexpr const char* kItemName = "ashgrove.events";
    static constexpr int kKeptLines = 500;

    LocalStorageEventLog();

  protected:
    bool Append(const std::string& line) override;
    std::string Where() const override { return std::string("local storage ") + kItemName; }
};

// navigator.vibrate where the browser has it (phones); a phone's one motor has no strength, so a
// pulse is only its length.
class VibrationRumble : public Rumble {
  public:
    void Pulse(float low, float high, int milliseconds) override;
};

}  // namespace engine
