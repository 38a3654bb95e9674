// The desktop side without a window: the basic level camera, the main menu
// that starts a level, and the pocket menu's question before leaving one.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameScenes.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Layers.h"
#include "engine/render/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/CameraUI.h"
#include "interface/MenuWidgets.h"
#include "menu/LevelButton.h"
#include "menu/MainMenuManager.h"
#include "menu/MainMenuScene.h"
#include "services/AchievementManager.h"
#include "services/AchievementsScreen.h"
#include "services/AudioManager.h"
#include "services/LanguageManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// A floor with a ledge under an overhang, a ladder, a portal pair and two
// sections with a camera position each.
constexpr const char* kLevel = R"({
    "title": "Overhang",
    "floor": {"rows": ["2222", "0000", "0000"]},
    "tiles": [{"id": "over", "at": [0, 3, 0]}],
    "ladders": [["1,1", "1,2"]],
    "portals": [["3,0", "3,1"]],
    "checkpoints": [
        {"tiles": ["0,1", "1,0", "2,0"]},
        {"mode": "basic", "tiles": ["1,2", "2,2", "3,2"]}
    ],
    "cameras": [{"at": [1, 0, 0], "distance": 6}, {"at": [1.5, 1, 1], "distance": 14}]
})";

class DesktopSceneTest : public EngineTest {
  protected:
    DesktopSceneTest() {
        Screen::SetSimulatesRotation(false);
        Screen::SetHeadless(1280, 720, 96);
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
        engine.System<LevelRegistry>().AddFile(folder.Write("Overhang.json", kLevel));
    }
    ~DesktopSceneTest() override {
        Layers::Reset();
        Screen::ResetHeadless();
    }

    TempDataFolder data;
    GameManager* game = nullptr;
    TempFolder folder;
};

// The window's shape reaches the level's camera through the screen: a tall
// window takes the portrait views.
TEST_F(DesktopSceneTest, TheLevelCameraFramesTheSectionAndTurnsWithTheWindow) {
    game->CurrentCheckpoint = 0;
    ASSERT_TRUE(engine.scenes().LoadNow("Overhang"));
    GameObject& camera = Camera::main()->gameObject();
    GameObject& positions = *engine.Find("CameraPositions");
    auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-3f; };
    Step();
    EXPECT_TRUE(near(camera.position(), positions.GetChild(0)->GetChild(1)->position()))
        << "the opening close-up";
    // The level's rig holds 2 s, glides over the close-up's timeToNext (4.5 s) and settles.
    Run(2.0 + 4.5 + 1.0);
    EXPECT_TRUE(near(camera.position(), positions.GetChild(1)->GetChild(1)->position()))
        << "glided to the section";
    // A tall window takes the portrait view at once.
    Screen::SetHeadless(720, 1280, 96);
    Step();
    EXPECT_TRUE(near(camera.position(), positions.GetChild(1)->GetChild(0)->position()));
}

