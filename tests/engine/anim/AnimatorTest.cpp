// The Animator at run time: transitions on every kind of condition, triggers,
// exit times and blends, events once per pass (also across long frames), play at
// a time, parameters driving speed and time, rebind, weights, waits, followers
// that sleep between changes, bad content.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Template.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

using Json = nlohmann::json;

// Receives the sample lever's events and notes what it heard, with the layer's
// normalised time at the moment of the call.
struct Listener : Component {
    struct Heard {
        std::string what;
        // Hear fills this from layer 0 whichever layer fired the event, so an overlay event such
        // as Halfway is stored with the base layer's time. It is 0 while animator is null.
        float layerTime;
    };
    std::vector<Heard> heard;
    Animator* animator = nullptr;

    void Hear(std::string what) {
        // The time is read inside the handler call, so it shows where the layer stood when the
        // event was delivered, not where the frame ended up afterwards.
        heard.push_back({std::move(what), animator ? animator->GetCurrentStateInfo(0).normalizedTime : 0});
    }
    void Tick() { Hear("Tick"); }
    void TriggerLever() { Hear("TriggerLever"); }
    void PlaySoundEffect(const std::string& path) { Hear("Sound " + path); }
    void Released() { Hear("Released"); }
    // Takes the whole event because it needs two of its arguments. std::to_string(0.3f) gives
    // "0.300000", of which three characters are kept, so 0.3 and 2 are noted as "Shake 0.3 2".
    void Shake(const AnimationEvent& e) {
        Hear("Shake " + std::to_string(e.floatParameter).substr(0, 3) + " " + std::to_string(e.intParameter));
    }
    void Halfway() { Hear("Halfway"); }

    // Stores the animator before registering, so the first event already finds it. The quoted
    // names must match the "function" entries in a controller's events. Two listeners on one
    // animator both hear an event, since a second registration adds to the first.
    void Listen(Animator& a) {
        animator = &a;
        a.AddEventHandler("Tick", *this, &Listener::Tick);
        a.AddEventHandler("TriggerLever", *this, &Listener::TriggerLever);
        a.AddEventHandler("PlaySoundEffect", *this, &Listener::PlaySoundEffect);
        a.AddEventHandler("Released", *this, &Listener::Released);
        a.AddEventHandler("Shake", *this, &Listener::Shake);
        a.AddEventHandler("Halfway", *this, &Listener::Halfway);
    }
    // Compares the whole text, arguments included, so a handler that ran with a wrong argument
    // counts as not called.
    int Count(const std::string& what) const {
        int n = 0;
        for (const Heard& h : heard) n += h.what == what;
        return n;
    }
};

class AnimatorTest : public EngineTest {
  protected:
    // The folder has to be set before a test names a controller, because "SampleLever" is looked
    // up there.
    AnimatorTest() { engine.System<AnimatorSystem>().SetFolder(TRIO_CONTENT_DIR "/animation"); }

    // The controller name is assigned after the component has been added, so binding can't happen
    // inside AddComponent. It happens on a later use or by the first frame.
    Animator& Make(const std::string& controller, const std::string& name = "Lever") {
        GameObject& object = GameObject::Create(name);
        Animator& a = object.AddComponent<Animator>();
        a.controller = controller;
        return a;
    }
    // A sample lever whose events a listener on the same object records.
    Animator& Lever() {
        // Every call creates a new object and points listener at the newest one. A test that makes
        // several levers therefore reads counts that start from zero for the latest lever.
        Animator& a = Make("SampleLever");
        listener = &a.gameObject().AddComponent<Listener>();
        listener->Listen(a);
        return a;
    }
    // Makes an inline controller known under a name.
    void Define(const std::string& name, const std::string& text) {
        // Must run before an animator uses the name. ASSERT_NE leaves just this helper when
        // parsing fails, not the calling test, and prints the first problem found.
        ContentProblems problems(name);
        auto c = AnimatorController::Parse(Json::parse(text), problems);
        ASSERT_NE(c, nullptr) << (problems.empty() ? "" : problems.Take().front().Text());
        engine.System<AnimatorSystem>().Add(name, c);
    }
    // Gives an empty string for an unbound animator or a layer that doesn't exist, which the tests
    // on bad content rely on.
    static std::string State(const Animator& a, int layer = 0) { return a.GetCurrentStateInfo(layer).name; }

