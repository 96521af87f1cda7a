#include "app/GameNames.h"
#include "app/PlatformServices.h"
#include "app/Runtime.h"
#include "engine/services/BrowserServices.h"
#include "game/ashgrove/data/SaveKeys.h"

namespace ashgrove {

// The page has no data directory: the save lives in its local storage.
engine::Services& AddPlatformServices(engine::World& world, const RuntimeSettings&) {
    return world.AddSystemAs<engine::Services, engine::BrowserServices>(GameServiceNames(),
                                                                        &game::SaveKeys::Rule);
}

}  // namespace ashgrove
