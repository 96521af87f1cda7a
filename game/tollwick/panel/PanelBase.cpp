/*
 * Activates the panel's object before handing over to its OpenPanel.
 */
#include "game/tollwick/panel/PanelBase.h"

#include "engine/core/SceneObject.h"

namespace game {

void PanelBase::PanelTrigger() {
    Object().SetActive(true);
    OpenPanel();
}

}  // namespace game
