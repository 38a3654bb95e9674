// The middleware's behaviour: instances by path, lifetimes and release, stopping,
// parameters, buses, placement, the event log and the frame's hand-over.
#include <gtest/gtest.h>

#include "AudioMeasure.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "support/EngineTest.h"

namespace trio {
namespace {

using test::Channel;
using test::Pitch;
using test::RenderSeconds;
using test::Rms;

// Flat sines (no envelope) so that levels and pitches read exactly.
const char* kBank = R"({
  "buses": {"bus:/Master": {}, "bus:/Master/SFX": {}, "bus:/Master/SFX/Steps": {}, "bus:/Master/Music": {}},
  "sounds": {
    "a300": {"type": "tone", "frequency": 300, "duration": 0.5, "envelope": {"attack": 0, "release": 0}},
    "a500": {"type": "tone", "frequency": 500, "duration": 0.5, "envelope": {"attack": 0, "release": 0}},
    "a700": {"type": "tone", "frequency": 700, "duration": 0.5, "envelope": {"attack": 0, "release": 0}},
    "short": {"type": "tone", "frequency": 1000, "duration": 0.2, "envelope": {"attack": 0, "release": 0}},
    "hum": {"type": "tone", "frequency": 200, "duration": 1.0, "envelope": {"attack": 0, "release": 0}},
    "tune": {"type": "sequence", "bpm": 60, "beats": 8, "loop": true,
             "tracks": [{"instrument": "hum", "notes": "C4:2 E4:2 G4:2 C5:2"}]}
  },
  "events": {
    "event:/Beep": {"bus": "bus:/Master/SFX", "layers": [{"sounds": "a300"}]},
    "event:/Step": {"bus": "bus:/Master/SFX/Steps", "layers": [{"sounds": "a500"}]},
    "event:/Hum": {"bus": "bus:/Master/Music", "loop": true, "fadeOut": 0.5, "layers": [{"sounds": "hum"}]},
    "event:/Cut": {"bus": "bus:/Master/SFX", "loop": true, "fadeOut": 0, "layers": [{"sounds": "hum"}]},
    "event:/Tuned": {
      "bus": "bus:/Master/SFX", "loop": true,
      "parameters": {"Volume": {"initial": 1, "min": 0, "max": 1}, "Pitch": {"min": 0, "max": 1}},
      "gain": {"parameter": "Volume", "points": [[0, 0], [1, 1]]},
      "rate": {"parameter": "Pitch", "points": [[0, 1], [1, 2]]},
      "layers": [{"sounds": "hum"}]
    },
    "event:/Layered": {
      "bus": "bus:/Master/Music", "loop": true, "parameters": {"Layer": {"min": 0, "max": 1}},
      "layers": [{"sounds": "a300", "when": {"parameter": "Layer", "max": 0.5}, "fade": 0},
                 {"sounds": "a700", "when": {"parameter": "Layer", "min": 0.5}, "fade": 0}]
    },
    "event:/Rolling": {
      "bus": "bus:/Master/SFX", "loop": true, "parameters": {"End": {"min": 0, "max": 1}},
      "layers": [{"sounds": "hum"}], "ending": {"parameter": "End", "layers": [{"sounds": "short"}]}
    },
    "event:/Song": {
      "bus": "bus:/Master/Music", "loop": true, "parameters": {"Env": {"min": 0, "max": 8}},
      "layers": [{"sounds": "hum"}, {"sounds": "short", "trigger": {"parameter": "Env", "value": 2}}]
    },
    "event:/Placed": {"bus": "bus:/Master/SFX", "loop": true, "positional": true, "minDistance": 1,
                      "maxDistance": 11, "layers": [{"sounds": "hum"}]},
    "event:/Shuffle": {"bus": "bus:/Master/SFX", "layers": [{"sounds": ["a300", "a500", "a700"]}]},
    "event:/Cycle": {"bus": "bus:/Master/SFX", "layers": [{"sounds": ["a300", "a500", "a700"], "pick": "sequence"}]},
    "event:/Chord": {"bus": "bus:/Master/SFX", "layers": [{"sounds": ["a300", "a500"], "pick": "all", "volume": 0.5}]},
    "event:/Late": {"bus": "bus:/Master/SFX", "layers": [{"sounds": "short", "delay": 0.25}]},
    "event:/Blend": {
      "bus": "bus:/Master/Music", "loop": true, "parameters": {"Layer": {"min": 0, "max": 1}},
      "layers": [{"sounds": "a300", "when": {"parameter": "Layer", "max": 0.5}, "fade": 0.4},
                 {"sounds": "a700", "when": {"parameter": "Layer", "min": 0.5}, "fade": 0.4},
                 {"sounds": "hum", "bus": "bus:/Master/SFX", "volume": 0.5}]
    },
    "event:/Left": {"bus": "bus:/Master/SFX", "loop": true, "layers": [{"sounds": "hum", "pan": -1}]},
    "event:/Tune": {"bus": "bus:/Master/Music", "loop": true, "fadeOut": 0.1, "layers": [{"sounds": "tune"}]}
  }
})";

