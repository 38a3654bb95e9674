// Colliders: the box, sphere and capsule volumes that ray casts hit and that
// trigger volumes report contacts with. Each sits on its object's layer and
// follows its object's pose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Shapes.h"

namespace trio {

class PhysicsWorld;

// The shape a collider describes in its object's local space.
struct LocalShape {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0};
    glm::vec3 size{1};  // boxes
    float radius = 0.5f;
    float height = 2;   // capsules: the whole length, end caps included
    int direction = 1;  // capsules: the local axis along the length (0 x, 1 y, 2 z)
    friend bool operator==(const LocalShape&, const LocalShape&) = default;
};

// A volume on its object. It takes part while it is enabled and its object is
// active: ray casts hit it (unless it is a trigger and queries skip triggers)
// and trigger volumes report it. A trigger reports, on the components of both
// objects, OnTriggerEnter and OnTriggerExit when it starts or stops
// overlapping another collider.
//
// It joins the physics world when it becomes enabled and active (while an
// Engine::Construction is open, when that closes) and leaves it when it stops.
// A contact ends with exits on both sides when the two separate, when either
// is switched off or its object deactivated, or when the pair is ignored; a
// destroyed collider's contacts end without callbacks.
//
// Poses are read again before every query that follows a move, and at every
// physics step. Fields are read when the collider joins, when its object
// moves, when content loads them, and at Physics::SyncTransforms(); a field
// changed by code after the collider joined is seen at the next of those.
class Collider : public Component {
  public:
    bool isTrigger = false;
    glm::vec3 center{0};  // local

    ~Collider() override;

    // The tag of the collider's object.
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // The shape in the object's local space.
    virtual LocalShape localShape() const = 0;
    // The shape placed by the object's current pose.
    WorldShape worldShape() const;
    // The world-space box around the shape in the object's current pose.
    Aabb bounds() const { return Bounds(worldShape()); }

    void Describe(Fields& f) override;
    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while the collider takes part
    uint32_t body_ = 0;              // its place in the world's body list
};

// An oriented box: its centre and size in local space, turned and scaled with its object.
class BoxCollider final : public Collider {
  public:
    glm::vec3 size{1, 1, 1};

    LocalShape localShape() const override;
    void Describe(Fields& f) override;
};

// A sphere; a scaled object scales the radius by its largest axis.
class SphereCollider final : public Collider {
  public:
    float radius = 0.5f;

    LocalShape localShape() const override;
    void Describe(Fields& f) override;
};

// A capsule along one local axis; its height includes both end caps, and a
// height below twice the radius makes it a sphere.
class CapsuleCollider final : public Collider {
  public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z

    LocalShape localShape() const override;
    void Describe(Fields& f) override;
};

// Places a local shape by an object's world pose.
WorldShape PlaceShape(const LocalShape& shape, const GameObject& object);

// Names the collider types for content ("BoxCollider", "SphereCollider", "CapsuleCollider").
void RegisterPhysicsComponents();

}  // namespace trio
