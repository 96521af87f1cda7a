/*
 * Runs a level's flow through class-wide channels. Start, play, win and loss each raise
 * OnGameEvent with the panel to show, and the manager's own subscriber hides all four flow panels
 * before triggering that one. The subscription is made in OnActivate, so it must be in place
 * before OnFirstTick raises the first event. Each upgrade button raises its own channel and then
 * closes the upgrade panel.
 */
#include "game/tollwick/manager/UIManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

namespace {
// A panel destroyed before the manager (a level built oddly) is no longer opened.
IUserInterface* Alive(const engine::Ref<PanelBase>& panel, IUserInterface* resolved) {
    // The raw interface pointer cannot tell that its object is gone; the Ref beside it can, so
    // that is what gets tested.
    return panel ? resolved : nullptr;
}

void Hide(const engine::Ref<PanelBase>& panel) {
    if (panel) panel->Object().SetActive(false);
}

void Report(engine::World& world, engine::ProgressionStatus status, int level) {
    if (engine::Services* services = engine::Services::Of(world))
        services->GetAnalytics().Progression(status, std::to_string(level));
}

void Haptic(engine::World& world, engine::HapticPreset preset) {
    if (engine::Services* services = engine::Services::Of(world))
        services->GetHaptics().Play(preset);
}
}  // namespace

void UIManager::OnCreate() {
    // These are plain pointers taken once, valid only while the matching Ref is alive, so they are
    // passed on through Alive.
    ICompletePanel = successPanel.Get();
    ILosePanel = losePanel.Get();
    IStartPanel = startPanel.Get();
    IGamePanel = gamePanel.Get();
    std::string missing;
    for (auto [panel, field] : {std::pair{&successPanel, "successPanel"},
                                {&losePanel, "losePanel"},
                                {&startPanel, "startPanel"},
                                {&gamePanel, "gamePanel"}}) {
        // Names are joined with commas, so a manager lacking two panels logs "losePanel,
        // gamePanel" in one line. The level still runs; the event for such a panel just carries
        // null.
        if (!*panel) missing += (missing.empty() ? "" : ", ") + std::string(field);
    }
    if (!missing.empty()) {
        engine::Log::Error("UIManager on '" + Object().PathInScene() + "': no panel in " + missing +
                           "; those panels never open");
    }
}

void UIManager::OnActivate() {
    // The channels are static and outlive this object, so OnDeactivate has to undo exactly these
    // subscriptions.
    OnGameEvent.Subscribe<&UIManager::UpdateGameEvent>(this);
    OnUpgradePanelOpen.Subscribe<&UIManager::UpgradePanelOpen>(this);
}

void UIManager::OnDeactivate() {
    OnGameEvent.Unsubscribe<&UIManager::UpdateGameEvent>(this);
    OnUpgradePanelOpen.Unsubscribe<&UIManager::UpgradePanelOpen>(this);
}

int UIManager::ShownLevel() {
    engine::Services* services = engine::Services::Of(GetWorld());
    // Without services the first level stands in for the saved one, so a number can still be
    // shown.
    int saved = services ? LoadScene::SavedLevel(services->Save()) : LoadScene::kFirstLevel;
    return saved - 1;
}

void UIManager::OnFirstTick() {
    Report(GetWorld(), engine::ProgressionStatus::Start, ShownLevel());
    GameStart();
}

void UIManager::OnFrame() {
    engine::Input* input = engine::Input::Of(GetWorld());
    if (input && input->KeyWentDown(engine::Key::A)) GameComplete();
}

void UIManager::GameStart() {
    OnGameEvent.Raise(Alive(startPanel, IStartPanel));
}

void UIManager::GamePlay() {
    OnGameEvent.Raise(Alive(gamePanel, IGamePanel));
}

// A null event, from a missing or destroyed panel, still hides all four and opens nothing.
void UIManager::UpdateGameEvent(IUserInterface* gameEvent) {
    Hide(successPanel);
    Hide(startPanel);
    Hide(losePanel);
    Hide(gamePanel);
    if (gameEvent) gameEvent->PanelTrigger();
}

void UIManager::GameComplete() {
    // Reported before the channels are raised, so the number comes from the save as it was before
    // subscribers ran. GameLose keeps the same order.
    Report(GetWorld(), engine::ProgressionStatus::Complete, ShownLevel());
    OnGameEvent.Raise(Alive(successPanel, ICompletePanel));
    OnGameSuccess.Raise();
}

void UIManager::GameLose() {
    Report(GetWorld(), engine::ProgressionStatus::Fail, ShownLevel());
    OnGameEvent.Raise(Alive(losePanel, ILosePanel));
    OnGameLose.Raise();
}

void UIManager::RestartButton() {
    GetWorld().LoadScene(0, engine::LoadMode::Single);
}

void UIManager::UpgradePanelOpen() {
    if (UpgradePanel) UpgradePanel->SetActive(true);
    Haptic(GetWorld(), engine::HapticPreset::Success);
}

// Called by the upgrade buttons after their own channel, so subscribers apply the upgrade while
// the panel is still up, and those of OnUpgradePanelClose hear of it afterwards. The close is
// announced even when no panel is set.
void UIManager::UpgradePanelClose() {
    if (UpgradePanel) UpgradePanel->SetActive(false);
    OnUpgradePanelClose.Raise();
    Haptic(GetWorld(), engine::HapticPreset::SoftImpact);
    PlaySound(GetWorld(), SoundKind::UpgradeChosen);
}

void UIManager::SpeedButton() {
    OnPlayerSpeed.Raise();
    UpgradePanelClose();
}

void UIManager::FireRateButton() {
    OnFireRate.Raise();
    UpgradePanelClose();
}

void UIManager::BulletPowerButton() {
    OnBulletPower.Raise();
    UpgradePanelClose();
}

}  // namespace game
