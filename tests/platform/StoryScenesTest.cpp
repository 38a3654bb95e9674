// The story and end scenes in the game's flow, without a window: the splash
// screen into the main menu, the end of each world, the introduction's door,
// the ending's Lantri, hold-to-skip, the win screen's choice, the gold and the
// demo's end, all played through the game's input.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/LevelRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "flow/EndScreens.h"
#include "flow/LevelManager.h"
#include "flow/StoryScreens.h"
#include "interface/InputHelper.h"
#include "interface/Parallax.h"
#include "interface/ScreenOverlay.h"
#include "menu/MainMenuScene.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"
#include "support/StoryTest.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

class StoryScenesTest : public StoryTest {
  protected:
    std::string Scene() { return engine.scenes().activeScene(); }
    SkipButton& Skip() { return *engine.FindObjectOfType<SkipButton>(); }
    std::string FadeState() const {
        return InputHelper::Instance()->overlay->FadeAnimator->GetCurrentStateInfo(0).name;
    }
    std::string StoryState() { return Story().animator->GetCurrentStateInfo(0).name; }
    int Starts(const std::string& path) {
        const auto& log = engine.System<AudioSystem>().eventLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const AudioLogEntry& e) {
            return e.kind == AudioLogEntry::Kind::Start && e.path == path;
        }));
    }
    // The arrow key held down until the story is a step (0.01) short of
    // `until`; the last glide, let go, takes it there.
    void ReadOn(float until = 1) {
        input.MoveAxis("UIVertical", -1);
        EXPECT_TRUE(RunUntil([&] { return Story().AnimTime() >= until - 0.009f; }, 30));
        input.MoveAxis("UIVertical", 0);
        Run(0.3);
    }
    void Submit() {
        input.TapAction("UISubmit");
        Step();
    }
};

TEST_F(StoryScenesTest, TheSplashShowsThreeSecondsThenFadesIntoTheMainMenu) {
    Enter(scenes::kSplashScreen);
    EXPECT_EQ(game->GameState(), GameStates::SplashScreen);
    Run(2.9);
    EXPECT_EQ(FadeState(), "Clear");
    Run(0.2);
    EXPECT_EQ(FadeState(), "FadeOut");
    EXPECT_EQ(Scene(), scenes::kSplashScreen);
    Run(1.0);
    EXPECT_EQ(Scene(), kMainMenuScene);
    EXPECT_EQ(engine.scenes().activeBuildIndex(), scenes::kMainMenuBuildIndex);
    EXPECT_EQ(game->GameState(), GameStates::MainMenu);
}

// The last level of a world leads to that world's scene; a booth's level cap to the demo's end.
TEST_F(StoryScenesTest, TheEndOfEachWorldLeadsToItsScene) {
    struct Case {
        int world;
        GameModes mode;
        const char* scene;
        GameStates state;
    };
    const Case cases[] = {
        {1, GameModes::Normal, scenes::kOutro, GameStates::Outro},
        {2, GameModes::Normal, scenes::kGold, GameStates::Gold},
        {3, GameModes::Normal, kMainMenuScene, GameStates::MainMenu},
        {1, GameModes::Exhibitor, scenes::kDemoEnd, GameStates::Credits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " after world " + std::to_string(c.world));
        game->gameMode = c.mode;
        game->currentMaxExpoLevel = 1;
        Enter(scenes::kFirstLevel);
        game->loadedWorld = c.world;
        // The world's last level: the content's, or the first of a world it lacks.
        const LevelManager::World* world = LevelManager::Instance()->GetWorld(c.world);
        game->loadedLevel = std::max(world ? world->MaxLevel() : 0, 1);
        game->LevelComplete();
        // The third world's end passes through the way back to the menus.
        Step(c.world == 3 ? 3 : 2);
        EXPECT_EQ(Scene(), c.scene);
        EXPECT_EQ(game->GameState(), c.state);
    }
    EXPECT_TRUE(AchievementManager::Instance()->AchievementUnlocked(AchievementTypes::Summer));
}

