#pragma once
// The start screen: a touch hint until the first press, which starts play.

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/tollwick/TutorialType.h"
#include "game/tollwick/panel/PanelBase.h"

namespace engine {
class SceneObject;
}

namespace game {

class StartPanel : public PanelBase {
  public:
    // The start screen's content, hidden when play starts.
    engine::Ref<engine::SceneObject> panel;
    TutorialType tutorialType = TutorialType::Tap;
    engine::Ref<engine::SceneObject> swipe;
    engine::Ref<engine::SceneObject> drag;
    engine::Ref<engine::SceneObject> tap;

    void OpenPanel() override;
    void OnActivate() override;
    void OnDeactivate() override;

  private:
    // Waits for a press that goes down after the panel opened and lands on no button.
    engine::Routine TryGamePlay();
};

}  // namespace game