    Listener* listener = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStatesWithDefaultValues) {
    Animator& a = Lever();
    ASSERT_TRUE(a.isValid());
    EXPECT_EQ(State(a), "Idle");
    EXPECT_EQ(State(a, 1), "Scrubbed");
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.0f);
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_EQ(a.GetLayerIndex("Overlay"), 1);
    EXPECT_EQ(a.GetLayerName(0), "Base");
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.5f);
    AnimatorStateInfo info = a.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_TRUE(info.loop);
}

TEST_F(AnimatorTest, EachKindOfConditionDecidesTheTransition) {
    // State A goes to B when the one condition holds.
    struct Case {
        std::string type, mode;
        double threshold;
        std::function<void(Animator&)> set;
        bool goes;
    };
    // The numeric pairs straddle the threshold to pin down strict comparisons: with "greater" and
    // 2, the value 3 goes and 2 stays. The same holds for 0.51 against 0.5 in the float rows.
    const std::vector<Case> cases = {
        {"bool", "true", 0, [](Animator& a) { a.SetBool("p", true); }, true},
        {"bool", "true", 0, [](Animator& a) { a.SetBool("p", false); }, false},
        {"bool", "false", 0, [](Animator& a) { a.SetBool("p", false); }, true},
        {"bool", "false", 0, [](Animator& a) { a.SetBool("p", true); }, false},
        {"int", "greater", 2, [](Animator& a) { a.SetInteger("p", 3); }, true},
        {"int", "greater", 2, [](Animator& a) { a.SetInteger("p", 2); }, false},
        {"int", "less", 2, [](Animator& a) { a.SetInteger("p", 1); }, true},
        {"int", "less", 2, [](Animator& a) { a.SetInteger("p", 2); }, false},
        {"int", "equals", 2, [](Animator& a) { a.SetInteger("p", 2); }, true},
        {"int", "equals", 2, [](Animator& a) { a.SetInteger("p", 3); }, false},
        {"int", "notEqual", 0, [](Animator& a) { a.SetInteger("p", -1); }, true},
        {"int", "notEqual", 0, [](Animator& a) { a.SetInteger("p", 0); }, false},
        {"float", "greater", 0.5, [](Animator& a) { a.SetFloat("p", 0.51f); }, true},
        {"float", "greater", 0.5, [](Animator& a) { a.SetFloat("p", 0.5f); }, false},
        {"float", "less", -0.5, [](Animator& a) { a.SetFloat("p", -0.6f); }, true},
        {"float", "less", -0.5, [](Animator& a) { a.SetFloat("p", 0.0f); }, false},
        {"trigger", "", 0, [](Animator& a) { a.SetTrigger("p"); }, true},
        {"trigger", "", 0, [](Animator&) {}, false},
    };
    // Numbers the controllers, so that a case registers its own under a fresh name and can't pick
    // up the one from the case before.
    int n = 0;
    for (const Case& c : cases) {
        Json condition = {{"parameter", "p"}};
        if (!c.mode.empty()) condition["mode"] = c.mode;
        // The cast keeps the JSON number an integer. Left as a double, 2 would be written out as
        // 2.0.
        if (c.type == "int") condition["value"] = static_cast<int>(c.threshold);
        if (c.type == "float") condition["value"] = c.threshold;
        // nlohmann turns a braced list into an object when its items are all pairs that begin with
        // a string, and into an array otherwise. The extra brace level around a single parameter,
        // layer or transition is what makes it a one-element array.
        Json controller = {{"parameters", {{{"name", "p"}, {"type", c.type}}}},
                           {"layers",
                            {{{"name", "Base"},
                              {"states",
                               {{{"name", "A"},
                                 {"loop", true},
                                 {"transitions", {{{"to", "B"}, {"conditions", {condition}}}}}},
                                {{"name", "B"}, {"loop", true}}}}}}}};
        std::string name = "Condition" + std::to_string(n++);
        Define(name, controller.dump());
        Animator& a = Make(name);
        // The parameter is set before the animator's first frame. One Step is then enough, because
        // the transition has neither an exit time nor a blend to wait for.
        c.set(a);
        Step();
        EXPECT_EQ(State(a), c.goes ? "B" : "A") << c.type << " " << c.mode << " " << c.threshold;
    }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTakesIt) {
    // A and B hand over to each other on the same trigger: one set moves once.
    Define("PingPong", R"({"parameters": [{"name": "Go", "type": "trigger"}],
        "layers": [{"name": "Base", "states": [
            {"name": "A", "loop": true, "transitions": [{"to": "B", "conditions": [{"parameter": "Go"}]}]},
            {"name": "B", "loop": true, "transitions": [{"to": "A", "conditions": [{"parameter": "Go"}]}]},
            {"name": "C", "loop": true, "transitions": [{"to": "A", "conditions": [{"parameter": "Go"}]}]}]}]})");
    Animator& a = Make("PingPong");
    a.SetTrigger("Go");
    Step(5);
    EXPECT_EQ(State(a), "B");
    a.SetTrigger("Go");
    Step();
    EXPECT_EQ(State(a), "A");

    // Set where nothing tests it, it waits to be consumed; ResetTrigger takes it back.
    a.Play("C");
    a.SetTrigger("Go");
    a.ResetTrigger("Go");
    // C leaves for A on "Go", so still being in C after three frames shows that the reset withdrew
    // the trigger before a frame could test it.
    Step(3);
    EXPECT_EQ(State(a), "C");
}

