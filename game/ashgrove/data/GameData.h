#pragma once
// The saved defense record kept under "Main": one unlock flag per defense of the level.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class DefenseData {
  public:
    bool IsUnlock = false;

    // Marks the defense unlocked; writing it to the store is the registry's part.
    void Save() { IsUnlock = true; }
};

class GameData {
  public:
    // Shared: the registry, the saved list and the turrets hold the same records.
    std::vector<std::shared_ptr<DefenseData>> DefenseDataList;

    std::string ToJson() const;
    // Nothing, with the reason in `error`, when the text is not such a record.
    static std::optional<GameData> FromJson(std::string_view text, std::string& error);
};

}  // namespace game
