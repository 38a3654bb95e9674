// The main menu on the game's own content: its pages' back rules, the legal
// terms in the way of the level list, the amulet code, the statistics panel,
// the level carousel under the mouse, and the achievements page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Layers.h"
#include "engine/render/Application.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "menu/LevelButton.h"
#include "menu/MainMenuManager.h"
#include "menu/MainMenuScene.h"
#include "menu/ScrollRectSnap.h"
#include "services/AchievementManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

class MainMenuTest : public EngineTest {
  protected:
    MainMenuTest() {
        Screen::SetHeadless(1280, 720, 96);
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
    }
    ~MainMenuTest() override {
        Layers::Reset();
        Screen::ResetHeadless();
    }

    // The game's start and the menu, its terms accepted or not.
    MainMenuManager& Open(bool agreed = true, GameModes mode = GameModes::Normal) {
        if (agreed) PlayerPrefs::SetInt(MainMenuManager::kAgreeKey, 1);
        GameManager::ChooseMode(mode);
        game = &CreateGlobalServices();
        GameManager::ClearChosenMode();
        RegisterMainMenu(engine.scenes());
        return Reopen();
    }
    MainMenuManager& Reopen() {
        EXPECT_TRUE(engine.scenes().LoadNow(kMainMenuScene)) << engine.scenes().lastError();
        Run(1.0);
        return *MainMenuManager::Instance();
    }
    // The menu opened again on its level list, the page's entrance over.
    MainMenuManager& ShowLevelList() {
        MainMenuManager& menu = Reopen();
        menu.SwitchMenuState(MenuStates::LevelSelect);
        Run(0.5);
        return menu;
    }
    // The carousel at rest on the button named lands: the button stands at
    // the centre, selected, and the menu opens levels again.
    void ExpectAtRest(MainMenuManager& menu, const char* lands, const char* what) {
        const LevelButton* nearest = menu.LevelSelectHighlightButton();
        ASSERT_NE(nearest, nullptr) << what;
        EXPECT_EQ(nearest->gameObject().name(), lands) << what;
        EXPECT_FLOAT_EQ(menu.snap->panel->anchoredPosition.x,
                        -nearest->GetComponent<RectTransform>()->anchoredPosition.x)
            << what << ": the button stands at the centre";
        EXPECT_EQ(Selected(), lands) << what;
        EXPECT_TRUE(menu.CanOpenLevels) << what;
    }
    void Press(Key key) {
        InputSystem& input = engine.System<InputSystem>();
        input.Queue(InputEvent::KeyChange(key, true));
        Step();
        input.Queue(InputEvent::KeyChange(key, false));
        Step();
    }
    std::string Selected() const {
        const GameObject* selected = EventSystem::Current().currentSelectedGameObject();
        return selected ? selected->name() : "";
    }
    LevelButton& Level(MainMenuManager& menu, size_t index) { return *menu.levelButtons.at(index).get(); }
    int Started(const std::string& path) {
        const auto& log = engine.System<AudioSystem>().eventLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const AudioLogEntry& e) {
            return e.kind == AudioLogEntry::Kind::Start && e.path == path;
        }));
    }

    TempDataFolder data;
    GameManager* game = nullptr;
};

// Each page's back input (Escape, "UICancel" by Backspace, "Quit" by F10) and
// where it leads, with the control highlighted on the way back; the level
// chosen and the reset question hold while the menu cannot interact.
TEST_F(MainMenuTest, TheBackRulesOfThePages) {
    struct Case {
        MenuStates from;
        Key key;
        bool canInteract;
        MenuStates to;
        const char* highlighted;  // after the highlight's wait; "" for none
    };
    const Case cases[] = {
        {MenuStates::LevelSelect, Key::Escape, true, MenuStates::MainMenu, "Levels"},
        {MenuStates::LevelSelect, Key::Backspace, true, MenuStates::MainMenu, "Levels"},
        {MenuStates::Settings, Key::F10, true, MenuStates::MainMenu, "Settings"},
        {MenuStates::Legal, Key::Escape, true, MenuStates::MainMenu, "Play"},
        {MenuStates::LevelSelected, Key::Escape, true, MenuStates::LevelSelect, "Level1_1"},
        {MenuStates::LevelSelected, Key::Escape, false, MenuStates::LevelSelected, ""},
        {MenuStates::SettingsReset, Key::Backspace, true, MenuStates::Settings, "ResetProgress"},
        {MenuStates::SettingsReset, Key::Escape, false, MenuStates::SettingsReset, ""},
        {MenuStates::LegalDecline, Key::Escape, true, MenuStates::Legal, "Accept"},
        {MenuStates::Achievements, Key::Escape, true, MenuStates::MainMenu, "Achievements"},
    };
    MainMenuManager* menu = &Open();
    for (const Case& c : cases) {
        const std::string what =
            std::string(EnumName(c.from)) + " by key " + std::to_string(static_cast<int>(c.key));
        menu = &Reopen();
        menu->SwitchMenuState(c.from);
        Step();
        menu->SetCanInteract(c.canInteract);
        Press(c.key);
        EXPECT_EQ(menu->MenuState(), c.to) << what;
        if (*c.highlighted) {
            Run(0.5);
            EXPECT_EQ(Selected(), c.highlighted) << what;
        }
    }
    EXPECT_FALSE(Application::quitRequested()) << "no page but the title page quits";
    menu = &Reopen();
    Press(Key::Escape);
    EXPECT_TRUE(Application::quitRequested()) << "the title page's back quits";
}

