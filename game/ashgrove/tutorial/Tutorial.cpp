/*
 * Runs one hint from start to end as a routine that works on its own copies of the arguments. Each
 * reference is tested again after the wait, because its object may be gone by then. If the routine
 * is stopped during the wait, neither the hiding nor the save below it happens.
 */
#include "game/ashgrove/tutorial/Tutorial.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/view/Camera.h"

namespace game {

engine::Routine Tutorial::FocusPosition(engine::Ref<engine::Transform> arrow,
                                        engine::Ref<engine::SceneObject> tutorialPanel,
                                        engine::Ref<engine::VirtualCamera> tutorialCamera,
                                        engine::Ref<engine::Transform> tutorialCameraPoint,
                                        float tutorialCameraTimer, bool isActive,
                                        std::string KEY) const {
    engine::World* world = engine::World::Current();
    if (tutorialPanel) tutorialPanel->SetActive(true);
    if (arrow) {
        arrow->Object().SetActive(true);
        // As a child of the point, the arrow moves along with it during the focus.
        arrow->SetParent(tutorialCameraPoint.Get(), true);
    }
    if (tutorialCamera) tutorialCamera->priority = kFocusPriority;
    if (arrow && tutorialCameraPoint) {
        arrow->SetPosition(tutorialCameraPoint->Position() +
                           kArrowHeight * tutorialCameraPoint->Up());
    }
    if (tutorialCamera) {
        tutorialCamera->follow = tutorialCameraPoint;
        tutorialCamera->lookAt = tutorialCameraPoint;
    }

    co_await engine::WaitSeconds{tutorialCameraTimer};

    if (tutorialCamera) tutorialCamera->priority = kRestPriority;
    if (tutorialPanel) tutorialPanel->SetActive(false);
    // The value passed in is never read; the hint is saved as shown either way.
    isActive = true;
    if (arrow) {
        arrow->Object().SetActive(false);
        // Detached again so that the arrow does not stay tied to the point's object.
        arrow->SetParent(nullptr, true);
    }
    engine::Services* services = world ? engine::Services::Of(*world) : nullptr;
    if (services) services->Save().SetBool(KEY, isActive);
}

}  // namespace game