TEST_F(AnimatorTest, AnyStateTransitionsWinAndDoNotRestartTheirOwnState) {
    Animator& a = Lever();
    a.SetBool("Activate", true);
    Step(6);  // into Pull, a tenth of the way
    ASSERT_EQ(State(a), "Pull");
    a.SetTrigger("Jolt");
    Step();
    EXPECT_EQ(State(a), "Jolted");
    // A restart would put the time back towards zero, so the reading from one frame is kept and
    // the next frame has to show a larger one.
    float t = a.GetCurrentStateInfo(0).normalizedTime;
    Step();
    EXPECT_GT(a.GetCurrentStateInfo(0).normalizedTime, t)
        << "an any-state transition restarted its own state";
}

TEST_F(AnimatorTest, ExitTimeHandsOverAndCarriesTheRestOfTheFrame) {
    Animator& a = Lever();
    a.SetBool("Activate", true);
    // A step of zero length still takes a transition whose condition holds. It puts Pull at time
    // 0, so the 0.9 s that follows is measured from there.
    a.Advance(0);
    ASSERT_EQ(State(a), "Pull");
    a.Advance(0.9f);
    EXPECT_EQ(State(a), "Pull");
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.9f, 1e-5);
    a.Advance(0.35f);  // 0.1 s to the end of Pull, 0.25 s into Pulled
    EXPECT_EQ(State(a), "Pulled");
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.25f, 1e-5);
}

TEST_F(AnimatorTest, ABlendKeepsTheOldStateFiringUntilItEnds) {
    Animator& a = Lever();
    a.SetBool("Activate", true);
    // One second of this goes to Pull and the other half second to Pulled, which stays current as
    // long as Activate is true.
    a.Advance(1.5f);
    ASSERT_EQ(State(a), "Pulled");
    a.SetBool("Activate", false);
    a.Advance(0.1f);
    // The incoming state is reported as current from the moment the blend starts. IsInTransition
    // is what tells that the old state is still taking part.
    EXPECT_EQ(State(a), "Release");
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(listener->Count("Released"), 1);
    a.Advance(0.1f);
    EXPECT_TRUE(a.IsInTransition(0));
    a.Advance(0.1f);  // the 0.25 s blend is over
    EXPECT_FALSE(a.IsInTransition(0));
    // 0.3 s into Release reads as 0.6, so the state lasts 0.5 s. The next 0.3 s brings the total
    // to 0.6 s, past its end and into Idle.
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.6f, 1e-5);
    a.Advance(0.3f);
    EXPECT_EQ(State(a), "Idle");
}

TEST_F(AnimatorTest, EventsFireOncePerPassAtTheirTime) {
    Lever();
    Step(240);  // 4 s: two passes of the 2 s idle loop
    // An assertion rather than an expectation, because the loop below indexes the first four
    // entries.
    ASSERT_EQ(listener->Count("Tick"), 4);
    // Normalised time keeps counting over the passes of a loop: 1.25 is a quarter of the way
    // through the second pass, 2.5 s after the start.
    const float expected[] = {0.25f, 0.75f, 1.25f, 1.75f};
    // The tolerance is one frame in normalised time: 1/60 s of a 2 s loop is 1/120.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(listener->heard[static_cast<size_t>(i)].layerTime, expected[i], 1.0 / 120 + 1e-4) << i;
}

