// The sound service on the game's bank: stored volumes and the buses they set,
// one-shots, the menu sounds' limiter, the song parameters and their pulses,
// the pause of in-game sound and the hold of a lost focus, the songs of menus
// and story scenes, and the small sound components.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Selectable.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/InputHelper.h"
#include "services/AudioManager.h"
#include "services/PlaySound.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

// The menu song and level button tests expect the levels of Catalogue's first world to carry this
// song although Catalogue never sets it there, so it must stay equal to a level's default music.
constexpr const char* kWorldSong = "event:/Music/World1_4";

// The engine lives in the base class, so it exists before the members here and outlasts them; that
// order is what lets audio be a plain reference into it.
class AudioManagerTest : public EngineTest {
  protected:
    AudioManagerTest() : audio(engine.System<AudioSystem>()) {
        audio.LoadBank(TRIO_CONTENT_DIR "/audio/bank.json");
    }

    // The service as the first scene makes it, after the game manager and the progress store.
    AudioManager& Service() {
        AudioManager* service = nullptr;
        {
            Engine::Construction construction(engine);
            // The table of stored volumes calls Service once per row and destroys only the sound
            // service, so the game manager of an earlier row is kept instead of a second one being
            // made.
            if (!GameManager::Instance()) GameObject::Create("GameManager").AddComponent<GameManager>();
            GameObject& object = GameObject::Create("AudioManager");
            // The height of 5 marks sounds played at the service: the one-shot and animation tests
            // expect exactly "at (0, 5, 0)" in the log.
            object.SetPosition({0, 5, 0});
            service = &object.AddComponent<AudioManager>();
        }
        // The construction scope has closed by now, and one frame passes before the caller gets
        // the service, because tests read the volumes and buses straight away.
        Step();
        return *service;
    }
    // A catalogue of two worlds of two levels with their own songs.
    LevelManager& Catalogue() {
        Engine::Construction construction(engine);
        LevelManager& progress = GameObject::Create("LevelManager").AddComponent<LevelManager>();
        // Indexes start at 0 here, while LevelButtonPressed counts from 1:
        // WorldList[1].LevelList[0] is what the tests choose as (2, 1).
        progress.WorldList.resize(2);
        for (auto& world : progress.WorldList) world.LevelList.resize(2);
        progress.WorldList[1].LevelList[0].music = "event:/Music/World2_4";
        progress.WorldList[1].LevelList[1].music = "event:/Music/World3_4";
        return progress;
    }
    // Reads the bus itself, so a test can tell a volume that the service merely remembers from one
    // that reached the mixer.
    float Bus(std::string_view path) { return audio.GetBus(path).volume(); }
    bool Paused(std::string_view path) { return audio.GetBus(path).paused(); }
    // The events started since the last call.
    std::vector<std::string> Started() {
        // Only starts are returned, but the whole log is emptied, with its set, stop and end
        // entries. Tests also call this and drop the result to forget earlier sounds; one that
        // needs the other kinds must read eventLog itself.
        std::vector<std::string> paths;
        for (const AudioLogEntry& entry : audio.eventLog())
            if (entry.kind == AudioLogEntry::Kind::Start) paths.push_back(entry.path);
        audio.ClearEventLog();
        return paths;
    }
    // Without a song the answer is -1, which no test expects, so a song that failed to start
    // cannot pass for a parameter resting at 0.
    float SongParameter(AudioManager& service, std::string_view name) {
        AudioManager::Song* song = service.CurrentSong();
        return song ? song->songEvent.GetParameter(name) : -1;
    }

    TempDataFolder data;
    AudioSystem& audio;
};