// The level list opens from the title page; a level played to its second
// checkpoint shows its checkpoint buttons when chosen, the furthest reached
// selected, and that button starts the level there.
TEST_F(DesktopSceneTest, TheMainMenuStartsALevelAtTheCheckpointChosen) {
    PlayerPrefs::SetInt(MainMenuManager::kAgreeKey, 1);
    LevelManager::Instance()->GetLevel(1, 1)->SetCheckpointReached(2);
    RegisterMenuScenes(engine);
    EXPECT_EQ(engine.scenes().NameAt(1), kMainMenuScene);
    ASSERT_TRUE(engine.scenes().LoadNow(kMainMenuScene)) << engine.scenes().lastError();
    Run(1.0);
    GameObject* selected = EventSystem::Current().currentSelectedGameObject();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->name(), "Play") << "the title page's control is highlighted";
    EXPECT_EQ(engine.FindPath("MainMenu/TitlePage/Play/Label")->GetComponent<Text>()->text,
              "Continue the story");
    engine.FindPath("MainMenu/TitlePage/Levels")->GetComponent<Button>()->Press();
    Step();
    MainMenuManager& menu = *MainMenuManager::Instance();
    EXPECT_EQ(menu.MenuState(), MenuStates::LevelSelect);
    GameObject* level = engine.FindPath("MainMenu/LevelSelectPage/Carousel/Levels/Level1_1");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Find("Title")->GetComponent<Text>()->text, "First steps");
    EXPECT_EQ(level->Find("Number")->GetComponent<Text>()->text, "1");
    level->GetComponent<Button>()->Press();
    Step();
    EXPECT_EQ(menu.MenuState(), MenuStates::LevelSelected);
    selected = EventSystem::Current().currentSelectedGameObject();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->name(), "Checkpoint2") << "the furthest checkpoint reached";
    EXPECT_TRUE(level->Find("Checkpoints/Checkpoint1")->GetComponent<Button>()->interactable());
    EXPECT_TRUE(level->Find("Checkpoints/Checkpoint2")->GetComponent<Button>()->interactable());
    EXPECT_FALSE(level->Find("Checkpoints/Checkpoint3")->GetComponent<Button>()->interactable());
    selected->GetComponent<Button>()->Press();
    Run(1.0);
    EXPECT_EQ(engine.scenes().activeScene(), "Level1_1");
    EXPECT_EQ(game->CurrentCheckpoint, 2);
    EXPECT_EQ(PlayerPrefs::GetInt(kLastLoadedLevelKey, 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(kLastLoadedWorldKey, 0), 1);
}

// The menu plays the song of the first level not complete, which a level with
// the same song keeps; its controls sound. (Every world played before: Play
// starts the first level again, without the story.)
TEST_F(DesktopSceneTest, TheMainMenuPlaysTheFirstUnfinishedLevelsSongAndSoundsItsButtons) {
    PlayerPrefs::SetInt(MainMenuManager::kAgreeKey, 1);
    AudioSystem& audio = engine.System<AudioSystem>();
    for (LevelManager::World& world : LevelManager::Instance()->WorldList)
        for (LevelManager::Level& level : world.LevelList) level.complete = true;
    RegisterMenuScenes(engine);
    ASSERT_TRUE(engine.scenes().LoadNow(kMainMenuScene)) << engine.scenes().lastError();
    Run(1.0);
    EXPECT_EQ(game->GameState(), GameStates::MainMenu);
    AudioManager& service = *AudioManager::Instance();
    ASSERT_NE(service.CurrentSong(), nullptr);
    EXPECT_EQ(service.CurrentSong()->songName, "event:/Music/World1_4");
    const EventInstance menu = service.CurrentSong()->songEvent;
    auto started = [&audio](const std::string& path) {
        return std::count_if(audio.eventLog().begin(), audio.eventLog().end(), [&](const AudioLogEntry& e) {
            return e.kind == AudioLogEntry::Kind::Start && e.path == path;
        });
    };
    EXPECT_EQ(started(service.UIArrowSound), 1) << "Play was highlighted";

    engine.FindPath("MainMenu/TitlePage/Play")->GetComponent<Button>()->Press();
    EXPECT_EQ(started(service.UIClickSound), 1);
    Run(1.0);
    EXPECT_EQ(engine.scenes().activeScene(), "Level1_1");
    EXPECT_EQ(service.CurrentSong()->songEvent, menu) << "the level's song is the menu's: it plays on";
    EXPECT_EQ(service.songsPlaying.size(), 1u);
}

