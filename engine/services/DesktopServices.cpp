/*
 * Builds the desktop services from one data directory.
 */
#include "engine/services/DesktopServices.h"

namespace engine {

// `dataDir` is not moved into `_save`, because `_log` is built after it from the same path.
DesktopServices::DesktopServices(std::filesystem::path dataDir, SaveFileIdentity saveFile,
                                 SaveRules saveRules, std::unique_ptr<Rumble> rumble)
    : _save(dataDir, std::move(saveFile), std::move(saveRules)),
      _log(dataDir / kEventLogName),
      _haptics(std::move(rumble)),
      _platform(Platform::Desktop) {}

}  // namespace engine
