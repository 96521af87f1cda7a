/*
 * Holds each value as text with its type in a map sorted by key. All setters format their value
 * and go through Put, which also counts the commits; getters look the key up, check the type and
 * parse the text back. Transactions only affect the counting: a value can be read as soon as it is
 * set, and nothing is rolled back.
 */
#include "engine/services/MemorySaveStore.h"

#include "engine/services/SaveValue.h"

namespace engine {

void MemorySaveStore::Put(std::string_view key, SaveType type, std::string value) {
    auto it = _entries.find(key);
    if (it == _entries.end()) it = _entries.emplace(std::string(key), SaveEntry{}).first;
    it->second = SaveEntry{std::string(key), type, std::move(value)};
    _written = true;
    // Inside a transaction the write only marks it as pending, so three writes there count as one
    // commit, and three outside as three.
    if (_depth > 0) {
        _pending = true;
    } else {
        ++_commits;
    }
}

void MemorySaveStore::Restore(const std::vector<SaveEntry>& entries, bool fileExists) {
    _entries.clear();
    // If a key occurs twice, the later entry wins.
    for (const auto& entry : entries) _entries.insert_or_assign(entry.key, entry);
    _written = fileExists || !entries.empty();
}

void MemorySaveStore::SetInt(std::string_view key, std::int32_t value) {
    Put(key, SaveType::Int, FormatSaveInt(value));
}
void MemorySaveStore::SetFloat(std::string_view key, float value) {
    Put(key, SaveType::Float, FormatSaveFloat(value));
}
void MemorySaveStore::SetBool(std::string_view key, bool value) {
    Put(key, SaveType::Bool, FormatSaveBool(value));
}
void MemorySaveStore::SetRecord(std::string_view key, const std::string& json) {
    Put(key, SaveType::Record, json);
}

std::int32_t MemorySaveStore::GetInt(std::string_view key, std::int32_t fallback) const {
    auto it = _entries.find(key);
    // A key stored with another type reads as missing: after SetFloat, GetInt on that key gives
    // the fallback.
    if (it == _entries.end() || it->second.type != SaveType::Int) return fallback;
    return ParseSaveInt(it->second.value).value_or(fallback);
}
float MemorySaveStore::GetFloat(std::string_view key, float fallback) const {
    auto it = _entries.find(key);
    if (it == _entries.end() || it->second.type != SaveType::Float) return fallback;
    return ParseSaveFloat(it->second.value).value_or(fallback);
}
bool MemorySaveStore::GetBool(std::string_view key, bool fallback) const {
    auto it = _entries.find(key);
    if (it == _entries.end() || it->second.type != SaveType::Bool) return fallback;
    return ParseSaveBool(it->second.value).value_or(fallback);
}
std::optional<std::string> MemorySaveStore::GetRecord(std::string_view key) const {
    auto it = _entries.find(key);
    if (it == _entries.end() || it->second.type != SaveType::Record) return std::nullopt;
    return it->second.value;
}

bool MemorySaveStore::HasKey(std::string_view key) const {
    return _entries.contains(key);
}

std::vector<SaveEntry> MemorySaveStore::Entries() const {
    std::vector<SaveEntry> out;
    out.reserve(_entries.size());
    for (const auto& [key, entry] : _entries) out.push_back(entry);
    return out;
}

void MemorySaveStore::CommitTransaction() {
    // A commit without a matching begin is ignored, which keeps the depth from going below 0.
    if (_depth == 0) return;
    // Begin, begin, set, commit, commit: the first commit leaves depth 1, the second reaches 0 and
    // counts one.
    if (--_depth == 0 && _pending) {
        _pending = false;
        ++_commits;
    }
}

}  // namespace engine
