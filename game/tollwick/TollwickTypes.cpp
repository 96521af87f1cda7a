/*
 * Binds the names used in scene files to C++ component types, their members and their button
 * handlers, all in one function. The strings are separate from the C++ identifiers: renaming a
 * member leaves the scene name as it was, while changing a string cuts off scenes that still use
 * the old one. Fields that hold an enum also list its labels, and some numbers carry a range with
 * a unit.
 */
#include "game/tollwick/TollwickTypes.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/GamePanel.h"
#include "game/tollwick/panel/LosePanel.h"
#include "game/tollwick/panel/PanelBase.h"
#include "game/tollwick/panel/PausePanel.h"
#include "game/tollwick/panel/StartPanel.h"
#include "game/tollwick/panel/SuccessPanel.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/scene/SplashScene.h"
#include "game/tollwick/services/SocialAnalyticsScript.h"
#include "game/tollwick/settings/SettingLevel.h"
#include "game/tollwick/settings/SettingSwitch.h"

namespace game {

void RegisterTollwickTypes() {
    // Has no fields of its own here; it is registered so that the four flow panels below can name
    // it as their base.
    engine::RegisterType<PanelBase>("PanelBase");
    // The tutorialType labels stand in the order of the enum's values, Swipe 0, Tap 1, Drag 2.
    // Keep the two lists in step, or a label would stand for the wrong hint.
    engine::RegisterType<StartPanel>("StartPanel")
        .Base<PanelBase>()
        .Field("panel", &StartPanel::panel)
        .Field("tutorialType", &StartPanel::tutorialType, {"Swipe", "Tap", "Drag"})
        .Field("swipe", &StartPanel::swipe)
        .Field("drag", &StartPanel::drag)
        .Field("tap", &StartPanel::tap);
    engine::RegisterType<GamePanel>("GamePanel")
        .Base<PanelBase>()
        .Field("levelText", &GamePanel::levelText)
        .Field("moneyText", &GamePanel::moneyText)
        .Field("waveSlider", &GamePanel::waveSlider);
    engine::RegisterType<SuccessPanel>("SuccessPanel")
        .Base<PanelBase>()
        .Field("completeImage", &SuccessPanel::completeImage)
        .Field("nextButton", &SuccessPanel::nextButton);
    engine::RegisterType<LosePanel>("LosePanel")
        .Base<PanelBase>()
        .Field("loseImage", &LosePanel::loseImage)
        .Field("loseButton", &LosePanel::loseButton);
    // An action is tied to its component type by the template argument as well as to its string,
    // so the handler runs on a component of that type.
    engine::RegisterButtonAction<SuccessPanel>("NextButton", &SuccessPanel::NextButton);
    engine::RegisterButtonAction<LosePanel>("RetryButton", &LosePanel::RetryButton);
    // The gameState labels follow GameState from Awaiting 0 to Fail 5, and a new state belongs in
    // both places. UIManager::OnCreate reads the four panel references, so they have to be filled
    // from these fields before it runs.
    engine::RegisterType<UIManager>("UIManager")
        .Field("gameState", &UIManager::gameState,
               {"Awaiting", "Playing", "BeforeFinish", "Finish", "Successful", "Fail"})
        .Field("successPanel", &UIManager::successPanel)
        .Field("losePanel", &UIManager::losePanel)
        .Field("startPanel", &UIManager::startPanel)
        .Field("gamePanel", &UIManager::gamePanel)
        .Field("UpgradePanel", &UIManager::UpgradePanel);
    engine::RegisterButtonAction<UIManager>("RestartButton", &UIManager::RestartButton);
    // PlayReport spells out this name and the next two in its "upgrade chosen" lines, so a rename
    // has to be made there too.
    engine::RegisterButtonAction<UIManager>("SpeedButton", &UIManager::SpeedButton);
    engine::RegisterButtonAction<UIManager>("FireRateButton", &UIManager::FireRateButton);
    engine::RegisterButtonAction<UIManager>("BulletPowerButton", &UIManager::BulletPowerButton);
    // Registered without PanelBase, unlike the flow panels. UIManager has no field for it, so the
    // switch between flow panels does not hide it.
    engine::RegisterType<PausePanel>("PausePanel")
        .Field("panel", &PausePanel::panel)
        .Field("column", &PausePanel::column)
        .Field("spacing", &PausePanel::spacing, engine::Range(0, 10000, "canvas units"))
        .Field("quitButton", &PausePanel::quitButton);
    engine::RegisterButtonAction<PausePanel>("PauseButton", &PausePanel::PauseButton);
    engine::RegisterButtonAction<PausePanel>("ResumeButton", &PausePanel::ResumeButton);
    engine::RegisterButtonAction<PausePanel>("QuitButton", &PausePanel::QuitButton);
    // The key is a field, so one class can serve several settings, each component with its own key
    // and default.
    engine::RegisterType<SettingSwitch>("SettingSwitch")
        .Field("key", &SettingSwitch::key)
        .Field("defaultValue", &SettingSwitch::defaultValue)
        .Field("stateText", &SettingSwitch::stateText)
        .Field("stateImage", &SettingSwitch::stateImage)
        .Field("onColor", &SettingSwitch::onColor)
        .Field("offColor", &SettingSwitch::offColor);
    engine::RegisterButtonAction<SettingSwitch>("Toggle", &SettingSwitch::Toggle);
    // The default may be 0, but the range for step begins at 0.01, which leaves out a step that
    // changes nothing. At that finest step, 100 steps span the whole share from 0 to 1.
    engine::RegisterType<SettingLevel>("SettingLevel")
        .Field("key", &SettingLevel::key)
        .Field("defaultValue", &SettingLevel::defaultValue, engine::Range(0, 1, "share"))
        .Field("step", &SettingLevel::step, engine::Range(0.01, 1, "share"))
        .Field("valueText", &SettingLevel::valueText)
        .Field("levelImage", &SettingLevel::levelImage);
    engine::RegisterButtonAction<SettingLevel>("Lower", &SettingLevel::Lower);
    engine::RegisterButtonAction<SettingLevel>("Raise", &SettingLevel::Raise);
    // This type and the two after it expose no fields, so a scene can name them but has nothing to
    // set on them.
    engine::RegisterType<LoadScene>("LoadScene");
    engine::RegisterType<SplashScene>("SplashScene");
    engine::RegisterType<SocialAnalyticsScript>("SocialAnalyticsScript");
}

}  // namespace game