TEST_F(AnimatorTest, LongFramesNeitherSkipNorRepeatEvents) {
    enum Start { Rest, Pulling, Jolting };
    struct Case {
        Start start;
        std::vector<float> frames;
        int ticks, levers, sounds, shakes;
        std::string state;
    };
    // Idle ticks at 0.5 s and 1.5 s of its 2 s pass, so once a second. 5.3 s holds the ticks at
    // 0.5, 1.5, 2.5, 3.5 and 4.5, which makes five, and the 4.6 s left after the jolt hold the
    // same five.
    const std::vector<Case> cases = {
        {Rest, {5.3f}, 5, 0, 0, 0, "Idle"},                   // 2.65 passes of the idle loop in one frame
        {Pulling, {9.0f}, 0, 1, 1, 0, "Pulled"},              // all of Pull and on into Pulled at once
        {Pulling, {0.3f}, 0, 0, 0, 0, "Pull"},                // not yet at the lever's moment
        {Pulling, {0.5f, 0.5f, 0.5f}, 0, 1, 1, 0, "Pulled"},  // an event right at a frame's end fires once
        {Jolting, {5.0f}, 5, 0, 0, 1, "Idle"},                // through a blend: 4.6 s of idle after it
    };
    for (const Case& c : cases) {
        Animator& a = Lever();
        if (c.start == Pulling) a.SetBool("Activate", true);
        if (c.start == Jolting) a.SetTrigger("Jolt");
        // Takes the transition out of Idle before the listed frames begin, so their lengths count
        // from the start of Pull or Jolted. For Rest it changes nothing.
        a.Advance(0);
        for (float dt : c.frames) a.Advance(dt);
        EXPECT_EQ(listener->Count("Tick"), c.ticks);
        EXPECT_EQ(listener->Count("TriggerLever"), c.levers);
        EXPECT_EQ(listener->Count("Sound event:/SFX/InGame/Lever"), c.sounds);
        EXPECT_EQ(listener->Count("Shake 0.3 2"), c.shakes);
        EXPECT_EQ(State(a), c.state);
    }
}

TEST_F(AnimatorTest, ALoopPlayedBackwardsFiresOncePerPass) {
    // Here one second of play is one unit of normalised time. The default of -1 runs the loop
    // downwards without a SetFloat, and the time goes on below zero instead of wrapping, so a
    // single frame can span several passes.
    Define("Reel", R"({"parameters": [{"name": "Speed", "type": "float", "default": -1}],
        "layers": [{"name": "Base", "states": [{"name": "Spin", "loop": true, "speedParameter": "Speed",
            "events": [{"time": 0.5, "function": "TriggerLever"}]}]}]})");
    Animator& a = Make("Reel");
    Listener& l = a.gameObject().AddComponent<Listener>();
    l.Listen(a);
    a.Advance(0.4f);  // 0 to -0.4: no half-way point passed
    EXPECT_EQ(l.Count("TriggerLever"), 0);
    a.Advance(2.2f);  // -0.4 to -2.6 passes -0.5, -1.5 and -2.5
    EXPECT_EQ(l.Count("TriggerLever"), 3);
}

TEST_F(AnimatorTest, PlayAtATimeSkipsTheEventsBeforeIt) {
    Animator& a = Lever();
    a.Play("Pull", 0, 0.6f);
    EXPECT_EQ(State(a), "Pull");
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.6f);
    // From 0.6 to 0.95. The lever's event at 0.5 lies behind the starting point and stays silent,
    // while the sound's lies ahead and is heard.
    a.Advance(0.35f);
    EXPECT_EQ(listener->Count("TriggerLever"), 0);
    EXPECT_EQ(listener->Count("Sound event:/SFX/InGame/Lever"), 1);

    // An event exactly at the time played from fires; the end of a state is 1.
    a.SetBool("Activate", true);
    a.Play("Pull", 0, 0.5f);
    // Moves no time, yet gives the event at 0.5 its chance to fire.
    a.Advance(0);
    EXPECT_EQ(listener->Count("TriggerLever"), 1);
    // Pull is already at its end here, so the step goes on into Pulled. Activate is still true,
    // which keeps Pulled from handing over to Release.
    a.Play("Pull", 0, 1.0f);
    a.Advance(0.1f);
    EXPECT_EQ(State(a), "Pulled");
    EXPECT_EQ(listener->Count("TriggerLever"), 1);

    // Layer -1 finds the layer that has the state.
    a.Play("Start", -1, 0);
    EXPECT_EQ(State(a, 1), "Start");
}

