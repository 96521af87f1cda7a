/*
 * Loads scenes, templates and data assets from JSON files below one root folder and builds live
 * objects from them. Open reads the build order; Build then fills a scene by index, while
 * templates and assets load when a file first refers to them and are cached by path. A FileReader
 * walks one file, builds its objects and keeps references to other objects aside until the whole
 * tree exists. Inside the reader every problem is thrown as a LoadError; the Content methods catch
 * it and return the text. Limits on file size, nesting and object count are checked while loading.
 */
#include "engine/assets/Content.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonText.h"

namespace engine {

using nlohmann::json;

namespace {

// A distinct type, so that catch blocks can tell messages that already name the file from other
// exceptions, which still need the name added.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bounds that keep a broken folder from taking the stack, the memory or the time of the game.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
// Objects nest inside JSON, but templates add levels that no single file shows, so depth is
// counted again while building.
constexpr int kMaxObjectDepth = kMaxJsonDepth;
constexpr std::size_t kMaxSceneObjects = 100000;

// A transform's own limits, as a registered field states them.
constexpr FieldLimits kPositionLimits = Range(-10000, 10000, "units");
constexpr FieldLimits kRotationLimits = Range(-3600, 3600, "degrees");
constexpr FieldLimits kScaleLimits = Range(-1000, 1000, "times");

json Parse(const std::string& file, const std::string& text) {
    json j;
    std::string error;
    if (!ParseJson(text, j, error)) throw LoadError(file + ": " + error);
    return j;
}

enum class ReadResult { Ok, Missing, TooLarge };

// Directories and other things that are not regular files count as missing.
ReadResult ReadFile(const std::filesystem::path& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return ReadResult::Missing;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    // On failure file_size returns the largest possible number, so without this check an
    // unreadable file would be reported as too large.
    if (ec) return ReadResult::Missing;
    if (size > kMaxFileBytes) return ReadResult::TooLarge;
    // Plain C files: the browser build then carries no stream and locale code.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) return ReadResult::Missing;
    text.resize(static_cast<std::size_t>(size));
    // Cuts the text to the bytes really read, in case the file became shorter after its size was
    // taken.
    text.resize(std::fread(text.data(), 1, text.size(), in.get()));
    return ReadResult::Ok;
}

// Reads `path`; an error names the file and what it was meant to hold.
bool ReadContentFile(const std::filesystem::path& path, const char* what, std::string& text,
                     std::string& error) {
    switch (ReadFile(path, text)) {
        case ReadResult::Ok:
            return true;
        case ReadResult::Missing:
            error = path.string() + ": cannot read the " + what;
            return false;
        case ReadResult::TooLarge:
            error = path.string() + ": the " + what + " is larger than " +
                    std::to_string(kMaxFileBytes >> 20) + " MiB";
            return false;
    }
    return false;
}

// What an exception that is not a load error says, for a message naming the file.
std::string Unexpected(const std::string& file, const std::exception& e) {
    // The standard text of bad_alloc would tell a content author nothing, so it is replaced.
    if (dynamic_cast<const std::bad_alloc*>(&e)) return file + ": too large to load";
    return file + ": " + e.what();
}

}  // namespace

// Reads one file's objects; remembers where it is so every error names file, object and field.
class FileReader final : public FieldReader {
  public:
    FileReader(Content& content, std::string file) : _content(content), _file(std::move(file)) {}

    // Set by the caller once the tree is built. A data asset's reader leaves it empty, so an
    // object reference inside an asset fails as not found.
    std::function<SceneObject*(const std::string&)> find;

    // Never returns. The code after a failed check relies on that and goes on to use the value it
    // has just tested.
    void Fail(const std::string& message) override { throw LoadError(Where() + ": " + message); }

    void ResolveObject(const std::string& path, std::function<void(SceneObject&)> set) override {
        // The target may come later in the file, so the request waits, together with the current
        // location for a possible error message.
        _fixups.push_back({path, std::move(set), _object, _component, _field});
    }

    std::shared_ptr<DataAsset> LoadAsset(const std::string& path) override {
        std::string error;
        auto asset = _content.Asset(path, error);
        // The inner message already names its own file; Fail puts this file, object and field in
        // front, so nested failures read as a chain.
        if (!asset) Fail(error);
        return asset;
    }

