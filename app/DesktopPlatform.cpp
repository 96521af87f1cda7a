/*
 * Gives a world the desktop's outside services. The names come from GameServiceNames, and its data
 * folder is used only when the settings name no folder of their own.
 */
#include "app/GameNames.h"
#include "app/PlatformServices.h"
#include "app/Runtime.h"
#include "engine/services/DesktopServices.h"
#include "engine/services/SqliteSaveStore.h"
#include "game/ashgrove/data/SaveKeys.h"

namespace ashgrove {

engine::Services& AddPlatformServices(engine::World& world, const RuntimeSettings& settings) {
    const engine::ServiceNames names = GameServiceNames();
    auto dataDir =
        settings.dataDir.empty() ? engine::DefaultDataDir(names.dataFolder) : settings.dataDir;
    return world.AddSystemAs<engine::Services, engine::DesktopServices>(dataDir, names.saveFile,
                                                                        &game::SaveKeys::Rule);
}

}  // namespace ashgrove