// A first start opens on the legal terms; the level list and Play lead back to
// them until the box is ticked and the terms accepted, which is kept.
TEST_F(MainMenuTest, TheLegalTermsStandBeforeTheLevelList) {
    MainMenuManager& menu = Open(false);
    EXPECT_EQ(menu.MenuState(), MenuStates::Legal);
    menu.SwitchMenuState(MenuStates::MainMenu);
    menu.SwitchMenuState(MenuStates::LevelSelect);
    EXPECT_EQ(menu.MenuState(), MenuStates::Legal);
    menu.SwitchMenuState(MenuStates::MainMenu);
    menu.PlayButtonPressed(1);
    EXPECT_EQ(menu.MenuState(), MenuStates::Legal);
    EXPECT_FALSE(menu.playPressed);
    menu.AcceptLegalTerms();
    EXPECT_EQ(menu.MenuState(), MenuStates::Legal) << "the box is not ticked";
    menu.agreeToggle->SetIsOn(true);
    menu.AcceptLegalTerms();
    EXPECT_EQ(menu.MenuState(), MenuStates::MainMenu);
    EXPECT_EQ(PlayerPrefs::GetInt(MainMenuManager::kAgreeKey, 0), 1);
    EXPECT_EQ(Reopen().MenuState(), MenuStates::MainMenu) << "accepted once, for good";
}

// Play goes on where the story stands: a new game's story, else the first
// level not complete at its furthest checkpoint; once the story is complete
// the second world when its collectables are found (or the first again when
// both are complete); a booth's first level straight away. Its label (and
// the winter entry's) says which.
TEST_F(MainMenuTest, PlayGoesOnWhereTheStoryStands) {
    using Progress = std::function<void(LevelManager&)>;
    auto completeWorld = [](LevelManager& store, int world) {
        for (LevelManager::Level& level : store.GetWorld(world)->LevelList) level.complete = true;
    };
    auto storyComplete = [&](int found) {
        return [&, found](LevelManager& store) {
            completeWorld(store, 1);
            store.collectablesFound = found;
        };
    };
    struct Case {
        const char* what;
        GameModes mode;
        Progress progress;
        const char* playLabel;
        const char* winterLabel;  // "" while the winter entry is hidden
        const char* scene;
        int checkpoint;
    };
    const Case cases[] = {
        {"a fresh save", GameModes::Normal, {}, "Play", "", "Intro", 0},
        {"the first level at its second checkpoint", GameModes::Normal,
         [](LevelManager& store) { store.GetLevel(1, 1)->SetCheckpointReached(2); }, "Continue the story", "",
         "Level1_1", 2},
        {"the first level complete and the second begun", GameModes::Normal,
         [](LevelManager& store) {
             store.GetLevel(1, 1)->complete = true;
             store.GetLevel(1, 2)->SetCheckpointReached(3);
         },
         "Continue the story", "", "Level1_2", 3},
        {"the story complete, a collectable short of world 2", GameModes::Normal, storyComplete(9), "Play",
         "Winter", "Level1_1", 0},
        {"the story complete and world 2's collectables found", GameModes::Normal, storyComplete(10), "Play",
         "Winter", "Level2_1", 0},
        {"both worlds complete", GameModes::Normal,
         [&](LevelManager& store) {
             storyComplete(10)(store);
             completeWorld(store, 2);
         },
         "Play", "Winter", "Level1_1", 0},
        {"winter begun", GameModes::Normal,
         [&](LevelManager& store) {
             storyComplete(0)(store);
             store.GetLevel(3, 1)->complete = true;
         },
         "Play", "Continue Winter", "Level1_1", 0},
        {"at a booth", GameModes::Exhibitor, {}, "Play the demo", "", "Level1_1", 0},
    };
    Open();
    LevelManager& store = *LevelManager::Instance();
    for (const Case& c : cases) {
        for (LevelManager::World& world : store.WorldList)
            for (LevelManager::Level& level : world.LevelList) {
                level.complete = false;
                level.SetCheckpointReached(-1);
            }
        store.collectablesFound = 0;
        store.GetLevel(2, 1)->requiresCoins = true;
        store.GetLevel(2, 1)->coinsRequired = 10;
        if (c.progress) c.progress(store);
        game->gameMode = c.mode;
        MainMenuManager& menu = Reopen();
        auto label = [](const Button& button) -> std::string {
            if (!button.gameObject().activeInHierarchy()) return "";
            return button.gameObject().Find("Label")->GetComponent<Text>()->text;
        };
        EXPECT_EQ(label(*menu.playButton), c.playLabel) << c.what;
        EXPECT_EQ(label(*menu.winterButton), c.winterLabel) << c.what;
        menu.PlayButtonPressed(1);
        Run(1.0);
        EXPECT_EQ(engine.System<MenuChoice>().requested, c.scene) << c.what;
        EXPECT_EQ(game->CurrentCheckpoint, c.checkpoint) << c.what;
    }
}

