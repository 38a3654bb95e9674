// Ground buttons: who presses them, the release delay, one-way and always-on
// buttons, their colours, combined events with their actions, and the
// moveable kind's delays.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "board/PlayerAppearance.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Selectable.h"
#include "interface/CameraUI.h"
#include "mechanisms/Lever.h"
#include "mechanisms/MechanismTest.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/MultiGroundButtonEvent.h"
#include "services/ColorManager.h"

namespace trio::test {
namespace {

// Puts ground buttons on the tiles of the test level and follows them from a request or a
// character's arrival to what they control: colours, sounds, animators, switched objects and
// moveables. A button moves between inactive, highlighted, active and activeRelease, the last
// being the wait between a character leaving and the button letting go. Buttons can join a
// combined event, which fires once they are all pressed and then performs its actions one after
// the other. The fixture's helpers build these parts, mostly before Enter starts the level; after
// that the tests walk characters or ask for states directly and let time pass.
constexpr const char* kOn = "event:/SFX/InGame/Pad Open";
constexpr const char* kOff = "event:/SFX/UI/Undo";

class GroundButtonTest : public MechanismTest {
  protected:
    // A button of kind T for `player` on the tile at (x, 0, z), in the rune
    // section; `setup` gives it its fields before it is created.
    template <class T = GroundButton>
    T& Button(float x, float z, int player, const std::function<void(T&)>& setup = {}) {
        // The scope stays open until the helper returns, so the section and the fields from setup
        // are in place before it closes. A field that is read at creation has to be set in setup
        // and not on the returned reference.
        Engine::Construction construction(engine);
        T& button = board.Button<T>(G(At(x, 0, z)), player);
        button.myCheckpoint = runes;
        if (setup) setup(button);
        return button;
    }
    // A combined event of the rune section with its actions; its buttons join it when they are made.
    MultiGroundButtonEvent& Event(std::vector<GroundButtonEvent> actions) {
        Engine::Construction construction(engine);
        MultiGroundButtonEvent& event = GameObject::Create("Event").AddComponent<MultiGroundButtonEvent>();
        event.myCheckpoint = runes;
        event.Actions = std::move(actions);
        return event;
    }
    GroundButton& Member(float x, float z, MultiGroundButtonEvent& event) {
        // Player 0 lets any character press the button. The event is captured by reference, which
        // is fine because setup runs before Button returns.
        return Button<GroundButton>(x, z, 0, [&](GroundButton& b) { b.multiGroundButtonEvent = &event; });
    }
    Animator& Mechanism() {
        Animator& animator = GameObject::Create("Mechanism").AddComponent<Animator>();
        animator.controller = "Mechanism";
        return animator;
    }
    // A colour manager with one profile per character: character n's primary
    // colour is (0.1 n, 1, 0), its accent blue, its tertiary white.
    ColorManager& Colours() {
        Engine::Construction construction(engine);
        ColorManager& colors = GameObject::Create("Colors").AddComponent<ColorManager>();
        // The list is indexed by player number, with entry 0 for buttons that belong to anyone.
        // Starting at 1 would shift each character to its neighbour's colours.
        for (int n = 0; n <= 3; ++n) {
            GameObject& holder = GameObject::Create("Player" + std::to_string(n), &colors.gameObject());
            PlayerColors& profiles = holder.AddComponent<PlayerColors>();
            PlayerColors::ColorProfile profile;
            profile.primary = {0.1f * static_cast<float>(n), 1, 0, 1};
            profile.accent = {0, 0, 1, 1};
            profile.tertiary = {1, 1, 1, 1};
            profiles.colorProfiles.push_back(profile);
            colors.playerColors.emplace_back(&profiles);
        }
        return colors;
    }
    // A mesh on the button that takes its main colour.
    MeshRenderer& Painted(GroundButton& button) {
        Engine::Construction construction(engine);
        GameObject& look = GameObject::Create("Look", &button.gameObject());
        Mesh mesh;
        // A single triangle is enough: the tests only read the colour of its first vertex.
        mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
        MeshRenderer& renderer = look.AddComponent<MeshRenderer>();
        renderer.SetSharedMesh(std::make_shared<Mesh>(std::move(mesh)));
        // The button paints it, as the look's pads: the colour manager leaves it alone.
        ChangeVertexColors& painter = look.AddComponent<ChangeVertexColors>();
        painter.AutoUpdateColor = false;
        button.mainColor.emplace_back(&painter);
        return renderer;
    }
};

TEST_F(GroundButtonTest, OnlyItsOwnCharacterPressesAButtonOfOneCharacter) {
    // Five seconds keep the button in activeRelease through the check that follows the last walk;
    // with a short delay it could be back at highlighted by then.
    GroundButton& greens = Button<GroundButton>(4, 1, 1, [](GroundButton& b) { b.releaseDelay = 5; });
    GroundButton& anyones = Button(4, 2, 0);
    Enter();
    greens.SwitchButtonState(BS::highlighted, false);
    anyones.SwitchButtonState(BS::highlighted, false);
    Walk(2, At(4, 0, 1));
    EXPECT_EQ(greens.currentState, BS::highlighted) << "blue does not press green's button";
    // Character 2 has to leave the tile, so that character 1 can step on it further down.
    Walk(2, At(5, 0, 1));
    Walk(3, At(4, 0, 2));
    EXPECT_EQ(anyones.currentState, BS::active) << "anyone presses a button of player 0";
    Walk(1, At(3, 0, 1));
    Walk(1, At(4, 0, 1));
    Walk(1, At(3, 0, 1));
    EXPECT_EQ(greens.currentState, BS::activeRelease) << "green pressed it and left";

    EXPECT_TRUE(anyones.selected) << "player 0 counts as selected with anyone active";
    EXPECT_TRUE(greens.selected);
    Choose(2);
    Run(0.3);
    EXPECT_FALSE(greens.selected);
    // The blend stops at 0.15 instead of going on, which is the 15 % toward black that the colour
    // tests below measure.
    EXPECT_NEAR(greens.currentLerp, 0.15f, 1e-4f) << "dimmed while its character is not selected";
    EXPECT_TRUE(anyones.selected);
}

TEST_F(GroundButtonTest, LeavingAndReturningWithinTheReleaseDelayNeverLetsGo) {
    GroundButton& button = Button(4, 1, 0);
    button.releaseDelay = 2;
    button.onSound = kOn;
    button.offSound = kOff;
    Enter();
    button.SwitchButtonState(BS::highlighted, false);
    Walk(2, At(4, 0, 1));
    ASSERT_EQ(button.currentState, BS::active);
    // Checked in every frame of both walks, so even a single frame at highlighted is caught;
    // looking only at the end would miss it.
    bool letGo = false;
    Choose(2);
    P(2).PathRequest(&At(4, 0, 2), true);
    ASSERT_TRUE(RunUntil([&] {
        letGo = letGo || button.currentState == BS::highlighted;
        return party->playersMoving == 0 && P(2).thePath.empty();
    }));
    EXPECT_EQ(button.currentState, BS::activeRelease);
    EXPECT_TRUE(button.active) << "still pressed until the delay runs out";
    P(2).PathRequest(&At(4, 0, 1), true);
    ASSERT_TRUE(RunUntil([&] {
        letGo = letGo || button.currentState == BS::highlighted;
        return party->playersMoving == 0 && P(2).thePath.empty();
    }));
    EXPECT_FALSE(letGo);
    EXPECT_EQ(button.currentState, BS::active);
    const std::vector<std::string> sounds = Started();
    EXPECT_EQ(Count(sounds, kOn), 2) << "the mechanisms see a second press";
    EXPECT_EQ(Count(sounds, kOff), 0);

    // After the last walk the 2 s delay is counted again: 1.9 s later the button is still held,
    // and at 2.1 s it has let go, with the off sound heard once in the whole test.
    Walk(2, At(4, 0, 2));
    Run(1.9);
    EXPECT_EQ(button.currentState, BS::activeRelease);
    Run(0.2);
    EXPECT_EQ(button.currentState, BS::highlighted);
    EXPECT_FALSE(button.active);
    EXPECT_EQ(Count(Started(), kOff), 1);
}

TEST_F(GroundButtonTest, AOneWayButtonStaysPressedThroughCompletionAndUndo) {
    GroundButton& pad = ButtonOf(Pad(1));
    pad.oneWay = true;
    Enter();
    Walk(1, Pad(1));
    ASSERT_EQ(pad.currentState, BS::active);
    Walk(1, At(0, 0, 2));
    EXPECT_EQ(pad.currentState, BS::active) << "leaving asks for activeRelease, ignored";
    // Steps on the pad again so that the undo has a move onto it to take back; the character
    // returns to (0, 0, 2) and the pad is asked to release.
    Walk(1, Pad(1));
    start->LoadRestorePoint();
    EXPECT_EQ(P(1).currentWaypoint.get(), &At(0, 0, 2));
    EXPECT_EQ(pad.currentState, BS::active) << "the undo's release is ignored";
    // Completing the section switches ordinary pads off, so this is the third kind of request that
    // a one-way button has to ignore.
    runes->SwitchCheckpointState(CS::complete);
    EXPECT_EQ(pad.currentState, BS::active);
    EXPECT_TRUE(pad.active);
}

TEST_F(GroundButtonTest, AButtonAlwaysOnStaysHighlightedWhateverIsAsked) {
    // Set before the level is entered, because the buttons are expected to be awake from the
    // start.
    game->ButtonsAlwaysOn = true;
    MultiGroundButtonEvent& event = Event({});
    GroundButton& a = Member(4, 1, event);
    Member(4, 2, event);
    Enter();
    EXPECT_EQ(a.currentState, BS::highlighted) << "woken at the start";
    for (BS asked : {BS::inactive, BS::active, BS::activeRelease, BS::highlighted, BS::active}) {
        a.SwitchButtonState(asked, false);
        EXPECT_EQ(a.currentState, BS::highlighted) << EnumName(asked);
        EXPECT_FALSE(a.active);
    }
    // With both members occupied an ordinary event would fire, so this shows that standing on the
    // buttons has no effect either.
    Walk(1, At(4, 0, 1));
    Walk(3, At(4, 0, 2));
    EXPECT_FALSE(a.active);
    EXPECT_FALSE(event.Triggered()) << "never pressed, never fired";
}

TEST_F(GroundButtonTest, OnlyButtonsOfOneCharacterAreRecolouredEveryFrame) {
    GroundButton& anyones = Button(4, 1, 0);
    GroundButton& greens = Button(4, 2, 1);
    ColorManager& colors = Colours();
    MeshRenderer& anyLook = Painted(anyones);
    MeshRenderer& greenLook = Painted(greens);
    Enter();
    const Color off = colors.ButtonMainOff;
    EXPECT_EQ(anyLook.mesh().colors().front(), off) << "painted off at the start";
    anyones.SwitchButtonState(BS::highlighted, false);
    greens.SwitchButtonState(BS::highlighted, false);
    Choose(1);
    // Leaves time for the blend to finish, so that settled colours are compared.
    Run(1);
    EXPECT_EQ(anyLook.mesh().colors().front(), off) << "player 0 keeps its start colours";
    const Color lit = greenLook.mesh().colors().front();
    EXPECT_NEAR(lit.r, 0.1f, 1e-3f) << "green's button takes green's primary colour";
    EXPECT_NEAR(lit.g, 1, 1e-3f);
    Choose(2);
    Run(1);
    // The lit green is 1, and 15 % less gives 0.85.
    EXPECT_NEAR(greenLook.mesh().colors().front().g, 0.85f, 1e-3f) << "15 % toward black while not selected";
}

TEST_F(GroundButtonTest, ASettledButtonSleepsYetIsPressedTheFrameItsCharacterArrivesAndLetsGoOnTime) {
    GroundButton& button = Button<GroundButton>(4, 1, 1, [](GroundButton& b) { b.releaseDelay = 2; });
    ColorManager& colors = Colours();
    MeshRenderer& look = Painted(button);
    Waypoint& tile = At(4, 0, 1);
    Enter();
    EXPECT_TRUE(button.asleep()) << "switched off, with nothing to blend";
    button.SwitchButtonState(BS::highlighted, false);
    EXPECT_FALSE(button.asleep()) << "a request wakes it";
    Choose(1);
    Run(0.5);
    EXPECT_TRUE(button.asleep()) << "armed and settled";
    EXPECT_NEAR(look.mesh().colors().front().g, 1, 1e-3f);

    P(1).PathRequest(&tile, true);
    bool pressedOnArrival = false;
    ASSERT_TRUE(RunUntil([&] {
        if (P(1).currentWaypoint.get() != &tile) return false;
        // The state is read in the very frame in which the character's tile changes. A sleeping
        // button that noticed the arrival one frame late would still be highlighted here.
        pressedOnArrival = button.currentState == BS::active;
        return true;
    }));
    EXPECT_TRUE(pressedOnArrival) << "pressed in the frame its character arrives";
    Run(1);
    EXPECT_TRUE(button.asleep()) << "held down and settled";

    P(1).PathRequest(&At(3, 0, 1), true);
    ASSERT_TRUE(RunUntil([&] { return button.currentState == BS::activeRelease; }));
    // A point on the game clock, not a length of time, which is why it can be compared with
    // Time::time() below.
    const float releaseAt = button.releaseDelayTime;
    Run(1);
    EXPECT_TRUE(button.asleep()) << "counting down asleep";
    EXPECT_EQ(button.currentState, BS::activeRelease);
    ASSERT_TRUE(RunUntil([&] { return button.currentState != BS::activeRelease; }));
    EXPECT_EQ(button.currentState, BS::highlighted);
    EXPECT_GE(Time::time(), releaseAt);
    // One frame earlier the clock was still short of the release time, so the button neither let
    // go early nor overslept.
    EXPECT_LT(Time::time() - static_cast<float>(kFrame), releaseAt)
        << "let go in the first frame past its delay";
    EXPECT_FALSE(button.active);

    // The selection and the character's colour profile wake it too.
    Run(1);
    ASSERT_TRUE(button.asleep());
    Choose(2);
    EXPECT_NEAR(look.mesh().colors().front().g, 0.85f, 1e-3f) << "dimmed for blue's selection";
    EXPECT_TRUE(button.asleep());
    PlayerColors& green = *colors.playerColors[1];
    PlayerColors::ColorProfile paler = green.colorProfiles.front();
    paler.primary.g = 0.5f;
    // The paler profile becomes index 1 and only takes effect once it is made active. Its green of
    // 0.5, dimmed by 15 % because character 2 is selected, gives 0.425.
    green.colorProfiles.push_back(paler);
    green.SetActiveProfile(1);
    Step();
    EXPECT_NEAR(look.mesh().colors().front().g, 0.425f, 1e-3f) << "repainted in the new profile";
}

TEST_F(GroundButtonTest, ACombinedEventClearsUndoPinsItsButtonsAndActsInTurn) {
    Animator& first = Mechanism();
    Animator& second = Mechanism();
    GroundButtonEvent open;
    open.action = GroundButtonEvent::AvailableActions::TriggerAnimator;
    open.waitBeforeAction = 0.5f;
    open.anim = &first;
    GroundButtonEvent then = open;
    // The wait counts from the action before it and not from the event, so the second animator
    // starts at 0.5 + 1 = 1.5 s.
    then.waitBeforeAction = 1;
    then.anim = &second;
    MultiGroundButtonEvent& event = Event({open, then});
    GroundButton& a = Member(4, 1, event);
    GroundButton& b = Member(4, 2, event);
    ASSERT_EQ(event.groundButtons.size(), 2u);
    // The namespace is needed because the fixture has a helper called Button, which hides the user
    // interface class of that name.
    trio::Button* undo = nullptr;
    {
        Engine::Construction construction(engine);
        CameraUI& ui = GameObject::Create("CameraUI").AddComponent<CameraUI>();
        undo = &GameObject::Create("Undo").AddComponent<trio::Button>();
        ui.undoButton = undo;
    }
    Enter();
    a.SwitchButtonState(BS::highlighted, false);
    b.SwitchButtonState(BS::highlighted, false);
    Walk(1, At(4, 0, 1));
    EXPECT_FALSE(event.Triggered());
    EXPECT_TRUE(undo->interactable()) << "a move can be undone";
    // More than one point has to exist before the event fires; otherwise the count of at most 1
    // afterwards would not show that any were removed.
    ASSERT_GE(start->restorePoints.size(), 2u);
    Walk(3, At(4, 0, 2));
    ASSERT_TRUE(event.Triggered());
    EXPECT_FALSE(undo->interactable());
    EXPECT_LE(start->restorePoints.size(), 1u) << "the points before the event are gone";
    EXPECT_TRUE(a.oneWay && b.oneWay);
    EXPECT_FALSE(first.GetBool("Activate"));
    Run(0.55);
    EXPECT_TRUE(first.GetBool("Activate")) << "after its wait";
    EXPECT_FALSE(second.GetBool("Activate"));
    Run(1);
    EXPECT_TRUE(second.GetBool("Activate")) << "the next one waits after the first";
    // The index stands one past the last action, so nothing is left to perform.
    EXPECT_EQ(event.currentAction, 2);

    Walk(1, At(3, 0, 1));
    Run(1);
    EXPECT_EQ(a.currentState, BS::active) << "released, it stays down";
    const size_t points = start->restorePoints.size();
    start->LoadRestorePoint();
    // The size is unsigned, so with no points left, subtracting 1 would wrap round to a huge
    // number; that case is handled by itself.
    EXPECT_EQ(start->restorePoints.size(), points == 0 ? 0u : points - 1);
    EXPECT_TRUE(first.GetBool("Activate")) << "the event is not undone";
}

TEST_F(GroundButtonTest, AnEventFiredWhileTheLevelIsSetUpActsAtOnce) {
    Animator& gate = Mechanism();
    GameObject* bridge = nullptr;
    LeverControlled* controlled = nullptr;
    {
        Engine::Construction construction(engine);
        bridge = &GameObject::Create("Bridge");
        bridge->SetActive(false);
        controlled = &GameObject::Create("Controlled").AddComponent<LeverControlled>();
        controlled->enableDelay = 3;
        controlled->enableObjects.emplace_back(bridge);
    }
    GroundButtonEvent swing;
    swing.action = GroundButtonEvent::AvailableActions::TriggerAnimator;
    swing.waitBeforeAction = 2;
    swing.anim = &gate;
    GroundButtonEvent show;
    show.action = GroundButtonEvent::AvailableActions::LeverControlledAction;
    show.waitBeforeAction = 2;
    show.leverControlled = controlled;
    MultiGroundButtonEvent& event = Event({swing, show});
    GroundButton& a = Member(4, 1, event);
    // The level is deliberately not entered: after a single frame it is still being set up, which
    // is the condition this test is about.
    Step();
    event.TriggerEvent();
    EXPECT_TRUE(event.complete);
    EXPECT_FALSE(a.oneWay) << "set-up leaves the buttons as they are";
    // In play this would take the action's wait of 2 s plus the delay of 3 s; here it is checked
    // with no time passed since the trigger.
    EXPECT_TRUE(bridge->activeSelf()) << "without its delay";
    EXPECT_TRUE(gate.GetBool("Activate"));
    Step();
    EXPECT_TRUE(gate.GetCurrentStateInfo(0).IsName("Activated")) << "the animation jumped to its end";
}

TEST_F(GroundButtonTest, AMoveableButtonMovesEachEntryAfterItsDelay) {
    Moveable* slider = nullptr;
    Moveable* spinner = nullptr;
    ChangeVertexColors* tint = nullptr;
    {
        Engine::Construction construction(engine);
        slider = &GameObject::Create("Slider").AddComponent<Moveable>();
        slider->moveableType = MoveableTypes::Mover;
        slider->moveSpeed = 0.1f;
        tint = &GameObject::Create("Tint", &slider->gameObject()).AddComponent<ChangeVertexColors>();
        slider->changeVertexColors.emplace_back(tint);
        spinner = &GameObject::Create("Spinner").AddComponent<Moveable>();
        spinner->moveSpeed = 0.1f;
    }
    ControlledByGroundButton first;
    first.moveable = slider;
    first.onDelay = 0.5f;
    first.offDelay = 0.2f;
    // The slider starts at 2, so a press moves its target one step to 3 and a release brings it
    // back to 2, not to 0.
    first.offsetOnStart = 2;
    ControlledByGroundButton second;
    second.moveable = spinner;
    second.moveDirection = false;
    // The delays add up along the list: the spinner follows 1 s after the slider's 0.5 s. With
    // moveDirection false its step is downwards, from 0 to -1.
    second.onDelay = 1.0f;
    // The entries are filled in before the button is created, as their colour and starting offset
    // are passed on to the moveables at the start.
    GroundButtonMoveable& button = Button<GroundButtonMoveable>(4, 1, 3, [&](GroundButtonMoveable& b) {
        b.controlledByMe = {first, second};
    });
    Enter();
    EXPECT_EQ(tint->Player, 3) << "the moveable takes its button's character colour";
    EXPECT_EQ(slider->startMoveablePosition, 2) << "offset at the start";
    EXPECT_EQ(button.currentState, BS::highlighted) << "woken with its section";
    ASSERT_EQ(runes->moveableButtons.size(), 1u);

    button.SwitchButtonState(BS::active, false);
    // The checks bracket each delay: 0.45 s and 0.55 s around the slider's 0.5 s, then 1.45 s and
    // 1.55 s around the spinner's 1.5 s.
    Run(0.45);
    EXPECT_EQ(slider->targetMoveablePosition, 2);
    Run(0.1);
    EXPECT_EQ(slider->targetMoveablePosition, 3) << "0.5 s after the press";
    Run(0.9);
    EXPECT_EQ(spinner->targetMoveablePosition, 0);
    Run(0.1);
    EXPECT_EQ(spinner->targetMoveablePosition, -1) << "1.5 s after the press, its own way";

    button.SwitchButtonState(BS::highlighted, false);
    Run(0.25);
    EXPECT_EQ(slider->targetMoveablePosition, 2) << "released: back after its own delay";
    runes->SwitchCheckpointState(CS::complete);
    EXPECT_EQ(button.currentState, BS::inactive) << "off with its section";
}

TEST_F(GroundButtonTest, ResettingAnActionUndoesItAndRestoresItsCountdown) {
    Enter();
    Animator& gate = Mechanism();
    GameObject* bridge = nullptr;
    LeverControlled* controlled = nullptr;
    {
        Engine::Construction construction(engine);
        bridge = &GameObject::Create("Bridge");
        controlled = &GameObject::Create("Controlled").AddComponent<LeverControlled>();
        controlled->enableObjects.emplace_back(bridge);
    }
    using Actions = GroundButtonEvent::AvailableActions;
    struct Case {
        Actions action;
        // Tells whether the action's effect is absent. It is asked before the reset, where it has
        // to be false, and again afterwards, where it has to be true.
        std::function<bool()> undone;
    };
    const Case cases[] = {
        {Actions::TriggerAnimator, [&] { return !gate.GetBool("Activate"); }},
        {Actions::HighlightCheckpointButtons, [&] { return ButtonOf(Pad(1)).currentState == BS::inactive; }},
        {Actions::LeverControlledAction, [&] { return !bridge->activeSelf(); }},
    };
    for (const Case& c : cases) {
        GroundButtonEvent action;
        action.action = c.action;
        // Each row fills in all the targets, and the action's kind decides which of them is used.
        action.anim = &gate;
        action.checkpoint = runes;
        action.leverControlled = controlled;
        action.waitBeforeAction = 2;
        // A countdown already run out, so that finding 2 afterwards shows Reset put back the full
        // waitBeforeAction.
        action.currentWaitBeforeAction = -0.5f;
        action.active = true;
        action.PerformAction(true);
        EXPECT_FALSE(c.undone()) << EnumName(c.action);
        action.Reset();
        // One frame lets the effects that a reset only requests take place before they are
        // checked.
        Step();
        EXPECT_TRUE(c.undone()) << EnumName(c.action);
        EXPECT_EQ(action.currentWaitBeforeAction, 2) << EnumName(c.action);
        EXPECT_FALSE(action.active);
    }
    GroundButtonEvent highlight;
    highlight.action = Actions::HighlightCheckpointButtons;
    EXPECT_EQ(highlight.GetActionColor(), (Color{1, 0, 1, 1})) << "magenta in the authoring view";
}

}  // namespace
}  // namespace trio::test