TEST_F(AudioManagerTest, TheStoredVolumesSetTheBusesAtStart) {
    // An empty optional means the key is not written at all, which is a different case from a
    // stored volume of 0.
    struct Case {
        const char* name;
        std::optional<float> music, effects, voices;
        float musicVolume, effectsVolume, voicesVolume;
    };
    // Music and effects fall back to 1, and voices fall back to the effects' volume before 1. The
    // fallback runs one way: effects at 0.4 give voices 0.4, but voices at 0.3 leave the effects
    // at 1.
    const Case cases[] = {
        {"nothing stored", {}, {}, {}, 1, 1, 1},
        {"all three", 0.2f, 0.5f, 0.7f, 0.2f, 0.5f, 0.7f},
        // A first start after an update that stored only the effects' volume.
        {"effects only", {}, 0.4f, {}, 1, 0.4f, 0.4f},
        {"voices only", {}, {}, 0.3f, 1, 1, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys of the previous row would otherwise count as stored in this one. The keys must also
        // be written before Service is called, since the volumes are taken from the store when the
        // service starts.
        PlayerPrefs::DeleteAll();
        if (c.music) PlayerPrefs::SetFloat("Music", *c.music);
        if (c.effects) PlayerPrefs::SetFloat("SoundFX", *c.effects);
        if (c.voices) PlayerPrefs::SetFloat("Voices", *c.voices);
        AudioManager& service = Service();
        EXPECT_FLOAT_EQ(service.MusicVolume(), c.musicVolume);
        EXPECT_FLOAT_EQ(service.SoundFXVolume(), c.effectsVolume);
        EXPECT_FLOAT_EQ(service.VoicesVolume(), c.voicesVolume);
        EXPECT_FLOAT_EQ(Bus("bus:/Master/Music"), c.musicVolume);
        EXPECT_FLOAT_EQ(Bus("bus:/Master/SFX"), c.effectsVolume);
        EXPECT_FLOAT_EQ(Bus("bus:/Master/UI-SFX"), c.effectsVolume);
        EXPECT_FLOAT_EQ(Bus("bus:/Master/Voices-SFX"), c.voicesVolume);
        // The next row needs a new service that reads the store afresh.
        engine.DestroyImmediate(service.gameObject());
    }
}

TEST_F(AudioManagerTest, EachVolumeIsStoredAtOnceAndSetsItsBuses) {
    // With no voices key stored, the voices start at 0.4 as well. Raising the effects to 0.9 must
    // not take them along, so 0.4 has to end up under the voices' own key; if that key stayed
    // missing, the next run would fall back to 0.9.
    PlayerPrefs::SetFloat("SoundFX", 0.4f);
    AudioManager& service = Service();
    service.SetSoundFXVolume(0.9f);
    service.SetMusicVolume(0.3f);
    // The settings file is read again, as the next run of the game would.
    PlayerPrefs::Open(DataFolder::Current());
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundFX"), 0.9f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Voices"), 0.4f) << "the voices keep the volume they had";
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Music"), 0.3f);
    for (const char* bus : {"bus:/Master/SFX", "bus:/Master/UI-SFX"}) EXPECT_FLOAT_EQ(Bus(bus), 0.9f) << bus;
    // The music's test bus follows the setter at once, even though the game is not paused here.
    for (const char* bus : {"bus:/Master/Music", "bus:/Master/MusicTest"})
        EXPECT_FLOAT_EQ(Bus(bus), 0.3f) << bus;
    service.SetVoicesVolume(1.5f);  // not clamped: the sliders give the range
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Voices"), 1.5f);
    for (const char* bus : {"bus:/Master/Voices-SFX", "bus:/Master/VoicesTest-SFX"})
        EXPECT_FLOAT_EQ(Bus(bus), 1.5f) << bus;
}

