#pragma once
// The camera that draws the scene, the virtual cameras that propose where it should be, and the
// brain that puts the main camera where the live virtual camera wants it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class World;

// A view into the world looking along the object's forward. The vertical field of view is
// fixed, down to screens narrower than `minAspect`: those keep the width the view has at
// that ratio and see more above and below instead, so a tall phone loses nothing at the sides.
class Camera : public Component {
  public:
    float fieldOfView = 60.0f;  // degrees, vertical
    float minAspect = 0.0f;     // width over height; 0 keeps the vertical field on every screen
    float nearClip = 0.3f;
    float farClip = 500.0f;
    Color clearColor{0.36f, 0.55f, 0.75f, 1.0f};
    // The main camera is the one tagged "MainCamera" or flagged here.
    bool main = false;

    // The first active main camera of the world, by activation; nullptr when there is none.
    static Camera* Main(World& world);

    // The camera's right becomes +x and its forward -z. The world's right is up × forward, so
    // this mirrors: a renderer flips its front-face winding.
    Mat4 ViewMatrix() const;
    // Degrees, for a screen of this width over height.
    float VerticalFieldOfView(float aspect) const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Screen pixels (origin top-left) of a world point, and its depth along the view
    // (negative behind the camera).
    Vec3 WorldToScreen(Vec3 world, Vec2 screen) const;

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    std::size_t _activePlace = 0;  // in the class's set of active cameras
};

// A proposed view: follows a target at an offset (world axes) and looks at another. Without a
// follow target it stays where its own transform is; without a look-at target it keeps its own
// rotation.
class VirtualCamera : public Component {
  public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vec3 offset{0.0f};

    Vec3 DesiredPosition() const;
    Quat DesiredRotation() const;

    void OnActivate() override;
    void OnDeactivate() override;

  private:
    std::size_t _activePlace = 0;  // in the class's set of active virtual cameras
};

// Sits on the main camera: every late frame it picks the live virtual camera (active, highest
// priority, latest activated on a tie) and moves this object to its view. A change of live
// camera blends from where the camera was over `blendSeconds`, easing in and out; the first
// live camera after the brain's activation is a cut.
class CameraBrain : public Component {
  public:
    float blendSeconds = 0.5f;

    VirtualCamera* LiveCamera() const { return _live.Get(); }
    bool IsBlending() const { return _blending; }
    // The live virtual camera among the active ones of a world; nullptr when there is none.
    static VirtualCamera* PickLive(World& world);

    void OnActivate() override;
    void OnLateFrame() override;

  private:
    Ref<VirtualCamera> _live;
    // The first pick after activation is a cut, whichever cameras activated after this one.
    bool _cut = true;
    bool _blending = false;
    float _blendElapsed = 0.0f;
    Vec3 _fromPosition{0.0f};
    Quat _fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
