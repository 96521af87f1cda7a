#pragma once
// Tweens of what the view shows: a renderer's own material colours and floats, a sprite's colour.
// Each ends quietly when its component is destroyed; KillTarget(component) stops them.

#include <string>

#include "engine/tween/TweenSystem.h"

namespace engine {

class MeshRenderer;
class Sprite;

// A slot the renderer does not have is logged once and gives an inactive tween.
Tween TweenMaterialColor(MeshRenderer& renderer, std::size_t slot, Color to, float seconds);
Tween TweenMaterialFloat(MeshRenderer& renderer, std::size_t slot, const std::string& name,
                         float to, float seconds);
Tween TweenSpriteColor(Sprite& sprite, Color to, float seconds);

}  // namespace engine