const double kSine = std::sqrt(0.5);  // the RMS of a full-scale sine

class AudioSystemTest : public ::testing::Test {
  protected:
    AudioSystemTest() {
        // The tests provoke log lines on purpose, so echoing is off while one runs. The destructor
        // turns it back on for whatever runs next in the process.
        Log::SetEcho(false);
        audio.LoadBank(Json::parse(kBank), "test bank");
    }
    ~AudioSystemTest() override { Log::SetEcho(true); }

    // The handle only refers to the instance. Dropping it neither stops nor frees the sound, so a
    // test that needs silence afterwards has to stop or release it.
    EventInstance Play(std::string_view path) {
        EventInstance e = audio.CreateInstance(path);
        e.Start();
        return e;
    }
    // The level of the left channel over the next `seconds`.
    double Level(double seconds = 0.1) { return Rms(Channel(RenderSeconds(audio, seconds), 0)); }

    AudioSystem audio;
};

TEST_F(AudioSystemTest, TestBankLoadsCleanly) {
    // gtest evaluates the streamed part only on failure, so front() isn't called on an empty list.
    EXPECT_TRUE(audio.bankMessages().empty()) << audio.bankMessages().front();
}

TEST_F(AudioSystemTest, UnknownPathsGiveInvalidHandlesAndAreLoggedOnce) {
    LogCapture log;
    EventInstance e = audio.CreateInstance("event:/Nope");
    EXPECT_FALSE(e.IsValid());
    // Calls on an invalid handle are silent no-ops, and reads give 0, empty or Stopped. The two
    // log lines expected at the end come from the lookups alone, which are made twice per path.
    e.SetParameter("Pitch", 1);
    e.SetPosition({1, 2, 3});
    e.Start();
    e.Stop(StopMode::Immediate);
    e.Release();
    EXPECT_EQ(e.State(), PlaybackState::Stopped);
    EXPECT_EQ(e.GetParameter("Pitch"), 0);
    EXPECT_EQ(e.path(), "");
    audio.CreateInstance("event:/Nope");
    EXPECT_FALSE(EventInstance().IsValid());

    Bus bus = audio.GetBus("bus:/Master/Nope");
    EXPECT_FALSE(bus.IsValid());
    bus.SetVolume(0.5f);
    bus.SetPaused(true);
    EXPECT_EQ(bus.volume(), 0);
    EXPECT_FALSE(bus.paused());
    audio.GetBus("bus:/Master/Nope");

    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Audio: unknown event \"event:/Nope\"",
                                                     "Audio: unknown bus \"bus:/Master/Nope\""}));
    EXPECT_EQ(audio.instanceCount(), 0);
    EXPECT_TRUE(audio.eventLog().empty());
}

TEST_F(AudioSystemTest, OneShotPlaysItsLengthAndEnds) {
    EventInstance e = Play("event:/Beep");
    EXPECT_EQ(e.path(), "event:/Beep");
    EXPECT_EQ(e.State(), PlaybackState::Playing);
    // Stops short of the tone's 0.5 s. The 0.1 s rendered further down then takes the total to
    // 0.55 s and past its end.
    std::vector<float> out = Channel(RenderSeconds(audio, 0.45), 0);
    EXPECT_NEAR(Rms(out), kSine, 0.01);
    EXPECT_NEAR(Pitch(out, 0.1, 0.2), 300, 1);
    EXPECT_TRUE(e.IsPlaying());
    RenderSeconds(audio, 0.1);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_TRUE(e.IsValid());  // not released: it stays until released
    EXPECT_LT(Level(), 1e-6);
}

TEST_F(AudioSystemTest, ReleaseFreesWhenTheInstanceHasEnded) {
    struct Case {
        const char* name;
        bool start;
        double before;  // seconds mixed before the release
        bool validAfterRelease;
        bool validAfterOneSecond;
    };
    const Case cases[] = {
        {"never started: freed at once", false, 0, false, false},
        {"playing: plays on, freed when it ends", true, 0.1, true, false},
        {"already over: freed at once", true, 0.6, false, false},
    };
    // The tone lasts 0.5 s. The second case has used 0.3 s after its level check and ends within
    // the next second, while the third has been over since 0.5 s when it is released at 0.6 s.
    for (const Case& c : cases) {
        EventInstance e = audio.CreateInstance("event:/Beep");
        if (c.start) e.Start();
        RenderSeconds(audio, c.before);
        e.Release();
        EXPECT_EQ(e.IsValid(), c.validAfterRelease) << c.name;
        if (c.validAfterRelease) {
            EXPECT_NEAR(Level(0.2), kSine, 0.01) << c.name;
        }
        RenderSeconds(audio, 1.0);
        EXPECT_EQ(e.IsValid(), c.validAfterOneSecond) << c.name;
        EXPECT_EQ(audio.instanceCount(), 0) << c.name;
    }
}

