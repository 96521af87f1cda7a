#pragma once
// Sines, cosines and their inverses that give the same bits on every build and platform: the C
// libraries of the desktop and the browser (and one library on two processors) round some of
// their results differently, which would let one seed play two games. Worked in double from
// additions, multiplications, divisions and square roots alone, which IEEE 754 rounds alike
// everywhere, then rounded to float. Angles in radians; within a unit in the last place of the
// exact value for angles up to 1e6 rad, and still the same everywhere beyond.

namespace engine::math {

float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
// Both at once, from one reduction of the angle.
void SinCos(float radians, float& sine, float& cosine);

// Asin and Acos take x clamped to -1..1.
float Asin(float x);
float Acos(float x);
float Atan(float x);
// The angle of (x, y) from the x axis, -pi..pi, with the signs of zeros as the C library's.
float Atan2(float y, float x);

}  // namespace engine::math