TEST_F(AudioManagerTest, WithSoundCallsOffNothingSoundsAndTheVolumesAreStillKept) {
    AudioManager& service = Service();
    // The flag is cleared after the start, when the music bus was already set to 1. The later 0.25
    // therefore shows in the service and in the store, while the bus is expected to remain at 1.
    service.allowSoundCalls = false;
    service.SetMusicVolume(0.25f);
    service.StartSong(kWorldSong, 0, 0);
    service.PlaySoundEffect("event:/SFX/InGame/Tap");
    service.PlayUIClickSound();
    service.SetPauseInGameAudio(true);
    EXPECT_FLOAT_EQ(service.MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Music"), 0.25f);
    EXPECT_FLOAT_EQ(Bus("bus:/Master/Music"), 1);
    EXPECT_FALSE(Paused("bus:/Master/Music"));
    EXPECT_EQ(service.CurrentSong(), nullptr);
    EXPECT_TRUE(Started().empty());
}

TEST_F(AudioManagerTest, OneShotsSoundAtTheServiceOrWhereTheyAreSentAndFreeThemselves) {
    AudioManager& service = Service();
    service.PlaySoundEffect("event:/SFX/InGame/Footstep Stone", glm::vec3(3, 0, -2));
    service.PlaySoundEffect("event:/SFX/InGame/Hop");
    service.PlaySoundEffect("event:/SFX/InGame/Pad Open", "Pitch", 0.2f);
    service.PlaySoundEffect("");
    ASSERT_EQ(audio.eventLog().size(), 4u);  // three starts and the parameter set before the last
    // This refers into the log itself, so it has to be read before ClearEventLog below. Entry 2 is
    // the Pitch parameter being set, which is why the third start is looked up at index 3.
    const AudioLogEntry& placed = audio.eventLog()[0];
    EXPECT_EQ(placed.ToString(), "start event:/SFX/InGame/Footstep Stone at (3, 0, -2)");
    EXPECT_EQ(audio.eventLog()[1].ToString(), "start event:/SFX/InGame/Hop at (0, 5, 0)");
    EXPECT_EQ(audio.eventLog()[3].ToString(), "start event:/SFX/InGame/Pad Open Pitch=0.2");
    // Placed in the world, the step is quieter far from the listener.
    audio.ClearEventLog();
    // The listener stands exactly where the first step sounds. The second step is at z = 53, which
    // is 55 units away from z = -2.
    audio.SetListener({3, 0, -2}, glm::quat(1, 0, 0, 0));
    // Two channels of 4800 frames each, while Render is given the number of frames.
    std::vector<float> near(2 * 4800), far(2 * 4800);
    service.PlaySoundEffect("event:/SFX/InGame/Footstep Stone", glm::vec3(3, 0, -2));
    audio.Render(near.data(), 4800);
    // Lets the near step play on for a second, so that its remainder is not mixed into the buffer
    // of the far one.
    audio.Advance(1);
    service.PlaySoundEffect("event:/SFX/InGame/Footstep Stone", glm::vec3(3, 0, 53));
    audio.Render(far.data(), 4800);
    // The sum of squared samples grows with the square of the loudness, so a ratio above 4 means
    // the near step has more than twice the amplitude of the far one.
    auto energy = [](const std::vector<float>& s) {
        double sum = 0;
        for (float v : s) sum += static_cast<double>(v) * v;
        return sum;
    };
    EXPECT_GT(energy(near), 4 * energy(far));
    Step(120);
    EXPECT_EQ(audio.instanceCount(), 0) << "every one-shot freed itself when it ended";
}

TEST_F(AudioManagerTest, MenuSoundsCloserThanAFractionOfASecondPlayOnce) {
    AudioManager& service = Service();
    engine.clock().SetTimeScale(0);  // the limiter keeps real time: menus play while the game is paused
    // This type hides the fixture's Step inside this test, so time is moved with Run here.
    struct Step {
        double after;  // seconds since the last step
        bool click;
        bool plays;
    };
    // The presses fall at 0, 0.1, 0.2, 0.3 and 0.5 s. The click at 0.1 and the arrow at 0.3 each
    // come 0.1 s after one of their own kind that played, so they are dropped. The last click
    // comes 0.3 s after the latest sound and plays.
    const Step steps[] = {
        {0.0, true, true}, {0.1, true, false}, {0.1, false, true}, {0.1, false, false}, {0.2, true, true}};
    for (const auto& [after, click, plays] : steps) {
        Run(after);
        // Forgets what was logged while time ran, so the next call returns this press alone.
        Started();
        if (click)
            service.PlayUIClickSound();
        else
            service.PlayUIArrowSound();
        const std::vector<std::string> heard = Started();
        const std::string sound = click ? service.UIClickSound : service.UIArrowSound;
        EXPECT_EQ(heard, plays ? std::vector<std::string>{sound} : std::vector<std::string>{})
            << sound << " at " << Time::unscaledTime();
    }
}

TEST_F(AudioManagerTest, TheSongsLayerIsClampedAndItsEndingSetAsTheDoorSays) {
    AudioManager& service = Service();
    // Captures from before the first call, because the calls made without a song must not log a
    // complaint either; the last check of the test looks at the whole capture.
    LogCapture log;
    service.SetMusicLayer(1);  // no song: nothing happens
    service.SetEndingLayer(2);
    // The two numbers are the starting values of Layer and Solve, in that order.
    service.StartSong(kWorldSong, 0, 1);
    EXPECT_EQ(SongParameter(service, "Layer"), 0);
    EXPECT_EQ(SongParameter(service, "Solve"), 1);
    // Layers are held to 0 and 1: 3 is sent as 1 and -2 as 0. The ending below is not cut to that
    // range, as its 2 arrives unchanged.
    for (auto [layer, sent] : {std::pair{3, 1}, {-2, 0}, {1, 1}, {0, 0}}) {
        service.SetMusicLayer(layer);
        EXPECT_EQ(SongParameter(service, "Layer"), sent) << layer;
    }
    service.SetEndingLayer(1);
    EXPECT_EQ(SongParameter(service, "Ending"), 1);
    service.SetEndingLayer(2);
    EXPECT_EQ(SongParameter(service, "Ending"), 2);
    service.MarkSongComplete();
    EXPECT_TRUE(service.CurrentSong()->completed);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(AudioManagerTest, EnvironmentPulsesHoldTheirValueBrieflyOnTheSongPlayingThen) {
    AudioManager& service = Service();
    service.SetEnvLayer(4);  // no song: nothing to pulse, the trackers still move
    EXPECT_EQ(service.envLayer, 4);
    service.StartSong(kWorldSong, 0, 0);
    service.SetEnvLayer(5);
    // A negative layer is raised to 0 both in the parameter sent and in the tracker.
    service.SetEnvSimpleLayer(-3);
    EXPECT_EQ(SongParameter(service, "Env"), 5);
    EXPECT_EQ(SongParameter(service, "Env_Rotate"), 0);
    EXPECT_EQ(service.envLayer, 5);
    EXPECT_EQ(service.envLayerPrevious, 4);
    EXPECT_EQ(service.envSimpleLayer, 0);
    service.SetEnvSimpleLayer(2);
    EXPECT_EQ(SongParameter(service, "Env_Rotate"), 2);
    // Two steps must stay within the 0.05 s and the two after them must pass it, so these counts
    // depend on the length of the test engine's step: 0.02 s, for example, gives 0.04 and then
    // 0.08.
    Step(2);
    EXPECT_EQ(SongParameter(service, "Env"), 5) << "held for 0.05 s";
    Step(2);
    EXPECT_EQ(SongParameter(service, "Env"), 0);
    EXPECT_EQ(SongParameter(service, "Env_Rotate"), 0);

    // The song changed in between: the one current then goes back to 0.
    service.SetEnvLayer(3);
    service.StopCurrentSong(false);
    service.StartSong("event:/Music/World2_4", 0, 0);
    // The new song gets 6 by hand, so a final 0 can only come from the pulse begun on the old
    // song. No step may run between that pulse and this line, or its time could be used up too
    // early.
    service.CurrentSong()->songEvent.SetParameter("Env", 6);
    Step(4);
    EXPECT_EQ(SongParameter(service, "Env"), 0);
}

TEST_F(AudioManagerTest, RandomEnvironmentLayersAvoidTheLastValues) {
    AudioManager& service = Service();
    service.StartSong(kWorldSong, 0, 0);
    // Over three values or more, never the last nor the one before.
    for (int i = 0; i < 40; ++i) {
        // Both trackers are read before the call, because the call moves them on. The upper bound
        // is exclusive, so the range holds 0, 1 and 2: with 2 last and 1 before it, only 0 is
        // left.
        const int last = service.envLayer, before = service.envLayerPrevious;
        service.RandomEnvLayer(0, 3);
        EXPECT_NE(service.envLayer, last);
        EXPECT_NE(service.envLayer, before);
        EXPECT_GE(service.envLayer, 0);
        EXPECT_LT(service.envLayer, 3);
    }
    // Over two values they alternate.
    service.RandomEnvSimpleLayer(1, 3);
    // The call above brings the tracker into the range first. From then on avoiding the last value
    // leaves one choice: 2 after 1, and 1 after 2.
    for (int i = 0; i < 10; ++i) {
        const int last = service.envSimpleLayer;
        service.RandomEnvSimpleLayer(1, 3);
        EXPECT_EQ(service.envSimpleLayer, last == 1 ? 2 : 1);
        EXPECT_EQ(SongParameter(service, "Env_Rotate"), service.envSimpleLayer);
    }
    // A range of one value gives it, repeated or not.
    service.RandomEnvLayer(4, 5);
    // Here the only value is also the last one, so the rule against repeats has to give way.
    service.RandomEnvLayer(4, 5);
    EXPECT_EQ(service.envLayer, 4);
}

TEST_F(AudioManagerTest, StoppingEndsEverySongAndSkipsOnesTheBankDoesNotKnow) {
    AudioManager& service = Service();
    service.StartSong(kWorldSong, 0, 0);
    service.StartSong("event:/Music/Nope", 0, 0);
    ASSERT_EQ(service.songsPlaying.size(), 2u);
    // The unknown song takes a place in the list with an invalid event, yet the song that really
    // plays remains the current one.
    EXPECT_EQ(service.CurrentSong()->songName, kWorldSong);
    EXPECT_FALSE(service.songsPlaying[1].songEvent.IsValid());
    // The handle is copied before the stop empties the list. It still refers to the same event,
    // which is how the fade can be watched after the service has let go of the song.
    EventInstance first = service.CurrentSong()->songEvent;
    service.StopCurrentSong(true);
    EXPECT_TRUE(service.songsPlaying.empty());
    EXPECT_EQ(first.State(), PlaybackState::Stopping) << "fading out";
    Run(2.5);
    EXPECT_FALSE(first.IsValid()) << "released: freed once faded";

    service.StartSong(kWorldSong, 0, 0);
    first = service.CurrentSong()->songEvent;
    // Without a fade the event is gone after a single step, whereas the fading one above is given
    // 2.5 s.
    service.StopCurrentSong(false);
    Step();
    EXPECT_FALSE(first.IsValid());
}

TEST_F(AudioManagerTest, PauseHoldsTheSongAndLetsTheTestBusesSoundAtTheirVolumes) {
    AudioManager& service = Service();
    GameManager& game = *GameManager::Instance();
    service.SetMusicVolume(0.6f);
    service.SetVoicesVolume(0.8f);
    service.StartSong(kWorldSong, 0, 0);
    Run(1);
    // Both rounds use the same service and the same song. The state makes a difference only after
    // the pause, in the volume of the voice test bus.
    for (GameStates state : {GameStates::MainMenu, GameStates::InGame}) {
        game.SetGameState(state);
        game.SetPause(true);
        EXPECT_TRUE(service.PauseInGameAudio());
        for (const char* bus : {"bus:/Master/Music", "bus:/Master/SFX", "bus:/Master/Voices-SFX"})
            EXPECT_TRUE(Paused(bus)) << bus;
        EXPECT_FALSE(Paused("bus:/Master/UI-SFX"));
        // The buses for music and voices are held during a pause, so the test buses take over the
        // stored volumes, and the sliders can be heard.
        EXPECT_FLOAT_EQ(Bus("bus:/Master/MusicTest"), 0.6f);
        EXPECT_FLOAT_EQ(Bus("bus:/Master/VoicesTest-SFX"), 0.8f);
        const double position = service.CurrentSong()->songEvent.TimelinePosition();
        Run(1);
        EXPECT_DOUBLE_EQ(service.CurrentSong()->songEvent.TimelinePosition(), position) << "held in place";

        game.SetPause(false);
        EXPECT_FALSE(service.PauseInGameAudio());
        EXPECT_FALSE(Paused("bus:/Master/Music"));
        // The bus goes silent though the music volume is still 0.6; only the pause had opened it.
        EXPECT_FLOAT_EQ(Bus("bus:/Master/MusicTest"), 0);
        // The voice test stays audible in the main menu's settings only.
        EXPECT_FLOAT_EQ(Bus("bus:/Master/VoicesTest-SFX"), state == GameStates::MainMenu ? 0.8f : 0.0f);
        Run(1);
        EXPECT_NEAR(service.CurrentSong()->songEvent.TimelinePosition(), position + 1, 0.02);
    }
}

TEST_F(AudioManagerTest, ALostFocusHoldsEverySoundUntilItComesBack) {
    AudioManager& service = Service();
    ScriptedInput hands(engine.System<InputSystem>());
    service.StartSong(kWorldSong, 0, 0);
    Run(0.5);
    hands.LoseFocus();
    // The change of focus is taken up in a frame, so a step has to follow it before the service is
    // asked; the same goes for the return below.
    Step();
    EXPECT_TRUE(service.FocusHeld());
    // The hold of a lost focus sits on the master bus and is kept apart from the pause of in-game
    // sound, which stays off throughout.
    EXPECT_TRUE(Paused("bus:/Master"));
    EXPECT_FALSE(service.PauseInGameAudio()) << "the game itself goes on";
    const double position = service.CurrentSong()->songEvent.TimelinePosition();
    Run(2);
    EXPECT_DOUBLE_EQ(service.CurrentSong()->songEvent.TimelinePosition(), position);
    hands.GainFocus();
    Step();
    EXPECT_FALSE(service.FocusHeld());
    EXPECT_FALSE(Paused("bus:/Master"));
    Run(1);
    EXPECT_GT(service.CurrentSong()->songEvent.TimelinePosition(), position + 0.9);
}

TEST_F(AudioManagerTest, ScenesOtherThanLevelsPlayTheirOwnSongWhenNoneIsPlaying) {
    LevelManager& progress = Catalogue();
    AudioManager& service = Service();
    GameManager& game = *GameManager::Instance();
    // Only the intro's song is assigned here. The outro, credits and gold rows rely on the names
    // the service has by itself.
    service.IntroMusic = "event:/Music/Intro";
    struct Case {
        GameStates state;
        bool worldOneDone;
        const char* song;  // nullptr: none
    };
    const Case cases[] = {
        {GameStates::MainMenu, false, kWorldSong},
        // The first unfinished level leads the menu's song.
        {GameStates::MainMenu, true, "event:/Music/World2_4"},
        {GameStates::Intro, false, "event:/Music/Intro"},
        {GameStates::Outro, false, "event:/Music/Outro"},
        {GameStates::Credits, false, "event:/Music/Credits"},
        {GameStates::Gold, false, "event:/Music/Gold"},
        {GameStates::SplashScreen, false, nullptr},
        {GameStates::InGame, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.state)));
        // A song left from the previous row would keep playing and stop the new state from
        // choosing its own.
        service.StopCurrentSong(false);
        // Written in every round, as the finished levels of the second row would otherwise stay
        // finished. With world one done, the first unfinished level is world two's first, whose
        // song is World2_4.
        for (auto& level : progress.WorldList[0].LevelList) level.complete = c.worldOneDone;
        game.SetGameState(c.state);
        service.NonLevelActions();
        if (c.song) {
            ASSERT_NE(service.CurrentSong(), nullptr);
            EXPECT_EQ(service.CurrentSong()->songName, c.song);
            EXPECT_EQ(SongParameter(service, "Layer"), 0);
        } else {
            EXPECT_EQ(service.CurrentSong(), nullptr);
        }
    }
    // A song already playing goes on into the next scene.
    game.SetGameState(GameStates::Intro);
    service.NonLevelActions();
    // The last row left nothing playing, so the intro has just started its song. The same handle
    // is expected back in the main menu, which shows that the song was neither restarted nor
    // joined by a second.
    EventInstance intro = service.CurrentSong()->songEvent;
    game.SetGameState(GameStates::MainMenu);
    service.NonLevelActions();
    EXPECT_EQ(service.CurrentSong()->songEvent, intro);
    EXPECT_EQ(service.songsPlaying.size(), 1u);
}

