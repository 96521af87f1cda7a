/*
 * Supplies the engine with this game's names and reads the font folder from the environment.
 */
#include "app/GameNames.h"

#include <cstdlib>

namespace ashgrove {

engine::ServiceNames GameServiceNames() {
    engine::ServiceNames names;
    names.program = "ashgrove";
    names.dataFolder = "ashgrove";
    names.saveFile = {0x41534731, "not an Ashgrove save"};
    names.saveItems = {"ashgrove.save", "ashgrove.save.unreadable"};
    names.eventItem = "ashgrove.events";
    names.eventConsolePrefix = "ashgrove event ";
    return names;
}

std::filesystem::path FontFolderFromEnvironment() {
    const char* folder = std::getenv("ASHGROVE_FONTS");
    // A variable set to nothing counts as unset: both give an empty path, and a null pointer never
    // reaches the path constructor.
    return folder && folder[0] ? std::filesystem::path(folder) : std::filesystem::path();
}

}  // namespace ashgrove
