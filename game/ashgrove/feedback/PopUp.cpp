/*
 * Runs a label's short life from one age counter: Show resets it and activates the object, OnFrame
 * adds scaled time, and Place turns the progress into position, scale and alpha. At the end the
 * object deactivates itself, until another Show starts it over.
 */
#include "game/ashgrove/feedback/PopUp.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Easing.h"
#include "engine/ui/Graphics.h"
#include "engine/view/Particles.h"

namespace game {

namespace {
// A big label grows in over this share of its life; every label fades over the last share.
constexpr float kGrowShare = 0.25f;
constexpr float kFadeShare = 0.4f;
constexpr float kBigStartScale = 0.3f;
}  // namespace

void PopUp::Show(const std::string& text, engine::Vec3 at, bool big) {
    _start = at;
    _age = 0.0f;
    _big = big;
    if (engine::Text* t = label.Get()) {
        t->text = text;
        // The authored colour, before any fade of an earlier showing.
        if (!_colorTaken) _color = t->color;
        _colorTaken = true;
    }
    Object().SetActive(true);
    // Placed at once, so the label doesn't appear with the position, scale and alpha an earlier
    // showing left behind.
    Place();
    if (big && burst) burst->Play();
}

float PopUp::Progress() const {
    const float life = _big ? bigSeconds : seconds;
    return life > 0.0f ? std::clamp(_age / life, 0.0f, 1.0f) : 1.0f;
}

void PopUp::Place() {
    const float t = Progress();
    engine::Transform& transform = GetTransform();
    transform.SetPosition(
        _start + engine::Vec3(0.0f, rise * engine::Evaluate(engine::Ease::OutCubic, t), 0.0f));
    float scale = 1.0f;
    if (_big) {
        // Reaches 1 at a quarter of the life, 0.4 s of the default 1.6 s; OutBack overshoots on
        // the way there.
        const float grow = std::min(t / kGrowShare, 1.0f);
        scale = bigScale * (kBigStartScale + (1.0f - kBigStartScale) *
                                                 engine::Evaluate(engine::Ease::OutBack, grow));
    }
    if (engine::Text* text = label.Get()) {
        engine::Color c = _color;
        // Negative until progress 0.6, hence the clamp; at 0.8 it is 0.2 / 0.4 = 0.5, leaving half
        // the authored alpha.
        const float fade = (t - (1.0f - kFadeShare)) / kFadeShare;
        c.a *= 1.0f - std::clamp(fade, 0.0f, 1.0f);
        text->color = c;
        text->Object().GetTransform().SetLocalScale(engine::Vec3(scale));
    }
}

void PopUp::OnFrame() {
    _age += GetWorld().Time().DeltaTime();
    if (Progress() >= 1.0f) {
        Object().SetActive(false);
        return;
    }
    Place();
}

}  // namespace game
