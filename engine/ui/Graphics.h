#pragma once
// What a user-interface element shows: images (with fill) and texts. Plain data for the
// renderer; tests read it.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Graphic : public Component {
  public:
    Color color;
    // Catches the pointer: a press over it goes to it (or the widget above it) and not to what
    // lies underneath.
    bool raycastTarget = true;
    // Laid over the colour by a button's look (pressed, disabled); drawn as color × tint.
    Color tint;

    Color DrawnColor() const;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };
// Where a fill starts: horizontal fills from Left or Right, vertical from Top or Bottom, radial
// from the middle of the named side, turning clockwise or not.
enum class FillOrigin { Left, Right, Top, Bottom };

class Image : public Graphic {
  public:
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    // Degrees the picture is turned about its element's pivot, counter-clockwise on the screen
    // (a pointer); the layout and the children stay upright.
    float rotation = 0.0f;

    // Both clamp to 0..1.
    float FillAmount() const;
    void SetFillAmount(float amount);

    // The shown part of the image in a rectangle, as a fan of points for drawing (the first
    // point of a radial fill is the centre); empty when nothing shows. Without a fill method
    // it is the whole rectangle.
    std::vector<Vec2> FillShape(const Box2& rect) const;
};

enum class TextAlign {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

class Text : public Graphic {
  public:
    // A label lets the pointer through unless asked to catch it.
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 48.0f;  // canvas units
    TextAlign alignment = TextAlign::Center;
    // A TrueType font by file name without extension.
    std::string font = "DejaVuSans-Bold";
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;  // canvas units; 0 draws none
};

// The TrueType file of a font name: `firstFolder` first (when given), then the system's font
// folders; empty when it is not installed.
std::filesystem::path FindFontFile(const std::string& font,
                                   const std::filesystem::path& firstFolder = {});

}  // namespace engine
