// Collider geometry in world space: boxes (oriented), spheres and capsules, with
// their bounds, ray tests and overlap tests. Plain functions over plain records.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace trio {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// An axis-aligned box in world space.
struct Aabb {
    glm::vec3 min{0};
    glm::vec3 max{0};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    // Whether every coordinate is a finite number.
    bool Finite() const;
};

// A collider's shape placed in the world. Boxes use centre, axes and half
// extents; spheres centre and radius; capsules the segment a..b and radius.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0};
    glm::mat3 axes{1};  // columns: the box's local x, y and z in world space (unit length)
    glm::vec3 half{0.5f};
    float radius = 0.5f;
    glm::vec3 a{0};
    glm::vec3 b{0};
    bool axisAligned = true;  // a box whose axes are the world's (its ray test skips a rotation)
};

// What a ray test found: the distance along the (unit) direction and the surface normal.
struct ShapeHit {
    float distance = 0;
    glm::vec3 normal{0};
};

Aabb Bounds(const WorldShape& shape);

// Tests a ray from origin along a unit direction up to maxDistance. A ray that
// starts inside the shape does not hit it (it only could leave it). A start on
// the surface heading in hits at distance 0; a ray that only touches a box's
// edge or corner misses it.
bool RayTest(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
             ShapeHit& hit);

// Whether two shapes overlap or touch.
bool Overlap(const WorldShape& s, const WorldShape& t);

// The point of the segment a..b nearest to p.
glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
// The point of a box (centre, unit axes, half extents) nearest to p; p itself when inside.
glm::vec3 ClosestPointOnBox(const glm::vec3& p, const WorldShape& box);

}  // namespace trio
