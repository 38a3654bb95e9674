// The in-game interface's state: the toggle and force-undo rules, what each
// state pauses and blocks and shows, the undo hint and its achievement, the
// exhibitor idle time-out, the undo button after an undo and as a walk
// starts, and the tap targets a character takes from its pool.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "interface/InterfaceTest.h"
#include "interface/MenuWidgets.h"
#include "interface/TutorialMessage.h"
#include "interface/UIFollowObject.h"
#include "mechanisms/Checkpoint.h"
#include "services/AchievementManager.h"
#include "services/ObjectPooler.h"

namespace trio::test {
namespace {

using UIStates = CameraUI::UIStates;

// Shared base of the tests below. They use the ui, game and achievements it inherits, and move the
// interface through Enter, so a state change passes through the interface's own rules.
class CameraUITest : public InterfaceTest {
  protected:
    // ChangeUIState takes a plain int, hence the cast. This is a request and not an assignment:
    // asking for mainSettings while it is already open ends in pocketMenu, so tests check UIState
    // afterwards where the result matters.
    void Enter(UIStates state) { ui->ChangeUIState(static_cast<int>(state)); }
};

// One request: the interface is put in one state, asked for another, and must end in the third.
// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores.
struct RequestCase {
    const char* name;
    UIStates from;
    UIStates requested;
    bool forceUndo;
    UIStates to;
};

class UIRequestTest : public CameraUITest, public ::testing::WithParamInterface<RequestCase> {};

// Checks the state rules alone, with one request per case. The pausing, blocking and hint effects
// of a change are left to the tests further down.
TEST_P(UIRequestTest, ARequestFollowsTheToggleAndForceUndoRules) {
    Step();
    // Both fields are written directly, so the starting point does not itself pass through the
    // rules under test. Going through Enter could already toggle or redirect it.
    ui->UIState = GetParam().from;
    ui->forceUndo = GetParam().forceUndo;
    Enter(GetParam().requested);
    EXPECT_EQ(ui->UIState, GetParam().to);
}

// The toggle is applied first and the forced undo second. In forced_settings_again, asking for
// mainSettings from mainSettings toggles to pocketMenu, and the forced undo then turns that into
// pocketMenu_HighlighUndo. A forced request for a page that is not open, as in forced_settings,
// goes through unchanged. pocketMenu itself does not toggle: asked for again, it stays open.
INSTANTIATE_TEST_SUITE_P(
    Rules, UIRequestTest,
    ::testing::Values(
        RequestCase{"settings_again", UIStates::mainSettings, UIStates::mainSettings, false,
                    UIStates::pocketMenu},
        RequestCase{"colours_again", UIStates::colorBlind, UIStates::colorBlind, false, UIStates::pocketMenu},
        RequestCase{"audio_again", UIStates::pocketMenu_Audio, UIStates::pocketMenu_Audio, false,
                    UIStates::pocketMenu},
        RequestCase{"confirm_again", UIStates::pocketMenu_MainMenuConfirm,
                    UIStates::pocketMenu_MainMenuConfirm, false, UIStates::pocketMenu},
        RequestCase{"restart_again", UIStates::pocketMenu_Restart, UIStates::pocketMenu_Restart, false,
                    UIStates::pocketMenu},
        RequestCase{"menu_again", UIStates::pocketMenu, UIStates::pocketMenu, false, UIStates::pocketMenu},
        RequestCase{"menu_to_settings", UIStates::pocketMenu, UIStates::mainSettings, false,
                    UIStates::mainSettings},
        RequestCase{"forced_play", UIStates::pocketMenu, UIStates::inGame, true,
                    UIStates::pocketMenu_HighlighUndo},
        RequestCase{"forced_menu", UIStates::inGame, UIStates::pocketMenu, true,
                    UIStates::pocketMenu_HighlighUndo},
        RequestCase{"forced_settings", UIStates::pocketMenu_HighlighUndo, UIStates::mainSettings, true,
                    UIStates::mainSettings},
        RequestCase{"forced_settings_again", UIStates::mainSettings, UIStates::mainSettings, true,
                    UIStates::pocketMenu_HighlighUndo}),
    [](const auto& info) { return std::string(info.param.name); });

// Walks one interface through a chain of states and checks the pause and the input hold after each
// step.
TEST_F(CameraUITest, PagesPauseAndReturningToPlayBlocksTapsBriefly) {
    Step();
    struct Case {
        UIStates state;
        bool paused;
        bool blocks;  // entering it holds taps and menu keys for 0.15 s
    };
    // The order of the rows matters, as each starts in the state the row before it left. The hold
    // comes exactly where a paused state gives way to an unpaused one: mainSettings to inGame
    // holds input, while pocketMenu to inGame does not, though both end in play. A new row must be
    // worked out from its predecessor.
    const Case cases[] = {{UIStates::mainSettings, true, false},
                          {UIStates::inGame, false, true},
                          {UIStates::pocketMenu, false, false},
                          {UIStates::inGame, false, false},
                          {UIStates::colorBlind, true, false},
                          {UIStates::pocketMenu_MainMenuConfirm, false, true},
                          {UIStates::pocketMenu_Audio, false, false},
                          {UIStates::expoTimeOut, true, false},
                          {UIStates::inGame, false, true}};
    for (const Case& c : cases) {
        const float now = Time::time();
        // No frame passes inside the loop, so a hold set by an earlier row would still lie ahead
        // of now and make the next row look blocked. Clearing it lets each row show its own
        // effect.
        ui->allowableInputTime = 0;
        Enter(c.state);
        EXPECT_EQ(ui->UIState, c.state);
        EXPECT_EQ(game->Pause(), c.paused) << EnumName(c.state);
        EXPECT_EQ(ui->allowableInputTime > now, c.blocks) << EnumName(c.state);
        if (c.blocks) {
            EXPECT_NEAR(ui->allowableInputTime, now + 0.15f, 1e-4);
        }
    }
}

// The gate is checked on both ways back to play. Leaving the unpaused pocket menu keeps it open,
// while leaving a paused page shuts it for a short time.
TEST_F(CameraUITest, TheInputGateOpensOnlyInPlayAndThePocketMenuPastTheBlock) {
    Step();
    Enter(UIStates::pocketMenu);
    Enter(UIStates::inGame);
    EXPECT_TRUE(ui->AllowInGameInput()) << "closing the menu does not block";
    Enter(UIStates::mainSettings);
    EXPECT_FALSE(ui->AllowInGameInput());
    Enter(UIStates::inGame);
    EXPECT_FALSE(ui->AllowInGameInput()) << "closing a page blocks";
    // 0.2 s outlasts the 0.15 s hold, so the gate must be open again by then.
    Run(0.2);
    EXPECT_TRUE(ui->AllowInGameInput());
}

TEST_F(CameraUITest, StartOpensThePocketMenuAndTheCloseKeysReturnToPlay) {
    Floor(3, 3);
    Player& green = Body(1, At(0, 0, 0));
    Begin(1, green);
    // The same key opens the menu from play and closes it again, so the two presses have to be
    // checked in this order.
    Key(trio::Key::P);
    EXPECT_EQ(ui->UIState, UIStates::pocketMenu);
    Key(trio::Key::P);
    EXPECT_EQ(ui->UIState, UIStates::inGame) << "Start again closes it";
    for (trio::Key close : {trio::Key::Escape, trio::Key::Backspace, trio::Key::F10, trio::Key::P}) {
        // A confirm page is opened instead of the bare menu, to show that the close keys lead
        // straight to play and not back to pocketMenu, where asking for the same page again would
        // lead.
        Enter(UIStates::pocketMenu_MainMenuConfirm);
        // Menu keys are ignored during the 0.15 s hold. Waiting 0.2 s before and after the key
        // keeps one round's hold from swallowing the next key.
        Run(0.2);
        Key(close);
        EXPECT_EQ(ui->UIState, UIStates::inGame) << KeyName(close);
        Run(0.2);
    }
}

// The same tap is made twice, once inside the hold and once after it. As the second one gives
// green a path, the first must have failed because of its timing and not because the tile is out
// of reach.
TEST_F(CameraUITest, ClosingASettingsPageWithCancelIgnoresTapsBriefly) {
    Floor(3, 3);
    Player& green = Body(1, At(0, 0, 0));
    Begin(1, green);
    Enter(UIStates::mainSettings);
    ASSERT_TRUE(game->Pause());
    Key(trio::Key::Backspace);
    EXPECT_EQ(ui->UIState, UIStates::inGame);
    EXPECT_FALSE(game->Pause());
    // This tap follows the closing key without the 0.2 s wait used below, so it still falls inside
    // the 0.15 s hold.
    Tap(ScreenOf(At(2, 0, 2)));
    EXPECT_TRUE(green.thePath.empty()) << "within 0.15 s of closing";
    Run(0.2);
    Tap(ScreenOf(At(2, 0, 2)));
    EXPECT_FALSE(green.thePath.empty());
}

TEST_F(CameraUITest, WhileAnUndoIsForcedTheCloseKeysDoNothing) {
    Step();
    // Set directly, so that the request for the menu on the next line is what brings up the
    // highlight state: pocketMenu is redirected while the flag is on.
    ui->forceUndo = true;
    Enter(UIStates::pocketMenu);
    ASSERT_EQ(ui->UIState, UIStates::pocketMenu_HighlighUndo);
    // Rules out the input hold as the reason the keys do nothing. After 0.2 s only the forced undo
    // is left to explain it.
    Run(0.2);
    for (trio::Key close : {trio::Key::Escape, trio::Key::Backspace, trio::Key::P}) {
        Key(close);
        EXPECT_EQ(ui->UIState, UIStates::pocketMenu_HighlighUndo) << KeyName(close);
    }
}

TEST_F(CameraUITest, AnUnknownStateIsRefusedWithALogLine) {
    Step();
    // Collects the log from here on, so the count below covers just the two bad requests, with one
    // line for each.
    LogCapture log;
    // One value is too high and one is negative, so both ends of the range check are used. A
    // refused request must leave the state as it was.
    ui->ChangeUIState(9);
    ui->ChangeUIState(-1);
    EXPECT_EQ(ui->UIState, UIStates::inGame);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(CameraUITest, AfterAnUndoTheUndoButtonIsAvailableOnlyWhileAPointIsLeftToUndo) {
    Floor(3, 3);
    Checkpoint& current = board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    Player& green = Body(1, At(0, 0, 0));
    Engine::Construction construction(engine);
    ui->undoButton = &GameObject::Create("Undo").AddComponent<Button>();
    Begin(1, green);
    Run(1);
    // Three saved points allow two undos. The first leaves 2 points and the button on, the second
    // leaves 1 and turns it off: the last point is the position the party is already in, so there
    // is nothing earlier to return to.
    for (int i = 0; i < 3; ++i) current.SaveRestorePoint();
    ui->LoadRestorePoint();
    EXPECT_EQ(current.restorePoints.size(), 2u);
    EXPECT_TRUE(ui->undoButton->interactable());
    ui->LoadRestorePoint();
    EXPECT_EQ(current.restorePoints.size(), 1u);
    EXPECT_FALSE(ui->undoButton->interactable());
}

TEST_F(CameraUITest, AWalkThatSetsOffMakesTheUndoButtonAvailable) {
    Floor(3, 3);
    board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    Player& green = Body(1, At(0, 0, 0));
    {
        Engine::Construction construction(engine);
        ui->undoButton = &GameObject::Create("Undo").AddComponent<Button>();
    }
    Begin(1, green);
    // Switched off by hand, so that the later change to available can come only from the walk.
    ui->undoButton->SetInteractable(false);
    // The request alone must not enable the button. It changes once the walk is under way, which
    // the test sees as moveComplete turning false.
    green.PathRequest(&At(2, 0, 0), true);
    EXPECT_FALSE(ui->undoButton->interactable()) << "not before the walk sets off";
    // Waits for the start of the walk instead of a fixed number of frames, and stops the test if
    // the walk does not begin within the limit.
    ASSERT_TRUE(RunUntil([&] { return !green.moveComplete; }, 1));
    EXPECT_TRUE(ui->undoButton->interactable());
}

// Follows a tap target through its life: taken from the pool, pinned on screen over a tile,
// hidden, and handed out again.
TEST_F(CameraUITest, ACharacterTakesTapTargetsFromThePoolPinnedOverWhatTheyFollow) {
    Floor(3, 3);
    Player& green = Body(1, At(0, 0, 0));
    Begin(1, green);
    std::vector<GameObject*> targets;
    // One target more than the pool starts with. The columns run 0, 1, 2, 0, so the fourth target
    // shares a tile with the first and must still be an object of its own for the pool to reach
    // four.
    for (int i = 0; i < 4; ++i) {
        GameObject* target = green.CreateTarget(At(static_cast<float>(i % 3), 0, 2).gameObject());
        ASSERT_TRUE(target) << i;
        EXPECT_TRUE(target->activeSelf());
        targets.push_back(target);
    }
    EXPECT_NE(targets[0], targets[1]) << "each taken target is a copy of its own";
    EXPECT_EQ(ui->tapTargetPool->pooledObjects.size(), 4u) << "the pool of three grows by one";
    // The follower needs a frame to place itself before its anchor can be compared with the tile's
    // position in the viewport.
    Step();
    UIFollowObject& follower = *targets[2]->GetComponent<UIFollowObject>();
    EXPECT_EQ(follower.FollowObject(), &At(2, 0, 2).gameObject());
    // The anchor is a fraction of the screen, as is the viewport point, so the two compare
    // directly with no pixel conversion.
    const glm::vec3 viewport = camera->WorldToViewportPoint(At(2, 0, 2).position());
    EXPECT_NEAR(glm::distance(targets[2]->GetComponent<RectTransform>()->anchorMin, glm::vec2(viewport)), 0,
                1e-4);

    // This leaves targets[2] as the one inactive object among four active ones. The next request
    // must therefore return that very object, where a pool that failed to reuse it would have to
    // grow to five.
    follower.Disable();
    EXPECT_FALSE(targets[2]->activeSelf());
    EXPECT_EQ(green.CreateTarget(At(1, 0, 1).gameObject()), targets[2])
        << "a hidden target goes back to the pool";
}

// What each state shows: the pocket menu's page and bar (by the menu's
// animation), the button that opens the menu, and the undo highlight.
TEST_F(CameraUITest, EachStateShowsItsPageTheBarAndTheMenuButton) {
    Step();
    GameObject& menu = ui->pocketMenuAnim->gameObject();
    // Finds a part of the menu by its path below the pocket menu and reads whether it is shown
    // now. The paths must match the names in the menu's object tree.
    auto shown = [&menu](const char* path) { return menu.Find(path)->GetComponent<MenuPage>()->shown(); };
    struct Case {
        UIStates state;
        const char* page;  // the page shown, or none
        bool bar;
        bool highlight;
    };
    // The confirm, sound and restart pages come with the bar, as do the settings pages. The idle
    // notice is no part of the pocket menu, so its row has neither page nor bar and is checked
    // through demoPopUp instead.
    const Case cases[] = {{UIStates::inGame, nullptr, false, false},
                          {UIStates::pocketMenu, nullptr, true, false},
                          {UIStates::mainSettings, "SettingsPage", true, false},
                          {UIStates::colorBlind, "ColorBlindPage", true, false},
                          {UIStates::pocketMenu_Audio, "SoundPage", true, false},
                          {UIStates::pocketMenu_Restart, "RestartPage", true, false},
                          {UIStates::pocketMenu_MainMenuConfirm, "MainMenuPage", true, false},
                          {UIStates::pocketMenu_HighlighUndo, nullptr, true, true},
                          {UIStates::expoTimeOut, nullptr, false, false}};
    const char* pages[] = {"SettingsPage", "ColorBlindPage", "SoundPage", "RestartPage", "MainMenuPage"};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.state));
        Enter(c.state);
        // The pages follow the menu's animation, so a frame must pass between the request and the
        // reading.
        Step();
        EXPECT_EQ(ui->UIState, c.state);
        // Checks that the right page is shown and also that the other four are hidden. The null
        // test comes first because building a std::string from a null pointer is undefined, and
        // the string compares the text where two pointers would compare addresses.
        for (const char* page : pages) EXPECT_EQ(shown(page), c.page && std::string(c.page) == page) << page;
        EXPECT_EQ(shown("Bar"), c.bar);
        EXPECT_EQ(shown("Bar/UndoHighlight"), c.highlight);
        EXPECT_EQ(shown("Menu"), c.state == UIStates::inGame);
        EXPECT_EQ(ui->demoPopUp->GetBool("PopUp"), c.state == UIStates::expoTimeOut);
        // Going back to play gives each row the same start, so no page is left over from the row
        // before.
        Enter(UIStates::inGame);
        Step();
    }
}