    TemplateRef LoadTemplate(const std::string& path) override {
        std::string error;
        auto t = _content.Template(path, error);
        if (!t) Fail(error);
        return t;
    }

    void ResolveAll() {
        for (auto& f : _fixups) {
            // Puts back the location where the reference was read, so a bad path is reported at
            // that field and not at the last object of the file.
            _object = f.object;
            _component = f.component;
            _field = f.field;
            SceneObject* target = find ? find(f.path) : nullptr;
            if (!target) Fail("no object at path '" + f.path + "'");
            f.set(*target);
        }
        _fixups.clear();
    }

    // `depth` is the object's level in the file's tree, 1 for a root.
    std::unique_ptr<SceneObject> BuildObject(const json& j, const std::string& parentPath,
                                             int depth);
    void ReadFields(Reflected& target, const TypeInfo& type, const json& fields, bool skipType);

    // The deepest level and the number of objects of what this reader built, templates' copies
    // included.
    Content::TreeSize Built() const { return _built; }

  private:
    struct Fixup {
        std::string path;
        std::function<void(SceneObject&)> set;
        std::string object, component, field;
    };

    // Leaves out the parts that are not set. A full location reads like: menu.json: object
    // 'Canvas/Bar', component 'Image', field 'color'.
    std::string Where() const {
        std::string w = _file;
        if (!_object.empty()) w += ": object '" + _object + "'";
        if (!_component.empty()) w += ", component '" + _component + "'";
        if (!_field.empty()) w += ", field '" + _field + "'";
        return w;
    }

    void ReadTransform(SceneObject& o, const json& t);
    Component* FindComponent(SceneObject& o, const std::string& typeName);

    // Counts one more object at `depth`, or `size` more for a template's copy placed there.
    void Grow(int depth, Content::TreeSize size);

    Content& _content;
    std::string _file;
    std::string _object, _component, _field;
    std::vector<Fixup> _fixups;
    Content::TreeSize _built;
};

void FileReader::Grow(int depth, Content::TreeSize size) {
    // The first level of the added tree sits at depth itself, hence the minus one: a template 3
    // levels deep placed at level 2 reaches level 4.
    int deepest = depth - 1 + size.depth;
    if (deepest > kMaxObjectDepth)
        Fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    _built.depth = std::max(_built.depth, deepest);
    // A template's copy counts with all its objects, so templates that place other templates many
    // times reach the limit even though each file is small.
    _built.objects += size.objects;
    if (_built.objects > kMaxSceneObjects)
        Fail("more than " + std::to_string(kMaxSceneObjects) + " objects in one file");
}

// Fields that the JSON does not mention keep the value they have, be it a default or one from a
// template. With skipType the "type" key is passed over, since it chose the type and is not a
// field.
void FileReader::ReadFields(Reflected& target, const TypeInfo& type, const json& fields,
                            bool skipType) {
    for (auto& [key, value] : fields.items()) {
        if (skipType && key == "type") continue;
        const FieldInfo* field = type.FindField(key);
        // Set before the check, so that the message for an unknown field names it.
        _field = key;
        if (!field) Fail("unknown field");
        field->ops->Read(target, value, *this);
    }
    _field.clear();
}

void FileReader::ReadTransform(SceneObject& o, const json& t) {
    if (!t.is_object()) Fail("'transform' must be an object");
    auto& tr = o.GetTransform();
    for (auto& [key, value] : t.items()) {
        _field = "transform." + key;
        if (key == "position") {
            // Starts from the current value, which for a template's copy is the template's
            // position.
            Vec3 p = tr.LocalPosition();
            FieldTraits<Vec3>::Read(p, value, *this);
            FieldNumbers<Vec3>::Check(p, kPositionLimits, *this);
            tr.SetLocalPosition(p);
        } else if (key == "rotation") {
            // Angles start from zero, not from the rotation the object already has.
            Vec3 euler(0.0f);
            FieldTraits<Vec3>::Read(euler, value, *this);
            FieldNumbers<Vec3>::Check(euler, kRotationLimits, *this);
            tr.SetLocalRotation(math::Euler(euler.x, euler.y, euler.z));
        } else if (key == "scale") {
            Vec3 s = tr.LocalScale();
            // A single number scales all three axes alike: 2 becomes (2, 2, 2).
            if (value.is_number()) {
                float u = 0.0f;
                FieldTraits<float>::Read(u, value, *this);
                s = Vec3(u);
            } else {
                FieldTraits<Vec3>::Read(s, value, *this);
            }
            FieldNumbers<Vec3>::Check(s, kScaleLimits, *this);
            tr.SetLocalScale(s);
        } else {
            Fail("unknown property");
        }
    }
    _field.clear();
}

Component* FileReader::FindComponent(SceneObject& o, const std::string& typeName) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->isComponent) Fail("unknown component type '" + typeName + "'");
    for (auto& c : o.Components())
        if (c->Type() && c->Type()->IsA(*type)) return c.get();
    Fail("has no component '" + typeName + "' to override");
    return nullptr;
}