TEST_F(AudioSystemTest, AFreedHandleNeverReachesItsSlotsNextInstance) {
    EventInstance old = audio.CreateInstance("event:/Hum");
    // An instance that was never started is freed right here, which leaves its slot open for the
    // next one.
    old.Release();
    EventInstance fresh = audio.CreateInstance("event:/Hum");
    ASSERT_TRUE(fresh.IsValid());
    EXPECT_FALSE(old.IsValid());
    EXPECT_NE(old, fresh);
    // Calls through the stale handle must not touch the new instance: it stays stopped here, and
    // later keeps playing through a Stop.
    old.Start();
    EXPECT_EQ(fresh.State(), PlaybackState::Stopped);
    fresh.Start();
    old.Stop(StopMode::Immediate);
    EXPECT_EQ(fresh.State(), PlaybackState::Playing);
}

TEST_F(AudioSystemTest, ALoopingEventReleasedPlaysUntilStopped) {
    EventInstance e = Play("event:/Hum");
    e.Release();
    RenderSeconds(audio, 3.0);
    EXPECT_TRUE(e.IsPlaying());
    e.Stop(StopMode::Immediate);
    // Already released, so the immediate stop frees the instance without any further rendering.
    EXPECT_FALSE(e.IsValid());
}

TEST_F(AudioSystemTest, StopWithFadeOutRampsDownOverTheFadeTime) {
    EventInstance e = Play("event:/Hum");
    RenderSeconds(audio, 0.2);
    e.Stop(StopMode::AllowFadeOut);
    EXPECT_EQ(e.State(), PlaybackState::Stopping);
    EXPECT_TRUE(e.IsPlaying());
    std::vector<float> fade = Channel(RenderSeconds(audio, 0.45), 0);
    // A linear fade over 0.5 s: the level at 0.1 s is 80 % of full, at 0.4 s 20 %.
    EXPECT_NEAR(Rms(fade, 0.08, 0.12), 0.8 * kSine, 0.02);
    EXPECT_NEAR(Rms(fade, 0.38, 0.42), 0.2 * kSine, 0.02);
    EXPECT_EQ(e.State(), PlaybackState::Stopping);
    // Brings the fade to 0.51 s, just past its 0.5 s. At 0.45 s the instance still had to report
    // Stopping.
    RenderSeconds(audio, 0.06);
    EXPECT_EQ(e.State(), PlaybackState::Stopped);
    EXPECT_LT(Level(), 1e-6);
    // Stopping a stopped instance does nothing.
    size_t logged = audio.eventLog().size();
    e.Stop(StopMode::AllowFadeOut);
    EXPECT_EQ(audio.eventLog().size(), logged);
}

TEST_F(AudioSystemTest, StopImmediatelyCutsWithinOneBlock) {
    // The path is turned into a string_view below because comparing two char pointers would
    // compare addresses, not text.
    for (const char* path : {"event:/Hum", "event:/Cut"}) {
        EventInstance e = Play(path);
        RenderSeconds(audio, 0.2);
        // An event without a fade time stops at once even when a fade is allowed.
        e.Stop(std::string_view(path) == "event:/Cut" ? StopMode::AllowFadeOut : StopMode::Immediate);
        // The state changes before anything more is mixed. What is still heard after this is the
        // short ramp, not a playing instance.
        EXPECT_EQ(e.State(), PlaybackState::Stopped) << path;
        std::vector<float> out = Channel(RenderSeconds(audio, 0.1), 0);
        // The cut ramps to silence over the first block instead of clicking.
        EXPECT_GT(Rms(out, 0, 0.002), 0.1) << path;
        // The window starts after 256 frames, where the ramp is over. The check before it looks at
        // the first 2 ms, well inside the ramp.
        EXPECT_LT(Rms(out, 256.0 / kSampleRate, 0.1), 1e-6) << path;
    }
}

TEST_F(AudioSystemTest, StartAgainRestartsFromTheBeginning) {
    EventInstance e = Play("event:/Beep");
    RenderSeconds(audio, 0.4);
    e.Start();
    RenderSeconds(audio, 0.4);
    EXPECT_TRUE(e.IsPlaying());  // 0.8 s after the first start, 0.4 s after the second
    // 0.55 s after the second start the half-second tone is over. Had the second start been
    // ignored, the tone would have ended at 0.5 s and failed the check above.
    RenderSeconds(audio, 0.15);
    EXPECT_FALSE(e.IsPlaying());
}

TEST_F(AudioSystemTest, ParametersAreClampedAndUnknownNamesLoggedOnce) {
    LogCapture log;
    EventInstance e = audio.CreateInstance("event:/Tuned");
    EXPECT_EQ(e.GetParameter("Volume"), 1);  // its initial value
    // Pairs of value set and value read back for a range of 0 to 1: 5 is held at 1 and -1 at 0.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {5, 1}, {-1, 0}, {0.5f, 0.5f}};
    for (const auto& [set, read] : cases) {
        e.SetParameter("Pitch", set);
        EXPECT_EQ(e.GetParameter("Pitch"), read) << set;
    }
    e.SetParameter("Speed", 3);
    e.SetParameter("Speed", 4);
    // Reading an unknown parameter gives 0. Together with the two sets that makes three uses of
    // the name, but one log line.
    EXPECT_EQ(e.GetParameter("Speed"), 0);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Audio: event \"event:/Tuned\" has no parameter \"Speed\""});
}

