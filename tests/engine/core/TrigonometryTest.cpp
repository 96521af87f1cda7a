/*
 * Holds the engine's own trigonometry to three standards. Over whole ranges, Sweep feeds each
 * function and UlpsOff measures its distance from the C library's double result. At the edges,
 * such as infinities and signed zeros, values and signs must match exactly. SinCos must agree with
 * Sin and Cos, and Euler with a product of single turns, without any tolerance.
 */
#include "engine/core/Trigonometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Math.h"

namespace {

namespace math = engine::math;

// How many floats lie between the result and the exact value (taken in double).
double UlpsOff(float got, double exact) {
    // The unit is the gap to the next float above the rounded value, about 0.00000012 near 1.
    // Where the exact value is 0 the gap is the smallest float there is, so any other result
    // counts as very far off.
    const float rounded = static_cast<float>(exact);
    const double ulp = std::nextafter(std::abs(rounded), std::numeric_limits<float>::infinity()) -
                       std::abs(rounded);
    return std::abs(static_cast<double>(got) - exact) / ulp;
}

// Evenly spread floats from `low` to `high`, and `count` of them.
template <class Each>
void Sweep(float low, float high, int count, Each each) {
    // Both ends are included, so the function is called count + 1 times: from -100 to 100 with a
    // count of 200000 the steps are 0.001 wide.
    for (int i = 0; i <= count; ++i)
        each(low + (high - low) * static_cast<float>(i) / static_cast<float>(count));
}

TEST(TrigonometryTest, EachFunctionIsWithinAUnitInTheLastPlaceOverItsRange) {
    struct Case {
        const char* name;
        std::function<float(float)> ours;
        std::function<double(double)> exact;
        // Tan stops at 1.5, short of its pole near 1.5708. The Atan2 cases fix y and sweep x
        // through zero, so both half planes are crossed.
        float low, high;
    } cases[] = {
        {"Sin", math::Sin, [](double x) { return std::sin(x); }, -100.0f, 100.0f},
        {"Cos", math::Cos, [](double x) { return std::cos(x); }, -100.0f, 100.0f},
        {"Sin of large angles", math::Sin, [](double x) { return std::sin(x); }, 9.0e5f, 1.0e6f},
        {"Tan", math::Tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
        {"Asin", math::Asin, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
        {"Acos", math::Acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
        {"Atan", math::Atan, [](double x) { return std::atan(x); }, -50.0f, 50.0f},
        {"Atan2 along y = 3", [](float x) { return math::Atan2(3.0f, x); },
         [](double x) { return std::atan2(3.0, x); }, -40.0f, 40.0f},
        {"Atan2 along y = -0.25", [](float x) { return math::Atan2(-0.25f, x); },
         [](double x) { return std::atan2(-0.25, x); }, -40.0f, 40.0f},
    };
    for (const auto& c : cases) {
        double worst = 0.0;
        float worstAt = 0.0f;
        Sweep(c.low, c.high, 200000, [&](float x) {
            const double off = UlpsOff(c.ours(x), c.exact(x));
            // The argument is kept along with the worst distance so that a failure names the place
            // to look at.
            if (off > worst) worst = off, worstAt = x;
        });
        EXPECT_LE(worst, 1.0) << c.name << " is " << worst << " units off at " << worstAt;
    }
}

TEST(TrigonometryTest, SinesAndCosinesKeepTheirSymmetriesAndComeTogetherAlike) {
    Sweep(-20.0f, 20.0f, 20000, [](float x) {
        EXPECT_EQ(math::Sin(-x), -math::Sin(x)) << x;
        EXPECT_EQ(math::Cos(-x), math::Cos(x)) << x;
        float s = 0.0f, c = 0.0f;
        // A caller may swap two separate calls for this one without changing a result, so the
        // values must be equal and not just close.
        math::SinCos(x, s, c);
        EXPECT_EQ(s, math::Sin(x)) << x;
        EXPECT_EQ(c, math::Cos(x)) << x;
    });
}

TEST(TrigonometryTest, EdgesGiveTheValuesTheCLibraryDefines) {
    const float inf = std::numeric_limits<float>::infinity();
    // Nine digits are enough to name a single float, which matters because the table is compared
    // without tolerance.
    const float pi = 3.14159265f, half = 1.57079633f;
    struct Case {
        const char* what;
        float got, expected;
    } cases[] = {
        {"Sin(0)", math::Sin(0.0f), 0.0f},
        {"Cos(0)", math::Cos(0.0f), 1.0f},
        {"Asin(1)", math::Asin(1.0f), half},
        {"Asin(-1)", math::Asin(-1.0f), -half},
        {"Asin beyond 1 is held to 1", math::Asin(1.5f), half},
        {"Acos(1)", math::Acos(1.0f), 0.0f},
        {"Acos(-1)", math::Acos(-1.0f), pi},
        {"Acos(0)", math::Acos(0.0f), half},
        {"Acos below -1 is held to -1", math::Acos(-3.0f), pi},
        {"Atan(inf)", math::Atan(inf), half},
        {"Atan(-inf)", math::Atan(-inf), -half},
        {"Atan2(0, 1)", math::Atan2(0.0f, 1.0f), 0.0f},
        {"Atan2(0, -1)", math::Atan2(0.0f, -1.0f), pi},
        {"Atan2(-0, -1)", math::Atan2(-0.0f, -1.0f), -pi},
        {"Atan2(0, -0)", math::Atan2(0.0f, -0.0f), pi},
        {"Atan2(1, 0)", math::Atan2(1.0f, 0.0f), half},
        {"Atan2(-1, 0)", math::Atan2(-1.0f, 0.0f), -half},
        {"Atan2(1, 1)", math::Atan2(1.0f, 1.0f), 0.785398163f},
        {"Atan2(-2, -2)", math::Atan2(-2.0f, -2.0f), -2.35619449f},
        {"Atan2(inf, inf)", math::Atan2(inf, inf), 0.785398163f},
        {"Atan2(-inf, -inf)", math::Atan2(-inf, -inf), -2.35619449f},
        {"Atan2(inf, 5)", math::Atan2(inf, 5.0f), half},
        {"Atan2(5, -inf)", math::Atan2(5.0f, -inf), pi},
        {"Atan2(-5, inf)", math::Atan2(-5.0f, inf), -0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what;
        // Equality takes 0 and -0 for the same value, so the sign is checked apart: Atan2(-5, inf)
        // must give -0, and a plain 0 would pass the line above.
        EXPECT_EQ(std::signbit(c.got), std::signbit(c.expected)) << c.what;
    }
    // NaN equals nothing, itself included, so these cases cannot stand in the table.
    EXPECT_TRUE(std::isnan(math::Sin(inf)));
    EXPECT_TRUE(std::isnan(math::Cos(std::nanf(""))));
    EXPECT_TRUE(std::isnan(math::Atan2(std::nanf(""), 1.0f)));
    EXPECT_TRUE(std::isnan(math::Asin(std::nanf(""))));
}

// A replay holds a game to the bit, and the rotations it turns by come from Euler angles, most of
// them zero: every angle, +0 and -0 among them, turns exactly as the half angle's sine and cosine
// say, the yaw first, then the pitch, then the roll.
TEST(TrigonometryTest, EulerTurnsAreTheProductOfTheHalfAnglesToTheBit) {
    auto turn = [](float degrees, engine::Vec3 axis) {
        float s = 0.0f, c = 0.0f;
        // The factors must be multiplied in the order Euler is held to, since another grouping
        // could round to a different half angle. A turn of 90 degrees gives a sine and cosine of
        // about 0.7071 each.
        math::SinCos(degrees * math::kDeg2Rad * 0.5f, s, c);
        return engine::Quat(c, axis * s);
    };
    // Each row holds pitch, yaw and roll. The angle of 1e-30 has a tiny sine that is not zero, so
    // a shortcut for zero angles must not take it in.
    const float angles[][3] = {
        {0.0f, 0.0f, 0.0f},   {-0.0f, 0.0f, -0.0f}, {35.0f, 0.0f, 0.0f},
        {-80.0f, 0.0f, 4.0f}, {0.0f, 90.0f, 0.0f},  {12.5f, -0.0f, 0.0f},
        {0.0f, 0.0f, -60.0f}, {1e-30f, 0.0f, 0.0f}, {-90.0f, 270.0f, 180.0f}};
    for (const auto& a : angles) {
        const engine::Quat expected =
            turn(a[1], math::kUp) * turn(a[0], math::kRight) * turn(a[2], math::kForward);
        const engine::Quat got = math::Euler(a[0], a[1], a[2]);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(got[k], expected[k]) << a[0] << " " << a[1] << " " << a[2] << " at " << k;
            // Equality alone would let a -0 pass for 0, which is a different bit pattern.
            EXPECT_EQ(std::signbit(got[k]), std::signbit(expected[k]))
                << a[0] << " " << a[1] << " " << a[2] << " at " << k;
        }
    }
}

}  // namespace