// Builds one object and, by recursion, its children. The order matters: the template's copy comes
// first, then the object's own properties, then overrides, then new components and children.
// Nothing is attached to the parent here; the caller adopts the finished object, and if anything
// throws, the partial tree is freed by its owner.
std::unique_ptr<SceneObject> FileReader::BuildObject(const json& j, const std::string& parentPath,
                                                     int depth) {
    std::string savedObject = _object;
    // Templates placed inside templates build within this call too: the count spans them all.
    struct Nesting {
        int& level;
        explicit Nesting(int& l) : level(++l) {}
        // Runs on exceptions too, so a failed load does not leave the shared counter raised for
        // later ones.
        ~Nesting() { --level; }
    } nesting(_content._buildNesting);
    // Guards the call stack, while Grow guards the finished tree. A template that is already
    // cached adds no calls here, yet its levels still count in Grow.
    if (nesting.level > kMaxObjectDepth)
        Fail("objects and templates nested deeper than " + std::to_string(kMaxObjectDepth) +
             " levels");
    if (!j.is_object()) Fail("expected an object description");
    std::unique_ptr<SceneObject> object;
    if (j.contains("template")) {
        // The name is not known yet, so errors from loading the template use this label.
        _object = parentPath.empty() ? "(template)" : parentPath + "/(template)";
        if (!j["template"].is_string()) Fail("'template' must be a path");
        const std::string templatePath = j["template"].get<std::string>();
        TemplateRef original = LoadTemplate(templatePath);
        // Checked before copying, so an oversized tree is refused before it takes memory. The
        // entry exists because a template is cached only after its size was stored.
        Grow(depth, _content._templateSizes.at(templatePath));
        // Everything below changes the copy; the cached original stays as its file describes it.
        object = World::Copy(*original);
    } else {
        Grow(depth, Content::TreeSize{1, 1});
        object = std::make_unique<SceneObject>("Object");
    }
    if (j.contains("name")) {
        if (!j["name"].is_string()) Fail("'name' must be a text");
        object->SetName(j["name"].get<std::string>());
    }
    // The name is settled by now: the file's own, else the template's, else "Object".
    std::string path = parentPath.empty() ? object->Name() : parentPath + "/" + object->Name();
    _object = path;

    static const char* kKnown[] = {"name",      "tag",        "layer",    "active",   "static",
                                   "transform", "components", "children", "template", "overrides"};
    // Unknown keys are errors, so a misspelled property is reported instead of being silently
    // ignored.
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : kKnown) known = known || key == k;
        if (!known) Fail("unknown property '" + key + "'");
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) Fail("'tag' must be a text");
        object->SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        long long layer = 0;
        if (!detail::WholeNumber(j["layer"], 0, 31, layer))
            Fail("'layer' must be a whole number from 0 to 31");
        object->SetLayer(static_cast<int>(layer));
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) Fail("'active' must be true or false");
        object->SetActive(j["active"].get<bool>());
    }
    if (j.contains("static")) {
        if (!j["static"].is_boolean()) Fail("'static' must be true or false");
        object->SetStatic(j["static"].get<bool>());
    }
    if (j.contains("transform")) ReadTransform(*object, j["transform"]);

    // Applied before this file's components and children are added, so an override reaches only
    // what the template brought along.
    if (j.contains("overrides")) {
        if (!j.contains("template")) Fail("'overrides' needs a 'template'");
        auto& overrides = j["overrides"];
        if (!overrides.is_object()) Fail("'overrides' must map \"Child/Path:Type\" to fields");
        for (auto& [key, fields] : overrides.items()) {
            // "Arm/Hand:Image" means the Image on child Arm/Hand, and "Image" alone means one on
            // the object itself. Splitting at the last colon lets child names contain colons.
            auto colon = key.rfind(':');
            std::string childPath = colon == std::string::npos ? "" : key.substr(0, colon);
            std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
            SceneObject* target = childPath.empty() ? object.get() : object->FindChild(childPath);
            if (!target) Fail("override '" + key + "': no child '" + childPath + "'");
            // Errors inside the override should name the child it changes, not the object that
            // holds the list.
            _object = childPath.empty() ? path : path + "/" + childPath;
            Component* c = FindComponent(*target, typeName);
            _component = typeName;
            if (!fields.is_object()) Fail("override fields must be an object");
            // Reads by the component's actual type, so fields of a derived type can be set when
            // the key names its base.
            ReadFields(*c, *c->Type(), fields, false);
            _component.clear();
        }
        _object = path;
    }

    if (j.contains("components")) {
        auto& list = j["components"];
        if (!list.is_array()) Fail("'components' must be a list");
        for (auto& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                Fail("every component needs a \"type\"");
            std::string typeName = cj["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type || !type->isComponent || !type->make)
                Fail("unknown component type '" + typeName + "'");
            _component = typeName;
            std::unique_ptr<Reflected> made = type->make();
            auto* raw = dynamic_cast<Component*>(made.get());
            if (!raw) Fail("type is not a component");
            // Ownership moves only after the cast has succeeded; if it fails, the first pointer
            // still frees the object.
            made.release();
            std::unique_ptr<Component> component(raw);
            // Fields are read before the component is attached, so the object receives it with its
            // values in place.
            ReadFields(*component, *type, cj, true);
            object->AddComponent(std::move(component), type);
            _component.clear();
        }
    }

    if (j.contains("children")) {
        auto& list = j["children"];
        if (!list.is_array()) Fail("'children' must be a list");
        // Children are named below this object's path and counted one level deeper.
        for (auto& cj : list) object->AdoptChild(BuildObject(cj, path, depth + 1));
    }
    // The parent goes on reading after this call, so its own name must be back for its errors.
    _object = savedObject;
    return object;
}