TEST_F(AudioSystemTest, ParametersDriveVolumeAndRate) {
    struct Case {
        float volume, pitch;
        double level, hz;
    };
    // The curves are linear between their points. Pitch 0.5 gives a rate of 1.5 and turns 200 Hz
    // into 300 Hz, and Volume 0.5 halves the level. With no level there is no pitch to measure, so
    // that row has 0 Hz and the pitch check is skipped.
    const Case cases[] = {{1, 0, kSine, 200},
                          {0.5f, 0, 0.5 * kSine, 200},
                          {0, 0, 0, 0},
                          {1, 1, kSine, 400},
                          {1, 0.5f, kSine, 300}};
    for (const Case& c : cases) {
        EventInstance e = audio.CreateInstance("event:/Tuned");
        e.SetParameter("Volume", c.volume);
        e.SetParameter("Pitch", c.pitch);
        e.Start();
        std::vector<float> out = Channel(RenderSeconds(audio, 0.2), 0);
        EXPECT_NEAR(Rms(out, 0.05, 0.2), c.level, 0.01) << c.volume << " " << c.pitch;
        if (c.hz > 0) {
            EXPECT_NEAR(Pitch(out, 0.05, 0.2), c.hz, 1.5) << c.volume << " " << c.pitch;
        }
        // The event loops, so it has to be stopped or it would sound on into the next case's
        // measurement.
        e.Stop(StopMode::Immediate);
        e.Release();
    }
}

TEST_F(AudioSystemTest, ALayerParameterSwitchesWhichLayerSounds) {
    EventInstance e = audio.CreateInstance("event:/Layered");
    e.SetParameter("Layer", 1);  // set before the start, it picks the start layer
    e.Start();
    std::vector<float> out = Channel(RenderSeconds(audio, 0.2), 0);
    EXPECT_NEAR(Pitch(out, 0.05, 0.2), 700, 2);
    EXPECT_NEAR(Rms(out, 0.05, 0.2), kSine, 0.01);
    e.SetParameter("Layer", 0);
    // The layers have a fade of 0, so the new one is at full level almost at once. Measuring from
    // 0.05 s leaves out the moment of the switch.
    out = Channel(RenderSeconds(audio, 0.2), 0);
    EXPECT_NEAR(Pitch(out, 0.05, 0.2), 300, 1);
    EXPECT_NEAR(Rms(out, 0.05, 0.2), kSine, 0.01);
}

TEST_F(AudioSystemTest, GatedLayersCrossFadeOverTheirFadeTime) {
    EventInstance e = audio.CreateInstance("event:/Blend");
    e.Start();
    // Mutes the event's third layer, which goes to this bus, so that the measurement holds the two
    // cross-fading layers and nothing else.
    audio.GetBus("bus:/Master/SFX").SetVolume(0);
    RenderSeconds(audio, 0.1);
    e.SetParameter("Layer", 1);
    std::vector<float> out = Channel(RenderSeconds(audio, 0.5), 0);
    // Halfway through the fade both layers sound at half their level.
    EXPECT_NEAR(Rms(out, 0.19, 0.21), std::sqrt(0.25 * 0.5 + 0.25 * 0.5), 0.02);
    // The 0.4 s fade is over by 0.42 s, leaving the 700 Hz layer alone at full level.
    EXPECT_NEAR(Rms(out, 0.42, 0.5), kSine, 0.01);
    EXPECT_NEAR(Pitch(out, 0.42, 0.5), 700, 2);
}

TEST_F(AudioSystemTest, ALayerOnAnotherBusSoundsWhileTheEventsBusIsPaused) {
    EventInstance e = Play("event:/Blend");
    RenderSeconds(audio, 0.1);
    audio.GetBus("bus:/Master/Music").SetPaused(true);
    // Rendered and thrown away, because the music fades out during the first block after the pause
    // and would colour the measurement.
    RenderSeconds(audio, 0.01);
    std::vector<float> out = Channel(RenderSeconds(audio, 0.3), 0);
    EXPECT_NEAR(Rms(out), 0.5 * kSine, 0.01);
    EXPECT_NEAR(Pitch(out, 0.05, 0.25), 200, 1);
    // Stopping while held: the fade waits for the bus to resume.
    e.Stop(StopMode::AllowFadeOut);
    RenderSeconds(audio, 1.0);
    EXPECT_EQ(e.State(), PlaybackState::Stopping);
    audio.GetBus("bus:/Master/Music").SetPaused(false);
    // The event names no fade time of its own, so the default of 0.2 s applies. It runs from the
    // moment the bus resumes, not from the Stop a second earlier.
    RenderSeconds(audio, 0.25);
    EXPECT_EQ(e.State(), PlaybackState::Stopped);
}