TEST_F(AnimatorTest, EventArgumentsReachTheirHandlers) {
    Animator& a = Lever();
    a.SetTrigger("Jolt");
    a.Advance(0.3f);
    // The arguments are part of the counted text, so a wrong float or int would show up as a count
    // of zero.
    EXPECT_EQ(listener->Count("Shake 0.3 2"), 1);
}

TEST_F(AnimatorTest, HandlersOfDestroyedOrRemovedReceiversAreNotCalled) {
    Animator& a = Lever();
    Listener& other = a.gameObject().AddComponent<Listener>();
    other.Listen(a);
    // Passes the first tick at 0.5 s. Both receivers hear it, which proves they were registered
    // before the removals below.
    a.Advance(0.6f);
    EXPECT_EQ(listener->Count("Tick"), 1);
    EXPECT_EQ(other.Count("Tick"), 1);

    a.RemoveEventHandlers(other);
    Destroy(*listener);
    Step();  // the destroy takes effect at the end of the frame
    // Takes the time from about 0.62 s to 1.62 s, past the second tick at 1.5 s. The count is read
    // from other alone, because listener now points at a destroyed component.
    a.Advance(1.0f);
    EXPECT_EQ(other.Count("Tick"), 1);
}

TEST_F(AnimatorTest, SpeedAndTimeFollowTheirParameters) {
    Animator& a = Lever();
    a.SetFloat("Speed", 2);
    a.Play("Pull");
    // 0.25 s at speed 2 covers half of the one-second state.
    a.Advance(0.25f);
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).speed, 2.0f);

    // A negative speed plays back and holds at the start.
    a.SetFloat("Speed", -1);
    a.Advance(0.2f);
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.3f, 1e-5);
    // From 0.3 this would lead to -0.7. Pull doesn't loop, so it stops at 0 and stays the current
    // state.
    a.Advance(1.0f);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.0f);
    EXPECT_EQ(State(a), "Pull");

    // The overlay's state is scrubbed by "Scrub", firing its event as the value passes.
    a.SetFloat("Scrub", 0.4f);
    a.Advance(0.01f);
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(1).normalizedTime, 0.4f);
    EXPECT_EQ(listener->Count("Halfway"), 0);
    a.SetFloat("Scrub", 0.7f);
    a.Advance(0.01f);
    // A second step with the value unchanged must not fire again. What counts is the move from 0.4
    // to 0.7, and further down the move back from 0.7 to 0.2, which adds the second call.
    a.Advance(0.01f);
    EXPECT_EQ(listener->Count("Halfway"), 1);
    a.SetFloat("Scrub", 0.2f);
    a.Advance(0.01f);
    EXPECT_EQ(listener->Count("Halfway"), 2);
}

TEST_F(AnimatorTest, RebindReturnsToDefaults) {
    Animator& a = Lever();
    a.SetBool("Activate", true);
    a.SetInteger("Position", 7);
    a.SetLayerWeight(1, 0.9f);
    a.Advance(0.5f);
    ASSERT_EQ(State(a), "Pull");
    // Takes effect at once: state, time, parameters and layer weights are checked without another
    // step. The overlay's weight returns to the controller's 0.5, not to 0 or 1.
    a.Rebind();
    EXPECT_EQ(State(a), "Idle");
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.0f);
    EXPECT_FALSE(a.GetBool("Activate"));
    EXPECT_EQ(a.GetInteger("Position"), 0);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.5f);
}

TEST_F(AnimatorTest, LayerWeightsAreClampedAndOutOfRangeLayersAreHarmless) {
    Animator& a = Lever();
    a.SetLayerWeight(1, 3);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 1.0f);
    a.SetLayerWeight(1, -2);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(1), 0.0f);
    // There is no layer 5, so the weight is dropped and reading it back gives 0. For
    // IsInTransition, -1 is just another missing layer, whereas Play takes it as a request to
    // search.
    a.SetLayerWeight(5, 1);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(5), 0.0f);
    EXPECT_EQ(a.GetCurrentStateInfo(5).name, "");
    EXPECT_FALSE(a.IsInTransition(-1));
}

