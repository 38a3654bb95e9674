// Component lifecycle order, activation, destruction and Ref.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

// Shared by all recorders and by all tests of this file that run in the same process, so it has to
// be emptied between tests.
std::vector<std::string> journal;

// Writes every hook it receives into the journal as "name.Hook".
class Recorder : public Component {
  public:
    // This default shows up in the journal when a hook runs before the owner has set a label.
    std::string label = "r";
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public EngineTest {
  protected:
    // Drops what an earlier test left behind, such as entries written while its objects were torn
    // down.
    LifecycleTest() { journal.clear(); }
    Recorder& Make(const std::string& label, GameObject* parent = nullptr) {
        // Holds back Awake until the end of this function, by which time the label is set. Without
        // it the journal would read "r.Awake" whatever label was asked for.
        Engine::Construction c(engine);
        auto& r = GameObject::Create(label, parent).AddComponent<Recorder>();
        r.label = label;
        return r;
    }
};

using Journal = std::vector<std::string>;

TEST_F(LifecycleTest, StartsBeforeFirstUpdateAndLateUpdatesFollowAllUpdates) {
    Make("a");
    Make("b");
    Step();
    // Awake and OnEnable come in pairs as each object is made, before the frame. Within the frame
    // the hooks go in rounds over all components: every Start, then every Update, then every
    // LateUpdate, each in creation order.
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, FieldsSetInsideConstructionAreSeenByAwake) {
    std::string seen;
    struct Reader : Component {
        // Points at the test's local string, so that Awake can report what value held at that
        // moment and not what it holds later.
        std::string* seen = nullptr;
        std::string value;
        void Awake() override { *seen = value; }
    };
    {
        // The block around this sets when Awake runs: at its closing brace, after both fields are
        // filled. The check follows with no Step, so Awake may not wait for a frame.
        Engine::Construction c(engine);
        auto& r = GameObject::Create().AddComponent<Reader>();
        r.seen = &seen;
        r.value = "set before Awake";
    }
    EXPECT_EQ(seen, "set before Awake");
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Limits the spawning to one object; otherwise the second Step would add more entries
            // to the journal.
            if (done) return;
            done = true;
            auto& r = GameObject::Create("late").AddComponent<Recorder>();
            // Too late for Awake and OnEnable, which have already been recorded under the default
            // "r". The hooks of the next frame use the new label.
            r.label = "late";
        }
    };
    GameObject::Create().AddComponent<Spawner>();
    Step();
    // Outside a construction the new component wakes at once, but neither
    // updates nor late-updates before it has started.
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
    journal.clear();
    Step();
    EXPECT_EQ(journal, (Journal{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationPropagatesToChildrenAndReactivationDoesNotRestart) {
    Recorder& parent = Make("p");
    Make("c", &parent.gameObject());
    Step();
    journal.clear();
    parent.gameObject().SetActive(false);
    // The hooks run inside SetActive, before any Step, and the parent's come before the child's.
    EXPECT_EQ(journal, (Journal{"p.OnDisable", "c.OnDisable"}));
    journal.clear();
    Step();
    EXPECT_TRUE(journal.empty());
    parent.gameObject().SetActive(true);
    Step();
    // Neither Awake nor Start is in the list: both run once in a component's life, while OnEnable
    // answers each activation.
    EXPECT_EQ(journal,
              (Journal{"p.OnEnable", "c.OnEnable", "p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveWakesOnFirstActivation) {
    GameObject* object = nullptr;
    {
        Engine::Construction c(engine);
        object = &GameObject::Create("x");
        // Comes before the component is added and inside the construction, so the recorder never
        // sees an active object and its Awake stays due.
        object->SetActive(false);
        object->AddComponent<Recorder>().label = "x";
    }
    Step();
    EXPECT_TRUE(journal.empty());
    object->SetActive(true);
    Step();
    EXPECT_EQ(journal, (Journal{"x.Awake", "x.OnEnable", "x.Start", "x.Update", "x.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    Recorder& r = Make("d");
    r.SetEnabled(false);
    Step();
    // Make has already woken and enabled the recorder, so disabling it adds OnDisable at once.
    // Start is still owed, and comes in the first frame after it is enabled again.
    EXPECT_EQ(journal, (Journal{"d.Awake", "d.OnEnable", "d.OnDisable"}));
    journal.clear();
    r.SetEnabled(true);
    Step();
    EXPECT_EQ(journal, (Journal{"d.OnEnable", "d.Start", "d.Update", "d.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndEmptiesRefs) {
    Recorder& r = Make("gone");
    Ref<Recorder> ref(&r);
    Ref<GameObject> objectRef(&r.gameObject());
    Step();
    journal.clear();
    Destroy(r.gameObject());
    EXPECT_TRUE(ref);  // still there until the frame ends
    Step();
    // No Update is listed: an object marked for destruction before the frame is passed over in it,
    // and receives only its closing hooks.
    EXPECT_EQ(journal, (Journal{"gone.OnDisable", "gone.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyDuringIterationSkipsTheRestAndKeepsOrder) {
    struct Killer : Component {
        Ref<GameObject> victim;
        void Update() override {
            // The Ref turns false once the victim is gone, which keeps the second frame from
            // destroying it again.
            if (victim) Destroy(*victim);
        }
    };
    // Made first so that its Update runs before a's. With the order reversed, a would still get
    // its Update in that frame.
    auto& killer = GameObject::Create("killer").AddComponent<Killer>();
    Recorder& a = Make("a");
    Make("b");
    killer.victim = &a.gameObject();
    Step();
    // a is destroyed before its Update comes; b still updates.
    EXPECT_EQ(journal, (Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                "b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    journal.clear();
    Step();
    EXPECT_EQ(journal, (Journal{"b.Update", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsSubtree) {
    Recorder& parent = Make("p");
    Recorder& child = Make("c", &parent.gameObject());
    Ref<Recorder> childRef(&child);
    Step();
    // Taken as a baseline, so the test does not depend on what else the engine counts. The two
    // that go are p and c.
    size_t objects = engine.objectCount();
    Destroy(parent.gameObject());
    Step();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine.objectCount(), objects - 2);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Recorder& r = Make("only");
    Ref<GameObject> object(&r.gameObject());
    // Takes the component, not its object, so only the component may disappear.
    Destroy(r);
    Step();
    EXPECT_TRUE(object);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, ComponentsFoundByType) {
    struct Base : Component {};
    struct Derived : Base {};
    GameObject& root = GameObject::Create("root");
    GameObject& child = GameObject::Create("child", &root);
    GameObject& grandchild = GameObject::Create("grandchild", &child);
    root.AddComponent<Base>();
    Derived& d = child.AddComponent<Derived>();
    grandchild.AddComponent<Derived>();
    EXPECT_EQ(root.GetComponents<Base>().size(), 1u);
    // The search includes the starting object and accepts derived types: one Base on root and a
    // Derived on each of the two below it make 3.
    EXPECT_EQ(root.GetComponentsInChildren<Base>().size(), 3u);
    EXPECT_EQ(root.GetComponentInChildren<Derived>(), &d);
    // The upward search also begins with the object itself, so it finds grandchild's own component
    // before the one on child.
    EXPECT_EQ(grandchild.GetComponentInParent<Base>(), grandchild.GetComponent<Base>());
    EXPECT_EQ(grandchild.GetComponentInParent<Derived>(), grandchild.GetComponent<Derived>());
    child.SetActive(false);
    // Switching off child hides grandchild too, although that one was not switched off itself, and
    // root has no Derived. Nothing is left to find unless inactive objects are asked for.
    EXPECT_EQ(root.GetComponentInChildren<Derived>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Derived>(true), &d);
    EXPECT_EQ(engine.FindObjectsOfType<Derived>(true).size(), 2u);
}

TEST_F(LifecycleTest, ASleeperIsPassedOverUntilWokenAndAWakeDuringUpdateKeepsCreationOrder) {
    // Wakes its target during its own Update.
    struct Waker : Component {
        Ref<Component> target;
        bool wake = false;
        void Update() override {
            if (wake && target) target->Wake();
        }
    };
    // The three are made in the order early, r, late, and update in that order. The test depends
    // on it: early wakes r before its turn in the frame, late only after it.
    Waker& early = GameObject::Create("early").AddComponent<Waker>();
    Recorder& r = Make("r");
    Waker& late = GameObject::Create("late").AddComponent<Waker>();
    Step();
    journal.clear();
    r.Sleep();
    Step(2);
    EXPECT_TRUE(journal.empty()) << "asleep: neither Update nor LateUpdate";

    // Woken by a component made before it: it updates in the same frame.
    early.target = &r;
    early.wake = true;
    Step();
    EXPECT_EQ(journal, (Journal{"r.Update", "r.LateUpdate"}));
    early.wake = false;

    // Woken by one made after it: its Update has gone by, as a polling one's would have.
    r.Sleep();
    journal.clear();
    late.target = &r;
    late.wake = true;
    Step();
    // LateUpdate comes after all the Updates, when r is already awake, so r gets it in the same
    // frame although it missed its Update.
    EXPECT_EQ(journal, (Journal{"r.LateUpdate"}));
    journal.clear();
    Step();
    EXPECT_EQ(journal, (Journal{"r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ATimedWakeUpComesWithTheFirstFrameThatReachesItsTime) {
    Recorder& r = Make("r");
    Step();
    journal.clear();
    r.Sleep();
    r.WakeAt(Time::time() + 0.1f);
    int frames = 0;
    // The limit of 60 frames makes a wake-up that never comes fail the test instead of hanging it.
    while (journal.empty() && frames < 60) {
        Step();
        ++frames;
    }
    // Six frames of 1/60 s add up to 0.1 s, so the wake-up may come neither a frame early nor a
    // frame late.
    EXPECT_EQ(frames, 6) << "0.1 s at 60 frames a second";
    EXPECT_GE(Time::time(), 0.1f);

    // Game time stands still while the time scale is 0, and so does the wake-up.
    r.Sleep();
    r.WakeAt(Time::time() + 0.05f);
    Time::SetTimeScale(0);
    journal.clear();
    // Ten frames would be about 0.17 s, well past the 0.05 s asked for, if game time were running.
    Step(10);
    EXPECT_TRUE(journal.empty());
    Time::SetTimeScale(1);
    // 0.05 s is three frames; the fourth leaves room for rounding in the summed time.
    Step(4);
    EXPECT_FALSE(journal.empty());

    // A time already reached wakes at once.
    r.Sleep();
    r.WakeAt(Time::time());
    // Checked without a Step, because waking must happen inside WakeAt itself.
    EXPECT_FALSE(r.asleep());
}

TEST_F(LifecycleTest, ATypeWithoutAnUpdateStillGetsItsLateUpdate) {
    struct LateOnly : Component {
        int lateUpdates = 0;
        void LateUpdate() override { ++lateUpdates; }
    };
    LateOnly& late = GameObject::Create().AddComponent<LateOnly>();
    Step(3);
    EXPECT_EQ(late.lateUpdates, 3);
}

class Manager : public Component, public Singleton<Manager> {
  public:
    // Keeps the result, so the test can see which of the two was accepted.
    void Awake() override { claimed = ClaimSingleton(); }
    bool claimed = false;
};

TEST_F(LifecycleTest, SingletonFirstOneWinsAndDuplicatesDestroyThemselves) {
    GameObject& holder = GameObject::Create("holder");
    // Placed under holder so that the detaching checked below has a parent to remove.
    Manager& first = GameObject::Create("first", &holder).AddComponent<Manager>();
    Manager& second = GameObject::Create("second").AddComponent<Manager>();
    // The duplicate is freed at the end of the frame, so after the Step only this Ref may be asked
    // about it, not the reference second.
    Ref<GameObject> secondObject(&second.gameObject());
    EXPECT_TRUE(first.claimed);
    EXPECT_FALSE(second.claimed);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(first.gameObject().parent(), nullptr);  // detached
    EXPECT_TRUE(first.gameObject().persistent());
    Step();
    EXPECT_FALSE(secondObject);
    Destroy(first.gameObject());
    Step();
    // Destroying the holder of the claim gives it up, so Instance must not keep pointing at the
    // freed component.
    EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
}  // namespace trio::test

namespace trio::test {
namespace {

struct Counter : EngineSystem {
    int steps = 0;
    void Step(FramePhase phase) override {
        // Step is called with a phase, so counting a single one of them gives one count for the
        // frame.
        if (phase == FramePhase::Physics) ++steps;
    }
};

TEST(EngineSystems, MadeOncePerEngineAndSteppedInTheFrame) {
    Counter* first = nullptr;
    {
        Engine engine;
        // FindSystem only looks and gives null while there is no system; System makes one on the
        // first request and returns the same one afterwards.
        EXPECT_EQ(engine.FindSystem<Counter>(), nullptr);
        first = &engine.System<Counter>();
        EXPECT_EQ(&engine.System<Counter>(), first);
        EXPECT_EQ(engine.FindSystem<Counter>(), first);
        engine.Step(0.1);
        EXPECT_EQ(first->steps, 1);
    }
    // Made after the first engine has ended, so first now dangles and must not be read.
    Engine next;
    // A new engine never sees the old engine's system, even at the same address.
    EXPECT_EQ(next.FindSystem<Counter>(), nullptr);
    EXPECT_EQ(next.System<Counter>().steps, 0);
}

}  // namespace
}  // namespace trio::test
