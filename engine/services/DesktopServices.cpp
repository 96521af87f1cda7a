#include "engine/services/DesktopServices.h"

namespace engine {

DesktopServices::DesktopServices(std::filesystem::path dataDir, std::unique_ptr<Rumble> rumble)
    : _save(dataDir),
      _log(dataDir / kEventLogName),
      _haptics(std::move(rumble)),
      _platform(Platform::Desktop) {}

}  // namespace engine
