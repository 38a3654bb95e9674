// The desktop side without a window: the basic level camera, the level list
// that starts a level, and the pocket menu's question before leaving one.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/LevelList.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Layers.h"
#include "engine/render/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/CameraUI.h"
#include "interface/MenuWidgets.h"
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

TEST_F(DesktopSceneTest, TheLevelListStartsTheLevelChosen) {
    RegisterLevelList(engine.scenes(), engine.System<LevelRegistry>());
    EXPECT_EQ(engine.scenes().NameAt(1), kLevelListScene);
    ASSERT_TRUE(engine.scenes().LoadNow(kLevelListScene)) << engine.scenes().lastError();
    Step();
    // A button per level, in play order, the first selected for the keys and the pad; then the
    // achievements button of the player signed in to the game service.
    std::vector<std::string> names;
    for (Button* button : engine.FindObjectsOfType<Button>()) names.push_back(button->gameObject().name());
    std::vector<std::string> expected = engine.System<LevelRegistry>().Names();
    expected.push_back("Achievements");
    EXPECT_EQ(names, expected);
    GameObject* selected = EventSystem::Current().currentSelectedGameObject();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->name(), names.front());

    // A level's title is its name's text in the languages: this one has none.
    GameObject* overhang = engine.Find("Overhang");
    ASSERT_TRUE(overhang);
    EXPECT_EQ(overhang->Find("Label")->GetComponent<Text>()->text, "Missing");
    EXPECT_EQ(overhang->Find("Name")->GetComponent<Text>()->text, "Overhang");
    EXPECT_EQ(engine.Find("Level1_1")->Find("Label")->GetComponent<Text>()->text, "First steps");
    game->CurrentCheckpoint = 1;
    overhang->GetComponent<Button>()->Press();
    Step();
    EXPECT_EQ(engine.scenes().activeScene(), "Overhang");
    EXPECT_EQ(game->CurrentCheckpoint, 0) << "a level chosen from the list starts afresh";
}

// The list stands in for the main menu: it plays the song of the first level
// not complete, which a level with the same song keeps; its buttons sound. (A
// first world played before: its first level no longer opens with the story.)
TEST_F(DesktopSceneTest, TheLevelListPlaysTheFirstUnfinishedLevelsSongAndSoundsItsButtons) {
    AudioSystem& audio = engine.System<AudioSystem>();
    for (LevelManager::Level& level : LevelManager::Instance()->GetWorld(1)->LevelList) level.complete = true;
    RegisterLevelList(engine.scenes(), engine.System<LevelRegistry>());
    ASSERT_TRUE(engine.scenes().LoadNow(kLevelListScene)) << engine.scenes().lastError();
    Step(2);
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
    EXPECT_EQ(started(service.UIArrowSound), 1) << "the first level's button was selected";

    Run(0.5);
    engine.Find("Level1_1")->GetComponent<Button>()->Press();
    EXPECT_EQ(started(service.UIClickSound), 1);
    Step(2);
    EXPECT_EQ(engine.scenes().activeScene(), "Level1_1");
    EXPECT_EQ(service.CurrentSong()->songEvent, menu) << "the level's song is the menu's: it plays on";
    EXPECT_EQ(service.songsPlaying.size(), 1u);
}

// On a new game the first level opens with the story's introduction, which
// plays its own song; the story over, the level begins.
TEST_F(DesktopSceneTest, TheFirstLevelOfANewGameOpensWithTheStory) {
    RegisterMainMenu(engine.scenes(), engine.System<LevelRegistry>());
    ASSERT_TRUE(engine.scenes().LoadNow(kLevelListScene)) << engine.scenes().lastError();
    Step(2);
    engine.Find("Level1_1")->GetComponent<Button>()->Press();
    Step(2);
    EXPECT_EQ(engine.scenes().activeScene(), "Intro");
    EXPECT_EQ(game->GameState(), GameStates::Intro);
    AudioManager& service = *AudioManager::Instance();
    ASSERT_NE(service.CurrentSong(), nullptr);
    EXPECT_EQ(service.CurrentSong()->songName, service.IntroMusic);
}

