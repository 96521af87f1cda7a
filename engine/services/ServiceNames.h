#pragma once
// The names under which the services keep a game's data and speak of it, handed over by the app
// so the engine holds none of its own. A stored name must keep its value from one build to the
// next, or players' saves are no longer found.

#include <cstdint>
#include <string>

namespace engine {

// What marks a desktop save file as the game's: written into every new file, checked on opening.
struct SaveFileIdentity {
    std::int32_t mark = 0;  // the file's SQLite application id; never 0, which an empty file has
    std::string foreignReason;  // why a file with another mark is moved aside unread
};

// The browser's local-storage items of the save.
struct SaveItemNames {
    std::string save;
    std::string unreadable;  // where an item that is not a readable save is moved
};

struct ServiceNames {
    std::string program;     // the executable's name, as usage texts show it
    std::string dataFolder;  // the save's folder below the user's data home
    SaveFileIdentity saveFile;
    SaveItemNames saveItems;
    std::string eventItem;           // the local-storage item of the event log
    std::string eventConsolePrefix;  // what leads each event line on the browser's console
};

}  // namespace engine
