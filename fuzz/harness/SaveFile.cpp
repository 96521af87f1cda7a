/*
 * Treats the same fuzzed bytes as a save in both stores the game can use, the SQLite file and the
 * text item. Each store then goes through Play, which reads and writes the way a level does, so
 * damaged data has to get through both directions.
 */
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "Harnesses.h"
#include "Scratch.h"
#include "app/GameNames.h"
#include "engine/services/ItemSaveStore.h"
#include "engine/services/SaveCommand.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/ashgrove/data/SaveKeys.h"

namespace fuzz {

namespace {

// The browser's storage, in memory, holding the fuzzed item.
class Items : public engine::TextItemStorage {
  public:
    std::optional<std::string> Read(const std::string& name) const override {
        auto it = _items.find(name);
        return it == _items.end() ? std::nullopt : std::optional(it->second);
    }
    bool Write(const std::string& name, const std::string& text) override {
        _items[name] = text;
        return true;
    }

  private:
    std::map<std::string, std::string> _items;
};

// Reads what the game reads at a level's start, and writes what it writes at a win.
void Play(engine::SaveStore& save) {
    save.HasKey(game::SaveKeys::Level);
    const std::int32_t level = save.GetInt(game::SaveKeys::Level, 2);
    save.GetFloat(game::SaveKeys::CharacterSpeed, 5.0f);
    save.GetBool(game::SaveKeys::ZombieTutorial, false);
    save.GetRecord(game::SaveKeys::Main);
    save.Entries();
    // The transaction lives until Play returns, so both writes below fall inside it.
    engine::SaveTransaction win(save);
    // A fuzzed level can be the largest 32-bit integer, where adding 1 is signed overflow; it
    // stays put, while 2147483646 still moves up by one.
    save.SetInt(game::SaveKeys::Level, level < 2147483647 ? level + 1 : level);
    save.SetRecord(game::SaveKeys::Main, R"({"DefenseDataList":[]})");
}

}  // namespace

int SaveFile(const std::uint8_t* data, std::size_t size) {
    static Scratch dir("save");
    static const engine::ServiceNames names = [] {
        QuietLog();
        return ashgrove::GameServiceNames();
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Files from the previous run go first, so that a result depends on this input alone.
    dir.Clear();
    dir.Write(engine::SqliteSaveStore::kFileName, bytes);
    std::ostringstream out, err;
    // The dump comes before the store is opened for play, so it meets the bytes as fuzzed rather
    // than what Play wrote.
    engine::RunSaveCommand({"dump"}, dir.Path(), names, &game::SaveKeys::Rule, out, err);
    {
        engine::SqliteSaveStore store(dir.Path(), names.saveFile, &game::SaveKeys::Rule);
        Play(store);
    }

    auto items = std::make_unique<Items>();
    // The item is written before the storage is moved into the store, as the pointer is empty
    // afterwards.
    items->Write(names.saveItems.save, bytes);
    engine::ItemSaveStore item(std::move(items), names.saveItems, &game::SaveKeys::Rule);
    Play(item);
    return 0;
}

}  // namespace fuzz
