// The broad phase must not change any answer: ray casts and trigger contacts in
// random scenes agree with testing every collider, also on cell boundaries,
// with endless rays, oversized colliders and other cell sizes.
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

// Builds random scenes and holds the engine's answers against plain loops over the colliders in
// all. MakeScene fills all, Reference and ReferenceAll compute the expected ray hits from it, and
// CompareRays fires random rays at both sides. Scenes, rays and later moves draw from the one
// seeded rng, so a run repeats, but an added or removed draw changes everything that comes after
// it. The list holds plain pointers, which stay good because these tests disable and move
// colliders without destroying them.
class BroadPhaseTest : public EngineTest {
  protected:
    std::mt19937 rng{1234};
    std::vector<Collider*> all;

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    // Positions on whole and half units, as levels place things, or anywhere.
    float Coordinate(float extent) {
        // The whole and half cases put shapes and ray origins exactly on likely cell borders. For
        // extent 12 the whole case gives -12 to 12 and the half case -11.5 to 12.5, so a point can
        // lie half a unit past the extent.
        switch (Int(0, 2)) {
            case 0:
                return static_cast<float>(Int(-static_cast<int>(extent), static_cast<int>(extent)));
            case 1:
                return static_cast<float>(Int(-static_cast<int>(extent), static_cast<int>(extent))) + 0.5f;
            default:
                return Uniform(-extent, extent);
        }
    }
    glm::vec3 Point(float extent) { return {Coordinate(extent), Coordinate(extent), Coordinate(extent)}; }

    void MakeScene(int count, float extent) {
        for (int i = 0; i < count; ++i) {
            GameObject& o = GameObject::Create("c" + std::to_string(i));
            o.SetPosition(Point(extent));
            // The same range 0 to 3 is used for the masks in CompareRays, so a partial mask has
            // colliders to keep and colliders to drop.
            o.SetLayer(Int(0, 3));
            // About a quarter of the objects are turned; the others stay aligned with the axes, so
            // both kinds of box are met.
            if (Int(0, 3) == 0) o.SetEulerAngles({Uniform(0, 360), Uniform(0, 360), Uniform(0, 360)});
            Collider* c = nullptr;
            switch (Int(0, 4)) {
                case 0:
                case 1: {
                    auto& box = o.AddComponent<BoxCollider>();
                    // Half of these are unit cubes. The others may have a height down to 0, which
                    // puts nearly flat boxes into the scene.
                    box.size = Int(0, 1) ? glm::vec3(1)
                                         : glm::vec3(Uniform(0.1f, 3), Uniform(0, 2), Uniform(0.1f, 3));
                    c = &box;
                    break;
                }
                case 2: {
                    auto& sphere = o.AddComponent<SphereCollider>();
                    sphere.radius = Uniform(0.1f, 1.5f);
                    c = &sphere;
                    break;
                }
                case 3: {
                    auto& capsule = o.AddComponent<CapsuleCollider>();
                    capsule.radius = Uniform(0.1f, 0.6f);
                    // The height may be less than twice the radius, for instance 0.2 with radius
                    // 0.6, so capsules that shrink to spheres are covered too.
                    capsule.height = Uniform(0.2f, 4);
                    capsule.direction = Int(0, 2);
                    c = &capsule;
                    break;
                }
                default: {  // now and then a wide floor, too big for the cells
                    auto& box = o.AddComponent<BoxCollider>();
                    box.size = {Uniform(5, 20), 0.5f, Uniform(5, 20)};
                    c = &box;
                    break;
                }
            }
            c->isTrigger = Int(0, 5) == 0;
            all.push_back(c);
        }
    }

