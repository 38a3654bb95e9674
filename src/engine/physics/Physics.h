// Physics queries of the running engine: ray casts against layer masks with a
// maximum length (nearest hit, every hit) and pairs of colliders that ignore
// each other.
#pragma once

#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"

namespace trio {

class GameObject;

// One collider met by a ray. Valid until that collider is destroyed.
struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;

    // The collider's object.
    GameObject& gameObject() const;
};

// Ray casts see enabled colliders on active objects, with the poses they have
// at the moment of the cast. Directions need not be unit length; a zero or
// non-finite direction, or a negative length, hits nothing. A ray that starts
// inside a collider does not hit that collider. Without a running engine every
// cast misses.
class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr LayerMask kAllLayers = Layers::kAll;

    // Whether the ray hits anything on the mask within maxDistance.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        LayerMask mask = kAllLayers);
    // The nearest hit within maxDistance, in hit; false (hit untouched) on a miss.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, LayerMask mask = kAllLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = kAllLayers);
    // Every collider the ray hits within maxDistance, nearest first (equal
    // distances in the order the colliders began taking part); empty on a miss.
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity, LayerMask mask = kAllLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              LayerMask mask = kAllLayers);

    // Makes two colliders ignore each other (no trigger contacts between them),
    // or stop doing so. A pair in contact when it is ignored reports its exit at
    // the next physics step.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    // Whether ray casts hit trigger volumes (true unless changed).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Reads every collider's pose and fields now.
    static void SyncTransforms();
};

}  // namespace trio
