// Ray and overlap tests for boxes, spheres and capsules.
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace trio {

namespace {

// Compared with single direction components and also with squared lengths, where it stands for a
// length of 1e-4.
constexpr float kParallel = 1e-8f;

float Length2(const glm::vec3& v) {
    return glm::dot(v, v);
}

// Closest points between segments p1..q1 and p2..q2, as parameters s and t.
void ClosestSegmentParams(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                          float& s, float& t) {
    glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Length2(d1), e = Length2(d2), f = glm::dot(d2, r);
    // Segments shorter than that count as points. These cases come first because the general
    // formulas divide by a and e.
    if (a <= kParallel && e <= kParallel) {
        s = t = 0;
        return;
    }
    if (a <= kParallel) {
        s = 0;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    float c = glm::dot(d1, r);
    if (e <= kParallel) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    float b = glm::dot(d1, d2), denom = a * e - b * b;
    // Nearest point on the first line to the second line, clamped to the segment. For parallel
    // lines denom is near zero and any s serves as a start, so 0 is taken.
    s = denom > kParallel ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    // When t leaves its segment it is clamped and s is solved again for that end. For
    // (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), s is 0.5 and t is -0.5; t becomes 0, s stays 0.5, and
    // the squared distance is 1.
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

float SegmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                              const glm::vec3& q2) {
    float s = 0, t = 0;
    ClosestSegmentParams(p1, q1, p2, q2, s, t);
    return Length2((p1 + (q1 - p1) * s) - (p2 + (q2 - p2) * t));
}

float PointBoxDistance2(const glm::vec3& p, const WorldShape& box) {
    return Length2(p - ClosestPointOnBox(p, box));
}

// The squared distance between a segment and a box. It is a convex function of
// the place along the segment, so a ternary search finds its minimum.
float SegmentBoxDistance2(const glm::vec3& a, const glm::vec3& b, const WorldShape& box) {
    float lo = 0, hi = 1;
    // Each round keeps two thirds of the interval; after 48 about 3.5e-9 of it is left, finer than
    // a float resolves near 1.
    for (int i = 0; i < 48; ++i) {
        float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (PointBoxDistance2(a + (b - a) * m1, box) <= PointBoxDistance2(a + (b - a) * m2, box))
            hi = m2;
        else
            lo = m1;
    }
    float best = PointBoxDistance2(a + (b - a) * ((lo + hi) / 2), box);
    // The search closes in on an end without landing on it, so both ends are measured as well.
    return std::min({best, PointBoxDistance2(a, box), PointBoxDistance2(b, box)});
}

// Separating-axis test of two oriented boxes.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
    // Nearly parallel edges give a cross product close to zero, where rounding alone could look
    // like a gap. The padding keeps such an axis from separating boxes that overlap.
    constexpr float kEps = 1e-6f;
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axes[i], B.axes[j]);
            absR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    glm::vec3 d = B.center - A.center;
    // The offset between centres in A's frame, where A's own axes need no further projection.
    float t[3] = {glm::dot(d, A.axes[0]), glm::dot(d, A.axes[1]), glm::dot(d, A.axes[2])};
    const glm::vec3& a = A.half;
    const glm::vec3& b = B.half;
    for (int i = 0; i < 3; ++i) {
        float ra = a[i], rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        // Boxes are apart when the centres lie farther apart on an axis than both reaches
        // together. With half sizes of 1, an offset of 2.5 along x separates them, while 2 is
        // touching and counts as overlap.
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j], rb = b[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    // The last nine axes are the cross products of an edge of A with an edge of B. They catch
    // boxes that pass each other edge to edge, which no face axis separates.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

bool RayBox(const WorldShape& box, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
            ShapeHit& hit) {
    // The ray is taken into the box's frame, where each axis is a slab from -h to h. Axis-aligned
    // boxes skip the rotation.
    glm::vec3 o = origin - box.center, d = direction;
    if (!box.axisAligned) {
        o = glm::vec3(glm::dot(o, box.axes[0]), glm::dot(o, box.axes[1]), glm::dot(o, box.axes[2]));
        d = glm::vec3(glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2]));
    }
    float tNear = -std::numeric_limits<float>::infinity(), tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        float h = box.half[i];
        // Parallel to this slab the ray is either within it for its whole length or never, and
        // dividing by d[i] would blow up.
        if (std::fabs(d[i]) < kParallel) {
            if (o[i] < -h || o[i] > h) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h - o[i]) * inv, t2 = (h - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        // The box is entered where the last slab is entered, so the axis with the largest t1 gives
        // the face that was hit. From (-3,0,0) along +x to a box of half size 1, x gives 2 and 4:
        // a hit at distance 2.
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // A negative tNear means the ray starts inside the box or the box lies behind it; neither is a
    // hit.
    if (axis < 0 || tNear < 0 || tNear > maxDistance) return false;
    // A ray that only touches an edge or a corner passes by; a flat box is met
    // at a single point, though.
    if (tNear == tFar && box.half.x > 0 && box.half.y > 0 && box.half.z > 0) return false;
    // The normal faces back against the ray along the entry axis.
    float sign = d[axis] > 0 ? -1.0f : 1.0f;
    hit.distance = tNear;
    hit.normal = box.axes[axis] * sign;
    return true;
}

// Entry of a ray into a sphere from outside; false when it misses or starts inside.
bool RaySphere(const glm::vec3& center, float radius, const glm::vec3& origin, const glm::vec3& direction,
               float maxDistance, ShapeHit& hit) {
    glm::vec3 m = origin - center;
    // With a unit direction the hit solves t*t + 2*b*t + c = 0. For a unit sphere at the origin
    // and a ray from (-3,0,0) along +x, b is -3, c is 8, disc is 1 and t is 2.
    float b = glm::dot(m, direction), c = Length2(m) - radius * radius;
    if (c < 0) return false;
    // From outside, a positive b means the ray is heading away from the centre.
    if (b > 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > maxDistance) return false;
    hit.distance = t;
    glm::vec3 n = origin + direction * t - center;
    float len = std::sqrt(Length2(n));
    // A sphere of zero radius is hit at its centre, which leaves no outward direction; the normal
    // then points back along the ray.
    hit.normal = len > 0 ? n / len : -direction;
    return true;
}

bool RayCapsule(const WorldShape& cap, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                ShapeHit& hit) {
    const float r = cap.radius;
    if (Length2(origin - ClosestPointOnSegment(origin, cap.a, cap.b)) < r * r) return false;
    // Starting outside the capsule, its first point is the nearest entry into
    // the side of the cylinder or either end sphere.
    bool found = false;
    ShapeHit best;
    best.distance = maxDistance;
    glm::vec3 ab = cap.b - cap.a;
    float len2 = Length2(ab);
    // A capsule with almost no length has no side to test; the end spheres below cover it.
    if (len2 > kParallel) {
        glm::vec3 m = origin - cap.a;
        // Removing the part along the axis turns the side into a circle of radius r, met by
        // solving A*t*t + 2*B*t + C = 0. A near zero means the ray runs along the axis and can
        // enter only through an end.
        glm::vec3 dPerp = direction - ab * (glm::dot(direction, ab) / len2);
        glm::vec3 mPerp = m - ab * (glm::dot(m, ab) / len2);
        float A = Length2(dPerp), B = glm::dot(mPerp, dPerp), C = Length2(mPerp) - r * r;
        float disc = B * B - A * C;
        if (A > kParallel && disc >= 0) {
            float t = (-B - std::sqrt(disc)) / A;
            if (t >= 0 && t <= best.distance) {
                float s = glm::dot(m + direction * t, ab) / len2;
                // The quadratic describes an endless cylinder; s is the place along the axis, and
                // a hit beyond 0 to 1 is left to the end spheres.
                if (s >= 0 && s <= 1) {
                    glm::vec3 n = mPerp + dPerp * t;
                    float nl = std::sqrt(Length2(n));
                    best.distance = t;
                    best.normal = nl > 0 ? n / nl : -direction;
                    found = true;
                }
            }
        }
    }
    for (const glm::vec3& end : {cap.a, cap.b}) {
        ShapeHit h;
        // best.distance is the limit for each sphere, so a sphere replaces the side's hit only
        // when it is strictly nearer.
        if (RaySphere(end, r, origin, direction, best.distance, h) &&
            (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    // hit is written only on success, so a miss leaves the caller's value as it was.
    if (found) hit = best;
    return found;
}

}  // namespace

bool Aabb::Finite() const {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(min[i]) || !std::isfinite(max[i])) return false;
    return true;
}

glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab = b - a;
    float len2 = Length2(ab);
    // Too short to divide by its squared length, the segment is treated as the point a.
    if (len2 <= kParallel) return a;
    float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

glm::vec3 ClosestPointOnBox(const glm::vec3& p, const WorldShape& box) {
    glm::vec3 d = p - box.center, q = box.center;
    for (int i = 0; i < 3; ++i) {
        // Each coordinate in the box's frame is clamped to the half size. A point inside is not
        // changed by this, so its distance to the box comes out as zero, up to rounding.
        float dist = std::clamp(glm::dot(d, box.axes[i]), -box.half[i], box.half[i]);
        q += box.axes[i] * dist;
    }
    return q;
}

Aabb Bounds(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::Box: {
            glm::vec3 e = s.half;
            if (!s.axisAligned) {
                glm::mat3 absAxes;
                // The reach along a world axis is the sum of each half size times the absolute
                // part of its box axis there. A box of half size 1 turned 45 degrees about z
                // reaches 0.707 + 0.707 = 1.414 along x.
                for (int c = 0; c < 3; ++c) absAxes[c] = glm::abs(s.axes[c]);
                e = absAxes * s.half;
            }
            return {s.center - e, s.center + e};
        }
        case ShapeKind::Sphere:
            return {s.center - glm::vec3(s.radius), s.center + glm::vec3(s.radius)};
        case ShapeKind::Capsule:
            return {glm::min(s.a, s.b) - glm::vec3(s.radius), glm::max(s.a, s.b) + glm::vec3(s.radius)};
    }
    return {};
}

bool RayTest(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
             ShapeHit& hit) {
    switch (shape.kind) {
        case ShapeKind::Box:
            return RayBox(shape, origin, direction, maxDistance, hit);
        case ShapeKind::Sphere:
            return RaySphere(shape.center, shape.radius, origin, direction, maxDistance, hit);
        case ShapeKind::Capsule:
            return RayCapsule(shape, origin, direction, maxDistance, hit);
    }
    return false;
}

bool Overlap(const WorldShape& s, const WorldShape& t) {
    // Swapping puts the lower kind first, so each mixed pair is written once. The cases below rely
    // on the kinds being ordered Box, Sphere, Capsule.
    if (s.kind > t.kind) return Overlap(t, s);
    switch (s.kind) {
        case ShapeKind::Box:
            switch (t.kind) {
                case ShapeKind::Box:
                    return BoxBox(s, t);
                case ShapeKind::Sphere:
                    return PointBoxDistance2(t.center, s) <= t.radius * t.radius;
                case ShapeKind::Capsule:
                    // A capsule is all points within its radius of a segment, so comparing the
                    // segment's distance with the radius is enough. Squares are compared to avoid
                    // a root, and touching counts as overlap.
                    return SegmentBoxDistance2(t.a, t.b, s) <= t.radius * t.radius;
            }
            break;
        case ShapeKind::Sphere: {
            if (t.kind == ShapeKind::Sphere) {
                float r = s.radius + t.radius;
                return Length2(s.center - t.center) <= r * r;
            }
            // Only a capsule can be left here: a box would have been swapped to the front, and a
            // sphere has returned above.
            float r = s.radius + t.radius;
            return Length2(s.center - ClosestPointOnSegment(s.center, t.a, t.b)) <= r * r;
        }
        case ShapeKind::Capsule: {
            float r = s.radius + t.radius;
            return SegmentSegmentDistance2(s.a, s.b, t.a, t.b) <= r * r;
        }
    }
    return false;
}

}  // namespace trio