TEST_F(AnimatorTest, TheFrameAdvancesAnimatorsOnTheirClock) {
    Animator& game = Lever();
    Animator& real = Make("SampleLever", "Real");
    real.updateMode = AnimatorUpdateMode::UnscaledTime;
    Step(30);
    EXPECT_NEAR(game.GetCurrentStateInfo(0).normalizedTime, 0.25f, 1e-4);
    // Stops the scaled clock alone. In the next 30 frames the unscaled animator covers another 0.5
    // s of its 2 s loop, from 0.25 to 0.5, while the other stands still.
    Time::SetTimeScale(0);
    Step(30);
    EXPECT_NEAR(game.GetCurrentStateInfo(0).normalizedTime, 0.25f, 1e-4);
    EXPECT_NEAR(real.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-4);

    // Disabled animators and those on inactive objects stand still.
    Time::SetTimeScale(1);
    // The time scale is back at 1 by now, so standing still can only come from the disabled
    // component or the inactive object.
    game.SetEnabled(false);
    real.gameObject().SetActive(false);
    Step(30);
    EXPECT_NEAR(game.GetCurrentStateInfo(0).normalizedTime, 0.25f, 1e-4);
    EXPECT_NEAR(real.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-4);
}

// Notes the state it sees once the animators have advanced, then sleeps.
struct Follower : Component {
    Ref<Animator> animator;
    // Gains one entry per LateUpdate, so its size also tells how often the follower was awake.
    std::vector<std::string> seen;

    void LateUpdate() override {
        seen.push_back(animator->GetCurrentStateInfo(0).name);
        // Registers before going to sleep, so that a change in a later frame finds this component
        // among those to wake.
        animator->followers.Add(*this);
        Sleep();
    }
};

TEST_F(AnimatorTest, AFollowerSleepsUntilAChangeShowsInTheStates) {
    Animator& a = Lever();
    Follower& f = a.gameObject().AddComponent<Follower>();
    f.animator = a;
    Step(5);
    EXPECT_EQ(f.seen, std::vector<std::string>({"Idle"}));

    // Set between frames, the change wakes it in the next frame, already taken.
    a.SetBool("Activate", true);
    // Pull's time moves on in all three frames but adds a single entry: progress within a state
    // doesn't wake a follower, a change of state does.
    Step(3);
    EXPECT_EQ(f.seen, std::vector<std::string>({"Idle", "Pull"}));

    // A disabled animator wakes it once it advances again.
    a.SetEnabled(false);
    a.Play("Idle");
    Step(3);
    EXPECT_EQ(f.seen.size(), 2u);
    a.SetEnabled(true);
    Step();
    // Activate is still true, so the first frame after enabling takes the way from Idle to Pull
    // before the follower looks. It therefore never notes the Idle that was played while the
    // animator was disabled.
    EXPECT_EQ(f.seen.back(), "Pull");
    EXPECT_EQ(f.seen.size(), 3u);
}

// Pulls the lever and notes the frame its animation reached 0.5.
struct Puller : Component {
    Ref<Animator> animator;
    // Stays at -1 until the wait is over, which is how the tests tell whether the sequence got
    // past it.
    int64_t reachedFrame = -1;
    float reachedTime = 0;

    // SetBool by itself doesn't change the state, the animator's next advance does. The sequence
    // lets a frame pass first, so that the wait looks at Pull on layer 0 and not at Idle.
    Sequence Pull() {
        animator->SetBool("Activate", true);
        co_await NextFrame();
        co_await WaitForAnimation(*animator, 0, 0.5f);
        reachedFrame = Time::frameCount();
        reachedTime = animator->GetCurrentStateInfo(0).normalizedTime;
    }
};

TEST_F(AnimatorTest, ASequenceWaitsForAnimationProgress) {
    Animator& a = Lever();
    Puller& p = a.gameObject().AddComponent<Puller>();
    p.animator = a;
    Step();
    p.StartSequence(p.Pull());
    // 20 frames are a third of a second, short of the halfway point of the one-second Pull. 40
    // frames are two thirds and past it.
    Step(20);
    EXPECT_EQ(p.reachedFrame, -1);
    Step(20);
    ASSERT_NE(p.reachedFrame, -1);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Pull"));
    EXPECT_GE(p.reachedTime, 0.5f);
    // The wait may end at most one frame late, and one frame of a one-second state is 1/60 in
    // normalised time.
    EXPECT_LT(p.reachedTime, 0.5f + 1.0f / 60 + 1e-4);
}

