#pragma once
// Points the way when the goal is off screen: an arrow at the edge of this element's rectangle
// (inside the safe area, below the HUD) toward the nearest zombie house not yet converted, or,
// while people follow the player, toward the nearest area that takes them in. It hides while
// that place is in view, when there is none, and while the camera shows something else than
// the player's surroundings (a hint's focus, and the blends to and from it).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Image;
class SceneObject;
class Text;
class Transform;
class UiRect;
}  // namespace engine

namespace game {

class ObjectivePointer : public engine::Component {
  public:
    // The element shown at the edge, a child of this one; its anchors are its parent's
    // top-left corner and its pivot its middle.
    engine::Ref<engine::UiRect> pointer;
    // The arrow head, a child of the pointer, turned toward the place and set at the
    // pointer's rim on that side.
    engine::Ref<engine::UiRect> arrow;
    // The distance to the place, in whole units.
    engine::Ref<engine::Text> distance;
    engine::Color zombieHouseColor{0.95f, 0.3f, 0.25f, 1.0f};
    engine::Color followersColor{1.0f, 0.85f, 0.2f, 1.0f};
    // How far in from its rectangle's edges the place must show to count as in view, in
    // canvas units.
    float inViewMargin = 40.0f;

    // The place pointed at this frame (its zone marker), or none.
    engine::Transform* Target() const { return _target.Get(); }
    bool Showing() const;

    void OnLateFrame() override;

  private:
    // The nearest open area while people follow, else the nearest zombie house; `followers`
    // tells which.
    engine::Transform* Choose(engine::Vec3 from, bool& followers);
    void Hide();
    // The main camera follows another place than the player, or blends between views.
    bool ViewElsewhere(engine::Camera& camera) const;

    engine::Ref<engine::SceneObject> _player;
    engine::Ref<engine::Transform> _target;
};

}  // namespace game
