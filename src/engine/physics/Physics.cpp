// The static physics queries, forwarded to the running engine's world.
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace trio {

namespace {

// A unit direction and a usable length, or false when the cast can hit nothing.
bool Prepare(const glm::vec3& direction, float maxDistance, glm::vec3& unit) {
    // An infinite length passes, so unlimited casts work, and so does zero. NaN is tested by name
    // because NaN < 0 is false and would slip through.
    if (std::isnan(maxDistance) || maxDistance < 0) return false;
    float length = std::sqrt(glm::dot(direction, direction));
    // Written as !(length > 0) so that a NaN length is refused along with zero, before the
    // division below.
    if (!(length > 0) || !std::isfinite(length)) return false;
    // For example (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The world's ray tests treat
    // the ray parameter as a distance, which holds only for a unit direction.
    unit = direction / length;
    return true;
}

}  // namespace

// Needs a filled-in hit: a default RaycastHit has a null collider, which is dereferenced here.
GameObject& RaycastHit::gameObject() const {
    return collider->gameObject();
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      LayerMask mask) {
    glm::vec3 unit;
    PhysicsWorld* world = PhysicsWorld::Current();
    // The order matters: unit is set only once Prepare has returned true. The null hit asks for a
    // yes or no alone.
    return world && Prepare(direction, maxDistance, unit) &&
           world->Raycast(origin, unit, maxDistance, mask, nullptr);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask) {
    glm::vec3 unit;
    PhysicsWorld* world = PhysicsWorld::Current();
    return world && Prepare(direction, maxDistance, unit) &&
           world->Raycast(origin, unit, maxDistance, mask, &hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, mask);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> hits;
    glm::vec3 unit;
    PhysicsWorld* world = PhysicsWorld::Current();
    // A missing world or an unusable ray leaves hits empty, the same result as a miss.
    if (world && Prepare(direction, maxDistance, unit))
        world->RaycastAll(origin, unit, maxDistance, mask, hits);
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, mask);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world && world->IsIgnored(a, b);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* world = PhysicsWorld::Current();
    // Without a world this answers true, the value a new world starts with.
    return !world || world->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    // The setting lives in the world, so a call made without a running engine leaves nothing
    // behind for a later one.
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->queriesHitTriggers = hit;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->SyncTransforms();
}

}  // namespace trio