// ---- Content ----------------------------------------------------------------------------------

std::unique_ptr<Content> Content::Open(const std::filesystem::path& root, std::string& error) {
    auto content = std::unique_ptr<Content>(new Content(root));
    std::filesystem::path buildFile = root / "scenes" / "build.json";
    std::string text;
    if (!ReadContentFile(buildFile, "build order", text, error)) return nullptr;
    try {
        json j = Parse(buildFile.string(), text);
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            throw LoadError(buildFile.string() + ": expected {\"scenes\": [names...]}");
        // The position in this list is the index that Build and SceneName take. Whether the scene
        // files exist is not checked here; that shows in Build or Validate.
        for (auto& s : j["scenes"]) {
            if (!s.is_string()) throw LoadError(buildFile.string() + ": scene names are texts");
            content->_scenes.push_back(s.get<std::string>());
        }
        if (content->_scenes.empty())
            throw LoadError(buildFile.string() + ": the build order holds no scene");
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    } catch (const std::exception& e) {
        error = Unexpected(buildFile.string(), e);
        return nullptr;
    }
    return content;
}

std::string Content::SceneName(int index) const {
    return index >= 0 && index < SceneCount() ? _scenes[index] : std::string();
}

bool Content::Build(int index, Scene& scene, std::string& error) {
    if (index < 0 || index >= SceneCount()) {
        error = "scene " + std::to_string(index) + " is not in the build order";
        return false;
    }
    std::filesystem::path file = _root / "scenes" / (_scenes[index] + ".json");
    std::string text;
    if (!ReadContentFile(file, "scene file", text, error)) return false;
    return BuildFromText(file.string(), text, scene, error);
}