// The amulets' presses type a code only when they follow each other within
// half a second; the code that unlocks every level completes them all and saves.
TEST_F(MainMenuTest, TheAmuletCodeUnlocksEveryLevelOnlyWhenTypedInTime) {
    MainMenuManager& menu = Open();
    ASSERT_TRUE(Level(menu, 1).Locked());
    auto type = [&](float gap) {
        for (char digit : menu.unlockAllLevels) {
            menu.amuletGlows.at(static_cast<size_t>(digit - '1'))->ButtonPressed();
            Run(gap);
        }
    };
    type(0.6f);
    EXPECT_TRUE(Level(menu, 1).Locked()) << "too slow";
    EXPECT_EQ(menu.currentUnlockCode, "");
    const int flashes = Started(menu.unlockSound);
    type(0.2f);
    EXPECT_FALSE(Level(menu, 1).Locked());
    Run(1.0);
    EXPECT_EQ(Started(menu.unlockSound), flashes + 1);
    const SavedData saved = SaveFile::Load(DataFolder::Current()).data;
    EXPECT_TRUE(saved.WorldList.at(0)->LevelList.at(5)->complete);
}

// At a booth the code that switches the demo's levels moves the cap on, back
// to 1 past the last, flashing as many times as the new cap.
TEST_F(MainMenuTest, ABoothsCodeMovesTheLevelCapRound) {
    MainMenuManager& menu = Open(true, GameModes::Exhibitor);
    ASSERT_EQ(game->MaxExpoLevel(), 2);
    for (int expected : {3, 1, 2}) {
        const int before = Started(menu.unlockSound);
        for (char digit : menu.switchDemoLevel) {
            menu.amuletGlows.at(static_cast<size_t>(digit - '1'))->ButtonPressed();
            Run(0.1f);
        }
        Run(2.0);
        EXPECT_EQ(game->MaxExpoLevel(), expected);
        EXPECT_EQ(Started(menu.unlockSound) - before, expected) << "flashes";
    }
}

