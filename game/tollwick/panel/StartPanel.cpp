#include "game/tollwick/panel/StartPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/sound/GameSound.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::SceneObject>& hint, bool shown) {
    if (hint) hint->SetActive(shown);
}
}  // namespace

void StartPanel::OpenPanel() {
    Object().SetActive(true);
    PlayMusic(GetWorld(), MusicKind::Screens);
    engine::Ref<engine::SceneObject> chosen;
    switch (tutorialType) {
        case TutorialType::Swipe:
            chosen = swipe;
            break;
        case TutorialType::Tap:
            chosen = tap;
            break;
        case TutorialType::Drag:
            chosen = drag;
            break;
        default:
            return;
    }
    Show(swipe, false);
    Show(drag, false);
    Show(tap, false);
    Show(chosen, true);
}

void StartPanel::OnActivate() {
    StartRoutine(TryGamePlay());
}

void StartPanel::OnDeactivate() {
    StopAllRoutines();
}

engine::Routine StartPanel::TryGamePlay() {
    engine::World& world = GetWorld();
    // A wait is first tested on a later frame than the one it began in, so a press that went
    // down before the panel opened (held since, or in the very frame it opened) never counts.
    co_await engine::WaitUntil{[&world] { return engine::UiSystem::FreePress(world); }};
    PlaySound(world, SoundKind::ButtonClick);
    if (UIManager* manager = UIManager::Instance()) {
        manager->gameState = GameState::Playing;
        manager->GamePlay();
    }
    if (panel) panel->SetActive(false);
}

}  // namespace game
