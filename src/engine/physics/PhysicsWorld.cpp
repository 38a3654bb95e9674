// The physics world: placing shapes, ray queries, ignore pairs and trigger contacts.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace trio {

namespace {

// The world of the running engine, kept at hand: queries are many and short.
PhysicsWorld* current = nullptr;

}  // namespace

PhysicsWorld::~PhysicsWorld() {
    // Colliders may outlive the world. Clearing their back pointer makes later checks of world_
    // see them as not taking part, instead of following a dangling pointer.
    for (Body& body : bodies_)
        if (body.collider) body.collider->world_ = nullptr;
    if (current == this) current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    if (!Engine::HasCurrent()) return nullptr;
    // The lookup runs once per world; the destructor clears the pointer, so the next engine's
    // world is looked up afresh.
    if (!current) current = &Engine::Current().System<PhysicsWorld>();
    return current;
}

void PhysicsWorld::Add(Collider& c) {
    // A collider that already belongs to a world is left alone, so joining twice cannot give it
    // two bodies.
    if (c.world_) return;
    engine_ = &c.gameObject().engine();
    uint32_t index;
    // Freed slots are reused before the vector grows. Bodies are named by index throughout because
    // growth can move them in memory.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(bodies_.size());
        bodies_.emplace_back();
    }
    Body& body = bodies_[index];
    body = Body();
    body.collider = &c;
    body.object = &c.gameObject();
    // Slots are reused but order numbers are not, so ties between equal distances follow the time
    // of joining, not the slot.
    body.order = nextOrder_++;
    // The new body becomes the head of its object's chain: with 4 as the old head, body 9 links to
    // 4 and the object's slot now holds 9.
    uint32_t& first = FirstBodyOf(*body.object);
    body.nextOnObject = first;
    first = index;
    c.world_ = this;
    c.body_ = index;
    // The shape is not computed here; the next Refresh places it, before any query reads it.
    MarkPending(index);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world_ != this) return;
    uint32_t index = c.body_;
    c.world_ = nullptr;
    Body& body = bodies_[index];
    // Must run before the body is reset, since it reads the body's object and its link to the next
    // one.
    Unchain(index);
    grid_.Remove(index);
    // Only a placed body could have been hit, so only then does the layer's version need to
    // change.
    if (body.placed) Touch(body.layer);
    if (body.trigger) triggersStale_ = true;
    // The reset clears collider and pending, which lets Refresh skip an index still waiting in
    // pending_. If the slot is taken again before that, the index is listed twice, but the first
    // Place clears pending and the second entry is passed over.
    body = Body();
    free_.push_back(index);
    boundsStale_ = true;
}

// Grows the table on demand, so the returned reference holds only until the next call that may
// resize it.
uint32_t& PhysicsWorld::FirstBodyOf(const GameObject& object) {
    const uint32_t slot = object.id().slot;
    if (slot >= firstBody_.size()) firstBody_.resize(slot + 1, kNoBody);
    return firstBody_[slot];
}

void PhysicsWorld::Unchain(uint32_t index) {
    // link points at whichever field holds the current index, the table entry or a body's
    // nextOnObject, so the head needs no special case. In the chain 5, 2, 7, removing 2 writes 7
    // into body 5's link.
    uint32_t* link = &FirstBodyOf(*bodies_[index].object);
    while (*link != kNoBody && *link != index) link = &bodies_[*link].nextOnObject;
    if (*link == index) *link = bodies_[index].nextOnObject;
}

void PhysicsWorld::MarkPending(uint32_t index) {
    Body& body = bodies_[index];
    if (body.pending) return;
    body.pending = true;
    pending_.push_back(index);
}

void PhysicsWorld::FieldsChanged(const Collider& c) {
    if (c.world_ == this) MarkPending(c.body_);
}

void PhysicsWorld::SetCellSize(float size) {
    // The negated test also refuses NaN, which would pass a plain size <= 0.
    if (!(size > 0) || !std::isfinite(size)) return;
    grid_.Reset(size);
    // The grid starts over with the new size, so every live body is queued to be entered again at
    // the next Refresh.
    for (uint32_t index = 0; index < bodies_.size(); ++index)
        if (bodies_[index].collider) MarkPending(index);
}

