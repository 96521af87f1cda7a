/*
 * Keeps the save in a MemorySaveStore and mirrors it to one text item. The constructor reads the
 * item through Parse and fills the memory; from then on getters answer from memory alone. Each
 * setter changes memory first and then calls Changed, which either flushes at once or, inside a
 * transaction, leaves the flush to the outermost commit. Flush formats all entries again, so a
 * refused write is made good by the next one that succeeds.
 */
#include "engine/services/ItemSaveStore.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/SaveValue.h"

namespace engine {

std::string ItemSaveStore::Format(const std::vector<SaveEntry>& entries) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& entry : entries) {
        // Every value is stored as text beside its type name, whatever the type, so Parse expects
        // a string even for numbers.
        values[entry.key] = {{"type", SaveTypeName(entry.type)}, {"value", entry.value}};
    }
    return nlohmann::ordered_json{{"version", 1}, {"values", values}}.dump();
}

std::optional<std::vector<SaveEntry>> ItemSaveStore::Parse(const std::string& text,
                                                           std::string& reason) {
    // With exceptions off, broken text gives a discarded value instead of a throw.
    auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        reason = "not JSON";
        return std::nullopt;
    }
    auto version = root.find("version");
    // The tests run left to right, so `version` is not dereferenced when missing; 1.0 is refused,
    // as it is not an integer.
    if (version == root.end() || !version->is_number_integer() || *version != 1) {
        reason = "no \"version\": 1";
        return std::nullopt;
    }
    auto values = root.find("values");
    if (values == root.end() || !values->is_object()) {
        reason = "no \"values\" object";
        return std::nullopt;
    }
    std::vector<SaveEntry> entries;
    for (const auto& [key, entry] : values->items()) {
        // An entry that is not an object gets end() for both fields, so the one check below covers
        // it as well as a missing field.
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        const auto value = entry.is_object() ? entry.find("value") : entry.end();
        if (type == entry.end() || !type->is_string() || value == entry.end() ||
            !value->is_string()) {
            reason = "key \"" + key + "\" lacks a \"type\" or \"value\" text";
            return std::nullopt;
        }
        auto parsed = ParseSaveType(type->get<std::string>());
        const auto& valueText = value->get_ref<const std::string&>();
        // One bad entry rejects the whole text. The constructor dereferences the parsed numbers
        // without a check of its own and relies on this test.
        if (!parsed || !IsValidSaveValue(*parsed, valueText)) {
            reason = "key \"" + key + "\" has no valid " + type->get<std::string>() + " value";
            return std::nullopt;
        }
        entries.push_back({key, *parsed, valueText});
    }
    return entries;
}

ItemSaveStore::ItemSaveStore(std::unique_ptr<TextItemStorage> storage, SaveItemNames names,
                             SaveRules rules)
    : _storage(std::move(storage)), _names(std::move(names)) {
    auto text = _storage->Read(_names.save);
    if (!text) return;
    std::string reason;
    auto entries = Parse(*text, reason);
    if (!entries) {
        MoveAside(*text, reason);
        return;
    }
    if (rules) {
        // The entry is dropped from memory only; the stored item still holds it until the next
        // flush rewrites the item. A key without a rule is kept.
        std::erase_if(*entries, [&](const SaveEntry& entry) {
            std::optional<SaveRule> rule = rules(entry.key);
            std::string problem = rule ? SaveValueProblem(*rule, entry.type, entry.value) : "";
            if (problem.empty()) return false;
            Log::Warning("Save " + _names.save + ": key \"" + entry.key + "\" holds \"" +
                         entry.value + "\" as " + std::string(SaveTypeName(entry.type)) +
                         ", which " + problem + "; it reads as the default");
            return true;
        });
    }
    _itemExists = true;
    for (const auto& entry : *entries) {
        // Fills `_values` directly: this store's own setters would write the item back once for
        // each entry loaded.
        switch (entry.type) {
            case SaveType::Int:
                _values.SetInt(entry.key, *ParseSaveInt(entry.value));
                break;
            case SaveType::Float:
                _values.SetFloat(entry.key, *ParseSaveFloat(entry.value));
                break;
            case SaveType::Bool:
                _values.SetBool(entry.key, *ParseSaveBool(entry.value));
                break;
            case SaveType::Record:
                _values.SetRecord(entry.key, entry.value);
                break;
        }
    }
}

