#pragma once
// A content folder: the build order of scene files, templates and data assets, read as JSON.
// Errors name the file, the object path and the field.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

class Content final : public SceneSource {
  public:
    // Reads scenes/build.json of `root`; false and a message when it is missing or broken.
    static std::unique_ptr<Content> Open(const std::filesystem::path& root, std::string& error);

    const std::filesystem::path& Root() const { return _root; }

    int SceneCount() const override { return static_cast<int>(_scenes.size()); }
    std::string SceneName(int index) const override;
    bool Build(int index, Scene& scene, std::string& error) override;

    // Builds every scene of the build order into a scratch world, so a broken folder is
    // reported before play starts; each built scene also goes through every added check.
    bool Validate(std::string& error);

    // A rule a scene file must keep beyond what the loader reads (the order of objects, say):
    // it answers what is wrong with a built scene, naming the objects, or empty when nothing is.
    using SceneCheck = std::function<std::string(const Scene&)>;
    void AddSceneCheck(SceneCheck check) { _checks.push_back(std::move(check)); }

    // Templates and data assets by content path without extension ("templates/Crate").
    // Loaded once and shared by reference for the life of the content.
    TemplateRef Template(const std::string& path, std::string& error);
    std::shared_ptr<DataAsset> Asset(const std::string& path, std::string& error);

    // Builds the objects of a scene file's text into `scene` (tests feed small files this way).
    bool BuildFromText(const std::string& fileName, const std::string& text, Scene& scene,
                       std::string& error);

    // How deep a built tree goes (1: a lone object) and how many objects it holds.
    struct TreeSize {
        int depth = 0;
        std::size_t objects = 0;
    };

  private:
    explicit Content(std::filesystem::path root) : _root(std::move(root)) {}
    friend class FileReader;

    std::filesystem::path _root;
    std::vector<std::string> _scenes;
    std::map<std::string, TemplateRef> _templates;
    std::map<std::string, std::shared_ptr<DataAsset>> _assets;
    std::map<std::string, TreeSize> _templateSizes;
    std::vector<std::string> _loadingTemplates;
    std::vector<SceneCheck> _checks;
    // Objects being built right now, across the files of templates that load one another.
    int _buildNesting = 0;
};

}  // namespace engine