// On a new game the first level opens with the story's introduction, which
// plays its own song: from Play, and from the level's button in the list.
TEST_F(DesktopSceneTest, TheFirstLevelOfANewGameOpensWithTheStory) {
    PlayerPrefs::SetInt(MainMenuManager::kAgreeKey, 1);
    RegisterMenuScenes(engine);
    struct Way {
        MenuStates page;
        const char* button;
    };
    for (const Way& way :
         {Way{MenuStates::MainMenu, "MainMenu/TitlePage/Play"},
          Way{MenuStates::LevelSelect, "MainMenu/LevelSelectPage/Carousel/Levels/Level1_1"}}) {
        ASSERT_TRUE(engine.scenes().LoadNow(kMainMenuScene)) << engine.scenes().lastError();
        Run(1.0);
        MainMenuManager::Instance()->SwitchMenuState(way.page);
        Step();
        engine.FindPath(way.button)->GetComponent<Button>()->Press();
        Run(1.0);
        EXPECT_EQ(engine.scenes().activeScene(), "Intro") << way.button;
        EXPECT_EQ(game->GameState(), GameStates::Intro) << way.button;
        AudioManager& service = *AudioManager::Instance();
        ASSERT_NE(service.CurrentSong(), nullptr) << way.button;
        EXPECT_EQ(service.CurrentSong()->songName, service.IntroMusic) << way.button;
    }
}

// Each device opens the level list from the title page: the keys and the pad
// move the selection from Play down to Levels and submit; the mouse and a
// finger click it. The pad goes first: once a level has been played its input
// dispatcher stays and gives a pad the game's pointer in menus.
TEST_F(DesktopSceneTest, TheMainMenuAnswersEveryDevice) {
    struct Case {
        const char* device;
        std::vector<std::vector<InputEvent>> frames;  // events queued before each frame
    };
    auto key = [](Key k, bool down) { return InputEvent::KeyChange(k, down); };
    auto pad = [](GamepadButton b, bool down) { return InputEvent::GamepadButtonChange(1, b, down); };
    // Where the Levels button is: laid out on this screen, found once the menu is built.
    glm::vec2 levels{0};
    auto mouse = [&levels](bool down) {
        return std::vector<InputEvent>{InputEvent::MouseMove(levels, glm::vec2(0)),
                                       InputEvent::MouseButtonChange(MouseButton::Left, down)};
    };
    auto finger = [&levels](InputEvent::Type type) {
        return std::vector<InputEvent>{InputEvent::TouchChange(type, 0, levels)};
    };
    const std::vector<Case> cases = {
        {"gamepad",
         {{InputEvent::Gamepad(1, true, "Pad")},
          {pad(GamepadButton::DPadDown, true)},
          {pad(GamepadButton::DPadDown, false)},
          {pad(GamepadButton::A, true)},
          {}}},
        {"keyboard", {{key(Key::Down, true)}, {key(Key::Down, false)}, {key(Key::Return, true)}, {}}},
        {"mouse", {{}, {}, {}}},
        {"touch", {{}, {}, {}}},
    };
    PlayerPrefs::SetInt(MainMenuManager::kAgreeKey, 1);
    RegisterMenuScenes(engine);
    for (const Case& c : cases) {
        ASSERT_TRUE(engine.scenes().LoadNow(kMainMenuScene)) << c.device;
        Run(1.0);
        GameObject* button = engine.FindPath("MainMenu/TitlePage/Levels");
        ASSERT_TRUE(button) << c.device;
        levels = button->GetComponent<RectTransform>()->screenRect().center();
        std::vector<std::vector<InputEvent>> frames = c.frames;
        if (std::string(c.device) == "mouse") frames = {mouse(true), mouse(false), {}};
        if (std::string(c.device) == "touch")
            frames = {finger(InputEvent::Type::TouchDown), finger(InputEvent::Type::TouchUp), {}};
        for (const std::vector<InputEvent>& frame : frames) {
            for (const InputEvent& e : frame) engine.System<InputSystem>().Queue(e);
            Step();
        }
        EXPECT_EQ(MainMenuManager::Instance()->MenuState(), MenuStates::LevelSelect) << c.device;
        // Let go of what the case held, for the next one.
        engine.System<InputSystem>().Queue(key(Key::Return, false));
        engine.System<InputSystem>().Queue(pad(GamepadButton::A, false));
        Step();
    }
}

