/*
 * Implements stepping, angle and quaternion helpers on top of glm, with guards where a division,
 * an acos or a cross product would degenerate. Euler() and EulerAngles() are inverses and must
 * keep the same axis order.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace trio::math {

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    glm::vec3 delta = target - current;
    float distance = glm::length(delta);
    // The zero test matters for a negative maxDistance, which would otherwise reach the division
    // by distance.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta / distance * maxDistance;
}

float DeltaAngle(float current, float target) {
    // From 350 to 10, fmod gives -340, and adding 360 yields 20.
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return delta;
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    // q and -q are the same rotation; the sign with a non-negative dot takes the shorter arc.
    glm::quat to = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, to, Clamp01(t)));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Rotations less than about 0.16 degrees apart count as equal, which hides rounding noise.
    return d > 1.0f - 1e-6f ? 0.0f : glm::degrees(2.0f * std::acos(d));
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat Euler(const glm::vec3& degrees) {
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

static float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // Keeps a tiny negative angle from reading as nearly 360.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

glm::vec3 EulerAngles(const glm::quat& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sinX = -m[2][1];
    // Rounding can push the sine just past 1, where asin returns NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0;
    float z = 0;
    // Beyond roughly 89.2 degrees of pitch, both atan2 arguments below shrink towards zero and yaw
    // and roll can't be told apart.
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole yaw into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float length = glm::length(forward);
    if (length < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / length;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Up parallel to forward: pick any perpendicular right.
        r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 a = glm::normalize(from);
    glm::vec3 b = glm::normalize(to);
    float d = glm::dot(a, b);
    if (d > 1.0f - 1e-6f) return glm::quat(1, 0, 0, 0);
    // Opposite directions have a zero cross product, so any perpendicular axis serves for the half
    // turn.
    if (d < -1.0f + 1e-6f) {
        glm::vec3 axis = glm::cross(kRight, a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    glm::vec3 axis = glm::cross(a, b);
    // Normalising (1 + cos, cross) halves the angle without trigonometry: at 90 degrees d is 0,
    // giving w = 0.707.
    glm::quat q(1 + d, axis.x, axis.y, axis.z);
    return glm::normalize(q);
}

}  // namespace trio::math