    // The nearest hit found by testing every collider.
    bool Reference(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                   Collider*& nearest, float& distance) {
        // With a unit direction the distances are world units, whatever length Direction returned.
        glm::vec3 unit = glm::normalize(direction);
        nearest = nullptr;
        // The distance doubles as the ray length for the colliders still to be tested, so it
        // shrinks with each nearer hit.
        distance = maxDistance;
        for (Collider* c : all) {
            // Triggers are not left out here, so the engine's queries have to be hitting triggers
            // for the two sides to agree.
            if (!c->isActiveAndEnabled() || !(mask & Layers::MaskOf(c->gameObject().layer()))) continue;
            ShapeHit h;
            // The first hit is taken even at exactly maxDistance. After that a hit must be
            // strictly nearer, so of two equal hits the one earlier in the list stays.
            if (RayTest(c->worldShape(), origin, unit, distance, h) && (!nearest || h.distance < distance)) {
                nearest = c;
                distance = h.distance;
            }
        }
        return nearest != nullptr;
    }
    std::vector<Collider*> ReferenceAll(const glm::vec3& origin, const glm::vec3& direction,
                                        float maxDistance, LayerMask mask) {
        glm::vec3 unit = glm::normalize(direction);
        std::vector<Collider*> out;
        for (Collider* c : all) {
            if (!c->isActiveAndEnabled() || !(mask & Layers::MaskOf(c->gameObject().layer()))) continue;
            ShapeHit h;
            // The full length is used for every collider, unlike in Reference, because hits behind
            // the nearest one count as well.
            if (RayTest(c->worldShape(), origin, unit, maxDistance, h)) out.push_back(c);
        }
        // Sorting by address gives a canonical order, so the comparison is about which colliders
        // were hit and not about how they were listed.
        std::sort(out.begin(), out.end());
        return out;
    }

