#include "game/tollwick/TollwickTypes.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/PanelBase.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/scene/SplashScene.h"
#include "game/tollwick/services/SocialAnalyticsScript.h"

namespace game {

void RegisterTollwickTypes() {
    engine::RegisterType<PanelBase>("PanelBase");
    engine::RegisterType<UIManager>("UIManager")
        .Field("gameState", &UIManager::gameState,
               {"Awaiting", "Playing", "BeforeFinish", "Finish", "Successful", "Fail"})
        .Field("successPanel", &UIManager::successPanel)
        .Field("losePanel", &UIManager::losePanel)
        .Field("startPanel", &UIManager::startPanel)
        .Field("gamePanel", &UIManager::gamePanel)
        .Field("UpgradePanel", &UIManager::UpgradePanel);
    engine::RegisterButtonAction<UIManager>("RestartButton", &UIManager::RestartButton);
    engine::RegisterButtonAction<UIManager>("SpeedButton", &UIManager::SpeedButton);
    engine::RegisterButtonAction<UIManager>("FireRateButton", &UIManager::FireRateButton);
    engine::RegisterButtonAction<UIManager>("BulletPowerButton", &UIManager::BulletPowerButton);
    engine::RegisterType<LoadScene>("LoadScene");
    engine::RegisterType<SplashScene>("SplashScene");
    engine::RegisterType<SocialAnalyticsScript>("SocialAnalyticsScript");
}

}  // namespace game
