#pragma once
// Registered component and data-asset types: a name, a factory and the fields that scene files
// set and copies carry over.

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class TypeInfo;

// Base of everything with registered fields.
class Reflected {
  public:
    virtual ~Reflected() = default;
};

// Authored data shared by reference (a character's speeds, a booster kind, a material).
class DataAsset : public Reflected {
  public:
    const std::string& AssetPath() const { return _assetPath; }
    void SetAssetPath(std::string path) { _assetPath = std::move(path); }

  private:
    std::string _assetPath;
};

using TemplateRef = std::shared_ptr<SceneObject>;

// What a field needs from the loader while it reads its value.
class FieldReader {
  public:
    virtual ~FieldReader() = default;
    virtual void Fail(const std::string& message) = 0;
    // Resolves a path once every object of the file exists; reports a dangling path itself.
    virtual void ResolveObject(const std::string& path, std::function<void(SceneObject&)> set) = 0;
    virtual std::shared_ptr<DataAsset> LoadAsset(const std::string& path) = 0;
    virtual TemplateRef LoadTemplate(const std::string& path) = 0;
};

// Maps originals to their copies while an object tree is copied.
class CloneMap {
  public:
    virtual ~CloneMap() = default;
    virtual SceneObject* Map(const SceneObject* original) const = 0;
    virtual Component* Map(const Component* original) const = 0;
};

class FieldOps {
  public:
    virtual ~FieldOps() = default;
    virtual void Read(Reflected& target, const nlohmann::json& value,
                      FieldReader& reader) const = 0;
    virtual void Copy(const Reflected& from, Reflected& to, const CloneMap& map) const = 0;
};

// What an authored number may be: its unit and the values the loader accepts. For a vector or
// a list the range holds for each number in it, and `maxItems` bounds a list's length.
struct FieldLimits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::string_view unit;  // "s", "units", "units/s", "degrees", "copies"; empty: a plain number
    std::size_t maxItems = std::numeric_limits<std::size_t>::max();

    constexpr FieldLimits Items(std::size_t most) const {
        FieldLimits l = *this;
        l.maxItems = most;
        return l;
    }
};

constexpr FieldLimits Range(double min, double max, std::string_view unit = {}) {
    return FieldLimits{min, max, unit};
}
// A list of at most `most` entries that hold no numbers (references, templates).
constexpr FieldLimits Items(std::size_t most) {
    return FieldLimits{}.Items(most);
}

struct FieldInfo {
    std::string name;
    std::shared_ptr<const FieldOps> ops;
    bool holdsNumbers = false;  // numbers, vectors or lists of them: authored values with limits
    std::optional<FieldLimits> limits;
};

class TypeInfo {
  public:
    std::string name;
    const std::type_info* type = nullptr;
    bool isComponent = true;
    bool registered = false;
    std::unique_ptr<Reflected> (*make)() = nullptr;
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;
    // Ticks (physics step, frame, late frame) the type leaves to the base, learnt as it runs.
    mutable bool idleTick[4] = {false, false, false, false};

    const FieldInfo* FindField(std::string_view fieldName) const;
    bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
  public:
    static TypeInfo& Entry(const std::type_info& type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& type);
    static void Name(TypeInfo& info, std::string name);
    static std::vector<const TypeInfo*> All();
};

}  // namespace engine