TEST_F(AudioSystemTest, EndParameterJumpsToTheEndingAndTheEventEnds) {
    EventInstance e = Play("event:/Rolling");
    e.Release();
    RenderSeconds(audio, 2.0);
    ASSERT_TRUE(e.IsPlaying());
    // Replaces the looping 200 Hz hum by the ending, a 0.2 s tone at 1000 Hz. After 0.15 s it is
    // still sounding, after 0.25 s it is over.
    e.SetParameter("End", 1);
    std::vector<float> out = Channel(RenderSeconds(audio, 0.15), 0);
    EXPECT_NEAR(Pitch(out, 0.02, 0.15), 1000, 3);
    EXPECT_TRUE(e.IsValid());
    RenderSeconds(audio, 0.1);
    EXPECT_FALSE(e.IsValid());  // the ending played out and the released instance is gone
}

TEST_F(AudioSystemTest, StingersPlayEachTimeTheirValueIsSet) {
    EventInstance e = Play("event:/Song");
    RenderSeconds(audio, 0.1);
    // Just the hum. The layer with a trigger has no voice until its value is set.
    EXPECT_EQ(audio.voiceCount(), 1);
    e.SetParameter("Env", 1);
    EXPECT_EQ(audio.voiceCount(), 1);
    e.SetParameter("Env", 2);
    // The new voice exists as soon as the parameter is set, before anything is rendered.
    EXPECT_EQ(audio.voiceCount(), 2);
    e.SetParameter("Env", 2);  // unchanged: no second stinger
    EXPECT_EQ(audio.voiceCount(), 2);
    // Leaving the value makes the next 2 a change again. No time has passed, so the first stinger
    // is still sounding and the count reaches three.
    e.SetParameter("Env", 0);
    e.SetParameter("Env", 2);
    EXPECT_EQ(audio.voiceCount(), 3);
    RenderSeconds(audio, 0.25);
    EXPECT_EQ(audio.voiceCount(), 1);  // the stingers are over, the song goes on
    EXPECT_TRUE(e.IsPlaying());
}

TEST_F(AudioSystemTest, PicksVaryWithoutRepeatingOrCycleInOrder) {
    // Plays an event for 0.1 s and names the tone by rounding the measured pitch to the nearest
    // 100 Hz. The 0.01 s rendered after the stop lets the cut-off tail die away before the next
    // call measures.
    auto pitchOfNext = [&](const char* path) {
        EventInstance e = Play(path);
        double hz = Pitch(Channel(RenderSeconds(audio, 0.1), 0), 0.02, 0.1);
        e.Stop(StopMode::Immediate);
        e.Release();
        RenderSeconds(audio, 0.01);
        return static_cast<int>(std::lround(hz / 100) * 100);
    };
    // No tone is 0 Hz, so the first pick passes the check against its predecessor.
    int previous = 0;
    std::set<int> heard;
    for (int i = 0; i < 30; ++i) {
        int hz = pitchOfNext("event:/Shuffle");
        EXPECT_NE(hz, previous) << "pick " << i;
        heard.insert(hz);
        previous = hz;
    }
    EXPECT_EQ(heard, (std::set<int>{300, 500, 700}));
    // The lambda makes a new instance per call and the order still continues, so the place in the
    // cycle belongs to the event, not to an instance.
    for (int expected : {300, 500, 700, 300, 500}) EXPECT_EQ(pitchOfNext("event:/Cycle"), expected);

    Play("event:/Chord");
    EXPECT_NEAR(Level(0.1), 0.5, 0.01);  // both sources at once: two half sines' energy
}

TEST_F(AudioSystemTest, DelayedLayersWaitBeforeSounding) {
    EventInstance e = Play("event:/Late");
    std::vector<float> out = Channel(RenderSeconds(audio, 0.5), 0);
    // Silence until the delay of 0.25 s, then 0.2 s of sound up to 0.45 s. The windows keep clear
    // of both edges.
    EXPECT_LT(Rms(out, 0, 0.249), 1e-6);
    EXPECT_NEAR(Rms(out, 0.26, 0.44), kSine, 0.01);
    EXPECT_LT(Rms(out, 0.46, 0.5), 1e-6);
    EXPECT_FALSE(e.IsPlaying());
}

TEST_F(AudioSystemTest, BusVolumesMultiplyDownTheTree) {
    struct Case {
        float master, sfx, steps;
        double level;
    };
    // The product of the three volumes gives the level, for example 2 * 0.25 * 1 = 0.5, so a
    // volume above 1 does count. A negative one gives silence, although volume() still returns the
    // -1 that was set.
    const Case cases[] = {
        {1, 1, 1, kSine}, {1, 0.5f, 1, 0.5 * kSine}, {0.5f, 0.5f, 1, 0.25 * kSine}, {1, 1, 0.5f, 0.5 * kSine},
        {1, -1, 1, 0},    {2, 0.25f, 1, 0.5 * kSine}};
    Bus master = audio.GetBus("bus:/Master"), sfx = audio.GetBus("bus:/Master/SFX"),
        steps = audio.GetBus("bus:/Master/SFX/Steps");
    ASSERT_TRUE(master.IsValid() && sfx.IsValid() && steps.IsValid());
    EXPECT_EQ(steps.path(), "bus:/Master/SFX/Steps");
    for (const Case& c : cases) {
        master.SetVolume(c.master);
        sfx.SetVolume(c.sfx);
        steps.SetVolume(c.steps);
        EXPECT_EQ(sfx.volume(), c.sfx);
        Play("event:/Step").Release();
        RenderSeconds(audio, 0.05);  // the gains glide to their new values over one block
        EXPECT_NEAR(Level(0.2), c.level, 0.01) << c.master << " " << c.sfx << " " << c.steps;
        // Lets the half-second step finish, so that it doesn't sound into the next case.
        RenderSeconds(audio, 0.5);
    }
}

