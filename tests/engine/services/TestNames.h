#pragma once
// The names the service tests keep their saves under: a game's own are the app's business.

#include "engine/services/ServiceNames.h"

inline const engine::SaveFileIdentity kTestSaveFile{0x54535631, "not a test save"};
inline const engine::SaveItemNames kTestSaveItems{"test.save", "test.save.unreadable"};

inline engine::ServiceNames TestServiceNames() {
    engine::ServiceNames names;
    names.program = "game";
    names.dataFolder = "game";
    names.saveFile = kTestSaveFile;
    names.saveItems = kTestSaveItems;
    names.eventItem = "test.events";
    names.eventConsolePrefix = "test event ";
    return names;
}
