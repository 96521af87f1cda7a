/*
 * Maps a bar's fill to a colour through two linear blends, and sets fill and colour together so
 * they agree.
 */
#include "game/ashgrove/look/HealthBarColor.h"

#include <algorithm>

#include "engine/ui/Graphics.h"
#include "engine/ui/UiTweens.h"

namespace game {

namespace {
constexpr engine::Color kFull{0.3f, 0.85f, 0.2f, 1.0f};
constexpr engine::Color kHalf{1.0f, 0.8f, 0.1f, 1.0f};
constexpr engine::Color kEmpty{0.9f, 0.12f, 0.1f, 1.0f};
}  // namespace

engine::Color HealthBarColor(float fill) {
    const float f = std::clamp(fill, 0.0f, 1.0f);
    // The halves meet at kHalf, so there is no jump at 0.5; a fill of 0.75 gives (0.75 - 0.5) * 2
    // = 0.5, midway to green.
    return f >= 0.5f ? engine::math::Lerp(kHalf, kFull, (f - 0.5f) * 2.0f)
                     : engine::math::Lerp(kEmpty, kHalf, f * 2.0f);
}

void TweenHealthBar(engine::Image& bar, float fill, float seconds) {
    engine::TweenFill(bar, fill, seconds);
    engine::TweenColor(bar, HealthBarColor(fill), seconds);
}

void FillHealthBar(engine::Image& bar) {
    bar.SetFillAmount(1.0f);
    bar.color = HealthBarColor(1.0f);
}

}  // namespace game
