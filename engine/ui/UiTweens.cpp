/*
 * Builds tweens whose getter and setter lambdas hold a raw pointer to the graphic, so the
 * graphic's Life() goes along to tie the tween to the component those lambdas touch.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/Graphics.h"

namespace engine {

Tween TweenColor(Graphic& graphic, Color to, float seconds) {
    Graphic* g = &graphic;
    return TweenSystem::Of(graphic.GetWorld())
        .TweenColor(
            graphic.Life(), [g] { return g->color; }, [g](Color c) { g->color = c; }, to, seconds);
}

Tween TweenFill(Image& image, float to, float seconds) {
    Image* i = &image;
    return TweenSystem::Of(image.GetWorld())
        .TweenFloat(
            image.Life(), [i] { return i->FillAmount(); }, [i](float v) { i->SetFillAmount(v); },
            to, seconds);
}

}  // namespace engine
