/*
 * Turns linear progress t, expected in 0 to 1, into eased progress. Evaluate selects the curve;
 * most "out" and "in-out" forms are derived from an "in" function through Out and InOut, while
 * bounce starts from its "out" form and is mirrored back. The functions keep no state, and t is
 * not clamped in general. Back and elastic curves leave the 0 to 1 range on their way.
 */
#include "engine/tween/Easing.h"

#include <cmath>

#include "engine/core/Trigonometry.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal steepness, each shifted to its own centre and raised so that neighbours
// meet at 1. For t = 0.5 the second applies: t becomes about -0.045, and the result is 0.0156 +
// 0.75 = 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// An "in" curve mirrored into its "out" and "in-out" forms.
float Out(float (*in)(float), float t) {
    // Runs the curve backwards and upside down, so a slow start becomes a slow end.
    return 1.0f - in(1.0f - t);
}
// Plays the curve at double speed and half height, then its mirror image. With InQuad, 0.25 gives
// 0.125 and 0.75 gives 0.875; both halves meet at 0.5 when in(1) is 1.
float InOut(float (*in)(float), float t) {
    return t < 0.5f ? in(2.0f * t) * 0.5f : 1.0f - in(2.0f - 2.0f * t) * 0.5f;
}

float InSine(float t) {
    return 1.0f - math::Cos(t * kPi * 0.5f);
}
float InQuad(float t) {
    return t * t;
}
float InCubic(float t) {
    return t * t * t;
}
float InQuart(float t) {
    return t * t * t * t;
}
float InQuint(float t) {
    return t * t * t * t * t;
}
float InExpo(float t) {
    // The power alone would give about 0.001 at t = 0, so the start is pinned to exactly 0.
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
}
float InCirc(float t) {
    // Past t = 1 the root's argument turns negative and the result is NaN.
    return 1.0f - std::sqrt(1.0f - t * t);
}
// Dips below zero before rising: at t = 0.5 the value is about -0.088.
float InBack(float t) {
    return (kBack + 1.0f) * t * t * t - kBack * t * t;
}
// Uses the larger overshoot because InOut halves the height: about -0.2 at t = 0.5 becomes -0.1.
float InBackInOut(float t) {
    return (kBackInOut + 1.0f) * t * t * t - kBackInOut * t * t;
}
float InElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The offset 10.75 puts the sine at -1 when t reaches 1, so the swing ends at 1 without a
    // jump. One swing lasts 0.3 of t.
    return -std::pow(2.0f, 10.0f * t - 10.0f) *
           math::Sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
}
float InElasticInOut(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // The in-out form swings with a longer period, so each half keeps its full shape.
    return -std::pow(2.0f, 10.0f * t - 10.0f) *
           math::Sin((t * 10.0f - 11.125f) * (2.0f * kPi / 4.5f));
}
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return InSine(t);
        case Ease::OutSine:
            return math::Sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(math::Cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return InQuad(t);
        case Ease::OutQuad:
            return Out(InQuad, t);
        case Ease::InOutQuad:
            return InOut(InQuad, t);
        case Ease::InCubic:
            return InCubic(t);
        case Ease::OutCubic:
            return Out(InCubic, t);
        case Ease::InOutCubic:
            return InOut(InCubic, t);
        case Ease::InQuart:
            return InQuart(t);
        case Ease::OutQuart:
            return Out(InQuart, t);
        case Ease::InOutQuart:
            return InOut(InQuart, t);
        case Ease::InQuint:
            return InQuint(t);
        case Ease::OutQuint:
            return Out(InQuint, t);
        case Ease::InOutQuint:
            return InOut(InQuint, t);
        case Ease::InExpo:
            return InExpo(t);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : Out(InExpo, t);
        case Ease::InOutExpo:
            return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : InOut(InExpo, t);
        case Ease::InCirc:
            return InCirc(t);
        case Ease::OutCirc:
            return Out(InCirc, t);
        case Ease::InOutCirc:
            return InOut(InCirc, t);
        case Ease::InBack:
            return InBack(t);
        case Ease::OutBack:
            return Out(InBack, t);
        case Ease::InOutBack:
            return InOut(InBackInOut, t);
        case Ease::InElastic:
            return InElastic(t);
        case Ease::OutElastic:
            return Out(InElastic, t);
        case Ease::InOutElastic:
            return InOut(InElasticInOut, t);
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(InBounce, t);
    }
    // Reached only by a value outside the enumerators, which eases linearly; EaseName likewise
    // falls back to "Linear" past its table.
    return t;
}

const char* EaseName(Ease ease) {
    // Indexed by the enumerator's number, so the order here must follow the order of Ease.
    static const char* const names[] = {
        "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",   "OutQuad",
        "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",  "OutQuart",
        "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",   "OutExpo",
        "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",   "OutBack",
        "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce",
        "InOutBounce",
    };
    // The unsigned cast turns a negative value into a huge one, so a single comparison covers both
    // ends.
    auto i = static_cast<unsigned>(ease);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "Linear";
}

}  // namespace engine
