#pragma once
// Vectors, rotations and colours of the engine, with the rotation helpers gameplay code leans on.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colour as four floats in 0..1 (red, green, blue, alpha).
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

// Colour as four bytes.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

using LayerMask = std::uint32_t;

namespace math {

inline constexpr float kRad2Deg = 57.29578f;
inline constexpr float kDeg2Rad = 0.017453292f;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

inline Quat Identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation whose forward (+z) is `forward` and whose up leans to `up`.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

// Euler angles in degrees, applied z, then x, then y.
Quat Euler(float x, float y, float z);
Vec3 ToEuler(Quat q);

// Angle between two rotations in degrees; rotations closer than the tolerance read 0.
float Angle(Quat a, Quat b);

Quat SlerpUnclamped(Quat a, Quat b, float t);

// Turns `from` toward `to` by at most `maxDegrees`.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

// A float channel as a byte: clamped to 0..1, times 255, halves rounded to even.
std::uint8_t ChannelToByte(float value);
Color32 ToColor32(const Color& c);
Color ToColor(const Color32& c);
Color Lerp(const Color& a, const Color& b, float t);

}  // namespace math
}  // namespace engine
