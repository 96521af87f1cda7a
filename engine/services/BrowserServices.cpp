/*
 * Builds the browser's save, log and haptics; the analytics and social recorders are wired by the
 * header's member initialisers.
 */
#include "engine/services/BrowserServices.h"

namespace engine {

BrowserServices::BrowserServices(const ServiceNames& names, SaveRules saveRules)
    : _save(std::make_unique<LocalStorage>(), names.saveItems, std::move(saveRules)),
      _log(names.eventItem, names.eventConsolePrefix),
      _haptics(std::make_unique<VibrationRumble>()) {}

}  // namespace engine