TEST_F(AudioManagerTest, ChoosingALevelWithAnotherSongFadesTheMenusSongOut) {
    Catalogue();
    AudioManager& service = Service();
    service.StartSong(kWorldSong, 0, 0);
    service.LevelButtonPressed(1, 2);  // the same song
    ASSERT_NE(service.CurrentSong(), nullptr);
    EventInstance menu = service.CurrentSong()->songEvent;
    // World two's first level has a different song. The service has no current song at once, while
    // the event itself is still fading, so the two are checked separately.
    service.LevelButtonPressed(2, 1);
    EXPECT_EQ(service.CurrentSong(), nullptr);
    EXPECT_EQ(menu.State(), PlaybackState::Stopping);
    service.LevelButtonPressed(2, 2);  // nothing playing: nothing to do
    EXPECT_EQ(service.CurrentSong(), nullptr);
}

TEST_F(AudioManagerTest, AVoiceLineSpeaksOnceAfterItsWaitOnlyWhenTheLevelStartsFromTheBeginning) {
    // Stands in for the on-screen message and counts how often the line queues it, so a second
    // queuing would show.
    struct Message : InGameMessage {
        int queued = 0;
        void AddToMessageList() override { ++queued; }
    };
    Service();
    GameManager& game = *GameManager::Instance();
    // Checkpoints 0 and 1 both count as the beginning of the level; from 2 on, the line is
    // switched off in its first frame.
    for (auto [checkpoint, speaks] : {std::pair{0, true}, {1, true}, {2, false}}) {
        SCOPED_TRACE(checkpoint);
        game.CurrentCheckpoint = checkpoint;
        Started();
        PlaySound* line = nullptr;
        Message* message = nullptr;
        {
            Engine::Construction construction(engine);
            GameObject& object = GameObject::Create("Voice");
            line = &object.AddComponent<PlaySound>();
            // The wait and the clip are set inside the construction scope, before the step in
            // which the line decides whether to speak.
            line->waitTime = 1;
            line->voiceClip = "event:/SFX/Voices/Green";
            message = &object.AddComponent<Message>();
            line->uiMessage = message;
        }
        Step();
        EXPECT_EQ(line->gameObject().activeSelf(), speaks);
        Run(0.9);
        EXPECT_TRUE(Started().empty());
        // The wait is 1 s: the step and 0.9 s fall short of it, and another 0.2 s pass it. Having
        // spoken, the line switches its object off, so both kinds of round end inactive.
        Run(0.2);
        EXPECT_EQ(Started(),
                  speaks ? std::vector<std::string>{"event:/SFX/Voices/Green"} : std::vector<std::string>{});
        EXPECT_EQ(message->queued, speaks ? 1 : 0);
        EXPECT_FALSE(line->gameObject().activeSelf());
        engine.DestroyImmediate(line->gameObject());
    }
}

