#pragma once
// The key-value save store: typed values written durably at the moment they change.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SaveType { Int, Float, Bool, Record };

struct SaveEntry {
    std::string key;
    SaveType type;
    std::string value;  // decimal text, "true"/"false", or the record's JSON
};

class SaveStore {
  public:
    virtual ~SaveStore() = default;

    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    // A structured record as JSON text with its declared field names.
    virtual void SetRecord(std::string_view key, const std::string& json) = 0;

    // A missing key, or one written with another type, yields the default.
    virtual std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual bool GetBool(std::string_view key, bool fallback = false) const = 0;
    virtual std::optional<std::string> GetRecord(std::string_view key) const = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    // Whether the default save file exists (before the first write of a fresh install: no).
    virtual bool FileExists() const = 0;
    virtual std::vector<SaveEntry> Entries() const = 0;

    // Writes between Begin and Commit land together or not at all; scopes nest.
    virtual void BeginTransaction() = 0;
    virtual void CommitTransaction() = 0;
};

// Groups the writes of one change (a counter and the flag it sets) into one transaction.
class SaveTransaction {
  public:
    explicit SaveTransaction(SaveStore& store) : _store(store) { _store.BeginTransaction(); }
    ~SaveTransaction() { _store.CommitTransaction(); }
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

  private:
    SaveStore& _store;
};

}  // namespace engine
