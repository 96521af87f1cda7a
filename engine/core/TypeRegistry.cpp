/*
 * Holds one entry per C++ type for the whole program and finds it by type or by name. Entry
 * creates an entry on first request, and the entry can be found by name only after Name has been
 * called on it.
 */
#include "engine/core/TypeRegistry.h"

#include <deque>
#include <map>
#include <typeindex>
#include <unordered_map>

namespace engine {
namespace {
struct Registry {
    // A deque leaves its elements in place as it grows at the end, which the pointers in both maps
    // rely on.
    std::deque<TypeInfo> entries;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::map<std::string, TypeInfo*, std::less<>> byName;
};
Registry& Types() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static Registry registry;
    return registry;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

TypeInfo& TypeRegistry::Entry(const std::type_info& type) {
    auto& r = Types();
    auto it = r.byType.find(std::type_index(type));
    if (it != r.byType.end()) return *it->second;
    TypeInfo& info = r.entries.emplace_back();
    info.type = &type;
    info.name = type.name();
    r.byType.emplace(std::type_index(type), &info);
    return info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = Types();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    auto& r = Types();
    auto it = r.byType.find(std::type_index(type));
    return it == r.byType.end() ? nullptr : it->second;
}

void TypeRegistry::Name(TypeInfo& info, std::string name) {
    info.name = std::move(name);
    // If two types take the same name, the later one answers to it.
    Types().byName[info.name] = &info;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : Types().byName) out.push_back(info);
    return out;
}

}  // namespace engine