TEST_F(AudioManagerTest, AMenuControlSoundsWhenSelectedAndWhenClicked) {
    AudioManager& service = Service();
    InputHelper* cursor = nullptr;
    Button* button = nullptr;
    {
        Engine::Construction construction(engine);
        cursor = &GameObject::Create("InputHelper").AddComponent<InputHelper>();
        GameObject& control = GameObject::Create("Play");
        button = &control.AddComponent<Button>();
        control.AddComponent<PlayHighlightSound>();
    }
    Step();
    cursor->UsingCursor = false;
    // Drops anything logged while the scene started, so the next list holds the selection's sound
    // alone.
    Started();
    EventSystem::Current().SetSelectedGameObject(&button->gameObject());
    EXPECT_EQ(Started(), std::vector<std::string>{service.UIArrowSound});
    // Leaves room for the menu sounds' limiter, which could otherwise swallow the click that
    // follows the arrow so closely.
    Run(0.2);
    button->Press();
    EXPECT_EQ(Started(), std::vector<std::string>{service.UIClickSound});
    Run(0.2);
    // With the gamepad's cursor the selection follows the cursor silently; a click still sounds.
    EventSystem::Current().SetSelectedGameObject(nullptr);
    // The selection was cleared first, since choosing the button again would otherwise be no
    // change, and the silence would prove nothing.
    cursor->UsingCursor = true;
    EventSystem::Current().SetSelectedGameObject(&button->gameObject());
    EXPECT_TRUE(Started().empty());
    button->Press();
    EXPECT_EQ(Started(), std::vector<std::string>{service.UIClickSound});
}

