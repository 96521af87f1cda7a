/*
 * Moves the caller's save store into the services, entries included.
 */
#include "engine/services/TestServices.h"

namespace engine {

TestServices::TestServices(MemorySaveStore save) : _save(std::move(save)) {}

}  // namespace engine
