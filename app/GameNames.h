#pragma once
// The names the engine stores and shows for this game, kept in one place. Players' saves are
// found by the stored ones (the data folder, the save file's mark, the storage items), so those
// keep their values for good.

#include <filesystem>

#include "engine/services/ServiceNames.h"

namespace ashgrove {

inline constexpr const char* kWindowTitle = "Ashgrove";

engine::ServiceNames GameServiceNames();

// The folder named by $ASHGROVE_FONTS, searched for fonts before the system's; empty when unset.
std::filesystem::path FontFolderFromEnvironment();

}  // namespace ashgrove
