// The bank the game ships: it loads cleanly, holds the buses and every event path the
// game's code plays, and each event sounds without clipping.
#include <gtest/gtest.h>

#include "AudioMeasure.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace trio {
namespace {

// Loads the shipped bank.json once and checks it in two ways: its data, through one SoundBank that
// the tests share, and its sound, by playing events through an AudioSystem. The suite setup fills
// the shared bank and keeps the text of each load problem; the tests only read these, so they can
// run in any order. The playback test loads the file again into its own AudioSystem and uses the
// shared bank to list the events and look up their loop flag and parameters.
const std::filesystem::path kBankFile = std::filesystem::path(TRIO_CONTENT_DIR) / "audio" / "bank.json";

// The event paths that the game's own code names.
const char* const kFixedEvents[] = {
    "event:/Music/World1_4",
    "event:/SFX/InGame/Character Selected",
    "event:/SFX/InGame/Pad Open",
    "event:/SFX/InGame/Path Fail",
    "event:/SFX/InGame/Stone Rotate",
    "event:/SFX/InGame/Tap",
    "event:/SFX/UI/Achievement",
    "event:/SFX/UI/Level Selected",
    "event:/SFX/UI/Level Swipe Release",
    "event:/SFX/UI/Undo",
    "event:/SFX/Voices/Test",
};

const char* const kSongParameters[] = {"Layer", "Solve", "Ending", "Env", "Env_Rotate"};

class ContentBankTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The suite owns this one bank through a raw pointer until TearDownTestSuite deletes it.
        bank = new SoundBank;
        ContentProblems problems(kBankFile.string());
        bank->Load(kBankFile, problems);
        // Copied out as text because problems is local and gone by the time a test runs.
        for (const ContentProblem& problem : problems.Take()) messages.push_back(problem.Text());
    }
    static void TearDownTestSuite() {
        delete bank;
        bank = nullptr;
    }
    static SoundBank* bank;
    static std::vector<std::string> messages;
};

SoundBank* ContentBankTest::bank = nullptr;
std::vector<std::string> ContentBankTest::messages;

TEST_F(ContentBankTest, LoadsWithoutAProblem) {
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_GT(bank->events.size(), 40u);
}

TEST_F(ContentBankTest, HasTheSevenBusesUnderTheMaster) {
    const char* const paths[] = {"bus:/Master/SFX",        "bus:/Master/UI-SFX",
                                 "bus:/Master/Music",      "bus:/Master/MusicTest",
                                 "bus:/Master/Voices-SFX", "bus:/Master/VoicesTest-SFX"};
    // Seven is the six paths above plus the master itself, which sits at index 0 and is the parent
    // tested below.
    EXPECT_EQ(bank->buses.size(), 7u);
    for (const char* path : paths) {
        int index = bank->FindBus(path);
        // Must stop the test here: a negative index cast to size_t would read far outside buses.
        ASSERT_GE(index, 0) << path;
        EXPECT_EQ(bank->buses[static_cast<size_t>(index)].parent, 0) << path;
    }
}

TEST_F(ContentBankTest, VoicesEveryEventTheGamesCodeNames) {
    for (const char* path : kFixedEvents) EXPECT_EQ(bank->events.count(path), 1u) << path;
    const EventDesc& pad = *bank->events.at("event:/SFX/InGame/Pad Open");
    EXPECT_GE(pad.FindParameter("Pitch"), 0);
    // The voice test must stay audible while the voice bus is paused.
    const EventDesc& voice = *bank->events.at("event:/SFX/Voices/Test");
    EXPECT_EQ(bank->buses[static_cast<size_t>(voice.bus)].path, "bus:/Master/VoicesTest-SFX");
}

TEST_F(ContentBankTest, SongsLoopOnTheMusicBusWithTheSongParameters) {
    int songs = 0;
    for (const auto& [path, event] : bank->events) {
        // rfind with start 0 matches only at the beginning, so this keeps just the paths with the
        // music prefix.
        if (path.rfind("event:/Music/", 0) != 0) continue;
        ++songs;
        EXPECT_TRUE(event->loop) << path;
        EXPECT_EQ(bank->buses[static_cast<size_t>(event->bus)].path, "bus:/Master/Music") << path;
        for (const char* name : kSongParameters)
            EXPECT_GE(event->FindParameter(name), 0) << path << " " << name;
    }
    // Without this count the test would pass on a bank with no songs, since the loop would check
    // nothing.
    EXPECT_GE(songs, 4);
}

TEST_F(ContentBankTest, EveryEventSoundsWithoutClippingAndOneShotsEnd) {
    Log::SetEcho(false);
    AudioSystem audio;
    ASSERT_TRUE(audio.LoadBank(kBankFile));
    for (const auto& [path, event] : bank->events) {
        EventInstance e = audio.CreateInstance(path);
        // Footsteps choose their layer by surface; every song layer joins in at once.
        for (const char* name : {"Stone", "Layer", "Solve"}) e.SetParameter(name, 1);
        // Ending is set only where the event declares it, while the three names above are set on
        // every event unchecked.
        if (event->FindParameter("Ending") >= 0) e.SetParameter("Ending", 2);
        e.Start();
        e.Release();
        float peak = 0;
        double energy = 0;
        double seconds = 0;
        // Renders at most 16 blocks of half a second. A released one-shot leaves early once its
        // handle turns invalid; a looping event uses the full 8 s.
        for (; seconds < 8 && e.IsValid(); seconds += 0.5) {
            std::vector<float> out = test::RenderSeconds(audio, 0.5);
            peak = std::max(peak, test::Peak(out));
            // Sums the RMS of each block of channel 0, so the total stays 0 only if that channel
            // is silent throughout.
            energy += test::Rms(test::Channel(out, 0));
        }
        EXPECT_GT(peak, 0.05f) << path;
        EXPECT_LT(peak, 0.99f) << path;
        if (event->loop) {
            EXPECT_TRUE(e.IsPlaying()) << path;
            e.Stop(StopMode::Immediate);
        } else {
            EXPECT_FALSE(e.IsValid()) << path << " still plays after " << seconds << " s";
        }
        // Renders a little more after the stop, before the next event starts and before the final
        // check that no instance is left.
        test::RenderSeconds(audio, 0.01);
        EXPECT_GT(energy, 0) << path;
    }
    EXPECT_EQ(audio.instanceCount(), 0);
    Log::SetEcho(true);
}

}  // namespace
}  // namespace trio
