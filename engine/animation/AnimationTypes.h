#pragma once
// Registers the animation layer's components for scene files.

namespace engine {

void RegisterAnimationTypes();

}  // namespace engine
