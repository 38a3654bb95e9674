// The game manager: start-up mode and settings with their keys and defaults,
// the orientation rule, the quality watchdog, input-method detection, pause,
// and the level-to-level flow.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "board/PlayerManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Application.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SaveFile.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

// Each test makes its managers through Create and Restart instead of adding the component
// directly, so scene values are in place before start-up reads them. The settings and the save
// file live in `data`, which is set up before the constructor body and goes after the destructor
// body.
class GameManagerTest : public EngineTest {
  protected:
    GameManagerTest() {
        // The application state and the chosen mode are static and outlive a test, so they are
        // cleared both before and after. Otherwise a mode chosen in one test would decide the
        // start-up of the next.
        Application::ResetHeadless();
        GameManager::ClearChosenMode();
    }
    ~GameManagerTest() override {
        GameManager::ClearChosenMode();
        Application::ResetHeadless();
    }

    // A game manager as the first scene makes it; `setup` sets its scene values first.
    GameManager& Create(const std::function<void(GameManager&)>& setup = {}) {
        // The scope holds back the component's start-up until this function returns, which leaves
        // time for `setup`. Start-up has run by the time the caller has the reference: tests read
        // stored settings right after Create, without a Step.
        Engine::Construction construction(engine);
        GameManager& game = GameObject::Create("GameManager").AddComponent<GameManager>();
        if (setup) setup(game);
        return game;
    }
    // The manager of the next run: this one goes, the settings are read again from their file.
    GameManager& Restart(GameManager& old, const std::function<void(GameManager&)>& setup = {}) {
        // The old manager has to go first, because a second one removes itself while another
        // exists. The caller's old reference is dead after this line.
        engine.DestroyImmediate(old.gameObject());
        TempDataFolder::ReopenSettings();
        return Create(setup);
    }

    TempDataFolder data;
};

TEST_F(GameManagerTest, AFirstStartAllowsLandscapeFromSevenInchesOfDiagonalAndStoresTheAnswer) {
    struct Case {
        int width, height;
        float dpi;
        bool allowed;
    };
    // The rule is the pixel diagonal divided by the density, with 7 inches included. 420 x 560 has
    // a diagonal of 700 pixels, so 7.0 inches at 100 dpi; 414 x 552 has 690, so 6.9. The phone
    // comes to about 5.5 inches and the tablet to about 9.7. A density of 0 cannot be divided by
    // and counts as large.
    const Case cases[] = {
        {420, 560, 100, true},     // exactly 7.0 inches
        {414, 552, 100, false},    // 6.9 inches
        {1080, 1920, 400, false},  // a phone
        {2048, 1536, 264, true},   // a tablet
        {1280, 720, 0, true},      // unknown density: a desktop monitor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{float(c.width), float(c.height), c.dpi}));
        // Without a stored answer every case is a first start.
        PlayerPrefs::DeleteAll();
        Screen::SetHeadless(c.width, c.height, c.dpi);
        GameManager& game = Create();
        EXPECT_EQ(PlayerPrefs::GetInt("AllowLandscape", -1), c.allowed ? 1 : 0);
        EXPECT_EQ(Screen::autorotateToLandscapeLeft(), c.allowed);
        EXPECT_EQ(Screen::autorotateToLandscapeRight(), c.allowed);
        // The screen becomes a phone after start-up. A manager that measured again on each call
        // would now say no for the large screens.
        Screen::SetHeadless(1080, 1920, 400);
        EXPECT_EQ(game.AllowLandscape(), c.allowed) << "the stored answer stands";
        // Makes room for the next case's manager, which would otherwise be the second one and
        // remove itself.
        engine.DestroyImmediate(game.gameObject());
    }
}

