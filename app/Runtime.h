#pragma once
// A ready world: every engine system added, every type registered, the content folder opened.
// The drivers (headless, window, browser) and the end-to-end tests all start the game here.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Content.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace ashgrove {

// Where a game starts without the player's save: a save held in memory from these entries,
// on this platform (replays, the page's test games). Nothing is read from or written to disk.
struct MemorySave {
    std::vector<engine::SaveEntry> entries;
    bool fileExists = false;
    engine::Platform platform = engine::Platform::Desktop;
};

struct RuntimeSettings {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;  // empty: the platform's own place
    std::uint64_t seed = 1;
    bool audio = true;  // false: a world with no audio layer at all, the game alone
    std::optional<MemorySave> memorySave;  // set: the platform's save and services stay untouched
};

class Runtime {
  public:
    // Opens and checks the content folder; nullptr and a message naming the broken file.
    static std::unique_ptr<Runtime> Create(const RuntimeSettings& settings, std::string& error);

    engine::World& World() { return *_world; }
    engine::Content& Content() { return *_content; }
    engine::Services& Services() { return *_services; }
    // The game's sounds and music, heard nowhere until a driver sets an output; nullptr in a
    // runtime made without audio.
    engine::Audio* Audio() { return _audio; }
    // Loads scene 0 and carries out the loads it requests.
    bool Start(std::string& error);

  private:
    Runtime() = default;
    std::unique_ptr<engine::World> _world;
    engine::Content* _content = nullptr;
    engine::Services* _services = nullptr;
    engine::Audio* _audio = nullptr;
};

// The content folder next to the executable, or the source tree's.
std::filesystem::path DefaultContentDir();

}  // namespace ashgrove
