#include "game/tollwick/settings/Settings.h"

#include "engine/services/Services.h"

namespace game::Settings {

void Apply(engine::World& world) {
    engine::Services* services = engine::Services::Of(world);
    if (!services) return;
    const engine::SaveStore& save = services->Save();
    services->GetHaptics().SetEnabled(save.GetBool(Vibration, VibrationDefault));
}

}  // namespace game::Settings