TEST_F(AudioSystemTest, APausedBusHoldsItsEventsInPlace) {
    Bus sfx = audio.GetBus("bus:/Master/SFX");
    EventInstance beep = Play("event:/Step");  // on a child of the SFX bus
    EventInstance hum = Play("event:/Hum");    // on the music bus
    RenderSeconds(audio, 0.2);
    sfx.SetPaused(true);
    EXPECT_TRUE(sfx.paused());
    // Covers the block in which the paused bus fades, so the second measured below holds the music
    // alone.
    RenderSeconds(audio, 0.01);
    std::vector<float> out = Channel(RenderSeconds(audio, 1.0), 0);
    // Only the music is heard; the paused one-shot neither sounds nor ends.
    EXPECT_NEAR(Rms(out), kSine, 0.01);
    EXPECT_NEAR(Pitch(out, 0.1, 0.3), 200, 1);
    EXPECT_TRUE(beep.IsPlaying());
    EXPECT_NEAR(beep.TimelinePosition(), 0.2, 0.006) << "it stood still from the block after the pause";
    // 0.2 + 0.01 + 1.0 s. The position keeps growing beyond the hum's one-second sound and doesn't
    // wrap with the loop.
    EXPECT_NEAR(hum.TimelinePosition(), 1.21, 0.006);
    // Takes the hum away so that the pitch measured after the resume is the 500 Hz step.
    hum.Stop(StopMode::Immediate);
    sfx.SetPaused(false);
    out = Channel(RenderSeconds(audio, 0.25), 0);
    EXPECT_NEAR(Pitch(out, 0.02, 0.2), 500, 1);
    // It had 0.3 s left, less the one block it took to fade when the bus paused.
    EXPECT_TRUE(beep.IsPlaying());
    // Brings the time since the resume to 0.3 s, enough for the rest of the step.
    RenderSeconds(audio, 0.05);
    EXPECT_FALSE(beep.IsPlaying());
}

TEST_F(AudioSystemTest, ASongsLayersStayInMemoryOnlyWhileTheyPlay) {
    // Eight beats at 60 beats a minute are 8 s, held as one float per sample in a single channel.
    const size_t tuneBytes = 8 * kSampleRate * sizeof(float);
    EXPECT_EQ(audio.LoadedSampleBytes(), 0u);
    EventInstance tune = Play("event:/Tune");
    EventInstance again = Play("event:/Tune");  // the same samples, not a second copy
    RenderSeconds(audio, 0.1);
    EXPECT_EQ(audio.LoadedSampleBytes(), tuneBytes);
    EXPECT_NEAR(Pitch(Channel(RenderSeconds(audio, 0.5), 0)), 261.6, 2);
    // Stops with the event's fade of 0.1 s, while the second instance goes at once. Its samples
    // must stay for as long as the first one is fading.
    tune.Stop();
    again.Stop(StopMode::Immediate);
    Play("event:/Beep").Release();  // short: rendered once and kept
    const size_t beepBytes = kSampleRate / 2 * sizeof(float);
    // Half of the fade, so the tune's samples are still counted next to those of the beep.
    RenderSeconds(audio, 0.05);
    EXPECT_EQ(audio.LoadedSampleBytes(), tuneBytes + beepBytes) << "still fading out";
    RenderSeconds(audio, 0.5);
    // Both events are over by now. The tune's samples are gone while the short beep's stay loaded.
    EXPECT_EQ(audio.LoadedSampleBytes(), beepBytes);
    // Played again it renders anew, from its first note.
    Play("event:/Tune");
    EXPECT_NEAR(Pitch(Channel(RenderSeconds(audio, 0.5), 0)), 261.6, 2);
    EXPECT_EQ(audio.LoadedSampleBytes(), tuneBytes + beepBytes);
}

