/*
 * Makes NavAgent loadable from scene files by name, with ranges on its five public settings; the
 * private stopped flag is reachable through friendship, while the destination and velocity stay
 * runtime state, left unregistered.
 */
#include "engine/navigation/NavigationTypes.h"

#include "engine/core/Fields.h"
#include "engine/navigation/NavAgent.h"

namespace engine {

void RegisterNavigationTypes() {
    RegisterType<NavAgent>("NavAgent")
        .Field("speed", &NavAgent::speed, Range(0, 100, "units/s"))
        .Field("angularSpeed", &NavAgent::angularSpeed, Range(0, 7200, "degrees/s"))
        .Field("acceleration", &NavAgent::acceleration, Range(0, 1000, "units/s/s"))
        .Field("radius", &NavAgent::radius, Range(0, 10, "units"))
        .Field("stoppingDistance", &NavAgent::stoppingDistance, Range(0, 100, "units"))
        .Field("stopped", &NavAgent::_stopped);
}

}  // namespace engine
