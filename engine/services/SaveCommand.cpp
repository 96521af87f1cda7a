#include "engine/services/SaveCommand.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/services/SaveValue.h"
#include "engine/services/SqliteSaveStore.h"

namespace engine {

namespace {

std::string Usage(const std::string& program) {
    std::string usage;
    const char* lead = "usage: ";
    for (const char* words :
         {"dump", "get KEY", "set KEY int|float|bool|record VALUE", "reset --yes"}) {
        usage.append(lead).append(program).append(" save ").append(words).append("\n");
        lead = "       ";
    }
    return usage + "(each takes --data-dir DIR)\n";
}

nlohmann::ordered_json ValueJson(const SaveEntry& entry) {
    switch (entry.type) {
        case SaveType::Int:
            return ParseSaveInt(entry.value).value_or(0);
        // Through the float's shortest text, so 0.1 prints as 0.1.
        case SaveType::Float:
            return std::strtod(entry.value.c_str(), nullptr);
        case SaveType::Bool:
            return ParseSaveBool(entry.value).value_or(false);
        case SaveType::Record: {
            auto parsed = nlohmann::ordered_json::parse(entry.value, nullptr, false);
            return parsed.is_discarded() ? nlohmann::ordered_json(entry.value) : parsed;
        }
    }
    return nullptr;
}

// A save file's keys and unparsed records are bytes that need not be UTF-8: a byte that is not
// shows as U+FFFD instead of stopping the dump.
std::string ShownJson(const nlohmann::ordered_json& value, int indent = -1) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The value as JSON text, laid out `indent` deep (-1: on one line). A record nested deeper than
// a JSON writer can follow without running out of stack is shown as it is stored: the store
// holds only well-formed JSON, which the game reads at any depth.
std::string ValueText(const SaveEntry& entry, int indent) {
    if (entry.type == SaveType::Record && JsonDepth(entry.value) > kMaxJsonDepth)
        return entry.value;
    std::string text = ShownJson(ValueJson(entry), indent < 0 ? -1 : 2);
    if (indent <= 0) return text;
    std::string laid;
    for (char c : text) {
        laid += c;
        if (c == '\n') laid.append(static_cast<std::size_t>(indent), ' ');
    }
    return laid;
}

// The layout of nlohmann's dump(2), written entry by entry so each value can be laid out alone.
int Dump(SqliteSaveStore& store, std::ostream& out) {
    std::vector<SaveEntry> entries = store.Entries();
    if (entries.empty()) {
        out << "{}\n";
        return 0;
    }
    out << "{";
    const char* lead = "\n";
    for (const SaveEntry& entry : entries) {
        out << lead << "  " << ShownJson(entry.key) << ": {\n    \"type\": \""
            << SaveTypeName(entry.type) << "\",\n    \"value\": " << ValueText(entry, 4) << "\n  }";
        lead = ",\n";
    }
    out << "\n}\n";
    return 0;
}

int Get(SqliteSaveStore& store, const std::string& key, std::ostream& out, std::ostream& err) {
    for (const SaveEntry& entry : store.Entries()) {
        if (entry.key != key) continue;
        out << ValueText(entry, -1) << '\n';
        return 0;
    }
    err << "no key \"" << key << "\" in " << store.FilePath().string() << '\n';
    return 1;
}

int Set(SqliteSaveStore& store, const std::string& key, const std::string& typeName,
        const std::string& value, const SaveRules& rules, std::ostream& err) {
    std::optional<SaveType> type = ParseSaveType(typeName);
    if (!type) {
        err << "unknown type \"" << typeName << "\"; use int, float, bool or record\n";
        return 2;
    }
    std::optional<SaveRule> rule = rules ? rules(key) : std::nullopt;
    if (!rule) {
        err << "the game reads no key \"" << key << "\"\n";
        return 1;
    }
    if (rule->type != *type) {
        err << "\"" << key << "\" is read as " << SaveTypeName(rule->type) << ", not " << typeName
            << '\n';
        return 1;
    }
    if (!IsValidSaveValue(*type, value)) {
        err << "\"" << value << "\" is not a " << typeName << " value\n";
        return 1;
    }
    // What the game would not use it reads as the default: refused here with the reason.
    if (std::string problem = SaveValueProblem(*rule, *type, value); !problem.empty()) {
        err << "\"" << value << "\" " << problem << '\n';
        return 1;
    }
    switch (*type) {
        case SaveType::Int:
            store.SetInt(key, *ParseSaveInt(value));
            break;
        case SaveType::Float:
            store.SetFloat(key, *ParseSaveFloat(value));
            break;
        case SaveType::Bool:
            store.SetBool(key, *ParseSaveBool(value));
            break;
        // Written compact, as the game writes records; one deeper than a JSON writer can follow
        // goes in as it was given.
        case SaveType::Record:
            store.SetRecord(key, JsonDepth(value) > kMaxJsonDepth
                                     ? value
                                     : nlohmann::json::parse(value).dump());
            break;
    }
    if (!store.AllWritten()) {
        err << "could not write " << store.FilePath().string() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int RunSaveCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                   const ServiceNames& names, const SaveRules& rules, std::ostream& out,
                   std::ostream& err) {
    const std::string verb = args.empty() ? "" : args[0];
    auto arity = [&](std::size_t n) { return args.size() == n; };

    if (verb == "reset") {
        if (!arity(2) || args[1] != "--yes") {
            err << "this deletes the save in " << dataDir.string() << "; add --yes to go ahead\n";
            return arity(1) ? 1 : 2;
        }
        std::string error;
        if (!SqliteSaveStore::DeleteSave(dataDir, error)) {
            err << error << '\n';
            return 1;
        }
        return 0;
    }
    if ((verb == "dump" && arity(1)) || (verb == "get" && arity(2)) ||
        (verb == "set" && arity(4))) {
        SqliteSaveStore store(dataDir, names.saveFile);
        if (verb == "dump") return Dump(store, out);
        if (verb == "get") return Get(store, args[1], out, err);
        return Set(store, args[1], args[2], args[3], rules, err);
    }
    err << Usage(names.program);
    return 2;
}

}  // namespace engine
