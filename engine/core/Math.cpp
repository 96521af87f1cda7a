/*
 * Builds, converts and blends rotations, and turns colours from floats to bytes and back. Callers
 * give and get angles in degrees, while the sines, cosines and their inverses work in radians.
 * RotateTowards takes the size of the turn from Angle and leaves the turning to SlerpUnclamped.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Trigonometry.h"

namespace engine::math {

Quat LookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    // Too short to give a direction, and dividing by a zero length would fill the basis with NaN.
    if (len < 1e-6f) return Identity();
    Vec3 z = forward / len;
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight up or down: pick any right axis perpendicular to forward.
        x = glm::cross(std::abs(z.x) < 0.9f ? kRight : kForward, z);
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    glm::mat3 basis(x, y, z);
    return glm::normalize(glm::quat_cast(basis));
}

namespace {
Quat AngleAxis(float radians, Vec3 axis) {
    // No turn about this axis, as most of a pose's angles: what the sine and cosine of +0 give,
    // to the bit, without working them out.
    if (radians == 0.0f && !std::signbit(radians)) return Quat(1.0f, axis * 0.0f);
    float s = 0.0f, c = 0.0f;
    SinCos(radians * 0.5f, s, c);
    return Quat(c, axis * s);
}
}  // namespace

Quat Euler(float x, float y, float z) {
    return AngleAxis(y * kDeg2Rad, kUp) * AngleAxis(x * kDeg2Rad, kRight) *
           AngleAxis(z * kDeg2Rad, kForward);
}

Vec3 ToEuler(Quat q) {
    // Inverse of Euler() for the y-x-z order.
    glm::mat3 m = glm::mat3_cast(q);
    // Column 2 is the rotated forward, whose y is minus the sine of the x angle. Rounding can push
    // it just past 1, outside the domain of Asin, hence the clamp.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = Asin(sx);
    float y, z;
    // Within about 0.8 degrees of straight up or down the y and z turns share one axis and can't
    // be told apart, so the other branch gives the whole turn to y and sets z to 0.
    if (std::abs(sx) < 0.9999f) {
        y = Atan2(m[2][0], m[2][2]);
        z = Atan2(m[0][1], m[1][1]);
    } else {
        y = Atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // Moves negative angles up a turn: -90 reads 270.
    auto wrap = [](float deg) { return deg < 0.0f ? deg + 360.0f : deg; };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

float Angle(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot is dropped; the cap keeps rounding
    // out of Acos. The cutoff below reads turns under about 0.16 degrees as 0.
    float dot = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return dot > 0.999999f ? 0.0f : 2.0f * Acos(dot) * kRad2Deg;
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    float cosTheta = glm::dot(a, b);
    // Flipping one sign leaves the rotation alone but takes the shorter way round.
    if (cosTheta < 0.0f) {
        b = -b;
        cosTheta = -cosTheta;
    }
    // Nearly equal rotations would divide by a sine close to 0, so they are blended linearly and
    // normalised.
    if (cosTheta > 1.0f - 1e-6f) return glm::normalize(a + (b - a) * t);
    float theta = Acos(cosTheta);
    float s = Sin(theta);
    return glm::normalize((Sin((1.0f - t) * theta) / s) * a + (Sin(t * theta) / s) * b);
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 40 degrees to go and a maximum of 10, t is 0.25. The cap at 1 stops the turn at `to`.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

std::uint8_t ChannelToByte(float value) {
    float v = std::clamp(value, 0.0f, 1.0f) * 255.0f;
    // In the default rounding mode 0.5 becomes 127.5 and then 128, the even neighbour.
    return static_cast<std::uint8_t>(std::nearbyint(v));
}

Color32 ToColor32(const Color& c) {
    return {ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
}

Color ToColor(const Color32& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace engine::math
