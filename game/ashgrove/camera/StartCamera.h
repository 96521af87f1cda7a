#pragma once
// The view of the start screen: while the start panel is open it frames the player and the
// player's house whole, on any screen, looking the way the game camera will; once play starts
// it steps back and the camera blends to the game's view.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class StartPanel;

class StartCamera : public engine::Component {
  public:
    engine::Ref<StartPanel> startPanel;
    // From the framed things toward the camera, as the game camera's offset from the player;
    // its length is the nearest the view comes.
    engine::Vec3 viewFrom{0.0f, 27.0f, -21.0f};
    // Room around what is framed, in world units.
    float margin = 1.5f;
    // The virtual camera's priority while the start panel is open (above the game camera's);
    // 0 afterwards.
    int framingPriority = 12;

    void OnCreate() override;
    void OnFrame() override;

  private:
    void Frame();

    engine::Ref<engine::VirtualCamera> _view;
};

}  // namespace game
