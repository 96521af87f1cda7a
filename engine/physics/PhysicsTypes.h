#pragma once
// Registers the physics components and their fields for scene files and copies.

namespace engine {

void RegisterPhysicsTypes();

}  // namespace engine
