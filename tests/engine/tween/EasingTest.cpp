/*
 * Checks the easing curves through engine::Evaluate, which maps a share of the way to an eased
 * value. A table gives three inner points for each curve, and a parameterised test runs once per
 * row. Two loops over the enum then make sure that no curve lacks a row and that the ends, which
 * the table leaves out, are right.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Easing.h"

namespace {

using engine::Ease;

struct CurvePoints {
    Ease ease;
    float at25, at50, at75;
};

// Every curve at a quarter, half and three quarters of the way, worked out from the curves'
// standard closed forms (Back's overshoot 1.70158, and 1.525 times that in InOut; Elastic's
// period 0.3, and 0.45 in InOut; Bounce's 7.5625 over 2.75), not from the code under test.
const CurvePoints kCurves[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::InSine, 0.07612047f, 0.29289322f, 0.61731657f},
    {Ease::OutSine, 0.38268343f, 0.70710678f, 0.92387953f},
    {Ease::InOutSine, 0.14644661f, 0.5f, 0.85355339f},
    {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
    {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
    {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
    {Ease::InQuart, 0.00390625f, 0.0625f, 0.31640625f},
    {Ease::OutQuart, 0.68359375f, 0.9375f, 0.99609375f},
    {Ease::InOutQuart, 0.03125f, 0.5f, 0.96875f},
    {Ease::InQuint, 0.00097656f, 0.03125f, 0.23730469f},
    {Ease::OutQuint, 0.76269531f, 0.96875f, 0.99902344f},
    {Ease::InOutQuint, 0.015625f, 0.5f, 0.984375f},
    {Ease::InExpo, 0.00552427f, 0.03125f, 0.1767767f},
    {Ease::OutExpo, 0.8232233f, 0.96875f, 0.99447573f},
    {Ease::InOutExpo, 0.015625f, 0.5f, 0.984375f},
    {Ease::InCirc, 0.03175416f, 0.1339746f, 0.33856217f},
    {Ease::OutCirc, 0.66143783f, 0.8660254f, 0.96824584f},
    {Ease::InOutCirc, 0.0669873f, 0.5f, 0.9330127f},
    {Ease::InBack, -0.06413656f, -0.0876975f, 0.18259031f},
    {Ease::OutBack, 0.81740969f, 1.0876975f, 1.06413656f},
    {Ease::InOutBack, -0.09968184f, 0.5f, 1.09968184f},
    {Ease::InElastic, -0.00552427f, -0.015625f, 0.08838835f},
    {Ease::OutElastic, 0.91161165f, 1.015625f, 1.00552427f},
    {Ease::InOutElastic, 0.01196944f, 0.5f, 0.98803056f},
    {Ease::InBounce, 0.02734375f, 0.234375f, 0.52734375f},
    {Ease::OutBounce, 0.47265625f, 0.765625f, 0.97265625f},
    {Ease::InOutBounce, 0.1171875f, 0.5f, 0.8828125f},
};

class CurveTest : public testing::TestWithParam<CurvePoints> {};

TEST_P(CurveTest, MatchesKnownPoints) {
    const CurvePoints& c = GetParam();
    // The rows are rounded to at most eight decimals, well inside this tolerance. For example,
    // InQuad at 0.25 is 0.25 squared, 0.0625, and OutQuad is 1 - 0.75 squared, 0.4375.
    EXPECT_NEAR(engine::Evaluate(c.ease, 0.25f), c.at25, 1e-5f);
    EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.at50, 1e-5f);
    EXPECT_NEAR(engine::Evaluate(c.ease, 0.75f), c.at75, 1e-5f);
}

// The curve's name becomes part of the test's name, so EaseName must give each curve a different
// name of letters, digits or underscores, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Curves, CurveTest, testing::ValuesIn(kCurves),
                         [](const auto& info) { return std::string(EaseName(info.param.ease)); });

// A curve added later gets its row too.
TEST(EasingTest, TheTableHoldsEveryCurveOnce) {
    // Walks the enum by number, so InOutBounce has to stay the last value and the values must run
    // from 0 without gaps.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        int rows = 0;
        // Each match adds 1, so 0 means a forgotten row and 2 a doubled one.
        for (const CurvePoints& c : kCurves) rows += c.ease == ease;
        EXPECT_EQ(rows, 1) << engine::EaseName(ease);
    }
}

// Every curve starts at 0 and ends at 1, and each in-out curve passes through its middle.
TEST(EasingTest, EveryCurveRunsFromZeroToOne) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(engine::EaseName(ease));
        // Looser than the table's tolerance: the plain closed form of InExpo gives 2 to the power
        // -10, about 0.00098, at 0 rather than exactly 0.
        EXPECT_NEAR(engine::Evaluate(ease, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(engine::Evaluate(ease, 1.0f), 1.0f, 1e-3f);
        // With a start position of 0, rfind can match only at the front, which makes this a test
        // for the prefix.
        if (std::string(engine::EaseName(ease)).rfind("InOut", 0) == 0) {
            EXPECT_NEAR(engine::Evaluate(ease, 0.5f), 0.5f, 1e-3f);
        }
    }
}

}  // namespace
