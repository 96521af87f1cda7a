#pragma once
// What the screen canvases show, element by element: the visible buttons, texts and images in
// draw order, with their rectangles in screen pixels. Layout tests and tools read it; world
// canvases (labels and bars over the scene) are not part of it.

#include <string>
#include <vector>

#include "engine/ui/UiRect.h"

namespace engine {

class World;

enum class ElementKind { Button, Text, Image };

struct ScreenElement {
    std::string name;  // the scene object's
    ElementKind kind;
    Box2 rect;           // screen pixels, origin top-left
    std::string text;    // texts only
    float textSize = 0;  // texts only: the letters' height in screen pixels
};

// An element is visible when its object is active in its tree, its rectangle has an area and
// it shows something: a button always (it can be pressed), a text with letters and colour,
// an image with colour and some of its fill.
std::vector<ScreenElement> VisibleScreenElements(World& world);

const char* ElementKindName(ElementKind kind);

}  // namespace engine