    glm::vec3 Direction() {
        static const glm::vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        // Half of the rays run along an axis. Together with origins on whole and half units they
        // can travel exactly along a cell border, and two of their direction components are zero.
        if (Int(0, 1)) return axes[Int(0, 5)];
        glm::vec3 d{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        // A vector this short cannot be normalised reliably, so a downward one replaces it. Other
        // vectors go out with the length they have.
        return glm::length(d) < 1e-3f ? glm::vec3(0, -1, 0) : d;
    }
    float Length() {
        const float lengths[] = {0.4f, 1, 3, 50, Physics::kInfinity};
        return lengths[Int(0, 4)];
    }

    void CompareRays(int rays, float extent) {
        for (int i = 0; i < rays; ++i) {
            // Origins reach 2 units beyond the scene's extent, so some rays enter from outside and
            // others start among the colliders.
            glm::vec3 origin = Point(extent + 2), direction = Direction();
            float length = Length();
            // Two rays in three see all layers. The third sees one or two, since both draws may
            // name the same layer.
            LayerMask mask = Int(0, 2) ? Layers::kAll : Layers::MaskOf(Int(0, 3)) | Layers::MaskOf(Int(0, 3));
            Collider* expected = nullptr;
            float expectedDistance = 0;
            bool want = Reference(origin, direction, length, mask, expected, expectedDistance);
            RaycastHit hit;
            bool got = Physics::Raycast(origin, direction, hit, length, mask);
            // A failed ASSERT returns from CompareRays alone; the calling test carries on with its
            // next statement.
            ASSERT_EQ(got, want) << "ray " << i;
            if (want) {
                // Distances are compared, not colliders, because two colliders can be hit equally
                // far away. The tolerance grows with the distance: 1e-4 up to 1 unit, 5e-3 at 50.
                ASSERT_NEAR(hit.distance, expectedDistance, 1e-4f * std::max(1.0f, expectedDistance))
                    << "ray " << i << " from " << origin.x << " " << origin.y << " " << origin.z << " along "
                    << direction.x << " " << direction.y << " " << direction.z << " length " << length
                    << " hit " << hit.collider->gameObject().name() << " not "
                    << expected->gameObject().name();
            }
            auto hits = Physics::RaycastAll(origin, direction, length, mask);
            std::vector<Collider*> listed;
            for (size_t k = 0; k < hits.size(); ++k) {
                listed.push_back(hits[k].collider);
                // The nearest-first order has to be checked before the list is sorted by address
                // below.
                if (k > 0) {
                    ASSERT_LE(hits[k - 1].distance, hits[k].distance);
                }
            }
            std::sort(listed.begin(), listed.end());
            // A collider listed twice, say because it lies in several cells, makes the lists
            // differ in length and fails here.
            ASSERT_EQ(listed, ReferenceAll(origin, direction, length, mask)) << "ray " << i;
        }
    }
};

TEST_F(BroadPhaseTest, RaysAgreeWithTestingEveryCollider) {
    Physics::SetQueriesHitTriggers(true);
    MakeScene(400, 12);
    CompareRays(1500, 12);
}

TEST_F(BroadPhaseTest, RaysAgreeAfterMovesDisablesAndOtherCellSizes) {
    MakeScene(300, 10);
    CompareRays(300, 10);
    for (int round = 0; round < 4; ++round) {
        for (Collider* c : all) {
            // One draw decides for each collider, so it changes in at most one way per round, and
            // about six in ten are left alone.
            int what = Int(0, 9);
            if (what == 0) c->SetEnabled(!c->enabled());
            if (what == 1) c->gameObject().SetPosition(Point(10));
            if (what == 2) c->gameObject().Rotate({0, 90, 0});
            if (what == 3) c->gameObject().SetPosition(Point(40));  // far away and back later
        }
        // This batch runs before any physics step, so the casts must notice the moves and switches
        // by themselves.
        CompareRays(300, 10);
        Step();  // the physics step narrows the reach again
        CompareRays(300, 10);
    }
    // The cell size changes while the scene is populated, and no step follows, so the casts right
    // after it must already work with the new cells.
    engine.System<PhysicsWorld>().SetCellSize(2.5f);
    CompareRays(500, 10);
    engine.System<PhysicsWorld>().SetCellSize(0.5f);
    CompareRays(500, 10);
}

// Records which colliders are in contact with its object's colliders.
class ContactSet : public Component {
  public:
    // A multiset keeps a second enter for the same collider as a second entry, which the
    // comparison then catches.
    std::multiset<const Collider*> touching;
    void OnTriggerEnter(Collider& other) override { touching.insert(&other); }
    // Erasing through the iterator removes a single entry. An exit needs an earlier enter for the
    // same collider, as find must not return end() here.
    void OnTriggerExit(Collider& other) override { touching.erase(touching.find(&other)); }
};

TEST_F(BroadPhaseTest, TriggerContactsAgreeWithTestingEveryPair) {
    MakeScene(250, 6);
    std::vector<ContactSet*> sets;
    // MakeScene gives each object one collider, so sets[i] records the contacts of all[i].
    for (Collider* c : all) sets.push_back(&c->gameObject().AddComponent<ContactSet>());
    for (int round = 0; round < 5; ++round) {
        // The step delivers the enter and exit callbacks, so it has to come before the sets are
        // read.
        Step();
        for (size_t i = 0; i < all.size(); ++i) {
            std::multiset<const Collider*> expected;
            for (size_t j = 0; j < all.size(); ++j) {
                // A pair counts as soon as one of the two is a trigger; two solid colliders are
                // never expected.
                if (i == j || !(all[i]->isTrigger || all[j]->isTrigger)) continue;
                if (!all[i]->isActiveAndEnabled() || !all[j]->isActiveAndEnabled()) continue;
                if (Overlap(all[i]->worldShape(), all[j]->worldShape())) expected.insert(all[j]);
            }
            ASSERT_EQ(sets[i]->touching, expected) << "collider " << i << " round " << round;
        }
        // Moving about a quarter of the objects makes contacts begin and end, so from the second
        // round on the exits are checked as well.
        for (Collider* c : all)
            if (Int(0, 3) == 0) c->gameObject().Translate({Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)});
    }
}

}  // namespace
}  // namespace trio::test