// Each device plays the second level of the list: the keys and the pad move
// the selection down and submit; the mouse and a finger click its button. The
// pad goes first: once a level has been played its input dispatcher stays and
// gives a pad the game's pointer in menus.
TEST_F(DesktopSceneTest, TheLevelListAnswersEveryDevice) {
    struct Case {
        const char* device;
        std::vector<std::vector<InputEvent>> frames;  // events queued before each frame
    };
    auto key = [](Key k, bool down) { return InputEvent::KeyChange(k, down); };
    auto pad = [](GamepadButton b, bool down) { return InputEvent::GamepadButtonChange(1, b, down); };
    // Where the second button is: laid out on this screen, found once the list is built.
    glm::vec2 second{0};
    auto mouse = [&second](bool down) {
        return std::vector<InputEvent>{InputEvent::MouseMove(second, glm::vec2(0)),
                                       InputEvent::MouseButtonChange(MouseButton::Left, down)};
    };
    auto finger = [&second](InputEvent::Type type) {
        return std::vector<InputEvent>{InputEvent::TouchChange(type, 0, second)};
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
    RegisterLevelList(engine.scenes(), engine.System<LevelRegistry>());
    const std::string wanted = engine.System<LevelRegistry>().Names().at(1);
    for (const Case& c : cases) {
        ASSERT_TRUE(engine.scenes().LoadNow(kLevelListScene)) << c.device;
        Step();
        GameObject* button = engine.Find(wanted);
        ASSERT_TRUE(button) << c.device;
        second = button->GetComponent<RectTransform>()->screenRect().center();
        std::vector<std::vector<InputEvent>> frames = c.frames;
        if (std::string(c.device) == "mouse") frames = {mouse(true), mouse(false), {}};
        if (std::string(c.device) == "touch")
            frames = {finger(InputEvent::Type::TouchDown), finger(InputEvent::Type::TouchUp), {}};
        for (const std::vector<InputEvent>& frame : frames) {
            for (const InputEvent& e : frame) engine.System<InputSystem>().Queue(e);
            Step();
        }
        EXPECT_EQ(engine.scenes().activeScene(), wanted) << c.device;
        // Let go of what the case held, for the next one.
        engine.System<InputSystem>().Queue(key(Key::Return, false));
        engine.System<InputSystem>().Queue(pad(GamepadButton::A, false));
        Step();
    }
}

// The list stands in for the main menu: its achievements button opens the game
// service's screen over it, whose back key closes the screen and leaves the
// game running; without a signed-in player there is no button.
TEST_F(DesktopSceneTest, TheLevelListsAchievementsButtonOpensTheScreenOverIt) {
    RegisterLevelList(engine.scenes(), engine.System<LevelRegistry>());
    ASSERT_TRUE(engine.scenes().LoadNow(kLevelListScene));
    Step();
    GameObject* button = engine.FindPath("LevelList/Achievements");
    ASSERT_TRUE(button);
    button->GetComponent<Button>()->Press();
    Step();
    ASSERT_NE(AchievementsScreen::Instance(), nullptr);
    InputSystem& input = engine.System<InputSystem>();
    input.Queue(InputEvent::KeyChange(Key::Escape, true));
    Step();
    input.Queue(InputEvent::KeyChange(Key::Escape, false));
    Step();
    EXPECT_EQ(AchievementsScreen::Instance(), nullptr);
    EXPECT_FALSE(Application::quitRequested()) << "the back key closed the screen, not the game";
    EXPECT_EQ(engine.scenes().activeScene(), kLevelListScene);

    engine.DestroyImmediate(AchievementManager::Instance()->gameObject());
    ChooseGameService(GameServiceBackend::None);
    {
        Engine::Construction construction(engine);
        GameObject::Create("AchievementManager").AddComponent<AchievementManager>();
    }
    ChooseGameService(GameServiceBackend::Local);
    ASSERT_TRUE(engine.scenes().LoadNow(kLevelListScene));
    Step();
    EXPECT_EQ(engine.FindPath("LevelList/Achievements"), nullptr);
}

TEST_F(DesktopSceneTest, ALevelThatFailsToLoadBringsTheListBackWithTheReason) {
    engine.System<LevelRegistry>().AddFile(folder.Write("Broken.json", "{ not json"));
    RegisterLevelList(engine.scenes(), engine.System<LevelRegistry>());
    ASSERT_TRUE(engine.scenes().LoadNow(kLevelListScene));
    Step();
    engine.Find("Broken")->GetComponent<Button>()->Press();
    Step(3);
    EXPECT_EQ(engine.scenes().activeScene(), kLevelListScene);
    GameObject* status = engine.FindPath("LevelList/Status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->GetComponent<Text>()->text.find("Broken"), std::string::npos)
        << status->GetComponent<Text>()->text;
}

// The back key at a section's start, with nothing to undo, asks whether to
// leave on the pocket menu's page: "Keep playing" is selected, the keys
// answer it, and the other button fades out to the level list.
TEST_F(DesktopSceneTest, BackingOutOfASectionsStartAsksWhetherToLeaveTheLevel) {
    RegisterLevelList(engine.scenes(), engine.System<LevelRegistry>());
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
    page->Find("Panel/LevelList")->GetComponent<Button>()->Press();
    Run(1.0);
    EXPECT_EQ(engine.scenes().activeScene(), kLevelListScene);
}

// The question and the list speak the language chosen, in its font and
// sizes, the one chosen before they showed and the one chosen while they show.
TEST_F(DesktopSceneTest, TheQuestionAndTheListSpeakTheChosenLanguage) {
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
    EXPECT_EQ(text("LevelList/Label")->text, "Levelauswahl");
    EXPECT_EQ(text("KeepPlaying/Label")->text, "Weiterspielen");
    Step();
    languages.SwitchLanguage(4);
    EXPECT_EQ(text("Question")->text, "このステージをやめますか？");
    EXPECT_EQ(text("Question")->font, "NotoSansCJK");
    EXPECT_FLOAT_EQ(text("Question")->fontSize, 28 * 0.9f);

    ASSERT_TRUE(engine.scenes().LoadNow(kLevelListScene));
    auto listText = [this](const char* path) { return engine.FindPath(path)->GetComponent<Text>(); };
    Step();
    EXPECT_EQ(listText("LevelList/Panel/Subtitle")->text, "ステージを選んでください");
    EXPECT_EQ(listText("LevelList/Panel/Level1_1/Label")->text, "はじめの一歩");
    languages.SwitchLanguage(0);
    EXPECT_EQ(listText("LevelList/Panel/Subtitle")->text, "Choose a level");
    EXPECT_EQ(listText("LevelList/Panel/Subtitle")->font, "DejaVuSans");
    EXPECT_FLOAT_EQ(listText("LevelList/Panel/Subtitle")->fontSize, 24);
}

}  // namespace
}  // namespace trio::test