TEST_F(GameManagerTest, ForbiddingLandscapeWhileLandscapeTurnsToPortraitThenBackToAutomaticWithoutLandscape) {
    GameManager& game = Create();
    game.SetAllowLandscape(true);
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::AutoRotation);
    Screen::SetDeviceOrientation(ScreenOrientation::LandscapeLeft);
    ASSERT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);

    // Portrait is first requested outright to turn the screen, and automatic rotation returns a
    // moment later with the landscape directions off. The checks place that return between 0.05
    // and 0.15 seconds after the call.
    game.SetAllowLandscape(false);
    EXPECT_EQ(PlayerPrefs::GetInt("AllowLandscape", -1), 0);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::Portrait);
    Run(0.05);
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::Portrait);
    Run(0.1);
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_FALSE(Screen::autorotateToLandscapeLeft());
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait) << "the device is still held sideways";

    // With the screen already in portrait the forced step is skipped, so the request stays
    // automatic right after the call.
    Screen::SetDeviceOrientation(ScreenOrientation::Portrait);
    game.SetAllowLandscape(false);
    EXPECT_EQ(Screen::requestedOrientation(), ScreenOrientation::AutoRotation)
        << "not in landscape: no change";
}

TEST_F(GameManagerTest, SettingsStartFromTheirDefaultsAndTheStoredValues) {
    GameManager& game = Create();
    EXPECT_FLOAT_EQ(game.CursorSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(game.CameraShake(), 1.0f);
    EXPECT_TRUE(game.Dialogue());
    EXPECT_FALSE(game.Invert());
    // Dialogue and Invert go through their setters at start-up and so leave keys behind; quality
    // and cursor speed are only read, and their keys appear on the first change.
    EXPECT_EQ(PlayerPrefs::GetInt("Dialogue", -1), 1) << "written by the setter at start";
    EXPECT_EQ(PlayerPrefs::GetInt("Invert", -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Quality")) << "not written until changed";
    EXPECT_FALSE(PlayerPrefs::HasKey("CursorSpeed"));
    EXPECT_EQ(game.InputMethod(), InputMethods::Touch);
    EXPECT_EQ(game.InputMethodDelta(), InputMethods::Touch);
    EXPECT_EQ(RenderSettings::Current().targetFrameRate(), 60);
    EXPECT_FALSE(Cursor::visible());

    game.SetCursorSpeed(4.5f);
    game.SetCameraShake(-2);
    game.SetDialogue(false);
    game.SetInvert(true);
    // `game` is destroyed by this call, so everything from here on uses `next`.
    GameManager& next = Restart(game);
    EXPECT_FLOAT_EQ(next.CursorSpeed(), 4.5f);
    EXPECT_FLOAT_EQ(next.CameraShake(), -2.0f) << "no clamping";
    EXPECT_FALSE(next.Dialogue()) << "a stored 0 survives restarts";
    EXPECT_TRUE(next.Invert());

    Application::ResetHeadless();
    // The scene value has to be set before start-up, which is when the cursor is shown or hidden.
    Restart(next, [](GameManager& g) { g.useDefaultCursor = true; });
    EXPECT_TRUE(Cursor::visible());
}

TEST_F(GameManagerTest, ExhibitorModeStartsWithoutDialogueOrInvertEveryTime) {
    // Both are stored as on, so the zeros below show that this mode overwrites stored values at
    // start-up instead of only ignoring them.
    PlayerPrefs::SetInt("Dialogue", 1);
    PlayerPrefs::SetInt("Invert", 1);
    GameManager& game = Create([](GameManager& g) { g.gameMode = GameModes::Exhibitor; });
    EXPECT_FALSE(game.Dialogue());
    EXPECT_FALSE(game.Invert());
    EXPECT_EQ(PlayerPrefs::GetInt("Dialogue", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Invert", -1), 0);
}

TEST_F(GameManagerTest, QualityIsClampedStoredAndAStoredValueOutsideTheLevelsIsIgnored) {
    RenderSettings::Current().SetQualityLevel(1);
    PlayerPrefs::SetInt("Quality", 5);
    GameManager& game = Create();
    EXPECT_EQ(game.Quality(), 1) << "the renderer's level";
    // Clamping the stored 5 would also give level 1. This flag tells the two apart: a stored value
    // that had been accepted would have set it.
    EXPECT_FALSE(game.hasModifiedQuality) << "the watchdog stays on";

    // Setters clamp where start-up ignores: there are two levels, 0 and 1, so -3 becomes 0 and 7
    // becomes 1. The last pair leaves 0 stored for the restart below.
    for (auto [written, stored] : {std::pair{-3, 0}, {7, 1}, {0, 0}}) {
        game.SetQuality(written);
        EXPECT_EQ(game.Quality(), stored);
        EXPECT_EQ(PlayerPrefs::GetInt("Quality", -1), stored);
        EXPECT_EQ(RenderSettings::Current().qualityLevel(), stored);
        EXPECT_TRUE(game.hasModifiedQuality);
    }

    // Puts the renderer on a level other than the stored 0, so the restart shows which one wins.
    RenderSettings::Current().SetQualityLevel(1);
    GameManager& next = Restart(game);
    EXPECT_EQ(next.Quality(), 0);
    EXPECT_TRUE(next.hasModifiedQuality);
    EXPECT_EQ(RenderSettings::Current().qualityLevel(), 0)
        << "a renderer without memory is given the stored level";
}

TEST_F(GameManagerTest, TheWatchdogDropsQualityAfterASlowWindowAndSettlesAfterElevenGoodOnes) {
    GameManager& game = Create([](GameManager& g) { g.gameState = GameStates::InGame; });
    // Five seconds are enough for one full measuring window, and a single slow window is enough to
    // drop the level.
    Run(5, 0.2);  // five frames a second
    EXPECT_EQ(game.Quality(), 0);
    EXPECT_TRUE(game.hasModifiedQuality);
    EXPECT_EQ(PlayerPrefs::GetInt("Quality", -1), 0);

    // The drop above stored level 0. If the key stayed, the restart would load it, set
    // hasModifiedQuality and so leave the watchdog off. The renderer is also still on the lowered
    // level and is raised again by hand.
    PlayerPrefs::DeleteKey("Quality");
    RenderSettings::Current().SetQualityLevel(1);
    GameManager& fast = Restart(game, [](GameManager& g) { g.gameState = GameStates::InGame; });
    ASSERT_FALSE(fast.hasModifiedQuality);
    // Read before the long run, because settling must store the level the game already had.
    const int level = fast.Quality();
    // Ten windows fit into 40 seconds, about four seconds each, and the next five seconds complete
    // the eleventh.
    Run(40);
    EXPECT_FALSE(fast.hasModifiedQuality) << "ten windows";
    Run(5);
    EXPECT_TRUE(fast.hasModifiedQuality) << "the eleventh window fixes the level";
    EXPECT_EQ(PlayerPrefs::GetInt("Quality", -1), level);
    EXPECT_EQ(fast.watchdog.inGameCounter, 11);
}

TEST_F(GameManagerTest, TheWatchdogWaitsWhilePausedOrWhenTheResolutionIsFixed) {
    GameManager& game = Create([](GameManager& g) { g.gameState = GameStates::InGame; });
    game.SetPause(true);
    // Twice as long as the slow run that drops the quality in the test above, so the lack of a
    // change is due to the pause. The frame counter at 0 shows that paused frames are not even
    // counted.
    Run(10, 0.2);
    EXPECT_FALSE(game.hasModifiedQuality);
    EXPECT_EQ(game.watchdog.fps_frameCounter, 0);
    game.SetPause(false);
    // Set after the pause has ended, so this flag alone holds the watchdog back in the second run.
    game.hasModifiedResolution = true;
    Run(10, 0.2);
    EXPECT_FALSE(game.hasModifiedQuality);
}

TEST_F(GameManagerTest, PauseStopsTheGameClockAndHoldsInGameSound) {
    AudioSystem& audio = engine.System<AudioSystem>();
    // Loads the game's own sound bank, as the test looks up its buses by path; without them the
    // checks below would mean nothing, so a failure stops here.
    ASSERT_TRUE(audio.LoadBank(TRIO_CONTENT_DIR "/audio/bank.json"));
    GameManager& game = Create();
    {
        Engine::Construction construction(engine);
        GameObject::Create("Audio").AddComponent<AudioManager>();
    }
    Step();
    game.SetPause(true);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(game.Pause());
    // Pausing stops the three in-game buses but leaves interface sounds running, so the pause menu
    // can still be heard. The MusicTest bus goes the other way: volume 1 while paused and 0 after.
    for (const char* bus : {"bus:/Master/Music", "bus:/Master/SFX", "bus:/Master/Voices-SFX"})
        EXPECT_TRUE(audio.GetBus(bus).paused()) << bus;
    EXPECT_FALSE(audio.GetBus("bus:/Master/UI-SFX").paused());
    EXPECT_FLOAT_EQ(audio.GetBus("bus:/Master/MusicTest").volume(), 1);
    // Game time must stand still although frames keep running for a second.
    const double before = Time::time();
    Run(1);
    EXPECT_EQ(Time::time(), before);

    game.SetPause(false);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(audio.GetBus("bus:/Master/Music").paused());
    EXPECT_FLOAT_EQ(audio.GetBus("bus:/Master/MusicTest").volume(), 0);
    EXPECT_FLOAT_EQ(audio.GetBus("bus:/Master/VoicesTest-SFX").volume(), 1) << "in the main menu";
}

TEST_F(GameManagerTest, TheExhibitorLevelCapWrapsPastItsHighestValue) {
    GameManager& game = Create();
    EXPECT_EQ(game.MaxExpoLevel(), 2);
    // The highest value is 3, and 4 starts again at 1 instead of being held at 3.
    for (auto [written, stored] : {std::pair{3, 3}, {4, 1}, {2, 2}}) {
        game.SetMaxExpoLevel(written);
        EXPECT_EQ(game.MaxExpoLevel(), stored) << written;
    }
}

TEST_F(GameManagerTest, TheModeComesFromTheCommandLineElseTheStoreElseTheScene) {
    struct Case {
        std::optional<GameModes> commandLine;
        std::optional<std::string> stored;
        GameModes expected;
    };
    // The stored name is matched without regard to case. In the fourth case the stored "exhibitor"
    // would win if the command line were not asked first. A stored name that is no mode falls
    // through to the scene's value, as if nothing were stored.
    const Case cases[] = {
        {std::nullopt, std::nullopt, GameModes::Demo},  // the scene's value
        {std::nullopt, "exhibitor", GameModes::Exhibitor},
        {std::nullopt, "Normal", GameModes::Normal},
        {GameModes::Demo, "exhibitor", GameModes::Demo},
        {std::nullopt, "booth", GameModes::Demo},  // not a mode: logged, the scene's value stands
    };
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString("GameMode", *c.stored);
        // The chosen mode is static. Left over from the fourth case, it would hide the fallback
        // that the fifth one tests.
        GameManager::ClearChosenMode();
        if (c.commandLine) GameManager::ChooseMode(*c.commandLine);
        // Has to exist before Create, since the message is logged during start-up.
        LogCapture log;
        GameManager& game = Create([](GameManager& g) { g.gameMode = GameModes::Demo; });
        EXPECT_EQ(game.GameMode(), c.expected) << c.stored.value_or("-");
        // An empty optional compares unequal to any string, so the message is expected for "booth"
        // alone and must be missing in the other cases.
        EXPECT_EQ(log.Contains("\"GameMode\" is \"booth\""), c.stored == "booth");
        engine.DestroyImmediate(game.gameObject());
    }
    EXPECT_EQ(GameManager::ModeFromName("EXHIBITOR"), GameModes::Exhibitor);
    EXPECT_EQ(GameManager::ModeFromName(""), std::nullopt);
}

TEST_F(GameManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    GameManager& first = Create();
    // The loader builds nothing and just reports success, which is enough to make the scene count
    // as loaded.
    engine.scenes().Register("Next", 2, [](std::string&) { return true; });
    GameObject& scene = GameObject::Create("Scene");
    {
        Engine::Construction construction(engine);
        scene.AddComponent<GameManager>();
    }
    // One frame lets the extra manager's removal take effect before the objects are counted.
    Step();
    EXPECT_EQ(GameManager::Instance(), &first);
    EXPECT_EQ(engine.FindObjectsOfType<GameManager>().size(), 1u);
    engine.scenes().LoadScene("Next");
    // The load is carried out in the next frame, so the instance is checked only after it.
    Step();
    EXPECT_EQ(GameManager::Instance(), &first);
}

// Input-method detection.

class InputMethodTest : public GameManagerTest {
  protected:
    InputMethodTest() : input(engine.System<InputSystem>()) {}
    // All events passed in one call arrive in the same frame. A press and its release therefore
    // need two calls when the method has to be seen in between.
    void Frame(std::vector<InputEvent> events) {
        for (InputEvent& e : events) input.Queue(std::move(e));
        Step();
    }
    static InputEvent MouseTo(float x, float y) { return InputEvent::MouseMove({x, y}, {0, 0}); }
    InputSystem& input;
};

TEST_F(InputMethodTest, DevicesReportTheirMethodAndEscapeReportsTouch) {
    ASSERT_TRUE(input.LoadBindings(TRIO_CONTENT_DIR "/input/bindings.json"));
    GameManager& game = Create();
    // The pad is connected one frame before its first button press.
    Frame({InputEvent::Gamepad(0, true, "Pad")});
    Frame({InputEvent::GamepadButtonChange(0, GamepadButton::A, true)});
    EXPECT_EQ(game.InputMethod(), InputMethods::Gamepad);
    // The delta value trails by one frame, so comparing it with InputMethod() shows a change
    // during the frame in which it happens. The next frame brings the two together.
    EXPECT_EQ(game.InputMethodDelta(), InputMethods::Touch) << "the method at the start of the frame";
    Frame({InputEvent::GamepadButtonChange(0, GamepadButton::A, false)});
    EXPECT_EQ(game.InputMethodDelta(), InputMethods::Gamepad);

    Frame({InputEvent::KeyChange(Key::Return, true)});
    EXPECT_EQ(game.InputMethod(), InputMethods::Keyboard);
    // Return is still held here, and Escape wins all the same: it stands for a phone's back key
    // and so reports touch, not the keyboard.
    Frame({InputEvent::KeyChange(Key::Escape, true)});
    EXPECT_EQ(game.InputMethod(), InputMethods::Touch) << "the back key of a phone";
    // Both keys are let go so that neither keeps reporting while the mouse is tested.
    Frame({InputEvent::KeyChange(Key::Escape, false), InputEvent::KeyChange(Key::Return, false)});

    Frame({InputEvent::MouseButtonChange(MouseButton::Left, true)});
    EXPECT_EQ(game.InputMethod(), InputMethods::Mouse);
    // The mouse release and the touch share a frame, and touch has to come out as the method.
    Frame({InputEvent::MouseButtonChange(MouseButton::Left, false),
           InputEvent::TouchChange(InputEvent::Type::TouchDown, 1, {50, 50})});
    EXPECT_EQ(game.InputMethod(), InputMethods::Touch);
}

TEST_F(InputMethodTest, ThreeFarPointerMovesSwitchToTheMouseAndATouchStartsTheCountAgain) {
    // Bindings in which the mouse feeds no action, so only the pointer rule sees it.
    ContentProblems problems("test");
    // With only a pad button bound, a mouse event cannot switch the method through an action. What
    // remains is the rule that counts pointer moves.
    auto bindings = InputBindings::Parse(nlohmann::json::parse(R"({
        "actions": [{"name": "UISubmit", "kind": "button"}],
        "categories": [{"name": "UI", "enabled": true,
                        "bindings": [{"action": "UISubmit", "gamepadButton": "A"}]}]
    })"),
                                         problems);
    ASSERT_TRUE(bindings) << problems.Take().front().Text();
    input.SetBindings(*bindings);
    GameManager& game = Create();
    Frame({InputEvent::Gamepad(0, true, "Pad")});
    // Starts from the gamepad, so that a switch to touch or mouse can be told from the method at
    // start-up.
    Frame({InputEvent::GamepadButtonChange(0, GamepadButton::A, true)});
    Frame({InputEvent::GamepadButtonChange(0, GamepadButton::A, false)});
    ASSERT_EQ(game.InputMethod(), InputMethods::Gamepad);

    // The jump here from the start position is the first far move. The step to 110 is too short
    // and adds nothing; the step to 130 is the second, one short of a switch.
    Frame({MouseTo(100, 100)});
    Step(3);
    Frame({MouseTo(110, 100)});  // 10 pixels: not far
    Frame({MouseTo(130, 100)});
    EXPECT_EQ(game.mouseMoveCount, 2) << "the first move from the start position counts too";
    // The touch arrives with the count at 2. If it did not clear the count, the next far move
    // would already switch to the mouse.
    Frame({InputEvent::TouchChange(InputEvent::Type::TouchDown, 1, {5, 5})});
    Frame({InputEvent::TouchChange(InputEvent::Type::TouchUp, 1, {5, 5})});
    Step();
    EXPECT_EQ(game.InputMethod(), InputMethods::Touch);
    EXPECT_EQ(game.mouseMoveCount, 0) << "a touch starts the count again";

    // The touch changed the method, so the pad is pressed once more to get back to Gamepad before
    // counting from zero.
    Frame({InputEvent::GamepadButtonChange(0, GamepadButton::A, true)});
    Frame({InputEvent::GamepadButtonChange(0, GamepadButton::A, false)});
    Frame({MouseTo(160, 100)});
    Frame({MouseTo(190, 100)});
    EXPECT_EQ(game.InputMethod(), InputMethods::Gamepad);
    // Frames without movement neither add to the count nor clear it: the two moves before the
    // pause and the one after it make three.
    Step(5);
    Frame({MouseTo(220, 100)});
    EXPECT_EQ(game.InputMethod(), InputMethods::Mouse);
    // The switch uses up the count, so three new far moves are needed after the next change of
    // method.
    EXPECT_EQ(game.mouseMoveCount, 0);
}

// The level flow.

class LevelFlowTest : public GameManagerTest {
  protected:
    // Registers every scene the flow may ask for, with loaders that only report success. Level5_2
    // is left out, and the test of a missing scene depends on that.
    LevelFlowTest() {
        for (const char* name : {"Outro", "Gold", "LevelManager", "DemoEnd", "Level1_2", "Level1_3",
                                 "Level2_1", "Level2_2", "Level3_1", "Level3_2"})
            engine.scenes().Register(name, -1, [](std::string&) { return true; });
        engine.scenes().Register("Splash", 0, [](std::string&) { return true; });
        engine.scenes().Register("MainMenu", 1, [](std::string&) { return true; });
    }
    // Worlds of three, two and two levels; world 2 plays only its first level.
    void Catalogue(GameModes mode) {
        // Sets the three pointers below, so a test has to call Catalogue before Play. The manager
        // comes first, in its own construction scope; the lists are then filled inside a second
        // scope, before LevelManager starts up.
        game = &Create([mode](GameManager& g) { g.gameMode = mode; });
        Engine::Construction construction(engine);
        progress = &GameObject::Create("LevelManager").AddComponent<LevelManager>();
        progress->WorldList.resize(3);
        progress->WorldList[0].LevelList.resize(3);
        progress->WorldList[1].LevelList.resize(2);
        // World 2 lists two levels, but with maxLevel 1 only the first counts. That makes Level2_1
        // the end of its world and lowers the running level numbers after it.
        progress->WorldList[1].includeAllLevels = false;
        progress->WorldList[1].maxLevel = 1;
        progress->WorldList[2].LevelList.resize(2);
        achievements = &GameObject::Create("Achievements").AddComponent<AchievementManager>();
    }
    void Play(int world, int level) {
        // Only tells the manager where the player is; no scene is loaded. The checkpoint is 2 so
        // that a reset to 0 or 1 shows up.
        game->loadedWorld = world;
        game->loadedLevel = level;
        game->CurrentCheckpoint = 2;
    }
    std::string Loaded() {
        // Scene loads wait for the next frame, so this steps once before it reads the name.
        // Calling it moves the game on.
        Step();
        return engine.scenes().activeScene();
    }
    // Reads the file from disk, so it tells whether progress was written, not what LevelManager
    // holds in memory.
    bool Saved() const { return SaveFile::Load(DataFolder::Current()).state == SaveFile::State::Loaded; }

    GameManager* game = nullptr;
    LevelManager* progress = nullptr;
    AchievementManager* achievements = nullptr;
};

TEST_F(LevelFlowTest, CompletingALevelGoesToTheNextOrToTheSceneThatEndsItsWorld) {
    struct Case {
        int world, level;
        std::string scene;
        int lastLevel, lastWorld;
    };
    // Going on to a next level records that level's number and leaves the last world alone: after
    // 3-1 they are 2 and 1. Finishing a world records the level just played and its world: after
    // 3-2 they are 2 and 3. World 4 is not in the catalogue and goes straight to the LevelManager
    // scene.
    const Case cases[] = {
        {1, 1, "Level1_2", 2, 1}, {1, 2, "Level1_3", 3, 1},     {1, 3, "Outro", 3, 1},
        {2, 1, "Gold", 1, 2},  // its only playable level
        {3, 1, "Level3_2", 2, 1}, {3, 2, "LevelManager", 2, 3}, {4, 1, "LevelManager", 1, 4},
    };
    Catalogue(GameModes::Normal);
    for (const Case& c : cases) {
        SCOPED_TRACE(GameManager::LevelSceneName(c.world, c.level));
        // Put back for each case, so the column for the last world shows whether this completion
        // wrote it.
        progress->lastWorldOpened = 1;
        Play(c.world, c.level);
        game->LevelComplete();
        EXPECT_EQ(Loaded(), c.scene);
        EXPECT_EQ(game->CurrentCheckpoint, 0);
        // For world 4 GetLevel gives null, and there is no progress entry to check.
        if (LevelManager::Level* level = progress->GetLevel(c.world, c.level)) {
            EXPECT_TRUE(level->complete);
        }
        EXPECT_EQ(progress->lastLevelOpened, c.lastLevel);
        EXPECT_EQ(progress->lastWorldOpened, c.lastWorld);
    }
    // Checked once after all cases, so this shows that the run as a whole saved and unlocked the
    // achievement, not which level did it.
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(achievements->AchievementUnlocked(static_cast<int>(AchievementTypes::Summer)));
}

TEST_F(LevelFlowTest, ASceneTheGameDoesNotHaveYetGivesWayToTheMainMenu) {
    Catalogue(GameModes::Normal);
    // World 5 lists two levels, but the game has no scene for the second: its
    // first goes on to the main menu. A scene that is there is loaded as before.
    progress->WorldList.resize(5);
    progress->WorldList[4].LevelList.resize(2);
    struct Case {
        int world, level;
        std::string scene;
    };
    const Case cases[] = {{5, 1, "MainMenu"}, {1, 3, "Outro"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(GameManager::LevelSceneName(c.world, c.level));
        Play(c.world, c.level);
        game->LevelComplete();
        EXPECT_EQ(Loaded(), c.scene);
        // Completion is recorded even when the next scene is missing and the player lands in the
        // main menu.
        EXPECT_TRUE(progress->GetLevel(c.world, c.level)->complete);
    }
}

TEST_F(LevelFlowTest, TheBoothCapEndsTheDemoAfterItsLastLevelAndSavesNothing) {
    Catalogue(GameModes::Exhibitor);
    EXPECT_FALSE(Saved()) << "no save file is read or written at the start of a booth";
    // The level cap is 2 by default, so the first level goes on as in a normal game and the second
    // ends the demo.
    Play(1, 1);
    game->LevelComplete();
    EXPECT_EQ(Loaded(), "Level1_2");
    EXPECT_TRUE(Saved()) << "a level that goes on saves";
    // Without this the file from the first completion would still be there, and the last check
    // could not tell whether the second one saved.
    std::filesystem::remove(data.path() / "SavedProgress.dat");

    Play(1, 2);
    game->LevelComplete();
    EXPECT_EQ(Loaded(), "DemoEnd");
    // Both numbers go back to 1 for the next visitor. The finished level is still marked complete
    // in memory, but nothing reaches the disk.
    EXPECT_EQ(game->loadedLevel, 1);
    EXPECT_EQ(progress->lastLevelOpened, 1);
    EXPECT_TRUE(progress->GetLevel(1, 2)->complete);
    EXPECT_FALSE(Saved());
}

TEST_F(LevelFlowTest, RestartingReloadsTheSceneFromTheFirstCheckpointWhenAsked) {
    Catalogue(GameModes::Normal);
    // RestartLevel works on the active scene, so one has to be loaded, and the frame run, before
    // the first call.
    engine.scenes().LoadScene("Level1_2");
    Step();
    game->CurrentCheckpoint = 3;
    game->RestartLevel(false);
    EXPECT_EQ(Loaded(), "Level1_2");
    EXPECT_EQ(game->CurrentCheckpoint, 3);
    // A restart from the beginning goes to checkpoint 1, unlike completing a level, which leaves
    // 0.
    game->RestartLevel(true);
    EXPECT_EQ(Loaded(), "Level1_2");
    EXPECT_EQ(game->CurrentCheckpoint, 1);
}

TEST_F(LevelFlowTest, TheMainMenuRecordsWhereThePlayerWasWithoutSaving) {
    Catalogue(GameModes::Normal);
    // Clears any save left from start-up, so a file found at the end could only come from
    // LoadMainMenu. Removing a file that is not there is no error.
    std::filesystem::remove(data.path() / "SavedProgress.dat");
    // The rounds build on each other, as they share one level. Checkpoint 3 is recorded, a later 2
    // does not lower it, and -1 clears it to 0.
    for (auto [checkpoint, reached] : {std::pair{3, 3}, {2, 3}, {-1, 0}}) {
        Play(1, 2);
        // Replaces the checkpoint 2 that Play has just set.
        game->CurrentCheckpoint = checkpoint;
        game->LoadMainMenu();
        EXPECT_EQ(Loaded(), "MainMenu");
        EXPECT_EQ(progress->GetLevel(1, 2)->CheckpointReached(), reached) << checkpoint;
        EXPECT_EQ(progress->lastLevelOpened, 2);
        EXPECT_EQ(progress->lastWorldOpened, 1);
    }
    EXPECT_FALSE(Saved());
}

TEST_F(LevelFlowTest, LeavingABoothLevelResetsTheBoothForTheNextVisitor) {
    Catalogue(GameModes::Exhibitor);
    PlayerManager* party = nullptr;
    AudioManager* audio = nullptr;
    {
        Engine::Construction construction(engine);
        party = &GameObject::Create("Party").AddComponent<PlayerManager>();
        audio = &GameObject::Create("Audio").AddComponent<AudioManager>();
    }
    Step();
    // Each value is moved away from what the reset should give, so an untouched setting is
    // noticed. Voices get the same treatment, to show that they are not reset.
    audio->SetMusicVolume(0.2f);
    audio->SetSoundFXVolume(0.3f);
    audio->SetVoicesVolume(0.4f);
    game->SetCursorSpeed(3);
    game->SetCameraShake(0);
    game->SetDialogue(true);
    progress->GetLevel(1, 1)->complete = true;
    progress->GetLevel(1, 1)->collectablesFound = {true, true};
    // The visitor leaves from level 2, so lastLevelOpened at 1 below comes from the reset and not
    // from recording the position, as the normal mode does.
    Play(1, 2);

    game->LoadMainMenu();
    EXPECT_EQ(Loaded(), "MainMenu");
    EXPECT_FLOAT_EQ(audio->MusicVolume(), 1);
    EXPECT_FLOAT_EQ(audio->SoundFXVolume(), 1);
    EXPECT_FLOAT_EQ(audio->VoicesVolume(), 0.4f) << "voices are left alone";
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Voices"), 0.4f);
    // Start-up gives 1.5 when nothing is stored, so the two defaults differ and must not be
    // merged.
    EXPECT_FLOAT_EQ(game->CursorSpeed(), 1.0f) << "1.0, not the start-up default";
    EXPECT_FLOAT_EQ(game->CameraShake(), 1.0f);
    EXPECT_FALSE(game->Dialogue());
    EXPECT_FALSE(party->gameObject().activeSelf());
    EXPECT_FALSE(progress->GetLevel(1, 1)->complete);
    // The list keeps its two entries and only the marks are cleared.
    EXPECT_EQ(progress->GetLevel(1, 1)->collectablesFound, (std::vector<bool>{false, false}));
    EXPECT_EQ(progress->lastLevelOpened, 1);
    // The opposite of a normal game, where going to the main menu writes no file.
    EXPECT_TRUE(Saved()) << "the progress reset saves";
}

TEST_F(LevelFlowTest, TheRunningLevelNumberCountsThePlayableLevelsOfEarlierWorlds) {
    Catalogue(GameModes::Normal);
    // World 1 has three levels and world 2 counts as one, so 2-1 is 3 + 1 = 4 and 3-2 is 3 + 1 + 2
    // = 6. Counting every listed level would give 7 for the last.
    for (auto [world, level, total] : {std::tuple{1, 2, 2}, {2, 1, 4}, {3, 2, 6}}) {
        Play(world, level);
        EXPECT_EQ(game->loadedTotalLevel(), total);
    }
    // Numbers are written without padding, and a world may have more than one digit.
    EXPECT_EQ(GameManager::LevelSceneName(12, 3), "Level12_3");
}

}  // namespace
}  // namespace trio::test
