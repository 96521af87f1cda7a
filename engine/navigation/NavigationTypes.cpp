#include "engine/navigation/NavigationTypes.h"

#include "engine/core/Fields.h"
#include "engine/navigation/NavAgent.h"

namespace engine {

void RegisterNavigationTypes() {
    RegisterType<NavAgent>("NavAgent")
        .Field("speed", &NavAgent::speed)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("acceleration", &NavAgent::acceleration)
        .Field("radius", &NavAgent::radius)
        .Field("stoppingDistance", &NavAgent::stoppingDistance)
        .Field("stopped", &NavAgent::_stopped);
}

}  // namespace engine
