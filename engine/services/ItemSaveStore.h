#pragma once
// A save store kept as one JSON text item of a key-value storage (the browser's local storage).
// Every change rewrites the whole item in one write, so a change (or a transaction) lands whole
// or not at all; every value is also kept in memory, so a refusing storage never stops play.

#include <memory>
#include <optional>
#include <string>

#include "engine/services/MemorySaveStore.h"
#include "engine/services/SaveStore.h"
#include "engine/services/SaveValue.h"
#include "engine/services/ServiceNames.h"

namespace engine {

// Named text items that outlive the page: the browser's local storage, or memory in tests.
class TextItemStorage {
  public:
    virtual ~TextItemStorage() = default;
    virtual std::optional<std::string> Read(const std::string& name) const = 0;
    // False when the storage refused the write (full, or switched off by the user).
    virtual bool Write(const std::string& name, const std::string& text) = 0;
};

class ItemSaveStore : public SaveStore {
  public:
    // Earlier unreadable items kept aside (under the unreadable name, then ".2", ".3", ...).
    static constexpr int kMaxKeptAside = 8;

    // Reads the save item if there is one; an unreadable one is moved aside to the first free
    // unreadable item, so the player's bytes are not lost (one log line), and the store starts
    // empty; where no copy can be kept, the item is left alone and nothing is written. A value
    // that breaks its key's rule (one log line each) reads as the default.
    ItemSaveStore(std::unique_ptr<TextItemStorage> storage, SaveItemNames names,
                  SaveRules rules = nullptr);

    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetBool(std::string_view key, bool value) override;
    void SetRecord(std::string_view key, const std::string& json) override;

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
    float GetFloat(std::string_view key, float fallback = 0.0f) const override;
    bool GetBool(std::string_view key, bool fallback = false) const override;
    std::optional<std::string> GetRecord(std::string_view key) const override;

    bool HasKey(std::string_view key) const override { return _values.HasKey(key); }
    bool FileExists() const override { return _itemExists; }
    std::vector<SaveEntry> Entries() const override { return _values.Entries(); }

    void BeginTransaction() override { _values.BeginTransaction(); }
    void CommitTransaction() override;

    // Whether every value in memory has reached the storage.
    bool AllWritten() const { return !_unwritten; }
    bool MovedAside() const { return _movedAside; }

    // The item's text for these entries, and back; empty with a reason when it is not a save.
    static std::string Format(const std::vector<SaveEntry>& entries);
    static std::optional<std::vector<SaveEntry>> Parse(const std::string& text,
                                                       std::string& reason);

  private:
    void MoveAside(const std::string& text, const std::string& reason);
    void Changed();
    void Flush();

    std::unique_ptr<TextItemStorage> _storage;
    SaveItemNames _names;
    MemorySaveStore _values;
    bool _itemExists = false;
    bool _movedAside = false;
    bool _pending = false;
    bool _unwritten = false;
    bool _writeFailureLogged = false;
    // The item could not be kept aside: writing would overwrite the player's bytes.
    bool _leaveItemAlone = false;
};

}  // namespace engine
