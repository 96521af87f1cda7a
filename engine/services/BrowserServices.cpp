#include "engine/services/BrowserServices.h"

namespace engine {

BrowserServices::BrowserServices()
    : _save(std::make_unique<LocalStorage>()), _haptics(std::make_unique<VibrationRumble>()) {}

}  // namespace engine
