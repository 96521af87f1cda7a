#include "engine/services/DesktopServices.h"

namespace engine {

namespace {
Platform BuiltPlatform() {
#ifdef __EMSCRIPTEN__
    return Platform::Browser;
#else
    return Platform::Desktop;
#endif
}
}  // namespace

DesktopServices::DesktopServices(std::filesystem::path dataDir, std::unique_ptr<Rumble> rumble)
    : _save(dataDir),
      _log(dataDir / kEventLogName),
      _haptics(std::move(rumble)),
      _platform(BuiltPlatform()) {}

}  // namespace engine
