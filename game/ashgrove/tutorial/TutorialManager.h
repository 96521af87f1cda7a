#pragma once
// The one-time camera focus on the first zombie and the first person: each hint raised on
// OnZombieEvent runs a focus routine of its own, owned by this component.

#include <string>

#include "engine/core/Channel.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ashgrove/tutorial/Tutorial.h"

namespace engine {
class SceneObject;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

class TutorialManager : public engine::Component {
  public:
    static constexpr float kFocusSeconds = 3.0f;

    // Shown above the point of interest; carries an ArrowAnimation.
    engine::Ref<engine::SceneObject> tutorialArrow;
    engine::Ref<engine::SceneObject> tutorialPanel;
    engine::Ref<engine::VirtualCamera> tutorialCamera;

    // The transform to focus on, the tutorial's shown flag and its save key.
    static inline engine::Channel<engine::Transform*, bool, std::string> OnZombieEvent;

    void ZombieTutorial(engine::Transform* zombiePoint, bool isTutorial, std::string KEY);

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    const Tutorial _tutorial{};
};

}  // namespace game
