#pragma once
// A save store held in memory only: tests, and a game that runs without a data directory.

#include <map>

#include "engine/services/SaveStore.h"

namespace engine {

class MemorySaveStore : public SaveStore {
  public:
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetBool(std::string_view key, bool value) override;
    void SetRecord(std::string_view key, const std::string& json) override;

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
    float GetFloat(std::string_view key, float fallback = 0.0f) const override;
    bool GetBool(std::string_view key, bool fallback = false) const override;
    std::optional<std::string> GetRecord(std::string_view key) const override;

    bool HasKey(std::string_view key) const override;
    // The "file" comes into being with the first write.
    bool FileExists() const override { return _written; }
    std::vector<SaveEntry> Entries() const override;

    // The store as a file left it (where a replay starts): these entries, and whether the file
    // existed; counts as no write.
    void Restore(const std::vector<SaveEntry>& entries, bool fileExists);

    void BeginTransaction() override { ++_depth; }
    void CommitTransaction() override;

    // How many durable commits a file store would have made: one per write outside a
    // transaction, one per outermost transaction that wrote something.
    int Commits() const { return _commits; }
    int TransactionDepth() const { return _depth; }

  private:
    void Put(std::string_view key, SaveType type, std::string value);

    std::map<std::string, SaveEntry, std::less<>> _entries;
    bool _written = false;
    int _depth = 0;
    bool _pending = false;
    int _commits = 0;
};

}  // namespace engine