TEST_F(StoryScenesTest, TheIntroEndsAtTheDoorWhichOpensTheFirstLevel) {
    Enter(scenes::kIntro);
    EXPECT_EQ(game->GameState(), GameStates::Intro);
    AudioManager& audio = *AudioManager::Instance();
    ASSERT_NE(audio.CurrentSong(), nullptr);
    EXPECT_EQ(audio.CurrentSong()->songName, audio.IntroMusic);
    EXPECT_FALSE(engine.Find(Parallax::kDoorButton)) << "the door's button waits for the end";

    ReadOn();
    EXPECT_TRUE(engine.Find(Parallax::kDoorButton));
    EXPECT_EQ(Starts("event:/SFX/Story/Swell"), 1) << "the music swelled on the way";
    EXPECT_EQ(audio.CurrentSong()->songEvent.GetParameter(AudioManager::kLayer), 1);
    Submit();
    Step();
    EXPECT_EQ(StoryState(), "Open");
    EXPECT_TRUE(Story().triggeredNextScene);
    EXPECT_EQ(Starts("event:/SFX/Story/Swell"), 1) << "once only";
    Run(2.9);
    EXPECT_EQ(FadeState(), "FadeOut");
    Run(1.2);
    EXPECT_EQ(Scene(), scenes::kFirstLevel);
    EXPECT_EQ(game->loadedWorld, 1);
    EXPECT_EQ(game->loadedLevel, 1);
    EXPECT_EQ(game->CurrentCheckpoint, 0);
}

TEST_F(StoryScenesTest, TheOutroWakesLantriAndGoesOnToTheWinScreen) {
    Enter(scenes::kOutro);
    EXPECT_EQ(game->GameState(), GameStates::Outro);
    ReadOn();
    ASSERT_TRUE(engine.Find(Parallax::kLantriButton));
    Submit();
    Step();
    EXPECT_EQ(StoryState(), "Awake");
    Animator& master = *Story().animator;
    Run(0.6);
    EXPECT_GT(master.GetLayerWeight(1), 0.5f) << "the ground shakes as Lantri wakes";
    Run(1.6);
    EXPECT_EQ(master.GetLayerWeight(1), 0) << "and settles";
    AchievementManager& achievements = *AchievementManager::Instance();
    EXPECT_TRUE(achievements.AchievementUnlocked(AchievementTypes::Archeologist));
    AudioManager& audio = *AudioManager::Instance();
    EXPECT_TRUE(
        std::any_of(audio.songsPlaying.begin(), audio.songsPlaying.end(),
                    [](const AudioManager::Song& s) { return s.songName == "event:/Music/Victory"; }));
    EXPECT_EQ(Starts("event:/SFX/Voices/Whoa"), 1);
    Run(5.0);
    EXPECT_EQ(Scene(), scenes::kWinScreen);
    EXPECT_EQ(game->loadedWorld, 2);
    EXPECT_EQ(game->loadedLevel, 1);
}

// The skip button fills by 0.015 a frame while "UISubmit" is held: full, and
// the story skips, on the 67th frame; let go before, it empties at once.
TEST_F(StoryScenesTest, HoldingSkipFillsInSixtySevenFramesAndEmptiesWhenLetGo) {
    Enter(scenes::kIntro);
    input.PressAction("UISubmit");
    Step(100);
    input.ReleaseAction("UISubmit");
    Step();
    EXPECT_FALSE(Skip().Visible()) << "hidden at the very beginning";
    EXPECT_EQ(Skip().FillAmount(), 0);
    EXPECT_EQ(Scene(), scenes::kIntro);

    ReadOn(0.3f);
    input.PressAction("UISubmit");
    Step(30);
    EXPECT_NEAR(Skip().FillAmount(), 0.45f, 1e-4f);
    input.ReleaseAction("UISubmit");
    Step();
    EXPECT_EQ(Skip().FillAmount(), 0);

    input.PressAction("UISubmit");
    Step(66);
    EXPECT_FALSE(Skip().triggered);
    Step();
    EXPECT_TRUE(Skip().triggered);
    input.ReleaseAction("UISubmit");
    Step();
    EXPECT_EQ(FadeState(), "FadeOut");
}

