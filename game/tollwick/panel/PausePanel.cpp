#include "game/tollwick/panel/PausePanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/UiRect.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/settings/Settings.h"

namespace game {

bool PausePanel::IsOpen() const {
    return panel && panel->ActiveSelf();
}

bool PausePanel::InPlay() const {
    // The game panel is the one panel open during play; the level's end or the start screen
    // closes it.
    const UIManager* manager = UIManager::Instance();
    if (!manager || !manager->gamePanel || !manager->gamePanel->Object().ActiveInTree())
        return false;
    return !manager->UpgradePanel || !manager->UpgradePanel->ActiveInTree();
}

void PausePanel::OnCreate() {
    // Every level load passes here, so the saved settings reach the platform before play.
    Settings::Apply(GetWorld());
    if (quitButton) {
        engine::Services* services = engine::Services::Of(GetWorld());
        quitButton->SetActive(services && services->RunningPlatform() == engine::Platform::Desktop);
    }
    if (panel) panel->SetActive(false);
}

bool PausePanel::TryPause() {
    if (!panel) return false;
    if (IsOpen()) return true;
    if (!InPlay()) return false;
    engine::World& world = GetWorld();
    world.Time().SetHold(kTimeHold, true);
    // A finger on the stick lets go: after the pause the stick waits for a new press.
    for (auto* stick : world.FindAll<engine::FloatingJoystick>()) stick->Release();
    panel->SetActive(true);
    Layout();
    if (column) {
        engine::TweenSystem::Of(world)
            .Scale(column->GetTransform(), 1.0f, kEntranceSeconds)
            .From(engine::Vec3(0.85f))
            .SetEase(engine::Ease::OutBack)
            .SetUnscaled();
    }
    return true;
}

void PausePanel::Resume() {
    if (column) {
        engine::TweenSystem::Of(GetWorld()).KillTarget(column->GetTransform());
        column->GetTransform().SetLocalScale(engine::Vec3(1.0f));
    }
    if (panel) panel->SetActive(false);
    GetWorld().Time().SetHold(kTimeHold, false);
}

void PausePanel::QuitButton() {
    GetWorld().RequestQuit();
}

void PausePanel::OnDeactivate() {
    // A level left from the pause panel (or the panel's scene unloaded) frees time for the next.
    GetWorld().Time().SetHold(kTimeHold, false);
}

void PausePanel::OnFrame() {
    if (IsOpen() && !InPlay()) {
        // The level ended under the panel (its key for winning, say): show how it ended.
        Resume();
        return;
    }
    engine::Input* input = engine::Input::Of(GetWorld());
    if (!input) return;
    if (input->KeyWentDown(engine::Key::Escape) || input->KeyWentDown(engine::Key::P)) {
        if (IsOpen()) {
            Resume();
        } else {
            TryPause();
        }
    }
}

void PausePanel::OnAppPause(bool paused) {
    if (paused) TryPause();
}

void PausePanel::Layout() {
    if (!column) return;
    float y = 0.0f;
    bool first = true;
    for (auto& child : column->Object().Children()) {
        auto* rect = child->GetComponent<engine::UiRect>();
        if (!rect || !child->ActiveSelf()) continue;
        if (!first) y += spacing;
        first = false;
        rect->anchorMin = rect->anchorMax = {0.5f, 0.0f};
        rect->pivot = {0.5f, 0.0f};
        rect->anchoredPosition = {0.0f, y};
        y += rect->size.y;
    }
    column->size.y = y;
}

}  // namespace game
