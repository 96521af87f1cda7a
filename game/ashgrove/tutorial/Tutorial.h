#pragma once
// The camera focus of a one-time hint: the tutorial camera looks at a point while the tutorial
// panel and an arrow above the point show, then hands the view back and saves the hint as shown.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

class Tutorial {
  public:
    // Above and below the game camera's 10: the tutorial camera takes the view, then gives it back.
    static constexpr int kFocusPriority = 11;
    static constexpr int kRestPriority = 9;
    // How high above the point the arrow floats.
    static constexpr float kArrowHeight = 5.0f;

    // The focus routine, for its caller to start; it waits tutorialCameraTimer seconds of game
    // time between showing the hint and hiding it.
    engine::Routine FocusPosition(engine::Ref<engine::Transform> arrow,
                                  engine::Ref<engine::SceneObject> tutorialPanel,
                                  engine::Ref<engine::VirtualCamera> tutorialCamera,
                                  engine::Ref<engine::Transform> tutorialCameraPoint,
                                  float tutorialCameraTimer, bool isActive, std::string KEY) const;
};

}  // namespace game
