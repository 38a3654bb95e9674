// Colliders: their fields, their placed shapes and their membership of the world.
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace trio {

// Keeps colliders' membership of the PhysicsWorld in step with their enabling, and computes their
// world-space shapes. OnEnable joins the world; OnDisable and the destructor leave it through
// world_, which is null while the collider takes no part. The destructor also calls Forget on the
// current engine's world, member or not. Each subclass copies its fields into a LocalShape, which
// PlaceShape combines with the object's pose.
Collider::~Collider() {
    if (world_) world_->Remove(*this);
    if (Engine::HasCurrent())
        if (PhysicsWorld* world = Engine::Current().FindSystem<PhysicsWorld>()) world->Forget(*this);
}

const std::string& Collider::tag() const {
    return gameObject().tag();
}

bool Collider::CompareTag(std::string_view tag) const {
    return gameObject().CompareTag(tag);
}

WorldShape Collider::worldShape() const {
    return PlaceShape(localShape(), gameObject());
}

void Collider::Describe(Fields& f) {
    f("isTrigger", isTrigger)("center", center);
    // A collider outside the world needs no notice, as its fields are read when it joins.
    if (f.loading() && world_) world_->FieldsChanged(*this);
}

void Collider::OnEnable() {
    gameObject().engine().System<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

LocalShape BoxCollider::localShape() const {
    LocalShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void BoxCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("size", size);
}

LocalShape SphereCollider::localShape() const {
    LocalShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void SphereCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("radius", radius);
}

LocalShape CapsuleCollider::localShape() const {
    LocalShape s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    // An out-of-range direction falls back to y here while the field keeps its value; only loading
    // logs it.
    s.direction = direction >= 0 && direction <= 2 ? direction : 1;
    return s;
}

void CapsuleCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("radius", radius)("height", height)("direction", direction);
    if (f.loading() && (direction < 0 || direction > 2))
        Log::Line("CapsuleCollider: direction " + std::to_string(direction) +
                  " is not 0 (x), 1 (y) or 2 (z); the y axis is used");
}

WorldShape PlaceShape(const LocalShape& local, const GameObject& object) {
    const glm::mat4& m = object.localToWorldMatrix();
    // Sizes use the absolute scale, so a mirrored object still gets positive extents, while its
    // centre goes through the full matrix and is mirrored.
    glm::vec3 scale = glm::abs(object.lossyScale());
    WorldShape w;
    w.kind = local.kind;
    w.center = glm::vec3(m * glm::vec4(local.center, 1));
    w.axes = glm::mat3_cast(object.rotation());
    // Only the off-diagonal terms are tested. A half turn about y has just -1s on its diagonal and
    // counts as aligned, which suits these shapes because they are symmetric about their centre; a
    // quarter turn does not count.
    w.axisAligned = true;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (c != r && std::fabs(w.axes[c][r]) > 1e-6f) w.axisAligned = false;
    // Exact unit axes remove the rounding left within the 1e-6 tolerance.
    if (w.axisAligned) w.axes = glm::mat3(1);
    switch (local.kind) {
        case ShapeKind::Box:
            w.half = glm::abs(local.size) * scale * 0.5f;
            break;
        case ShapeKind::Sphere:
            w.radius = std::fabs(local.radius) * std::max({scale.x, scale.y, scale.z});
            break;
        case ShapeKind::Capsule: {
            int axis = std::clamp(local.direction, 0, 2);
            // The two axes across the length, wrapped by the modulo: for y (1) they are z (2) and
            // x (0). The larger scale is taken so that the cross-section stays round.
            float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            w.radius = std::fabs(local.radius) * across;
            // Never less than the radius, so the segment cannot turn inside out. At scale 1,
            // height 2 and radius 0.5 give end points 0.5 either side of the centre; height 0.5
            // gives 0, a sphere.
            float halfLength = std::max(std::fabs(local.height) * scale[axis] * 0.5f, w.radius);
            glm::vec3 along = w.axes[axis] * (halfLength - w.radius);
            w.a = w.center - along;
            w.b = w.center + along;
            break;
        }
    }
    return w;
}

void RegisterPhysicsComponents() {
    ComponentTypes::Register<BoxCollider>("BoxCollider");
    ComponentTypes::Register<SphereCollider>("SphereCollider");
    ComponentTypes::Register<CapsuleCollider>("CapsuleCollider");
}

}  // namespace trio