uint32_t PhysicsWorld::NextVisit() const {
    // Zero is the mark of a body no query has tested. When the counter wraps to 0, all marks are
    // cleared and counting restarts at 1, so an old mark cannot pass for the current query.
    if (++visit_ == 0) {
        for (const Body& body : bodies_) body.visit = 0;
        visit_ = 1;
    }
    return visit_;
}

void PhysicsWorld::Forget(const Collider& c) {
    uint64_t id = (uint64_t{c.id().slot} << 32) | c.id().generation;
    // The set is sorted by the smaller id first and the collider may be either half of a pair, so
    // the whole set is scanned.
    for (auto it = ignored_.begin(); it != ignored_.end();)
        it = it->first == id || it->second == id ? ignored_.erase(it) : std::next(it);
}

PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider& a, const Collider& b) {
    uint64_t x = (uint64_t{a.id().slot} << 32) | a.id().generation;
    uint64_t y = (uint64_t{b.id().slot} << 32) | b.id().generation;
    // The smaller id goes first, so (a, b) and (b, a) give one key. The slot fills the high 32
    // bits and the generation the low ones, so a reused slot with a new generation makes a
    // different key.
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (&a == &b) return;
    if (ignore)
        ignored_.insert(KeyOf(a, b));
    else
        ignored_.erase(KeyOf(a, b));
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    return !ignored_.empty() && ignored_.count(KeyOf(a, b)) > 0;
}

// Placing.

void PhysicsWorld::Place(Body& body) {
    // The layer the body was on is touched before its fields are overwritten, and the new layer
    // after placing. A body going from layer 2 to layer 5 thus changes the version of both.
    if (body.placed) Touch(body.layer);
    const bool wasTrigger = body.trigger;
    body.stamp = body.object->transformStamp();
    body.local = body.collider->localShape();
    body.trigger = body.collider->isTrigger;
    body.layer = body.object->layer();
    body.shape = PlaceShape(body.local, *body.object);
    body.bounds = Bounds(body.shape);
    // A shape with NaN or infinite bounds stays out of the grid, so rays and triggers do not meet
    // it until a later placing gives finite bounds.
    body.placed = body.bounds.Finite();
    body.pending = false;
    if (body.trigger != wasTrigger) triggersStale_ = true;
    uint32_t index = body.collider->body_;
    if (body.placed) {
        grid_.Place(index, body.bounds);
        Touch(body.layer);
    } else {
        grid_.Remove(index);
        boundsStale_ = true;
    }
}

void PhysicsWorld::Refresh(bool all) {
    // The quick way out when nothing is queued and nothing moved. engine_ is null until the first
    // collider joins, and then there are no bodies to place.
    if (!engine_ || (!all && pending_.empty() && !engine_->anyMoved())) return;
    engine_->TakeMovedObjects(moved_);
    for (GameObject* object : moved_) {
        const uint32_t slot = object->id().slot;
        if (slot >= firstBody_.size()) continue;
        for (uint32_t index = firstBody_[slot]; index != kNoBody; index = bodies_[index].nextOnObject) {
            Body& body = bodies_[index];
            // Pending bodies are left to the loop below, so none is placed twice. An equal stamp
            // means the shape was already placed from this transform.
            if (!body.pending && body.object->transformStamp() != body.stamp) Place(body);
        }
    }
    for (uint32_t index : pending_) {
        Body& body = bodies_[index];
        if (body.collider && body.pending) Place(body);
    }
    pending_.clear();
    if (!all) return;
    // Plain field writes raise no notice, so only this full pass finds them, by comparing each
    // collider with the values it was last placed from.
    for (Body& body : bodies_)
        if (body.collider &&
            (body.collider->localShape() != body.local || body.collider->isTrigger != body.trigger))
            Place(body);
}

