#pragma once
// The seam between the runtime and the platform it runs on: which outside services a world gets.
// The desktop build links DesktopPlatform.cpp, the browser build web/WebPlatform.cpp.

#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace ashgrove {

struct RuntimeSettings;

// Adds the platform's services to the world (found there as engine::Services).
engine::Services& AddPlatformServices(engine::World& world, const RuntimeSettings& settings);

}  // namespace ashgrove