// The statistics follow the level's best figures once the game is complete:
// the time in minutes and seconds within the hour, the moves, the undos; a
// level without a time shows none.
TEST_F(MainMenuTest, TheStatisticsShowTheBestFiguresOfACompleteLevel) {
    MainMenuManager& menu = Open();
    LevelManager::Level level;
    level.complete = true;
    level.bestTime = {3600.0f + 100.0f, 25.0f, 0.0f};
    level.bestMoveCount = {12, 0, 7};
    level.undoCount = {1, -1, 0};
    menu.UpdateLevelStats(level);
    EXPECT_EQ(menu.timeLine.value->text, "02:05");
    EXPECT_EQ(menu.movesLine.value->text, "19");
    EXPECT_EQ(menu.undoLine.value->text, "1");
    menu.UpdateCheckpointStats(level, 1);
    EXPECT_EQ(menu.timeLine.value->text, "00:25");
    EXPECT_FALSE(menu.movesLine.value->gameObject().activeSelf()) << "no moves in that stage";
    level.bestTime = {0, 0, 0};
    menu.UpdateLevelStats(level);
    EXPECT_FALSE(menu.timeLine.value->gameObject().activeSelf());
    level.complete = false;
    menu.UpdateLevelStats(level);
    EXPECT_FALSE(menu.undoLine.label->activeSelf());

    EXPECT_FALSE(menu.statsButton->activeSelf()) << "only once the game is complete";
    menu.ToggleStats();
    EXPECT_EQ(PlayerPrefs::GetInt(MainMenuManager::kViewStatsKey, 0), 0);
    for (LevelManager::World& world : LevelManager::Instance()->WorldList)
        for (LevelManager::Level& l : world.LevelList) l.complete = true;
    MainMenuManager& complete = Reopen();
    EXPECT_TRUE(complete.statsButton->activeSelf());
    EXPECT_FALSE(complete.statsPanel->activeSelf());
    complete.ToggleStats();
    EXPECT_TRUE(complete.statsPanel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(MainMenuManager::kViewStatsKey, 0), 1);
    EXPECT_TRUE(Reopen().statsPanel->activeSelf()) << "the panel stays open";
}

// A level's marks on its button: a coin gate shows found/required, its
// number runs on over the worlds, the icons follow the level's collectables.
TEST_F(MainMenuTest, ALevelButtonShowsItsGateNumberAndCollectables) {
    Open();
    LevelManager& progress = *LevelManager::Instance();
    LevelManager::Level& gated = *progress.GetLevel(2, 1);
    gated.requiresCoins = true;
    gated.coinsRequired = 10;
    progress.collectablesFound = 9;
    LevelManager::Level& first = *progress.GetLevel(1, 1);
    first.collectablesFound = {false, true, false};
    Reopen();
    const size_t worldTwo = progress.GetWorld(1)->LevelList.size();
    LevelButton& gate = Level(*MainMenuManager::Instance(), worldTwo);
    EXPECT_EQ(gate.gameObject().name(), "Level2_1");
    EXPECT_TRUE(gate.CoinsNeeded());
    EXPECT_EQ(gate.CoinsText->text, "9/10");
    EXPECT_EQ(gate.LevelText->text, std::to_string(worldTwo + 1)) << "numbered on from world 1";

    LevelButton& button = Level(*MainMenuManager::Instance(), 0);
    auto scale = [&](size_t i) { return button.collectables[i]->gameObject().localScale().x; };
    EXPECT_FLOAT_EQ(scale(0), 0.8f);
    EXPECT_FLOAT_EQ(scale(1), 1.3f) << "found";
    EXPECT_FLOAT_EQ(scale(2), 0.8f);
    EXPECT_FALSE(button.collectables[3]->gameObject().activeSelf());
    EXPECT_EQ(button.collectables[1]->sprite, button.collectableFound);
}

