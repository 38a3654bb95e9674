// The physics world of one engine: the colliders taking part, their placed
// shapes, ray queries, ignore pairs and trigger contacts.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace trio {

// Made on first use by Engine::System<PhysicsWorld>(). Colliders join it when
// they become enabled and active and leave it when they stop. At the physics
// step of the frame it reads every pose and reports trigger contacts; a query
// first reads again the poses of objects that moved since the last look.
class PhysicsWorld final : public EngineSystem {
  public:
    PhysicsWorld() = default;
    ~PhysicsWorld() override;

    void Step(FramePhase phase) override;

    // The nearest hit along a unit direction; false on a miss.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                 RaycastHit* hit);
    // Every hit along a unit direction, nearest first, appended to out.
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                    std::vector<RaycastHit>& out);

    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool IsIgnored(const Collider& a, const Collider& b) const;

    bool queriesHitTriggers = true;

    // Reads every collider's pose and fields now.
    void SyncTransforms() { Refresh(true); }
    size_t colliderCount() const { return bodies_.size(); }

  private:
    friend class Collider;

    struct Body {
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        uint64_t stamp = 0;  // the object's transform stamp when the shape was placed
        uint64_t order = 0;  // when it joined: ties between equal distances go by it
        LocalShape local;    // the fields the shape was placed from
        WorldShape shape;
        Aabb bounds;
        bool placed = false;  // shape and bounds are valid (finite)
        bool trigger = false;
        bool fresh = true;  // not placed yet
    };
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct Contact {
        PairKey key;
        Ref<Collider> a, b;
    };

    void Add(Collider& c);
    void Remove(Collider& c);
    void Forget(const Collider& c);
    void FieldsChanged() { fieldsChanged_ = true; }

    // Places the shapes of bodies whose object moved or whose fields changed;
    // with `all` every body is compared, otherwise only when something moved.
    void Refresh(bool all);
    void Place(Body& body);
    bool Accepts(const Body& body, LayerMask mask) const;
    void UpdateContacts();
    static PairKey KeyOf(const Collider& a, const Collider& b);

    Engine* engine_ = nullptr;
    std::vector<Body> bodies_;
    uint64_t nextOrder_ = 1;
    uint64_t seenEpoch_ = ~uint64_t{0};
    bool fieldsChanged_ = true;
    std::set<PairKey> ignored_;
    std::vector<Contact> contacts_;
};

}  // namespace trio