TEST_F(AudioManagerTest, AnAnimationStartsAndEndsItsSoundEffect) {
    Service();
    ContentProblems problems("Slide");
    // The state lasts 1 s and loops, starting the sound at 0.1 and stopping it at 0.6. Running 0.7
    // s below passes both events once and ends before the second pass.
    auto controller = AnimatorController::Parse(Json::parse(R"({"layers": [{"name": "Base", "states": [
        {"name": "Run", "length": 1, "loop": true,
         "events": [{"time": 0.1, "function": "StartSoundEffect"}, {"time": 0.6, "function": "StopSoundEffect"}]}
    ]}]})"),
                                                problems);
    ASSERT_NE(controller, nullptr) << problems.Take().front().Text();
    engine.System<AnimatorSystem>().Add("Slide", controller);
    struct Case {
        const char* name;
        const char* sound;
        bool impact, hasEndParameter;
        std::vector<std::string> log;  // what the first pass of the animation makes happen
    };
    // With an end parameter the sound starts at End=0 and is then either sent End=1, to play out
    // its ending, or stopped with a fade. Without one the start is a plain one-shot, and the stop
    // event leaves no entry.
    const Case cases[] = {
        {"an impact plays out its end",
         "event:/SFX/InGame/Stone Slide",
         true,
         true,
         {"start event:/SFX/InGame/Stone Slide End=0 at (1, 0, 0)",
          "set event:/SFX/InGame/Stone Slide End=1"}},
        {"another fades out",
         "event:/SFX/InGame/Stone Slide",
         false,
         true,
         {"start event:/SFX/InGame/Stone Slide End=0 at (1, 0, 0)",
          "stop event:/SFX/InGame/Stone Slide fade"}},
        // A one-shot plays at the sound service, as every one-shot does.
        {"without an end, one-shots",
         "event:/SFX/InGame/Lever Pull",
         true,
         false,
         {"start event:/SFX/InGame/Lever Pull at (0, 5, 0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundEffectTrigger* trigger = nullptr;
        {
            Engine::Construction construction(engine);
            GameObject& object = GameObject::Create("Slider");
            object.SetPosition({1, 0, 0});
            object.AddComponent<Animator>().controller = "Slide";
            trigger = &object.AddComponent<SoundEffectTrigger>();
            trigger->soundEffect = c.sound;
            trigger->impact = c.impact;
            trigger->hasEndParameter = c.hasEndParameter;
        }
        audio.ClearEventLog();
        Run(0.7);
        std::vector<std::string> log;
        // Natural ends are left out, because whether one falls within the 0.7 s depends on the
        // length of the sound.
        for (const AudioLogEntry& entry : audio.eventLog())
            if (entry.kind != AudioLogEntry::Kind::End) log.push_back(entry.ToString());
        EXPECT_EQ(log, c.log);
        EXPECT_FALSE(trigger->audioPlaying);
        engine.DestroyImmediate(trigger->gameObject());
        // Gives a sound that is still ending or fading time to finish before the next row starts
        // its own.
        Run(1);
    }
}

}  // namespace
}  // namespace trio::test