// A skip leads where the story's end would, a second after the fade begins
// (the reward scene's fade takes 1.5 s).
TEST_F(StoryScenesTest, SkippingLeadsOnAsTheStoryWould) {
    struct Case {
        const char* scene;
        bool scrolls;
        double fade;
        const char* next;
    };
    const Case cases[] = {
        {scenes::kIntro, true, 1.0, scenes::kFirstLevel},
        {scenes::kOutro, true, 1.0, scenes::kWinScreen},
        {scenes::kGold, false, 1.5, kMainMenuScene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Enter(c.scene);
        if (c.scrolls) ReadOn(0.3f);
        input.PressAction("UISubmit");
        Step(67);
        input.ReleaseAction("UISubmit");
        ASSERT_TRUE(Skip().triggered);
        Run(c.fade - 0.1);
        EXPECT_EQ(Scene(), c.scene);
        Run(0.2);
        EXPECT_EQ(Scene(), c.next);
    }
}

// The win screen offers the second world only when its first level exists and
// the collectables found reach what it requires; else the way to the menus.
TEST_F(StoryScenesTest, TheWinScreenOffersOneWayOn) {
    TempFolder folder;
    const std::string bonus = engine.System<LevelRegistry>().AddFile(
        folder.Write("Level2_1.json",
                     R"({"floor": {"rows": ["000"]}, "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}]})"));
    struct Case {
        const char* what;
        bool secondWorld;
        int found;
        const char* offered;
        const char* next;
    };
    const Case cases[] = {
        {"no second world yet", false, 9, "MainMenu", kMainMenuScene},
        {"too few found", true, 2, "MainMenu", kMainMenuScene},
        {"exactly enough", true, 3, "Continue", "Level2_1"},
    };
    LevelManager& progress = *LevelManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        progress.WorldList.resize(c.secondWorld ? 2 : 1);
        if (c.secondWorld) {
            progress.WorldList[1].LevelList.resize(1);
            progress.WorldList[1].LevelList[0].coinsRequired = 3;
        }
        progress.collectablesFound = c.found;
        Enter(scenes::kWinScreen);
        std::vector<std::string> shown;
        for (Button* button : engine.FindObjectsOfType<Button>())
            shown.push_back(button->gameObject().name());
        EXPECT_EQ(shown, std::vector<std::string>{c.offered});
        ASSERT_TRUE(EventSystem::Current().currentSelectedGameObject());
        EXPECT_EQ(EventSystem::Current().currentSelectedGameObject()->name(), c.offered);
        Submit();
        EXPECT_EQ(FadeState(), "FadeOut");
        Run(1.2);
        EXPECT_EQ(Scene(), c.next);
    }
    EXPECT_EQ(bonus, "Level2_1");
    EXPECT_EQ(progress.lastWorldOpened, 2);
    EXPECT_EQ(progress.lastLevelOpened, 1);
}

TEST_F(StoryScenesTest, TheGoldIsFoundOnceAndTheSceneReturnsToTheMenu) {
    Enter(scenes::kGold);
    EXPECT_EQ(game->GameState(), GameStates::Gold);
    AchievementManager& achievements = *AchievementManager::Instance();
    Run(5.8);
    EXPECT_FALSE(achievements.AchievementUnlocked(AchievementTypes::Gold));
    Run(0.3);
    EXPECT_TRUE(achievements.AchievementUnlocked(AchievementTypes::Gold));
    Gold& gold = *engine.FindObjectOfType<Gold>();
    Run(11.6 - 6.1);
    EXPECT_TRUE(gold.fadeTriggered);
    EXPECT_EQ(FadeState(), "FadeOut");
    // A second fade changes nothing: the menu still comes 1.5 s after the first.
    Run(0.5);
    gold.ToggleFade();
    Run(1.0);
    EXPECT_EQ(Scene(), kMainMenuScene);
    EXPECT_EQ(game->loadedWorld, 1);
    EXPECT_EQ(game->loadedLevel, 1);
}

// Left alone, the demo's end returns the booth to the menu after 15 s and the
// 2 s fade, reset for the next visitor; its button does so at once.
TEST_F(StoryScenesTest, TheDemoEndResetsTheBoothForTheNextVisitor) {
    game->gameMode = GameModes::Exhibitor;
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "the button" : "no input");
        game->SetDialogue(true);
        Enter(scenes::kDemoEnd);
        DemoEnd& demo = *engine.FindObjectOfType<DemoEnd>();
        if (pressed) {
            Submit();
        } else {
            Run(14.9);
            EXPECT_FALSE(demo.buttonPressed);
            Run(0.2);
        }
        EXPECT_TRUE(demo.buttonPressed);
        EXPECT_EQ(FadeState(), "FadeOut");
        Run(1.8);
        EXPECT_EQ(Scene(), scenes::kDemoEnd);
        Run(0.4);
        EXPECT_EQ(Scene(), kMainMenuScene);
        EXPECT_FALSE(game->Dialogue()) << "the booth's settings are reset";
    }
}

}  // namespace
}  // namespace trio::test