// The title page's achievements button opens the menu's achievements page,
// whose game-service button opens the service's own screen over the menu;
// the back key closes the screen and leaves the page and the game running,
// and once more leads back to the title page. Without a signed-in player the
// title's button is hidden.
TEST_F(DesktopSceneTest, TheAchievementsPageOpensTheGameServicesScreenOverTheMenu) {
    PlayerPrefs::SetInt(MainMenuManager::kAgreeKey, 1);
    RegisterMenuScenes(engine);
    ASSERT_TRUE(engine.scenes().LoadNow(kMainMenuScene));
    Step();
    GameObject* button = engine.FindPath("MainMenu/TitlePage/Achievements");
    ASSERT_TRUE(button && button->activeInHierarchy());
    button->GetComponent<Button>()->Press();
    Run(1.0);
    EXPECT_EQ(MainMenuManager::Instance()->MenuState(), MenuStates::Achievements);
    EXPECT_EQ(AchievementsScreen::Instance(), nullptr) << "the page is the game's own";
    engine.FindPath("MainMenu/AchievementsPage/GameService")->GetComponent<Button>()->Press();
    Step();
    ASSERT_NE(AchievementsScreen::Instance(), nullptr);
    InputSystem& input = engine.System<InputSystem>();
    auto back = [&] {
        input.Queue(InputEvent::KeyChange(Key::Escape, true));
        Step();
        input.Queue(InputEvent::KeyChange(Key::Escape, false));
        Step();
    };
    back();
    EXPECT_EQ(AchievementsScreen::Instance(), nullptr);
    EXPECT_FALSE(Application::quitRequested()) << "the back key closed the screen, not the game";
    EXPECT_EQ(engine.scenes().activeScene(), kMainMenuScene);
    EXPECT_EQ(MainMenuManager::Instance()->MenuState(), MenuStates::Achievements);
    back();
    EXPECT_EQ(MainMenuManager::Instance()->MenuState(), MenuStates::MainMenu);

    engine.DestroyImmediate(AchievementManager::Instance()->gameObject());
    ChooseGameService(GameServiceBackend::None);
    {
        Engine::Construction construction(engine);
        GameObject::Create("AchievementManager").AddComponent<AchievementManager>();
    }
    ChooseGameService(GameServiceBackend::Local);
    ASSERT_TRUE(engine.scenes().LoadNow(kMainMenuScene));
    Step();
    EXPECT_FALSE(engine.FindPath("MainMenu/TitlePage/Achievements")->activeSelf());
    LogCapture log;
    MainMenuManager::Instance()->AchievementButtonPressed();
    EXPECT_TRUE(log.Contains("User not authenticated to show achievements"));
}

TEST_F(DesktopSceneTest, ALevelThatFailsToLoadBringsTheMenuBackWithTheReason) {
    // A broken first level, in place of Level1_1.
    engine.System<LevelRegistry>().AddFile(folder.Write("Level1_1.json", "{ not json"));
    // Played before, so that Play goes straight into the level, past the story.
    LevelManager::Instance()->GetLevel(1, 1)->SetCheckpointReached(2);
    PlayerPrefs::SetInt(MainMenuManager::kAgreeKey, 1);
    RegisterMenuScenes(engine);
    ASSERT_TRUE(engine.scenes().LoadNow(kMainMenuScene));
    Step();
    engine.FindPath("MainMenu/TitlePage/Play")->GetComponent<Button>()->Press();
    Run(1.0);
    EXPECT_EQ(engine.scenes().activeScene(), kMainMenuScene);
    GameObject* status = engine.FindPath("MainMenu/Status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->GetComponent<Text>()->text.find("Level1_1"), std::string::npos)
        << status->GetComponent<Text>()->text;
}

// The back key at a section's start, with nothing to undo, asks whether to
// leave on the pocket menu's page: "Keep playing" is selected, the keys
// answer it, and the other button fades out to the main menu.
TEST_F(DesktopSceneTest, BackingOutOfASectionsStartAsksWhetherToLeaveTheLevel) {
    RegisterMenuScenes(engine);
    ASSERT_TRUE(engine.scenes().LoadNow("Overhang")) << engine.scenes().lastError();
    Run(7.0);  // past the opening, input open, one restore point
    InputSystem& input = engine.System<InputSystem>();
    auto press = [&](Key key) {
        input.Queue(InputEvent::KeyChange(key, true));
        Step();
        input.Queue(InputEvent::KeyChange(key, false));
        Step();
    };
    GameObject* page = engine.FindPath("Managers/CameraUI/PocketMenu/MainMenuPage");
    ASSERT_TRUE(page);
    auto shown = [page] { return page->GetComponent<MenuPage>()->shown(); };
    EXPECT_FALSE(shown()) << "no question in play";

    press(Key::Escape);
    ASSERT_TRUE(shown()) << "the back key asks";
    GameObject* selected = EventSystem::Current().currentSelectedGameObject();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->name(), "KeepPlaying");
    press(Key::Return);
    Step();
    EXPECT_FALSE(shown()) << "keep playing";
    EXPECT_EQ(CameraUI::Instance()->UIState, CameraUI::UIStates::inGame);

    Run(0.5);
    press(Key::Escape);
    ASSERT_TRUE(shown()) << "asked again";
    page->Find("Panel/Leave")->GetComponent<Button>()->Press();
    Run(1.0);
    EXPECT_EQ(engine.scenes().activeScene(), kMainMenuScene);
}