// A click on the first level by its progress and the mode: a level never
// reached (or at its first checkpoint) starts at once; otherwise its
// checkpoint buttons show, those reached usable (every one once the level is
// complete, or at a booth), the furthest reached selected (the door's, the
// last, once the door is reached).
TEST_F(MainMenuTest, ALevelsClickStartsItOrOffersItsCheckpoints) {
    struct Case {
        const char* what;
        GameModes mode;
        int reached;
        bool complete;
        int startsAt;  // -1: it offers its checkpoint buttons
        std::vector<bool> usable;
        const char* selected;
    };
    const Case cases[] = {
        {"never played", GameModes::Normal, 0, false, 0, {}, ""},
        {"at its first checkpoint", GameModes::Normal, 1, false, 1, {}, ""},
        {"at its second checkpoint",
         GameModes::Normal,
         2,
         false,
         -1,
         {true, true, false, false, false},
         "Checkpoint2"},
        {"at its door", GameModes::Normal, 6, false, -1, {true, true, true, true, true}, "Checkpoint5"},
        {"complete", GameModes::Normal, 0, true, -1, {true, true, true, true, true}, "Checkpoint1"},
        {"at a booth, never played",
         GameModes::Exhibitor,
         0,
         false,
         -1,
         {true, true, true, true, true},
         "Checkpoint1"},
    };
    Open();
    LevelManager::Level& level = *LevelManager::Instance()->GetLevel(1, 1);
    ASSERT_EQ(level.totalCheckpoints, 5);
    for (const Case& c : cases) {
        game->gameMode = c.mode;
        level.SetCheckpointReached(-1);
        level.SetCheckpointReached(c.reached);
        level.complete = c.complete;
        MainMenuManager& menu = Reopen();
        menu.SwitchMenuState(MenuStates::LevelSelect);
        menu.levelContent->anchoredPosition.x = 0;  // the first level at the centre
        Run(0.5);
        LevelButton& button = Level(menu, 0);
        button.button->Press();
        Step();
        EXPECT_EQ(menu.MenuState(), MenuStates::LevelSelected) << c.what;
        EXPECT_EQ(!menu.CanInteract(), c.startsAt >= 0) << c.what << ": the level loads";
        if (c.startsAt >= 0) {
            EXPECT_EQ(game->CurrentCheckpoint, c.startsAt) << c.what;
            EXPECT_FALSE(button.anim->GetBool("Continue")) << c.what;
            continue;
        }
        EXPECT_TRUE(button.anim->GetBool("Continue")) << c.what << ": the checkpoint buttons show";
        std::vector<bool> usable;
        for (const Ref<LevelCheckpointButton>& checkpoint : button.checkpointButtons)
            if (checkpoint->gameObject().activeSelf()) usable.push_back(checkpoint->button->interactable());
        EXPECT_EQ(usable, c.usable) << c.what;
        EXPECT_EQ(Selected(), c.selected) << c.what;
    }
}

// The level list under the mouse: a press that moves no more than 20 pixels
// is a tap and opens its level; past that it is a swipe that opens none. The
// release snaps by the drag's last speed: a fast fling passes the nearest
// button in its direction within 0.05 s, a slow release goes to the nearest
// within 0.5 s, and the snap selects the button at the centre.
TEST_F(MainMenuTest, TheCarouselTellsATapFromASwipeAndSnapsByItsSpeed) {
    struct Case {
        const char* what;
        float pixels;  // across, right positive, one even step a frame
        int frames;
        bool opens;
        const char* lands;  // the button at the centre once the snap is over
        float snapTime;     // 0: no snap
    };
    const Case cases[] = {
        {"a tap that moves 20 px", -20, 7, true, "Level1_1", 0},
        {"a swipe of 21 px", -21, 7, false, "Level1_1", 0.5f},
        {"a fast fling (speed 40, held to 30)", -200, 5, false, "Level1_2", 0.05f},
        {"a slow release short of halfway", -120, 40, false, "Level1_1", 0.5f},
        {"a slow release past halfway", -360, 120, false, "Level1_2", 0.5f},
    };
    Open();
    ScriptedInput hand(engine.System<InputSystem>());
    for (const Case& c : cases) {
        MainMenuManager& menu = ShowLevelList();
        ScrollRectSnap& snap = *menu.snap;
        const glm::vec2 from = Level(menu, 0).GetComponent<RectTransform>()->screenRect().center();
        hand.MoveMouse(from);
        Step();
        hand.PressMouseButton(MouseButton::Left);
        Step();
        for (int i = 1; i <= c.frames; ++i) {
            hand.MoveMouse(from +
                           glm::vec2(c.pixels * static_cast<float>(i) / static_cast<float>(c.frames), 0));
            Step();
        }
        hand.ReleaseMouseButton(MouseButton::Left);
        Step();
        EXPECT_EQ(menu.MenuState() == MenuStates::LevelSelected, c.opens) << c.what;
        EXPECT_EQ(!menu.CanInteract(), c.opens) << c.what << ": the level loads";
        EXPECT_EQ(snap.useLerp, c.snapTime > 0) << c.what;
        if (c.snapTime == 0) continue;
        EXPECT_FALSE(menu.CanOpenLevels) << c.what << ": no level opens until the snap is well on";
        EXPECT_FLOAT_EQ(snap.lerpTime, c.snapTime) << c.what;
        Run(c.snapTime);
        EXPECT_FALSE(snap.useLerp) << c.what << ": the snap is over";
        ExpectAtRest(menu, c.lands, c.what);
    }
}

