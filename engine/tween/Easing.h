#pragma once
// The easing curves a tween's progress runs through: 0 at the start, 1 at the end.

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve at `t` in 0..1; Back and Elastic leave 0..1 on the way.
float Evaluate(Ease ease, float t);

// Names as scene files and logs write them ("OutQuad").
const char* EaseName(Ease ease);

}  // namespace engine
