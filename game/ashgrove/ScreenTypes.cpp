/*
 * Tells the engine's type registry which screen components a scene file can name and which of
 * their members it can set. Each call ties names, as the files spell them, to a C++ type and its
 * member pointers, so changing a string here breaks content that uses it, while renaming a member
 * does not. Some numeric fields also carry a range, in most cases with its unit.
 */
#include "game/ashgrove/ScreenTypes.h"

#include "engine/core/Fields.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Camera.h"
#include "game/ashgrove/arrow/ArrowAnimation.h"
#include "game/ashgrove/arrow/ObjectivePointer.h"
#include "game/ashgrove/booster/BoosterPanel.h"
#include "game/ashgrove/camera/StartCamera.h"
#include "game/ashgrove/tutorial/TutorialManager.h"
#include "game/tollwick/panel/StartPanel.h"

namespace game {

void RegisterScreenTypes() {
    engine::RegisterType<BoosterPanel>("BoosterPanel")
        .Field("boosterFeedbackText", &BoosterPanel::boosterFeedbackText)
        .Field("boosterPanel", &BoosterPanel::boosterPanel)
        .Field("panelFill", &BoosterPanel::panelFill);
    engine::RegisterType<TutorialManager>("TutorialManager")
        .Field("tutorialArrow", &TutorialManager::tutorialArrow)
        .Field("tutorialPanel", &TutorialManager::tutorialPanel)
        .Field("tutorialCamera", &TutorialManager::tutorialCamera);
    // Registered without fields: the drop and the leg time are constants of the class, so a scene
    // can add the bob but not tune it.
    engine::RegisterType<ArrowAnimation>("ArrowAnimation");
    engine::RegisterType<ObjectivePointer>("ObjectivePointer")
        .Field("pointer", &ObjectivePointer::pointer)
        .Field("arrow", &ObjectivePointer::arrow)
        .Field("distance", &ObjectivePointer::distance)
        .Field("zombieHouseColor", &ObjectivePointer::zombieHouseColor)
        .Field("followersColor", &ObjectivePointer::followersColor)
        .Field("inViewMargin", &ObjectivePointer::inViewMargin,
               engine::Range(0, 1000, "canvas units"));
    engine::RegisterType<StartCamera>("StartCamera")
        .Field("startPanel", &StartCamera::startPanel)
        .Field("viewFrom", &StartCamera::viewFrom, engine::Range(-1000, 1000, "units"))
        .Field("margin", &StartCamera::margin, engine::Range(0, 100, "units"))
        .Field("framingPriority", &StartCamera::framingPriority, engine::Range(-1000, 1000));
}

}  // namespace game
