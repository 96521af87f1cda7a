#include "engine/core/Trigonometry.h"

#include <cmath>

namespace engine::math {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kTwoOverPi = 0.63661977236758134308;
// Pi/2 in three pieces whose first two hold few enough bits that a quadrant count of up to
// 2^20 times them is exact.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;
// Beyond this the quadrant count outgrows the pieces' exact products; the angle is first
// brought within a turn, which fmod does exactly on every platform.
constexpr double kLargestReduced = 1.0e6;
constexpr double kTwoPi = 6.28318530717958647693;

// The angle as r within +-pi/4 and the quadrant it lies in (0..3).
double Reduce(double x, int& quadrant) {
    if (std::abs(x) > kLargestReduced) x = std::fmod(x, kTwoPi);
    const double k = std::nearbyint(x * kTwoOverPi);
    quadrant = static_cast<int>(static_cast<long long>(k) & 3);
    return ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
}

// Taylor series to the 15th and 16th powers: below 1e-17 off within +-pi/4.
double SinNear(double r) {
    const double r2 = r * r;
    double p = -7.64716373181981647590e-13;
    p = p * r2 + 1.60590438368216145994e-10;
    p = p * r2 - 2.50521083854417187751e-08;
    p = p * r2 + 2.75573192239858906526e-06;
    p = p * r2 - 1.98412698412698412698e-04;
    p = p * r2 + 8.33333333333333333333e-03;
    p = p * r2 - 1.66666666666666666667e-01;
    return r + r * r2 * p;
}
double CosNear(double r) {
    const double r2 = r * r;
    double p = 4.77947733238738529744e-14;
    p = p * r2 - 1.14707455977297247139e-11;
    p = p * r2 + 2.08767569878680989792e-09;
    p = p * r2 - 2.75573192239858906526e-07;
    p = p * r2 + 2.48015873015873015873e-05;
    p = p * r2 - 1.38888888888888888889e-03;
    p = p * r2 + 4.16666666666666666667e-02;
    p = p * r2 - 0.5;
    return 1.0 + r2 * p;
}

void SinCosDouble(double x, double& s, double& c) {
    int quadrant = 0;
    const double r = Reduce(x, quadrant);
    const double sr = SinNear(r), cr = CosNear(r);
    switch (quadrant) {
        case 0:
            s = sr, c = cr;
            break;
        case 1:
            s = cr, c = -sr;
            break;
        case 2:
            s = -sr, c = -cr;
            break;
        default:
            s = -cr, c = sr;
            break;
    }
}

// Arc tangent of any finite t: taken within 0..1 by t -> 1/t, then halved twice by
// atan t = 2 atan(t / (1 + sqrt(1 + t^2))) to within tan(pi/16), where its series converges
// fast.
double AtanDouble(double t) {
    const bool negative = t < 0.0;
    t = std::abs(t);
    const bool inverted = t > 1.0;
    if (inverted) t = 1.0 / t;
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double p = 1.0 / 25.0;
    for (int n = 23; n >= 3; n -= 2) p = p * -t2 + 1.0 / n;
    double a = 4.0 * (t - t * t2 * p);
    if (inverted) a = kHalfPi - a;
    return negative ? -a : a;
}

}  // namespace

float Sin(float radians) {
    if (!std::isfinite(radians)) return std::nanf("");
    double s = 0.0, c = 0.0;
    SinCosDouble(radians, s, c);
    return static_cast<float>(s);
}

float Cos(float radians) {
    if (!std::isfinite(radians)) return std::nanf("");
    double s = 0.0, c = 0.0;
    SinCosDouble(radians, s, c);
    return static_cast<float>(c);
}

void SinCos(float radians, float& sine, float& cosine) {
    if (!std::isfinite(radians)) {
        sine = cosine = std::nanf("");
        return;
    }
    double s = 0.0, c = 0.0;
    SinCosDouble(radians, s, c);
    sine = static_cast<float>(s);
    cosine = static_cast<float>(c);
}

float Tan(float radians) {
    if (!std::isfinite(radians)) return std::nanf("");
    double s = 0.0, c = 0.0;
    SinCosDouble(radians, s, c);
    return static_cast<float>(s / c);
}

float Atan(float x) {
    if (std::isnan(x)) return x;
    if (std::isinf(x)) return static_cast<float>(x > 0.0f ? kHalfPi : -kHalfPi);
    return static_cast<float>(AtanDouble(x));
}

float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return std::nanf("");
    const double dy = y, dx = x;
    const double sign = std::signbit(y) ? -1.0 : 1.0;
    if (std::isinf(x) || std::isinf(y)) {
        // Only the directions count: each infinite side as 1, each finite one as 0.
        const double iy = std::isinf(y) ? sign : 0.0 * sign;
        const double ix = std::isinf(x) ? (x > 0.0f ? 1.0 : -1.0) : (std::signbit(x) ? -0.0 : 0.0);
        return Atan2(static_cast<float>(iy), static_cast<float>(ix));
    }
    if (dy == 0.0) return static_cast<float>(std::signbit(x) ? sign * kPi : sign * 0.0);
    if (std::abs(dx) >= std::abs(dy)) {
        const double a = AtanDouble(dy / dx);
        return static_cast<float>(dx > 0.0 ? a : a + sign * kPi);
    }
    return static_cast<float>(sign * kHalfPi - AtanDouble(dx / dy));
}

float Asin(float x) {
    if (std::isnan(x)) return x;
    const double d = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(x)));
    const double across = std::sqrt((1.0 - d) * (1.0 + d));
    if (across == 0.0) return static_cast<float>(d > 0.0 ? kHalfPi : -kHalfPi);
    return static_cast<float>(AtanDouble(d / across));
}

float Acos(float x) {
    if (std::isnan(x)) return x;
    const double d = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(x)));
    const double across = std::sqrt((1.0 - d) * (1.0 + d));
    if (d == 0.0) return static_cast<float>(kHalfPi);
    const double a = AtanDouble(across / d);
    return static_cast<float>(d > 0.0 ? a : a + kPi);
}

}  // namespace engine::math
