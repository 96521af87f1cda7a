/*
 * Finds a world's Services by asking it for that system.
 */
#include "engine/services/Services.h"

#include "engine/core/World.h"

namespace engine {

Services* Services::Of(World& world) {
    return world.GetSystem<Services>();
}

}  // namespace engine
