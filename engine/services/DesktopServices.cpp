#include "engine/services/DesktopServices.h"

namespace engine {

DesktopServices::DesktopServices(std::filesystem::path dataDir, SaveFileIdentity saveFile,
                                 std::unique_ptr<Rumble> rumble)
    : _save(dataDir, std::move(saveFile)),
      _log(dataDir / kEventLogName),
      _haptics(std::move(rumble)),
      _platform(Platform::Desktop) {}

}  // namespace engine
