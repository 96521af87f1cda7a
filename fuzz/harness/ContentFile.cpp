#include <filesystem>
#include <memory>
#include <string>

#include "Harnesses.h"
#include "Scratch.h"
#include "engine/assets/Content.h"
#include "engine/core/World.h"
#include "game/ashgrove/GameTypes.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// A copy of the shipped content, for the templates and assets a fuzzed file names, and a second
// folder whose build order is the fuzzed one over the same scene files.
struct Folders {
    Scratch content{"content"};
    Scratch order{"order"};
    Folders() {
        QuietLog();
        game::RegisterGameTypes();
        fs::copy(ShippedContent(), content.Path(), fs::copy_options::recursive);
        fs::create_directories(order.Path() / "scenes");
        for (const auto& scene : fs::directory_iterator(content.Path() / "scenes"))
            fs::create_symlink(scene.path(), order.Path() / "scenes" / scene.path().filename());
        fs::remove(order.Path() / "scenes" / "build.json");
        fs::create_directory_symlink(content.Path() / "templates", order.Path() / "templates");
        fs::create_directory_symlink(content.Path() / "assets", order.Path() / "assets");
    }
};

Folders& TheFolders() {
    static Folders folders;
    return folders;
}

}  // namespace

int ContentFile(const std::uint8_t* data, std::size_t size) {
    Folders& f = TheFolders();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    {
        // The shipped templates a scene places stay loaded from one run to the next.
        static std::unique_ptr<engine::Content> shipped =
            engine::Content::Open(f.content.Path(), error);
        if (!shipped) std::abort();
        engine::World world;
        engine::Scene& scene = world.CreateScene("Fuzz");
        shipped->BuildFromText("Fuzz.json", text, scene, error);
    }
    f.content.Write("templates/Fuzz.json", text);
    f.content.Write("assets/Fuzz.json", text);
    {
        auto content = engine::Content::Open(f.content.Path(), error);
        if (!content) std::abort();
        content->Template("templates/Fuzz", error);
        content->Asset("assets/Fuzz", error);
    }
    f.order.Write("scenes/build.json", text);
    if (auto content = engine::Content::Open(f.order.Path(), error)) {
        for (int i = 0; i < content->SceneCount(); ++i) content->SceneName(i);
        content->Validate(error);
    }
    return 0;
}

}  // namespace fuzz