TEST_F(AnimatorTest, ABrokenOrMissingControllerIsReportedOnceAndDoesNothing) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("trio_anim_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a controller is loaded from it.
    std::ofstream(folder / "Cracked.json") << R"({"layers": [{"name": "Base", "states": [{"name": "Idle",
        "transitions": [{"to": "Run", "exitTime": 1}]}]}]})";
    std::ofstream(folder / "Garbled.json") << "{ not json";
    engine.System<AnimatorSystem>().SetFolder(folder.string());

    LogCapture log;
    Animator& a = Make("Cracked");
    // A second user of the same broken controller, there to show that a shared file yields one
    // report and not one per animator.
    Animator& b = Make("Cracked", "Second");
    Animator& c = Make("Garbled");
    Animator& d = Make("Absent");
    Animator& e = Make("../../etc/passwd");
    Step();  // controllers set after creation bind by the first frame
    int reports = 0;
    for (const std::string& line : log.lines()) reports += line.find("Cracked.json") != std::string::npos;
    EXPECT_EQ(reports, 1) << "a shared controller is loaded, and reported, once";
    EXPECT_TRUE(log.Contains(
        "Cracked.json /layers/0/states/0/transitions/0/to: unknown state \"Run\" (layer \"Base\", "
        "state \"Idle\")"));
    EXPECT_TRUE(log.Contains("Garbled.json:1:4: malformed JSON"));
    EXPECT_TRUE(log.Contains("Absent.json: cannot be read"));
    EXPECT_TRUE(log.Contains("not a plain content name"));

    // Unbound animators accept these calls and do nothing, and the layer they are asked about has
    // an empty state name.
    for (Animator* x : {&a, &b, &c, &d, &e}) {
        EXPECT_FALSE(x->isValid());
        x->SetBool("Walk", true);
        x->SetTrigger("Go");
        x->Play("Idle");
        EXPECT_EQ(State(*x), "");
    }
    Step(3);

    // A wait on a broken animator goes on at once.
    Puller& p = a.gameObject().AddComponent<Puller>();
    p.animator = a;
    p.StartSequence(p.Pull());
    Step(2);
    // A broken animator makes no progress to wait for, so the wait has to end by itself. Otherwise
    // the sequence would hang for good.
    EXPECT_NE(p.reachedFrame, -1);
    fs::remove_all(folder);
}

TEST_F(AnimatorTest, UnknownParametersAndStatesAreLoggedOncePerName) {
    Animator& a = Lever();
    LogCapture log;
    // Three mistakes made three times leave three lines, not nine. The GetBool afterwards repeats
    // a name already reported and adds none.
    for (int i = 0; i < 3; ++i) {
        a.SetBool("Wlak", true);
        a.SetInteger("Activate", 1);
        a.Play("Nowhere");
    }
    EXPECT_FALSE(a.GetBool("Wlak"));
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.Contains("Animator on \"Lever\" (controller \"SampleLever\"): no parameter \"Wlak\""));
    EXPECT_TRUE(log.Contains("parameter \"Activate\" is a bool, not an int"));
    EXPECT_TRUE(log.Contains("cannot play \"Nowhere\": no such state"));
}

TEST_F(AnimatorTest, ControllersAreSharedAndCopiesKeepTheirFields) {
    Animator& a = Lever();
    a.updateMode = AnimatorUpdateMode::UnscaledTime;
    auto& system = engine.System<AnimatorSystem>();
    // Equal results mean that both calls handed out the same controller object and did not load it
    // twice.
    EXPECT_EQ(system.Controller("SampleLever"), system.Controller("SampleLever"));

    GameObject& copy = Instantiate(a.gameObject());
    Animator* c = copy.GetComponent<Animator>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->controller, "SampleLever");
    EXPECT_EQ(c->updateMode, AnimatorUpdateMode::UnscaledTime);
    EXPECT_TRUE(c->isValid());
    EXPECT_EQ(State(*c), "Idle");
}

TEST_F(AnimatorTest, SettingTheControllerAfterCreationBindsIt) {
    Animator& a = Make("");
    EXPECT_FALSE(a.isValid());
    a.controller = "SampleLever";
    // No frame has passed since the name was assigned, so the check itself finds the controller
    // bound, and the SetBool that follows is not lost.
    EXPECT_TRUE(a.isValid());
    a.SetBool("Activate", true);
    Step();
    EXPECT_EQ(State(a), "Pull");
}

}  // namespace
}  // namespace trio::test