// The level list by the other devices: a finger's tap opens its level and a
// finger's fling passes the nearest level, as the mouse's do; the arrow keys
// and the pad's cross held to one side scroll it on at their own pace and
// flung on it snaps once they are let go; a notch of the wheel turns it a
// level either way.
TEST_F(MainMenuTest, TheCarouselAnswersAFingerTheKeysThePadAndTheWheel) {
    ScriptedInput* hand = nullptr;
    auto finger = [&](float pixels, int frames) {
        return [&, pixels, frames](glm::vec2 from) {
            hand->TouchDown(0, from);
            Step();
            glm::vec2 at = from;
            for (int i = 1; i <= frames; ++i) {
                at = from + glm::vec2(pixels * static_cast<float>(i) / static_cast<float>(frames), 0);
                hand->TouchMove(0, at);
                Step();
            }
            hand->TouchUp(0, at);
            Step();
        };
    };
    auto held = [&](std::function<void(bool)> press, int frames) {
        return [&, press, frames](glm::vec2) {
            press(true);
            for (int i = 0; i < frames; ++i) Step();
            press(false);
            Step();
            Step();
        };
    };
    auto key = [&](bool down) { down ? hand->PressKey(Key::Right) : hand->ReleaseKey(Key::Right); };
    auto cross = [&](bool down) {
        if (down) hand->ConnectGamepad();
        down ? hand->PressGamepadButton(GamepadButton::DPadRight)
             : hand->ReleaseGamepadButton(GamepadButton::DPadRight);
    };
    auto wheel = [&](std::vector<float> notches) {
        return [&, notches](glm::vec2) {
            for (float notch : notches) {
                hand->ScrollWheel(notch);
                Step();
                Run(0.4);
            }
        };
    };
    struct Case {
        const char* what;
        std::function<void(glm::vec2)> play;  // from the middle of the first level's button
        bool opens;
        const char* lands;  // the button at the centre once it has snapped
    };
    const Case cases[] = {
        {"a finger's tap", finger(-10, 4), true, "Level1_1"},
        {"a finger's fling", finger(-200, 5), false, "Level1_2"},
        {"a finger's slow swipe", finger(-200, 60), false, "Level1_1"},
        {"the right arrow held for a moment", held(key, 6), false, "Level1_2"},
        {"the right arrow held longer", held(key, 12), false, "Level1_3"},
        {"the pad's cross to the right", held(cross, 6), false, "Level1_2"},
        {"a notch down", wheel({-1}), false, "Level1_2"},
        {"two notches down and one up", wheel({-1, -1, 1}), false, "Level1_2"},
        {"a notch up at the first level", wheel({1}), false, "Level1_1"},
    };
    Open();
    for (const Case& c : cases) {
        ScriptedInput input(engine.System<InputSystem>());
        hand = &input;
        MainMenuManager& menu = ShowLevelList();
        c.play(Level(menu, 0).GetComponent<RectTransform>()->screenRect().center());
        EXPECT_EQ(menu.MenuState() == MenuStates::LevelSelected, c.opens) << c.what;
        if (c.opens) continue;
        Run(0.6);
        ExpectAtRest(menu, c.lands, c.what);
    }
}

// The achievements page lists every achievement, its first row highlighted;
// the keys move the selection through the list and the list follows, the
// selected row's place in it giving the list's position (1 the top).
TEST_F(MainMenuTest, TheAchievementsListFollowsTheSelectionDownAndUp) {
    MainMenuManager& menu = Open();
    menu.SwitchMenuState(MenuStates::Achievements);
    Run(1.0);
    EXPECT_EQ(Selected(), "BoostUp");
    const ScrollRect& list =
        *engine.FindPath("MainMenu/AchievementsPage/AchievementList")->GetComponent<ScrollRect>();
    EXPECT_FLOAT_EQ(list.verticalNormalizedPosition(), 1);
    const int last = AchievementManager::kCount - 1;
    for (int i = 0; i < last; ++i) Press(Key::Down);
    EXPECT_EQ(Selected(), "Pathfinder");
    EXPECT_NEAR(list.verticalNormalizedPosition(), 0, 0.02f);
    for (int i = 0; i < last / 2; ++i) Press(Key::Up);
    EXPECT_EQ(Selected(), std::string(EnumName(static_cast<AchievementTypes>(last - last / 2))));
    EXPECT_NEAR(list.verticalNormalizedPosition(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(menu.achievementsScrollbar->value(), list.verticalNormalizedPosition())
        << "the bar follows";
}

}  // namespace
}  // namespace trio::test