// Keeps the player's bytes under the first free name for unreadable items; where the storage
// takes no copy, the item stays as it is and nothing is written over it.
void ItemSaveStore::MoveAside(const std::string& text, const std::string& reason) {
    // The names tried are the plain one, then ".2" to ".8", so at most eight copies are kept.
    std::string name = _names.unreadable;
    for (int n = 2; _storage->Read(name) && n <= kMaxKeptAside; ++n)
        name = _names.unreadable + "." + std::to_string(n);
    // The loop also ends when all eight names are taken, with `name` at the occupied ".8"; the
    // second Read keeps that copy from being overwritten.
    _movedAside = !_storage->Read(name) && _storage->Write(name, text);
    if (_movedAside) {
        Log::Warning("Save " + _names.save + " is unreadable (" + reason +
                     "); starting from defaults, the old item kept as " + name);
        return;
    }
    // Makes every later Flush return before it writes, for the life of this store.
    _leaveItemAlone = true;
    Log::Warning("Save " + _names.save + " is unreadable (" + reason +
                 ") and could not be kept aside (storage full or switched off); the game runs "
                 "on defaults and leaves the item as it is, so progress will not be kept");
}

void ItemSaveStore::SetInt(std::string_view key, std::int32_t value) {
    _values.SetInt(key, value);
    Changed();
}
void ItemSaveStore::SetFloat(std::string_view key, float value) {
    _values.SetFloat(key, value);
    Changed();
}
void ItemSaveStore::SetBool(std::string_view key, bool value) {
    _values.SetBool(key, value);
    Changed();
}
void ItemSaveStore::SetRecord(std::string_view key, const std::string& json) {
    _values.SetRecord(key, json);
    Changed();
}

std::int32_t ItemSaveStore::GetInt(std::string_view key, std::int32_t fallback) const {
    return _values.GetInt(key, fallback);
}
float ItemSaveStore::GetFloat(std::string_view key, float fallback) const {
    return _values.GetFloat(key, fallback);
}
bool ItemSaveStore::GetBool(std::string_view key, bool fallback) const {
    return _values.GetBool(key, fallback);
}
std::optional<std::string> ItemSaveStore::GetRecord(std::string_view key) const {
    return _values.GetRecord(key);
}

void ItemSaveStore::Changed() {
    // Only notes that something changed; CommitTransaction writes it once the depth is back to 0.
    if (_values.TransactionDepth() > 0) {
        _pending = true;
        return;
    }
    Flush();
}

void ItemSaveStore::CommitTransaction() {
    _values.CommitTransaction();
    // With two nested transactions, the first commit takes the depth from 2 to 1 and writes
    // nothing; the second reaches 0 and writes once. A transaction that set nothing causes no
    // write.
    if (_values.TransactionDepth() == 0 && _pending) {
        _pending = false;
        Flush();
    }
}

void ItemSaveStore::Flush() {
    if (_leaveItemAlone) {
        // Keeps AllWritten() false, as these values live in memory only.
        _unwritten = true;
        return;
    }
    _itemExists = true;
    if (_storage->Write(_names.save, Format(_values.Entries()))) {
        _unwritten = false;
        return;
    }
    // The next change rewrites the whole item, so whatever was refused now goes with it.
    _unwritten = true;
    // The flag is not reset by a later success, so a store warns of this at most once.
    if (!_writeFailureLogged) {
        _writeFailureLogged = true;
        Log::Warning(std::string("Save ") + _names.save +
                     " could not be written (storage full or switched off); the game keeps "
                     "playing from memory, but progress will not be kept until it can be");
    }
}

}  // namespace engine
