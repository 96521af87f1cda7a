/*
 * Ties an agent's activation to its world's NavigationWorld: activating joins the crowd,
 * deactivating leaves it and zeroes the reported velocity, and a world without that system is
 * warned about once per agent.
 */
#include "engine/navigation/NavAgent.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationWorld.h"

namespace engine {

void NavAgent::OnActivate() {
    _navigation = NavigationWorld::Of(GetWorld());
    if (!_navigation) {
        if (!_warnedNoNavigation)
            Log::Warning("NavAgent on '" + Object().PathInScene() +
                         "': the world has no NavigationWorld, so the agent does not move");
        _warnedNoNavigation = true;
        return;
    }
    _navigation->Add(*this);
}

void NavAgent::OnDeactivate() {
    if (_navigation) _navigation->Remove(*this);
    _navigation = nullptr;
    _velocity = Vec3(0.0f);
}

}  // namespace engine
