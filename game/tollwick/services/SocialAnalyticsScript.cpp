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

void SocialAnalyticsScript::OnHide(engine::World& world, bool shown) {
    world.Time().SetTimeScale(shown ? 1.0f : 0.0f);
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
