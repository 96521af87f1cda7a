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
    static constexpr int kKeptLines = 500;

    // Keeps the lines in the item `itemName`; each console line starts with `consolePrefix`.
    LocalStorageEventLog(std::string itemName, std::string consolePrefix);

  protected:
    bool Append(const std::string& line) override;
    std::string Where() const override { return "local storage " + _itemName; }

  private:
    std::string _itemName;
    std::string _consolePrefix;
};

// navigator.vibrate where the browser has it (phones); a phone's one motor has no strength, so a
// pulse is only its length.
class VibrationRumble : public Rumble {
  public:
    void Pulse(float low, float high, int milliseconds) override;
};

}  // namespace engine
