#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Easing.h"

namespace {

using engine::Ease;

struct CurvePoints {
    Ease ease;
    float at25, at50, at75;
};

// Values worked out by hand from the curves' closed forms.
const CurvePoints kCurves[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::OutBack, 0.817410f, 1.087697f, 1.064137f},
    {Ease::InBounce, 0.027344f, 0.234375f, 0.527344f},
    {Ease::InOutSine, 0.146447f, 0.5f, 0.853553f},
};

class CurveTest : public testing::TestWithParam<CurvePoints> {};

TEST_P(CurveTest, MatchesKnownPoints) {
    const CurvePoints& c = GetParam();
    EXPECT_NEAR(engine::Evaluate(c.ease, 0.25f), c.at25, 1e-5f);
    EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.at50, 1e-5f);
    EXPECT_NEAR(engine::Evaluate(c.ease, 0.75f), c.at75, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveTest, testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(EaseName(info.param.ease)); });

// Every curve starts at 0 and ends at 1, and each in-out curve passes through its middle.
TEST(EasingTest, EveryCurveRunsFromZeroToOne) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(engine::EaseName(ease));
        EXPECT_NEAR(engine::Evaluate(ease, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(engine::Evaluate(ease, 1.0f), 1.0f, 1e-3f);
        if (std::string(engine::EaseName(ease)).rfind("InOut", 0) == 0) {
            EXPECT_NEAR(engine::Evaluate(ease, 0.5f), 0.5f, 1e-3f);
        }
    }
}

}  // namespace