TEST_F(AudioSystemTest, PlayingInstancesAreListedOldestFirst) {
    EventInstance hum = Play("event:/Hum");
    Play("event:/Beep").Release();
    EventInstance made = audio.CreateInstance("event:/Step");  // made, never started
    Play("event:/Left");
    hum.Stop(StopMode::Immediate);
    hum.Start();  // started again: it keeps its place
    auto paths = [&] {
        std::vector<std::string> out;
        for (const EventInstance& e : audio.PlayingInstances()) out.push_back(e.path());
        return out;
    };
    // The event that was made but never started is missing here, though its handle stays valid.
    EXPECT_EQ(paths(), (std::vector<std::string>{"event:/Hum", "event:/Beep", "event:/Left"}));
    // The beep ends after 0.5 s and leaves the list. The two looping events stay.
    RenderSeconds(audio, 0.6);
    EXPECT_EQ(paths(), (std::vector<std::string>{"event:/Hum", "event:/Left"}));
    EXPECT_TRUE(made.IsValid());

    std::vector<std::string> buses;
    // The buses come out ordered by path, with Music before SFX, although the bank's text names
    // SFX first.
    for (const Bus& bus : audio.Buses()) buses.push_back(bus.path());
    EXPECT_EQ(buses, (std::vector<std::string>{"bus:/Master", "bus:/Master/Music", "bus:/Master/SFX",
                                               "bus:/Master/SFX/Steps"}));
}

TEST_F(AudioSystemTest, PositionalEventsFadeWithDistanceAndPanToTheirSide) {
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::quat listener;
        double left, right;
    };
    // glm takes w first, so this is the identity: no rotation.
    const glm::quat ahead{1, 0, 0, 0};
    const glm::quat turned = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    // Full level up to the minimum distance of 1, then linearly down to silence at 11: at 6 it is
    // (11 - 6) / 10 = 0.5. Panning takes level from the far ear only. At 0.5 to the right the
    // distance costs nothing, the left ear is halved and the right ear stays full.
    const Case cases[] = {
        {"at the ear", {0, 0, 0}, ahead, kSine, kSine},
        {"ahead within reach", {0, 0, 1}, ahead, kSine, kSine},
        {"halfway to silence", {0, 0, 6}, ahead, 0.5 * kSine, 0.5 * kSine},
        {"beyond reach", {0, 0, 11.5f}, ahead, 0, 0},
        {"to the right", {6, 0, 0}, ahead, 0, 0.5 * kSine},
        {"to the left", {-6, 0, 0}, ahead, 0.5 * kSine, 0},
        {"right, listener turned round", {6, 0, 0}, turned, 0.5 * kSine, 0},
        {"near, half right", {0.5f, 0, 0}, ahead, 0.5 * kSine, kSine},
    };
    for (const Case& c : cases) {
        audio.SetListener({0, 0, 0}, c.listener);
        EventInstance e = audio.CreateInstance("event:/Placed");
        e.SetPosition(c.position);
        e.Start();
        std::vector<float> out = RenderSeconds(audio, 0.1);
        EXPECT_NEAR(Rms(Channel(out, 0)), c.left, 0.01) << c.name;
        EXPECT_NEAR(Rms(Channel(out, 1)), c.right, 0.01) << c.name;
        e.Stop(StopMode::Immediate);
        e.Release();
        // Renders the tail of the cut voice, so that the next case starts from silence.
        RenderSeconds(audio, 0.01);
    }
    // The listener's place counts too.
    audio.SetListener({0, 0, 5}, ahead);
    EventInstance e = audio.CreateInstance("event:/Placed");
    e.SetPosition({0, 0, 11});
    e.Start();
    // The listener at 5 and the sound at 11 are 6 apart, which gives half the level. Measured from
    // the origin, 11 would be silent.
    EXPECT_NEAR(Level(), 0.5 * kSine, 0.01);
}

TEST_F(AudioSystemTest, TwoDimensionalLayersUseTheirOwnPan) {
    Play("event:/Left");
    std::vector<float> out = RenderSeconds(audio, 0.1);
    // Full pan leaves the near channel at the level it has without pan, and silences the other.
    EXPECT_NEAR(Rms(Channel(out, 0)), kSine, 0.01);
    EXPECT_LT(Rms(Channel(out, 1)), 1e-6);
}

TEST_F(AudioSystemTest, EventLogRecordsStartsStopsEndsAndChanges) {
    EventInstance tuned = audio.CreateInstance("event:/Tuned");
    tuned.SetParameter("Pitch", 0.2f);
    tuned.Start();
    tuned.SetParameter("Pitch", 0.5f);
    // Sets the value it already has, which leaves no entry in the log.
    tuned.SetParameter("Pitch", 0.5f);
    RenderSeconds(audio, 0.1);
    tuned.Stop(StopMode::AllowFadeOut);  // the default fade of 0.2 s
    // Started and stopped at 0.1 s with a fade of 0.5 s, so it ends at 0.6 s. The tuned event,
    // stopped at the same moment, fades for 0.2 s and ends at 0.3 s, which is why its end comes
    // first.
    EventInstance hum = Play("event:/Hum");
    hum.Stop(StopMode::AllowFadeOut);
    RenderSeconds(audio, 0.6);
    EventInstance placed = audio.CreateInstance("event:/Placed");
    placed.SetPosition({1, 2.5f, -3});
    placed.Start();
    // An immediate stop logs the stop and the end together, without any rendering in between.
    placed.Stop(StopMode::Immediate);

    std::vector<std::string> lines;
    for (const AudioLogEntry& entry : audio.eventLog()) lines.push_back(entry.ToString());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "set event:/Tuned Pitch=0.2",
                         "start event:/Tuned Pitch=0.2 Volume=1",
                         "set event:/Tuned Pitch=0.5",
                         "stop event:/Tuned fade",
                         "start event:/Hum",
                         "stop event:/Hum fade",
                         "end event:/Tuned",
                         "end event:/Hum",
                         "start event:/Placed at (1, 2.5, -3)",
                         "stop event:/Placed immediate",
                         "end event:/Placed",
                     }));
    const auto& log = audio.eventLog();
    // Entries 0 and 6 are the tuned event's first and last, entry 4 is the hum's start. The
    // instance number is what ties an end to its start.
    EXPECT_EQ(log[0].instance, log[6].instance);
    EXPECT_NE(log[0].instance, log[4].instance);
    EXPECT_NEAR(log[3].time, 0.1, 1e-3);
    EXPECT_NEAR(log[6].time, 0.3, 0.01);
    EXPECT_NEAR(log[7].time, 0.6, 0.01);
    audio.ClearEventLog();
    EXPECT_TRUE(audio.eventLog().empty());
}

