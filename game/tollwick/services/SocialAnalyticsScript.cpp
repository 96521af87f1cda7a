#include "game/tollwick/services/SocialAnalyticsScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace game {

void SocialAnalyticsScript::OnCreate() {
    engine::World& world = GetWorld();
    engine::Services* services = engine::Services::Of(world);
    if (!services) return;
    engine::Social& social = services->GetSocial();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    social.Initialize([&social] { InitCallback(social); },
                      [&world](bool shown) { OnHide(world, shown); });
}

void SocialAnalyticsScript::InitCallback(engine::Social& social) {
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        engine::Log::Info("Failed to initialise the social SDK");
    }
}

// A hold rather than the time scale itself, so that the social layer showing the game again
// does not run it on under an open pause panel.
void SocialAnalyticsScript::OnHide(engine::World& world, bool shown) {
    world.Time().SetHold(kHideHold, !shown);
}

void SocialAnalyticsScript::OnAppPause(bool paused) {
    if (paused) return;
    engine::Services* services = engine::Services::Of(GetWorld());
    if (!services) return;
    engine::Social& social = services->GetSocial();
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        social.Initialize([&social] { social.ActivateApp(); }, {});
    }
}

}  // namespace game