// Adds the objects in the text to the scene. After a failure, roots adopted before the error are
// still in the scene, so a caller that gets false should not use it as complete.
bool Content::BuildFromText(const std::string& fileName, const std::string& text, Scene& scene,
                            std::string& error) {
    // The earlier state is restored on success and on failure alike, because both catch blocks
    // fall through to the end.
    bool wasLoading = scene.IsLoading();
    scene.SetLoading(true);
    bool built = false;
    try {
        json j = Parse(fileName, text);
        FileReader reader(*this, fileName);
        if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
            throw LoadError(fileName + ": expected {\"objects\": [...]}");
        for (auto& [key, value] : j.items())
            if (key != "objects") throw LoadError(fileName + ": unknown property '" + key + "'");
        for (auto& oj : j["objects"]) scene.AdoptRoot(reader.BuildObject(oj, "", 1));
        // References are looked up through the scene itself, so this has to wait until all roots
        // are adopted.
        reader.find = [&scene](const std::string& path) { return scene.FindPath(path); };
        reader.ResolveAll();
        built = true;
    } catch (const LoadError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = Unexpected(fileName, e);
    }
    scene.SetLoading(wasLoading);
    return built;
}

// Builds every scene of the build order in a scratch world and stops at the first problem.
// Templates and assets loaded on the way stay cached for later builds.
bool Content::Validate(std::string& error) {
    World scratch;
    for (int i = 0; i < SceneCount(); ++i) {
        Scene scene(scratch, _scenes[i], i);
        if (!Build(i, scene, error)) return false;
        for (const SceneCheck& check : _checks) {
            // An empty text from a check means that the scene passed.
            std::string problem = check(scene);
            if (problem.empty()) continue;
            error = (_root / "scenes" / (_scenes[i] + ".json")).string() + ": " + problem;
            return false;
        }
    }
    return true;
}

TemplateRef Content::Template(const std::string& path, std::string& error) {
    if (auto it = _templates.find(path); it != _templates.end()) return it->second;
    // The list holds the templates being built right now. If a places b and b places a, the second
    // request for a finds it here and fails instead of recursing without end.
    for (auto& loading : _loadingTemplates) {
        if (loading == path) {
            error = "template '" + path + "' contains itself";
            return nullptr;
        }
    }
    std::filesystem::path file = _root / (path + ".json");
    std::string text;
    if (!ReadContentFile(file, "template", text, error)) return nullptr;
    // Added only after the file was read, so the early return above leaves no entry behind; every
    // way past this point reaches the matching pop_back.
    _loadingTemplates.push_back(path);
    TemplateRef result;
    try {
        json j = Parse(file.string(), text);
        FileReader reader(*this, file.string());
        std::shared_ptr<SceneObject> root = reader.BuildObject(j, "", 1);
        SceneObject* rootRaw = root.get();
        // Inside a template, paths start at its root, and an empty path or "." means the root
        // itself.
        reader.find = [rootRaw](const std::string& p) -> SceneObject* {
            return p.empty() || p == "." ? rootRaw : rootRaw->FindChild(p);
        };
        reader.ResolveAll();
        _templateSizes[path] = reader.Built();
        result = root;
    } catch (const LoadError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = Unexpected(file.string(), e);
    }
    _loadingTemplates.pop_back();
    // Only successes are cached, so a template that failed is read again at the next request.
    if (result) _templates[path] = result;
    return result;
}

// Every request for one path gets the same shared object, not a copy, so a change made through one
// holder is seen by all.
std::shared_ptr<DataAsset> Content::Asset(const std::string& path, std::string& error) {
    if (auto it = _assets.find(path); it != _assets.end()) return it->second;
    std::filesystem::path file = _root / (path + ".json");
    std::string text;
    if (!ReadContentFile(file, "data asset", text, error)) return nullptr;
    try {
        json j = Parse(file.string(), text);
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            throw LoadError(file.string() + ": a data asset needs a \"type\"");
        std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        // Component types are refused, because they belong to an object and cannot stand alone in
        // a file.
        if (!type || type->isComponent || !type->make)
            throw LoadError(file.string() + ": unknown data asset type '" + typeName + "'");
        std::unique_ptr<Reflected> made = type->make();
        auto* raw = dynamic_cast<DataAsset*>(made.get());
        if (!raw) throw LoadError(file.string() + ": type '" + typeName + "' is not a data asset");
        made.release();
        std::shared_ptr<DataAsset> asset(raw);
        asset->SetAssetPath(path);
        FileReader reader(*this, file.string());
        reader.ReadFields(*asset, *type, j, true);
        reader.ResolveAll();
        // Cached only after its fields and references were read without an error, so a half-read
        // asset is not handed out later.
        _assets[path] = asset;
        return asset;
    } catch (const LoadError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = Unexpected(file.string(), e);
    }
    return nullptr;
}

}  // namespace engine