TEST_F(AudioSystemTest, AnotherBankKeepsBusStateAndPlayingInstances) {
    audio.GetBus("bus:/Master/Music").SetVolume(0.5f);
    EventInstance hum = Play("event:/Hum");
    // This bank doesn't contain the hum's event, so the event can no longer be looked up. The
    // instance started from the old bank plays on, still at the volume set on its bus.
    audio.LoadBank(Json::parse(R"({"buses": {"bus:/Master/Music": {}, "bus:/Master/Voices": {}},
        "sounds": {"t": {"type": "tone", "frequency": 400}},
        "events": {"event:/Voice": {"bus": "bus:/Master/Voices", "layers": [{"sounds": "t"}]}}})"),
                   "second bank");
    EXPECT_FALSE(audio.HasEvent("event:/Hum"));
    EXPECT_TRUE(audio.HasEvent("event:/Voice"));
    EXPECT_TRUE(audio.GetBus("bus:/Master/Voices").IsValid());
    EXPECT_EQ(audio.GetBus("bus:/Master/Music").volume(), 0.5f);
    EXPECT_NEAR(Level(0.2), 0.5 * kSine, 0.01);
    EXPECT_TRUE(hum.IsPlaying());
}

TEST_F(AudioSystemTest, MixIsClampedToFullScale) {
    for (int i = 0; i < 4; ++i) Play("event:/Hum");
    // Four equal sines started together are in phase and would add up to a peak of 4.
    EXPECT_LE(test::Peak(RenderSeconds(audio, 0.1)), 1.0f);
}

class AudioFrameTest : public test::EngineTest {
  protected:
    // The base class builds the engine first, so its audio system exists when the reference is
    // bound. Stepping the engine then drives the mixer, with no Render calls from the tests.
    AudioFrameTest() : audio(engine.System<AudioSystem>()) {
        audio.LoadBank(Json::parse(kBank), "test bank");
    }
    AudioSystem& audio;
};

TEST_F(AudioFrameTest, TimeAndLifetimesAdvanceWithTheFrameWithoutADevice) {
    EventInstance e = audio.CreateInstance("event:/Beep");
    e.Start();
    e.Release();
    Step(29);  // 0.483 s
    EXPECT_TRUE(e.IsValid());
    EXPECT_NEAR(audio.time(), 29.0 / 60, 1.0 / kSampleRate);
    // 31 frames are 0.517 s, just past the 0.5 s tone. The released instance is freed as part of
    // the frame.
    Step(2);
    EXPECT_FALSE(e.IsValid());
    // Pausing the game clock does not stop the sound clock: buses pause sound.
    engine.clock().SetTimeScale(0);
    Step(60);
    // 29 + 2 + 60 = 91 frames, so the 60 frames with the game clock at a standstill count in full.
    EXPECT_NEAR(audio.time(), 91.0 / 60, 1.0 / kSampleRate);
}

TEST_F(AudioFrameTest, FramesOfAudioGoToTheDevicesStream) {
    auto stream = std::make_shared<AudioStream>(4096);
    audio.SetOutput(stream);
    audio.CreateInstance("event:/Hum").Start();
    Step(3);
    // A frame of 1/60 s holds 800 audio frames, so three make 2400. Nothing reads the stream while
    // the engine steps, so they pile up.
    EXPECT_EQ(stream->buffered(), 2400);
    std::vector<float> heard(2400 * 2);
    stream->Read(heard.data(), 2400);
    EXPECT_NEAR(Rms(Channel(heard, 0)), kSine, 0.01);
    Step(10);  // 8000 frames into 4096: the rest is dropped, the clock still advances
    EXPECT_EQ(stream->buffered(), 4096);
    EXPECT_EQ(stream->droppedFrames(), 8000u - 4096u);
    // 3 + 10 frames. The clock follows what was mixed, not what the stream had room for.
    EXPECT_NEAR(audio.time(), 13.0 / 60, 1e-4);
}

}  // namespace
}  // namespace trio
