/*
 * Starts a focus routine for each raised hint, passing on the shared arrow, panel and camera along
 * with the hint's own point and key.
 */
#include "game/ashgrove/tutorial/TutorialManager.h"

#include "engine/core/SceneObject.h"
#include "engine/view/Camera.h"

namespace game {

void TutorialManager::OnActivate() {
    OnZombieEvent.Subscribe<&TutorialManager::ZombieTutorial>(this);
}

void TutorialManager::OnDeactivate() {
    OnZombieEvent.Unsubscribe<&TutorialManager::ZombieTutorial>(this);
}

void TutorialManager::ZombieTutorial(engine::Transform* zombiePoint, bool isTutorial,
                                     std::string KEY) {
    engine::Ref<engine::Transform> arrow;
    // Without an arrow object the reference stays empty, and FocusPosition skips the arrow steps.
    if (tutorialArrow) arrow = &tutorialArrow->GetTransform();
    StartRoutine(_tutorial.FocusPosition(arrow, tutorialPanel, tutorialCamera, zombiePoint,
                                         kFocusSeconds, isTutorial, std::move(KEY)));
}

}  // namespace game
