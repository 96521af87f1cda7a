#pragma once
// The root of a user-interface tree: a screen canvas that scales with the screen, or a canvas
// placed in the world (health bars, zone markers) that can turn to face the main camera.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class World;

enum class CanvasMode { Screen, World };

class Canvas : public Component {
  public:
    CanvasMode mode = CanvasMode::Screen;
    // Higher orders draw on top and take the pointer first.
    int sortOrder = 0;
    // A screen canvas is laid out in these units and scaled so that the reference rectangle
    // always fits the screen whole: it matches the screen's width when the screen is narrower
    // than the reference, its height otherwise.
    Vec2 referenceSize{1080.0f, 1920.0f};
    // A world canvas's size in canvas units; its object's scale turns units into world units.
    Vec2 worldSize{100.0f, 100.0f};
    // A world canvas turns to the main camera's rotation every late frame.
    bool faceCamera = false;

    // Screen size in pixels, from the world's input; the reference size without one.
    Vec2 ScreenSize() const;
    // 0 matches the width, 1 the height.
    float MatchFactor() const;
    // Screen pixels per canvas unit (1 for a world canvas).
    float ScaleFactor() const;
    // The canvas rectangle in canvas units.
    Vec2 Size() const;
    // The part of the canvas that the screen's safe insets leave uncovered, in canvas units;
    // the whole canvas for a world canvas.
    Box2 SafeRect() const;
    // A point of a world canvas (canvas units, y downward, origin top-left) in the world.
    Vec3 CanvasToWorld(Vec2 point) const;

    // Active canvases of a world in one mode, lowest sort order first (ties: activation order).
    static std::vector<Canvas*> Active(World& world, CanvasMode mode);
    // Active objects of this canvas's tree in draw order: parents before children, later
    // siblings after (on top). Canvases below this one are trees of their own and skipped.
    void VisitInDrawOrder(const std::function<void(SceneObject&)>& visit) const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateFrame() override;

  private:
    std::size_t _activePlace = 0;  // in the class's set of active canvases
};

}  // namespace engine