// A stuck party must undo: the hint shows with the undo button pointed out,
// the menu cannot be closed, a look at the colour profiles keeps the hint,
// and the undo that clears it unlocks TurnBackTime and resumes play.
TEST_F(CameraUITest, AForcedUndoShowsTheHintAndTheUndoThatEndsItUnlocksTurnBackTime) {
    Step();
    TutorialMessage& hint = *ui->undoMessage;
    ASSERT_FALSE(hint.gameObject().activeSelf()) << "hidden until asked for";
    // Unlike setting the forceUndo field, this call also opens the highlight state and shows the
    // hint, with no separate request.
    ui->SetForceUndo(true);
    EXPECT_EQ(ui->UIState, UIStates::pocketMenu_HighlighUndo);
    EXPECT_TRUE(hint.gameObject().activeInHierarchy());
    EXPECT_FALSE(game->Pause());
    EXPECT_TRUE(ui->AllowInGameInput()) << "the board still takes taps";
    // Gives the hint time to fade in. It is active at once, but full opacity comes later.
    Run(0.5);
    EXPECT_FLOAT_EQ(hint.vertexColor.a, 1) << "faded in";

    Enter(UIStates::colorBlind);
    EXPECT_FALSE(hint.anim->GetBool("Dismiss")) << "the colour profiles keep the hint";
    // The second request for the open page toggles to pocketMenu, which the forced undo redirects
    // to the highlight state. The trip must not count as an undo, so the achievement is still
    // locked below.
    Enter(UIStates::colorBlind);
    EXPECT_EQ(ui->UIState, UIStates::pocketMenu_HighlighUndo) << "and lead back to it";
    EXPECT_FALSE(achievements->AchievementUnlocked(AchievementTypes::TurnBackTime));

    // Ends the forced undo while the highlight state is open, the case that resumes play,
    // dismisses the hint and unlocks the achievement. The test below covers the same call made
    // from other pages.
    ui->SetForceUndo(false);
    EXPECT_EQ(ui->UIState, UIStates::inGame);
    EXPECT_TRUE(achievements->AchievementUnlocked(AchievementTypes::TurnBackTime));
    EXPECT_TRUE(hint.anim->GetBool("Dismiss"));
    // Dismissing only starts the fade. The object is still active at that moment and switches off
    // when the fade is done, so the wait is needed.
    Run(0.5);
    EXPECT_FALSE(hint.gameObject().activeSelf()) << "faded out and off";
}