uint64_t PhysicsWorld::QueryVersion(LayerMask mask) {
    Refresh(false);
    // The flag is a public field, so a switch is noticed by comparing it here. Turning it off and
    // on again between two calls counts as no change, and the answers are the same too.
    if (queriesHitTriggers != seenHitTriggers_) {
        seenHitTriggers_ = queriesHitTriggers;
        ++triggerSwitches_;
    }
    // The counters only go up, so a rise in one cannot be cancelled by another and the sum differs
    // after any of them changes.
    uint64_t version = triggerSwitches_ + (engine_ ? engine_->layerEpoch() : 0);
    for (int layer = 0; layer < 32; ++layer)
        if (mask & Layers::MaskOf(layer)) version += layerVersions_[layer];
    return version;
}

// Queries.

bool PhysicsWorld::Accepts(const Body& body, LayerMask mask) const {
    // Reads the object's layer as it is now, not body.layer, so a layer change takes effect
    // without placing the shape again.
    if (!(mask & Layers::MaskOf(body.object->layer()))) return false;
    return queriesHitTriggers || !body.trigger;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           LayerMask mask, RaycastHit* hit) {
    Refresh(false);
    const uint32_t visit = NextVisit();
    const Body* best = nullptr;
    ShapeHit bestHit;
    // The best distance starts at the limit and shrinks with each hit, so RayTest turns down
    // farther shapes early.
    bestHit.distance = maxDistance;
    auto test = [&](uint32_t index) {
        const Body& body = bodies_[index];
        // A body can be listed in several cells; the mark lets only the first meeting test it.
        if (body.visit == visit) return;
        body.visit = visit;
        if (!Accepts(body, mask)) return;
        ShapeHit h;
        if (!RayTest(body.shape, origin, direction, bestHit.distance, h)) return;
        // At equal distances the collider that joined first wins, whatever order the cells list
        // them in.
        if (best &&
            (h.distance > bestHit.distance || (h.distance == bestHit.distance && body.order > best->order)))
            return;
        best = &body;
        bestHit = h;
    };
    for (uint32_t index : grid_.oversized()) test(index);
    grid_.WalkRay(origin, direction, maxDistance, [&](const uint32_t* ids, size_t n, float exit) {
        for (size_t i = 0; i < n; ++i) test(ids[i]);
        // Cells further on lie beyond the cell's exit; a hit before it is final.
        return !(best && bestHit.distance < exit);
    });
    if (!best) return false;
    if (hit) {
        hit->collider = best->collider;
        hit->distance = bestHit.distance;
        hit->normal = bestHit.normal;
        hit->point = origin + direction * bestHit.distance;
    }
    return true;
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                              LayerMask mask, std::vector<RaycastHit>& out) {
    Refresh(false);
    const uint32_t visit = NextVisit();
    struct Found {
        RaycastHit hit;
        uint64_t order;
    };
    std::vector<Found> found;
    auto test = [&](uint32_t index) {
        const Body& body = bodies_[index];
        if (body.visit == visit) return;
        body.visit = visit;
        if (!Accepts(body, mask)) return;
        ShapeHit h;
        // The full maxDistance is used for each body and the walk below does not stop early,
        // because farther hits are wanted as well.
        if (!RayTest(body.shape, origin, direction, maxDistance, h)) return;
        found.push_back({{body.collider, origin + direction * h.distance, h.normal, h.distance}, body.order});
    };
    for (uint32_t index : grid_.oversized()) test(index);
    grid_.WalkRay(origin, direction, maxDistance, [&](const uint32_t* ids, size_t n, float) {
        for (size_t i = 0; i < n; ++i) test(ids[i]);
        return true;
    });
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        return x.hit.distance != y.hit.distance ? x.hit.distance < y.hit.distance : x.order < y.order;
    });
    for (const Found& f : found) out.push_back(f.hit);
}

// Triggers.

void PhysicsWorld::Step(FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    Refresh(false);
    // Moves only widen the grid's reach; a collider that left narrows it here.
    if (boundsStale_) {
        // Done before the contacts, whose box walks use the grid.
        grid_.RecomputeBounds();
        boundsStale_ = false;
    }
    UpdateContacts();
}

