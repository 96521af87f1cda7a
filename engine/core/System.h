#pragma once
// An engine layer's per-world service (physics, navigation, tweens, input), driven by the frame.

namespace engine {

class Scene;
class SceneObject;

class System {
  public:
    virtual ~System() = default;
    // Before anything else of the frame.
    virtual void BeginFrame() {}
    // After every component's physics step, in the order systems were added.
    virtual void PhysicsStep(float) {}
    // After the step routines resumed (tweens advance here).
    virtual void AfterRoutines(float /*scaledDelta*/, float /*unscaledDelta*/) {}
    // After the late frame tick.
    virtual void EndFrame() {}
    // A scene's objects exist and their lifecycle is about to run.
    virtual void SceneBuilt(Scene&) {}
    // The app went to the background (true) or came back; before the components hear it.
    virtual void AppPaused(bool /*paused*/) {}
    // An object of the world moved from `previousLayer` to its present one.
    virtual void LayerChanged(SceneObject&, int /*previousLayer*/) {}
};

}  // namespace engine