// The counterpart of the test above: when the flag comes and goes while another page is open, the
// page stays and the achievement stays locked.
TEST_F(CameraUITest, AForcedUndoClearedAwayFromTheHintChangesNothingElse) {
    Step();
    for (UIStates page : {UIStates::mainSettings, UIStates::pocketMenu_Audio}) {
        Enter(page);
        ui->SetForceUndo(true);
        EXPECT_EQ(ui->UIState, page) << "a page stays open";
        ui->SetForceUndo(false);
        EXPECT_EQ(ui->UIState, page);
        EXPECT_FALSE(achievements->AchievementUnlocked(AchievementTypes::TurnBackTime));
        Enter(UIStates::inGame);
    }
}

// In a booth, 23 seconds of play without input pause the game and show the
// idle notice; time on paused pages does not count; any key or touch closes
// the notice and starts the count again.
TEST_F(CameraUITest, InExhibitorModeIdlePlayShowsTheNoticeUntilTheNextInput) {
    game->gameMode = GameModes::Exhibitor;
    Floor(3, 3);
    Player& green = Body(1, At(0, 0, 0));
    Begin(1, green);
    // One second short of the limit. The ten seconds on the settings page would bring the count to
    // 32 if they counted, so still seeing that page afterwards shows the clock had stopped.
    Run(22);
    EXPECT_EQ(ui->UIState, UIStates::inGame);
    Enter(UIStates::mainSettings);
    Run(10);
    EXPECT_EQ(ui->UIState, UIStates::mainSettings) << "paused pages stop the clock";
    Enter(UIStates::inGame);
    // 22 s before the page and 1.5 s after it make 23.5 s of play, just past the 23 s limit. It
    // also shows that opening the page did not set the count back to zero.
    Run(1.5);
    ASSERT_EQ(ui->UIState, UIStates::expoTimeOut);
    EXPECT_TRUE(game->Pause());
    EXPECT_TRUE(ui->demoPopUp->GetBool("PopUp"));
    Run(0.5);
    EXPECT_TRUE(ui->demoPopUp->GetCurrentStateInfo(0).IsName("ExpoTimeOut"))
        << "the notice shows while paused";
    // The notice has no time limit of its own. It must still be up after a full minute without
    // input.
    Run(60);
    EXPECT_EQ(ui->UIState, UIStates::expoTimeOut);

    Key(trio::Key::Q);
    EXPECT_EQ(ui->UIState, UIStates::inGame);
    EXPECT_FALSE(game->Pause());
    EXPECT_FALSE(ui->demoPopUp->GetBool("PopUp"));
    // Had the old count been kept, play would time out at once. 22 quiet seconds show that the key
    // press set it back to zero.
    Run(22);
    EXPECT_EQ(ui->UIState, UIStates::inGame) << "the count starts again";
    Run(1.5);
    ASSERT_EQ(ui->UIState, UIStates::expoTimeOut);
    Tap(Centre());
    EXPECT_EQ(ui->UIState, UIStates::inGame) << "a touch wakes it too";
}

TEST_F(CameraUITest, OutsideExhibitorModePlayNeverTimesOut) {
    Floor(3, 3);
    Player& green = Body(1, At(0, 0, 0));
    Begin(1, green);
    // Well past the 23 s limit. The timer must also read 0 at the end, so outside the booth it
    // does not count at all, as opposed to counting without effect.
    Run(60);
    EXPECT_EQ(ui->UIState, UIStates::inGame);
    EXPECT_FLOAT_EQ(ui->expoModeTimeOutTimer, 0);
}

}  // namespace
}  // namespace trio::test