// The question and the menu speak the language chosen, in its font and
// sizes, the one chosen before they showed and the one chosen while they show.
TEST_F(DesktopSceneTest, TheQuestionAndTheMenuSpeakTheChosenLanguage) {
    PlayerPrefs::SetInt(MainMenuManager::kAgreeKey, 1);
    RegisterMenuScenes(engine);
    LanguageManager& languages = *LanguageManager::Instance();
    languages.SwitchLanguage(1);
    ASSERT_TRUE(engine.scenes().LoadNow("Overhang")) << engine.scenes().lastError();
    Run(7.0);  // past the opening, input open
    InputSystem& input = engine.System<InputSystem>();
    input.Queue(InputEvent::KeyChange(Key::Escape, true));
    Step();
    input.Queue(InputEvent::KeyChange(Key::Escape, false));
    auto text = [this](const std::string& path) {
        return engine.FindPath("Managers/CameraUI/PocketMenu/MainMenuPage/Panel/" + path)
            ->GetComponent<Text>();
    };
    ASSERT_EQ(CameraUI::Instance()->UIState, CameraUI::UIStates::pocketMenu_MainMenuConfirm);
    EXPECT_EQ(text("Question")->text, "Dieses Level verlassen?");
    EXPECT_EQ(text("Leave/Label")->text, "Hauptmenü");
    EXPECT_EQ(text("KeepPlaying/Label")->text, "Weiterspielen");
    Step();
    languages.SwitchLanguage(4);
    EXPECT_EQ(text("Question")->text, "このステージをやめますか？");
    EXPECT_EQ(text("Question")->font, "NotoSansCJK");
    EXPECT_FLOAT_EQ(text("Question")->fontSize, 28 * 0.9f);

    ASSERT_TRUE(engine.scenes().LoadNow(kMainMenuScene));
    auto menuText = [this](const char* path) { return engine.FindPath(path)->GetComponent<Text>(); };
    Step();
    EXPECT_EQ(menuText("MainMenu/LevelSelectPage/Title")->text, "ステージを選んでください");
    EXPECT_EQ(menuText("MainMenu/LevelSelectPage/Carousel/Levels/Level1_1/Title")->text, "はじめの一歩");
    languages.SwitchLanguage(0);
    EXPECT_EQ(menuText("MainMenu/LevelSelectPage/Title")->text, "Choose a level");
    EXPECT_EQ(menuText("MainMenu/LevelSelectPage/Title")->font, "DejaVuSans");
    EXPECT_FLOAT_EQ(menuText("MainMenu/LevelSelectPage/Title")->fontSize, 34);
}

}  // namespace
}  // namespace trio::test
