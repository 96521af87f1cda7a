/*
 * Builds tweens from a getter and a setter over a component's own data and hands them to the tween
 * system of the component's world. The material tweens check the slot once at the start and stay
 * quiet about it afterwards. The lambdas hold a raw pointer to the component, so the Life passed
 * with them is what keeps them from running after it is gone.
 */
#include "engine/view/ViewTweens.h"

#include "engine/core/Log.h"
#include "engine/view/Renderers.h"

namespace engine {

namespace {
bool HasSlot(MeshRenderer& r, std::size_t slot) {
    if (r.MaterialAt(slot)) return true;
    Log::Error("renderer of '" + r.Object().PathInScene() + "' has no material " +
               std::to_string(slot) + " to tween");
    return false;
}
}  // namespace

Tween TweenMaterialColor(MeshRenderer& renderer, std::size_t slot, Color to, float seconds) {
    if (!HasSlot(renderer, slot)) return {};
    MeshRenderer* r = &renderer;
    return TweenSystem::Of(renderer.GetWorld())
        .TweenColor(
            renderer.Life(),
            [r, slot] {
                // The slot is looked up again at each call, because a change to the materials list
                // can move or remove the element; a kept Material pointer would dangle.
                Material* m = r->MaterialAt(slot);
                return m ? m->color : Color{};
            },
            [r, slot](Color c) {
                if (Material* m = r->MaterialAt(slot)) m->color = c;
            },
            to, seconds);
}

Tween TweenMaterialFloat(MeshRenderer& renderer, std::size_t slot, const std::string& name,
                         float to, float seconds) {
    if (!HasSlot(renderer, slot)) return {};
    MeshRenderer* r = &renderer;
    return TweenSystem::Of(renderer.GetWorld())
        .TweenFloat(
            renderer.Life(),
            [r, slot, name] {
                Material* m = r->MaterialAt(slot);
                return m ? m->GetFloat(name) : 0.0f;
            },
            [r, slot, name](float v) {
                if (Material* m = r->MaterialAt(slot)) m->SetFloat(name, v);
            },
            to, seconds);
}

Tween TweenSpriteColor(Sprite& sprite, Color to, float seconds) {
    Sprite* s = &sprite;
    return TweenSystem::Of(sprite.GetWorld())
        .TweenColor(
            sprite.Life(), [s] { return s->color; }, [s](Color c) { s->color = c; }, to, seconds);
}

}  // namespace engine
