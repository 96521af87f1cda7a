#include "engine/services/Rumble.h"

namespace engine {

// This build has no SDL: haptics are recorded only.
std::unique_ptr<Rumble> OpenGamepadRumble() {
    return nullptr;
}

}  // namespace engine
