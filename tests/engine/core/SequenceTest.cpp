// Timed sequences: waits on game and real time, frames, predicates, nesting,
// stopping, and their end with the owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

// Its coroutines append to marks as they pass each point, so the tests compare one list to learn
// both what ran and in which order.
struct Host : Component {
    std::vector<std::string> marks;

    // The mark is taken by value, so the coroutine frame owns its own copy. A reference to the
    // caller's temporary string would dangle once the wait outlives the StartSequence call.
    Sequence WaitThenMark(float seconds, std::string mark) {
        co_await Wait(seconds);
        marks.push_back(mark);
    }
    Sequence RealtimeThenMark(float seconds) {
        co_await WaitRealtime(seconds);
        marks.push_back("real");
    }
    Sequence Steps() {
        marks.push_back("begin");
        co_await NextFrame();
        marks.push_back("frame");
        co_await Wait(0.5f);
        marks.push_back("half");
    }
    Sequence Inner() {
        marks.push_back("inner begin");
        co_await Wait(0.1f);
        marks.push_back("inner end");
    }
    Sequence Outer() {
        marks.push_back("outer begin");
        co_await Inner();
        marks.push_back("outer end");
    }
    Sequence Forever() {
        // The loop has no exit of its own. The wait at its head hands control back each time
        // round, so it can end only from outside.
        while (true) {
            co_await NextFrame();
            marks.push_back("tick");
        }
    }
    Sequence StopsItself() {
        marks.push_back("before stop");
        StopAllSequences();
        marks.push_back("after stop, before the wait");
        co_await NextFrame();
        marks.push_back("never");
    }
};

class SequenceTest : public EngineTest {
  protected:
    Host& host = GameObject::Create("host").AddComponent<Host>();
};

TEST_F(SequenceTest, RunsAtOnceUpToItsFirstWait) {
    host.StartSequence(host.Steps());
    EXPECT_EQ(host.marks, std::vector<std::string>{"begin"});
    Step();
    EXPECT_EQ(host.marks, (std::vector<std::string>{"begin", "frame"}));
    // The half second began in the frame just stepped. At 60 frames a second it needs 30 more:
    // after 29 only 0.483 s have passed, so nothing new may be marked yet.
    Step(29);
    EXPECT_EQ(host.marks.size(), 2u);
    Step();  // 0.5 s after the wait began, to the frame
    EXPECT_EQ(host.marks.back(), "half");
}

TEST_F(SequenceTest, GameTimeWaitStandsStillWhilePausedAndRealTimeDoesNot) {
    host.StartSequence(host.WaitThenMark(1.0f, "game"));
    host.StartSequence(host.RealtimeThenMark(1.0f));
    // Both waits have already begun when the scale drops to 0, so this also shows that a running
    // wait follows a later change of scale.
    engine.clock().SetTimeScale(0);
    Run(2.0);
    EXPECT_EQ(host.marks, std::vector<std::string>{"real"});
    engine.clock().SetTimeScale(1);
    // None of the game wait was used up during the two paused seconds, so it still needs its full
    // second.
    Run(1.0);
    EXPECT_EQ(host.marks, (std::vector<std::string>{"real", "game"}));
}

TEST_F(SequenceTest, TimeScaleStretchesGameWaits) {
    host.StartSequence(host.WaitThenMark(1.0f, "done"));
    engine.clock().SetTimeScale(0.5);
    // At half scale 1.9 real seconds are 0.95 game seconds, just short of the wait. The next 0.2
    // bring the total to about 1.05.
    Run(1.9);
    EXPECT_TRUE(host.marks.empty());
    Run(0.2);
    EXPECT_EQ(host.marks, std::vector<std::string>{"done"});
}

TEST_F(SequenceTest, UntilGoesOnAtOnceWhenTrueAndOtherwiseTestsEachFrame) {
    bool open = true;
    // The captures live in the lambda object, not in the coroutine frame, so gated and open must
    // both outlive the sequences started from them. The host comes in as a parameter instead.
    auto gated = [&](Host& h) -> Sequence {
        co_await Until([&] { return open; });
        h.marks.push_back("passed");
    };
    host.StartSequence(gated(host));
    // The mark is there before any frame was stepped, so a predicate that is already true costs no
    // wait.
    EXPECT_EQ(host.marks.size(), 1u);
    host.marks.clear();
    open = false;
    host.StartSequence(gated(host));
    Step(5);
    EXPECT_TRUE(host.marks.empty());
    open = true;
    Step();
    EXPECT_EQ(host.marks, std::vector<std::string>{"passed"});
}

TEST_F(SequenceTest, AwaitingAnotherSequenceRunsItInside) {
    host.StartSequence(host.Outer());
    // Inner starts within the same call, without a frame in between. When its wait ends, Outer
    // goes on in that same frame.
    EXPECT_EQ(host.marks, (std::vector<std::string>{"outer begin", "inner begin"}));
    Run(0.1);
    EXPECT_EQ(host.marks, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

TEST_F(SequenceTest, SeveralRunSideBySideAndOneCanBeStopped) {
    SequenceId a = host.StartSequence(host.WaitThenMark(0.2f, "a"));
    host.StartSequence(host.WaitThenMark(0.2f, "b"));
    EXPECT_TRUE(host.IsRunning(a));
    // Both sequences wait equally long, so a missing "a" beside a present "b" can only come from
    // the stop.
    host.StopSequence(a);
    EXPECT_FALSE(host.IsRunning(a));
    Run(0.5);
    EXPECT_EQ(host.marks, std::vector<std::string>{"b"});
}

TEST_F(SequenceTest, StoppingFromInsideEndsAtTheNextWait) {
    // The body runs inside this call, so it stops itself while still executing. A coroutine can't
    // be cut off between two waits: it runs on to its next co_await and is never resumed.
    host.StartSequence(host.StopsItself());
    Step(3);
    EXPECT_EQ(host.marks, (std::vector<std::string>{"before stop", "after stop, before the wait"}));
    EXPECT_EQ(engine.sequences().count(), 0u);
}

TEST_F(SequenceTest, EndWhenTheObjectIsDisabledOrTheOwnerDestroyed) {
    host.StartSequence(host.Forever());
    Step(2);
    EXPECT_EQ(host.marks.size(), 2u);
    // Switching the object off ends its sequences for good, and switching it on again doesn't
    // bring them back. The count therefore stays at the two ticks made before.
    host.gameObject().SetActive(false);
    host.gameObject().SetActive(true);
    Step(3);
    EXPECT_EQ(host.marks.size(), 2u);

    // A fresh sequence is needed here, because the first one ended when the object was switched
    // off.
    host.StartSequence(host.Forever());
    Destroy(host.gameObject());
    Step(3);
    EXPECT_EQ(engine.sequences().count(), 0u);
}

TEST_F(SequenceTest, DisablingTheComponentAloneKeepsThemRunning) {
    host.StartSequence(host.Forever());
    // Unlike SetActive(false) on the object, this leaves the sequence alone, so both frames still
    // tick.
    host.SetEnabled(false);
    Step(2);
    EXPECT_EQ(host.marks.size(), 2u);
}

TEST_F(SequenceTest, NotStartedOnAnInactiveObject) {
    LogCapture log;
    host.gameObject().SetActive(false);
    // Id 0 stands for a sequence that was not started. The refusal is also logged, which is why
    // the capture is set up first.
    EXPECT_EQ(host.StartSequence(host.Forever()), 0u);
    EXPECT_TRUE(log.Contains("inactive"));
}

}  // namespace
}  // namespace trio::test