namespace {

// Calls f on every enabled component of the object, in order; components made
// or destroyed by a call are handled safely.
template <class F>
void ForEachComponent(GameObject& object, F&& f) {
    // The list is taken before the first call, as a callback that adds or removes components would
    // disturb a loop over the object's own list. Components added meanwhile are not called this
    // time.
    std::vector<Ref<Component>> components;
    for (const auto& c : object.components()) components.emplace_back(c.get());
    for (Ref<Component>& ref : components)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) f(*c);
}

}  // namespace

void PhysicsWorld::UpdateContacts() {
    // The pairs overlapping now, in a fixed order: each trigger in world order,
    // with the colliders it overlaps in world order.
    std::vector<Contact> now;
    std::set<PairKey> seen;
    std::vector<uint32_t> near;
    // The list is rebuilt only after a trigger appeared, left or changed its flag; other steps
    // reuse it.
    if (triggersStale_) {
        triggers_.clear();
        for (uint32_t index = 0; index < bodies_.size(); ++index)
            if (bodies_[index].collider && bodies_[index].trigger) triggers_.push_back(index);
        triggersStale_ = false;
    }
    for (uint32_t index : triggers_) {
        const Body& t = bodies_[index];
        if (!t.collider || !t.trigger || !t.placed) continue;
        // The colliders whose cells it reaches, once each, in world order.
        near.clear();
        const uint32_t visit = NextVisit();
        auto gather = [&](uint32_t index) {
            const Body& o = bodies_[index];
            if (o.visit == visit) return;
            o.visit = visit;
            near.push_back(index);
        };
        for (uint32_t index : grid_.oversized()) gather(index);
        grid_.WalkBox(t.bounds, [&](const uint32_t* ids, size_t n) {
            for (size_t i = 0; i < n; ++i) gather(ids[i]);
        });
        std::sort(near.begin(), near.end());
        for (uint32_t index : near) {
            const Body& o = bodies_[index];
            // Colliders of one object make no contacts with each other.
            if (&o == &t || o.object == t.object) continue;
            // The cheap box test comes first; the exact shape test runs last, on the few pairs
            // that remain.
            if (!t.bounds.Overlaps(o.bounds)) continue;
            PairKey key = KeyOf(*t.collider, *o.collider);
            // Two overlapping triggers find each other from both sides; the shared key keeps one
            // contact. An ignored pair stays out of seen, so a contact it had before ends as an
            // exit below.
            if (seen.count(key) || IsIgnored(*t.collider, *o.collider)) continue;
            if (!Overlap(t.shape, o.shape)) continue;
            seen.insert(key);
            now.push_back({key, Ref<Collider>(t.collider), Ref<Collider>(o.collider)});
        }
    }

    // Old and new pairs are compared by key. With A-B and A-C before, and A-C and A-D now, A-B
    // exits, A-D enters and A-C is not reported.
    std::set<PairKey> before;
    for (const Contact& c : contacts_) before.insert(c.key);
    std::vector<Contact> exits;
    for (const Contact& c : contacts_)
        if (!seen.count(c.key)) exits.push_back(c);
    std::vector<Contact> enters;
    for (const Contact& c : now)
        if (!before.count(c.key)) enters.push_back(c);
    // Stored before any callback runs; the calls below work on the separate exits and enters
    // lists.
    contacts_ = std::move(now);

    // Callbacks may move, disable, destroy or ignore anything; each call checks
    // that both colliders still exist.
    auto tell = [](const std::vector<Contact>& pairs, void (Component::*hook)(Collider&)) {
        for (const Contact& c : pairs) {
            if (c.a && c.b)
                ForEachComponent(c.a->gameObject(), [&](Component& k) {
                    if (c.b) (k.*hook)(*c.b);
                });
            // Checked again because the first side's callbacks may have destroyed either collider;
            // the second side is then not told.
            if (c.a && c.b)
                ForEachComponent(c.b->gameObject(), [&](Component& k) {
                    if (c.a) (k.*hook)(*c.a);
                });
        }
    };
    tell(exits, &Component::OnTriggerExit);
    tell(enters, &Component::OnTriggerEnter);
}

}  // namespace trio
