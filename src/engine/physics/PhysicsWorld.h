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
// they become enabled and active and leave it when they stop. Before a query,
// and at the physics step of the frame, it places again the shapes of the
// objects that moved since it last looked (the engine lists them, so a frame
// in which nothing moves costs nothing per collider); at the step it reports
// trigger contacts.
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
    // A number that changes whenever a ray cast against mask could answer
    // differently from before: a collider on one of its layers placed, moved,
    // joining or leaving, any object's layer changed, or queriesHitTriggers
    // switched. Services that keep what their casts found (the path search)
    // compare it to know when to cast again. Reads the moves first, as a
    // query does.
    uint64_t QueryVersion(LayerMask mask);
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
        uint64_t stamp = 0;               // the object's transform stamp when the shape was placed
        uint64_t order = 0;               // when it joined: ties between equal distances go by it
        mutable uint32_t visit = 0;       // the last query that tested it
        uint32_t nextOnObject = kNoBody;  // the next body of the same object
        int layer = 0;                    // its object's layer when it was placed
        bool placed = false;              // shape and bounds are valid (finite)
        bool trigger = false;
        bool pending = false;  // listed to be placed (new, or its fields were loaded)
        LocalShape local;      // the fields the shape was placed from
    };
    static constexpr uint32_t kNoBody = ~uint32_t{0};
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct Contact {
        PairKey key;
        Ref<Collider> a, b;
    };

    void Add(Collider& c);
    void Remove(Collider& c);
    void Forget(const Collider& c);
    void FieldsChanged(const Collider& c);

    // Places the shapes of new bodies, of those whose fields were loaded and of
    // those whose object moved; with `all` every body's fields are compared too.
    void Refresh(bool all);
    void Place(Body& body);
    void MarkPending(uint32_t index);
    // The bodies of an object, chained from its id's slot.
    uint32_t& FirstBodyOf(const GameObject& object);
    void Unchain(uint32_t index);
    void Touch(int layer) { ++layerVersions_[static_cast<size_t>(layer) & 31]; }
    bool Accepts(const Body& body, LayerMask mask) const;
    // A number for a new query, so each body is tested once per query.
    uint32_t NextVisit() const;
    void UpdateContacts();
    static PairKey KeyOf(const Collider& a, const Collider& b);

    Engine* engine_ = nullptr;
    std::vector<Body> bodies_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> firstBody_;  // by object id slot; kNoBody for none
    std::vector<uint32_t> pending_;    // bodies to place at the next look
    std::vector<GameObject*> moved_;   // scratch: the objects moved since the last look
    std::vector<uint32_t> triggers_;   // the trigger bodies, in world order
    bool triggersStale_ = false;
    SpatialGrid grid_;
    mutable uint32_t visit_ = 0;
    uint64_t nextOrder_ = 1;
    bool boundsStale_ = false;
    uint64_t layerVersions_[32] = {};
    uint64_t triggerSwitches_ = 0;
    bool seenHitTriggers_ = true;
    std::set<PairKey> ignored_;
    std::vector<Contact> contacts_;
};

}  // namespace trio
