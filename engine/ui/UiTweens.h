#pragma once
// Tweens of user-interface graphics: the colour of an image or a text, an image's fill amount.
// Each ends quietly when its component is destroyed; KillTarget(component) stops them.

#include "engine/tween/TweenSystem.h"

namespace engine {

class Graphic;
class Image;

Tween TweenColor(Graphic& graphic, Color to, float seconds);
// The fill stays within 0..1 whatever the easing overshoots.
Tween TweenFill(Image& image, float to, float seconds);

}  // namespace engine
