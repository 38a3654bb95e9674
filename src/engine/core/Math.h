// Vector and rotation helpers in the game's left-handed, y-up world: right is
// +x, up is +y, forward is +z. Euler angles are degrees, applied z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace trio {

// A half-line from origin along direction (normalised by whoever casts it).
struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An axis-aligned rectangle: x, y its lower-left corner, in pixels or in 0..1.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(const glm::vec2& p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace trio

namespace trio::math {

inline constexpr glm::vec3 kRight{1, 0, 0};
inline constexpr glm::vec3 kUp{0, 1, 0};
inline constexpr glm::vec3 kForward{0, 0, 1};

// Nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
inline int RoundHalfToEven(float value) {
    // Below 2^22 in size, adding and taking away 1.5 * 2^23 leaves the value
    // rounded to a whole number, halves to even, without a library call.
    constexpr float kShift = 12582912.0f;
    if (std::fabs(value) < 4194304.0f) return static_cast<int>((value + kShift) - kShift);
    return static_cast<int>(std::nearbyint(value));
}
inline glm::ivec3 RoundHalfToEven(const glm::vec3& v) {
    return {RoundHalfToEven(v.x), RoundHalfToEven(v.y), RoundHalfToEven(v.z)};
}
inline glm::ivec2 RoundHalfToEven(const glm::vec2& v) {
    return {RoundHalfToEven(v.x), RoundHalfToEven(v.y)};
}

inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Where v lies between a and b, clamped to 0..1; 0 when a equals b.
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-6f);
}
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
// The shortest signed difference target - current in degrees, in -180..180.
float DeltaAngle(float current, float target);
// Spherical interpolation with t clamped to 0..1.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
// The angle in degrees between two rotations.
float Angle(const glm::quat& a, const glm::quat& b);

// Rotation from Euler angles in degrees (z, then x, then y).
glm::quat Euler(const glm::vec3& degrees);
// Euler angles in degrees, each in 0..360, of a rotation.
glm::vec3 EulerAngles(const glm::quat& rotation);
// Rotation about axis by degrees.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as it
// can be; identity for a zero forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);
// The rotation that turns direction `from` onto direction `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

}  // namespace trio::math
