// The first level's song on the game's own path: the global services, the
// shipped level and its scene's reset — which layer and stage it starts at for
// each checkpoint the level is entered at, what a restart keeps, and the
// in-game settings page's pause.
#include <gtest/gtest.h>

#include <string>

#include "content/GameContent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/CameraUI.h"
#include "services/AudioManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

constexpr const char* kLevel = "Level1_1";
constexpr const char* kSong = "event:/Music/World1_4";

class LevelMusicTest : public EngineTest {
  protected:
    LevelMusicTest() {
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
        Step();
        audio = AudioManager::Instance();
    }

    // Enters the level at checkpoint `checkpoint` as the game does, and lets its scene start.
    void Enter(int checkpoint, const char* level = kLevel) {
        game->CurrentCheckpoint = checkpoint;
        ASSERT_TRUE(engine.scenes().LoadNow(level)) << engine.scenes().lastError();
        Step(2);
    }
    AudioManager::Song& Song() {
        static AudioManager::Song none;
        AudioManager::Song* song = audio->CurrentSong();
        EXPECT_NE(song, nullptr);
        return song ? *song : none;
    }
    float Parameter(std::string_view name) { return Song().songEvent.GetParameter(name); }
    Bus BusAt(std::string_view path) { return engine.System<AudioSystem>().GetBus(path); }

    TempDataFolder data;
    GameManager* game = nullptr;
    AudioManager* audio = nullptr;
};

TEST_F(LevelMusicTest, TheSongStartsAtTheLayerAndStageOfTheCheckpointEnteredAt) {
    // Five checkpoints: the start, three rune checkpoints and the door. The upper
    // layer plays from the last two on, the door's stage at the door.
    const struct {
        int checkpoint;
        float layer, solve;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 0}, {5, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("checkpoint " + std::to_string(c.checkpoint));
        audio->StopCurrentSong(false);
        Enter(c.checkpoint);
        EXPECT_EQ(Song().songName, kSong);
        EXPECT_EQ(Parameter("Layer"), c.layer);
        EXPECT_EQ(Parameter("Solve"), c.solve);
        EXPECT_TRUE(Song().songEvent.IsPlaying());
        EXPECT_EQ(audio->songsPlaying.size(), 1u);
    }
}

TEST_F(LevelMusicTest, ARestartKeepsTheSongAtItsStageAndANewStageOrAnUnlockedDoorStartsItAgain) {
    Enter(0);
    const EventInstance first = Song().songEvent;
    audio->SetMusicLayer(1);  // the first rune checkpoint was solved
    Run(2);
    game->RestartLevel(false);
    Step(2);
    EXPECT_EQ(Song().songEvent, first) << "the same stage: it plays on";
    EXPECT_GT(first.TimelinePosition(), 2);
    EXPECT_EQ(Parameter("Layer"), 1);

    // The door opened in this song (its ending's first stage): entered at the door it plays on.
    audio->SetEndingLayer(1);
    Enter(5);
    EXPECT_EQ(Song().songEvent, first);

    // Once the door is unlocked the song is done: a restart starts it again.
    audio->SetEndingLayer(2);
    audio->MarkSongComplete();
    Enter(5);
    const EventInstance again = Song().songEvent;
    EXPECT_NE(again, first);
    EXPECT_EQ(first.State(), PlaybackState::Stopping) << "the old one fades out";
    EXPECT_EQ(Parameter("Solve"), 1);
    EXPECT_EQ(Parameter("Ending"), 0);

    // Back at the start the stage asked for (0) is the song's "Ending", so it plays on.
    Enter(1);
    EXPECT_EQ(Song().songEvent, again);
    EXPECT_EQ(Parameter("Solve"), 1);
}

TEST_F(LevelMusicTest, TheInGameSettingsPagePausesTheSongAndPlayResumesIt) {
    audio->SetMusicVolume(0.7f);
    Enter(0);
    Run(1);
    CameraUI& ui = *CameraUI::Instance();
    ui.ChangeUIState(static_cast<int>(CameraUI::UIStates::mainSettings));
    EXPECT_TRUE(game->Pause());
    EXPECT_TRUE(audio->PauseInGameAudio());
    EXPECT_TRUE(BusAt("bus:/Master/Music").paused());
    EXPECT_FLOAT_EQ(BusAt("bus:/Master/MusicTest").volume(), 0.7f) << "the song's soft layer sounds on";
    const double position = Song().songEvent.TimelinePosition();
    Run(1);
    EXPECT_DOUBLE_EQ(Song().songEvent.TimelinePosition(), position);

    ui.ChangeUIState(static_cast<int>(CameraUI::UIStates::inGame));
    EXPECT_FALSE(audio->PauseInGameAudio());
    EXPECT_FALSE(BusAt("bus:/Master/Music").paused());
    EXPECT_FLOAT_EQ(BusAt("bus:/Master/MusicTest").volume(), 0);
    EXPECT_FLOAT_EQ(BusAt("bus:/Master/VoicesTest-SFX").volume(), 0) << "in a level both test buses go quiet";
    Run(1);
    EXPECT_NEAR(Song().songEvent.TimelinePosition(), position + 1, 0.02);
}

TEST_F(LevelMusicTest, ALevelOutsideTheCatalogueHasNoSongAndFadesThePlayingOneOut) {
    Enter(0);
    const EventInstance song = Song().songEvent;
    Enter(0, "Playground");
    EXPECT_EQ(audio->CurrentSong(), nullptr);
    EXPECT_EQ(song.State(), PlaybackState::Stopping);
}

}  // namespace
}  // namespace trio::test
