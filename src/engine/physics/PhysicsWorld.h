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
#include "engine/physics/SpatialGrid.h"

namespace trio {

// Made on first use by Engine::System<PhysicsWorld>(). Colliders join it when
// they become enabled and active and leave it when they stop. At the physics
// step of the frame it reads every pose and reports trigger contacts; a query
// first reads again the poses of objects that moved since the last look.
class PhysicsWorld final : public EngineSystem {
  public:
    PhysicsWorld() = default;
    ~PhysicsWorld() override;

    // The running engine's world (made on first use); nullptr without an engine.
    static PhysicsWorld* Current();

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
    size_t colliderCount() const { return bodies_.size() - free_.size(); }
    // The edge of the broad phase's cells (1 unless changed); a size that is not
    // a positive number is refused.
    float cellSize() const { return grid_.cellSize(); }
    void SetCellSize(float size);

  private:
    friend class Collider;

    // A collider taking part, in a slot that stays its own while it does.
    struct Body {
        WorldShape shape;
        Aabb bounds;
        Collider* collider = nullptr;  // nullptr: a free slot
        GameObject* object = nullptr;
        uint64_t stamp = 0;          // the object's transform stamp when the shape was placed
        uint64_t order = 0;          // when it joined: ties between equal distances go by it
        mutable uint32_t visit = 0;  // the last query that tested it
        bool placed = false;         // shape and bounds are valid (finite)
        bool trigger = false;
        bool fresh = true;  // not placed yet
        LocalShape local;   // the fields the shape was placed from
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
    // A number for a new query, so each body is tested once per query.
    uint32_t NextVisit() const;
    void UpdateContacts();
    static PairKey KeyOf(const Collider& a, const Collider& b);

    Engine* engine_ = nullptr;
    std::vector<Body> bodies_;
    std::vector<uint32_t> free_;
    SpatialGrid grid_;
    mutable uint32_t visit_ = 0;
    uint64_t nextOrder_ = 1;
    bool boundsStale_ = false;
    uint64_t seenEpoch_ = ~uint64_t{0};
    bool fieldsChanged_ = true;
    std::set<PairKey> ignored_;
    std::vector<Contact> contacts_;
};

}  // namespace trio
