/*
 * Turns state requests for a pad into press and release signals and blends its colours to match.
 * SwitchButtonState records the state, sets the Awake and Activate flags and calls the virtual
 * ButtonActivation, where the kinds open a rune, show a glow or start moveables. ButtonUpdate then
 * moves the blends toward those flags frame by frame, paints them, ends a delayed release and
 * follows the selection. Awake has to run before Start, which reads buttonsAlwaysOn. The base
 * Update lets a settled button sleep, so a state change has to wake it.
 */
#include "mechanisms/GroundButton.h"

#include <algorithm>

#include "board/LevelView.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/MultiGroundButtonEvent.h"
#include "services/AudioManager.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

using ButtonStates = GroundButton::ButtonStates;

// The dimming of a button whose character is not the selected one.
constexpr float kUnselectedDim = 0.15f;
// How long the colour blends of waking up and pressing take.
constexpr float kColorBlendTime = 0.25f;

// The Pitch parameter rises by 0.1 for each character on the next checkpoint, so two of them give
// 0.2; without a checkpoint manager it is 0.
void PlayPitched(const std::string& path) {
    if (path.empty()) return;
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    const int on = checkpoints ? checkpoints->PlayersOnNextCheckpoint() : 0;
    audio->PlaySoundEffect(path, "Pitch", 0.1f * static_cast<float>(on));
}

int ActiveCharacter() {
    PlayerManager* party = PlayerManager::Instance();
    return party ? party->activePlayer : 0;
}

void Paint(const std::vector<Ref<ChangeVertexColors>>& painters, const Color& color) {
    for (const Ref<ChangeVertexColors>& painter : painters)
        if (painter) painter->SetColor(color);
}

}  // namespace

// Creation and start.

void GroundButton::Awake() {
    anim = gameObject().GetComponent<Animator>();
    currentState = ButtonStates::inactive;
    active = false;
    if (GameManager* game = GameManager::Instance()) buttonsAlwaysOn = game->ButtonsAlwaysOn;
    if (!buttonCheckpoint) buttonCheckpoint = gameObject().GetComponent<GroundButtonCheckpoint>();
    if (!buttonMoveable) buttonMoveable = gameObject().GetComponent<GroundButtonMoveable>();
    if (!buttonDoor) buttonDoor = gameObject().GetComponent<GroundButtonDoor>();
    if (multiGroundButtonEvent) multiGroundButtonEvent->AddGroundButton(this);
    reachedLerpCounter = 0;
    useSelectedLerp = true;
    currentLerp = 0;
}

void GroundButton::Start() {
    if (buttonsAlwaysOn) SwitchButtonState(ButtonStates::highlighted, false);
    PaintStartColors();
}

// ColorStep is skipped for always-on buttons, so their profile colours have to be painted here.
// Without a profile or a colour manager the painters keep what they had.
void GroundButton::PaintStartColors() {
    if (buttonsAlwaysOn) {
        if (const PlayerColors::ColorProfile* profile = ColorManager::ProfileOf(player)) {
            ApplyMainColor(profile->primary);
            ApplyAccentColor(profile->accent);
            ApplyTertiaryColor(profile->tertiary);
        }
    } else if (ColorManager* colors = ColorManager::Instance()) {
        ApplyMainColor(colors->ButtonMainOff);
        ApplyAccentColor(colors->ButtonAccentOff);
        ApplyTertiaryColor(colors->ButtonTertiaryOff);
    }
}

void GroundButton::Describe(Fields& f) {
    f("player", player);
    f("oneWay", oneWay);
    f("releaseDelay", releaseDelay);
    f("myCheckpoint", myCheckpoint);
    f("multiGroundButtonEvent", multiGroundButtonEvent);
    f("buttonCheckpoint", buttonCheckpoint);
    f("buttonMoveable", buttonMoveable);
    f("buttonDoor", buttonDoor);
    f("lerpTime", lerpTime);
    f("myWaypointGlobals", myWaypointGlobals);
    f("mainColor", mainColor);
    f("accentColor", accentColor);
    f("tertiaryColor", tertiaryColor);
    f("onSound", onSound);
    f("offSound", offSound);
}

// States.

void GroundButton::SwitchButtonState(ButtonStates targetState, bool reset) {
    const ButtonStates previous = currentState;
    if (oneWay && previous == ButtonStates::active) return;
    // The button may be asleep, and the new blends advance in Update, so without this they would
    // stand still.
    Wake();
    if (buttonsAlwaysOn) targetState = ButtonStates::highlighted;
    currentState = targetState;
    // ButtonUpdate does not follow the selection while the button is inactive, so the stored value
    // may be stale and is read afresh here. currentState already holds the new state, which
    // SelectionStep needs to choose its target.
    if (previous == ButtonStates::inactive) {
        selected = previousFrameSelected = ActiveCharacter() == player;
        SelectionStep();
    }
    switch (targetState) {
        case ButtonStates::inactive:
            // active stays true through activeRelease, so a delayed release reaches the mechanisms
            // here or under highlighted. A button that was not pressed passes without a sound or a
            // signal.
            if (active) ButtonActivation(false, reset);
            SetBool("Awake", false);
            SetBool("Activate", false);
            SelectionStep();
            break;
        case ButtonStates::highlighted:
            if (active) ButtonActivation(false, reset);
            SetBool("Awake", true);
            SetBool("Activate", false);
            break;
        case ButtonStates::active:
            // Runs even when active is still true, so a new press during the release delay signals
            // the mechanisms again.
            ButtonActivation(true, reset);
            SetBool("Awake", true);
            SetBool("Activate", true);
            break;
        case ButtonStates::activeRelease:
            // Sets just the deadline: with a delay of 2 at time 10, ButtonUpdate lets go at its
            // first run from time 12 on, and no release is signalled before that.
            releaseDelayTime = Time::time() + releaseDelay;
            break;
    }
}

// Starts a new dimming blend from the present value, so a change halfway does not jump: a button
// dimmed to 0.075 when it is selected goes from there to 0 over lerpTime. With a lerpTime above 0,
// zeroing currentLerpTime also makes Settled false, which keeps the button awake until the blend
// ends.
void GroundButton::SelectionStep() {
    if (buttonsAlwaysOn) return;
    if (currentState == ButtonStates::inactive) {
        targetLerp = 0;
    } else {
        SetBool("Selected", selected);
        targetLerp = selected ? 0 : kUnselectedDim;
    }
    startLerp = currentLerp;
    currentLerpTime = 0;
    useSelectedLerp = true;
}

// The two flags are kept even without an animator, because the colour blends and Settled read
// them.
void GroundButton::SetBool(std::string_view name, bool value) {
    if (anim) anim->SetBool(name, value);
    if (name == "Awake") awake_ = value;
    if (name == "Activate") activate_ = value;
}

void GroundButton::ButtonActivation(bool activate, bool /*reset*/) {
    // Set first, so that CheckButtons and the kinds that call this base step find the new value.
    active = activate;
    if (activate && multiGroundButtonEvent) multiGroundButtonEvent->CheckButtons();
    PlaySoundEffect(activate ? onSound : offSound);
}

// Every frame.

void GroundButton::Update() {
    ButtonUpdate();
    if (Settled()) SleepUntilNeeded();
}

// Exact comparison works because currentLerpTime is capped at lerpTime and MoveTowards ends on its
// target, so the blends reach these values rather than hover near them.
bool GroundButton::Settled() const {
    return currentLerpTime >= lerpTime && highlightedColor == (awake_ ? 1.0f : 0.0f) &&
           activeColor == (activate_ ? 1.0f : 0.0f);
}

void GroundButton::SleepUntilNeeded() {
    // Settled and inactive, the colours are the switched-off ones whatever the
    // selection or the profile, and only a state request changes anything.
    if (currentState == ButtonStates::inactive) {
        Sleep();
        return;
    }
    PlayerManager* party = PlayerManager::Instance();
    if (!party) return;
    if (player > 0 && !buttonsAlwaysOn) {
        ColorManager* colors = ColorManager::Instance();
        PlayerColors* profiles = colors ? colors->Colors(player) : nullptr;
        if (!profiles) return;
        profiles->profileFollowers.Add(*this);
    }
    party->selectionFollowers.Add(*this);
    Sleep();
    // The end of the delay depends on time alone, which neither follower list reports, so it needs
    // a wake-up of its own.
    if (currentState == ButtonStates::activeRelease) WakeAt(releaseDelayTime);
}

void GroundButton::ButtonUpdate() {
    currentLerpTime = std::min(currentLerpTime + Time::deltaTime(), lerpTime);
    currentLerp =
        startLerp + (targetLerp - startLerp) * math::Clamp01(lerpTime > 0 ? currentLerpTime / lerpTime : 1);
    reachedLerpCounter = 0;
    AnimateColors();
    // Painting comes before the return for inactive buttons below, so a button just switched off
    // still fades back to its switched-off colours.
    if (player > 0 && !buttonsAlwaysOn) ColorStep();

    if (currentState == ButtonStates::inactive) return;
    if (currentState == ButtonStates::activeRelease && Time::time() >= releaseDelayTime)
        SwitchButtonState(ButtonStates::highlighted, false);

    const int activePlayer = ActiveCharacter();
    selected = player == 0 ? activePlayer != 0 : player == activePlayer;
    if (selected != previousFrameSelected) SelectionStep();
    previousFrameSelected = selected;
}

void GroundButton::AnimateColors() {
    const float step = Time::deltaTime() / kColorBlendTime;
    highlightedColor = math::MoveTowards(highlightedColor, awake_ ? 1.0f : 0.0f, step);
    activeColor = math::MoveTowards(activeColor, activate_ ? 1.0f : 0.0f, step);
}

void GroundButton::ColorStep() {
    ColorManager* colors = ColorManager::Instance();
    const PlayerColors::ColorProfile* profile = ColorManager::ProfileOf(player);
    if (!colors || !profile) return;
    const float h = math::Clamp01(highlightedColor);
    const float a = math::Clamp01(activeColor);
    const float d = math::Clamp01(currentLerp);
    const Color black = Color::Black();
    const Color main = Color::Lerp(colors->ButtonMainOff, profile->primary, h);
    // Built in two steps: waking takes the accent from its switched-off colour to the profile's,
    // then pressing takes it on to the main colour, so a fully pressed pad shows both alike. It
    // uses main before dimming, or the dimming would count twice.
    const Color accent = Color::Lerp(Color::Lerp(colors->ButtonAccentOff, profile->accent, h), main, a);
    const Color tertiary = Color::Lerp(colors->ButtonTertiaryOff, profile->tertiary, h);
    ApplyMainColor(Color::Lerp(main, black, d));
    ApplyAccentColor(Color::Lerp(accent, black, d));
    ApplyTertiaryColor(Color::Lerp(tertiary, black, d));
    ApplyHighlightedColor();
}

void GroundButton::ApplyMainColor(const Color& color) {
    Paint(mainColor, color);
}

void GroundButton::ApplyAccentColor(const Color& color) {
    Paint(accentColor, color);
}

void GroundButton::ApplyTertiaryColor(const Color& color) {
    Paint(tertiaryColor, color);
}

// The checkpoint kind.

void GroundButtonCheckpoint::Describe(Fields& f) {
    GroundButton::Describe(f);
    f("rune", rune);
}

void GroundButtonCheckpoint::ButtonActivation(bool activate, bool /*reset*/) {
    // Has to run first, since the lines below read active. It plays onSound or offSound as well.
    GroundButton::ButtonActivation(activate, false);
    if (active) PlayPitched("event:/SFX/InGame/Pad Open");
    if (rune) rune->SetOpen(active);
}

// The door kind.

void GroundButtonDoor::Start() {
    if (!myDoor)
        if (GameObject* parent = gameObject().parent()) myDoor = parent->GetComponent<Door>();
    const Color first = GemColor();
    g.SetKeys({{0.3f, first}, {1.0f, Color::Lerp(first, Color::Black(), 0.2f)}}, {{0, 1.0f}});
    if (innerLine) innerLine->SetColorGradient(g);
}

void GroundButtonDoor::Update() {
    // Calls the base step rather than the base Update, so this kind does not put itself to sleep.
    ButtonUpdate();
    // ColorStep also recolours the line but is skipped for player 0 and always-on buttons; an
    // active checkpoint recolours it for them too.
    if (myCheckpoint && myCheckpoint->checkpointState == Checkpoint::CheckpointStates::active)
        ApplyHighlightedColor();
}

void GroundButtonDoor::Describe(Fields& f) {
    GroundButton::Describe(f);
    f("innerLine", innerLine);
    f("myFollowObject", myFollowObject);
    f("myDoor", myDoor);
}

Color GroundButtonDoor::GemColor() const {
    return myDoor ? myDoor->gemColor : Color::Black();
}

void GroundButtonDoor::ButtonActivation(bool activate, bool /*reset*/) {
    active = activate;
    LevelPanels* panels = LevelPanels::Current();
    if (activate) {
        PlayPitched(onSound);
        const int presser = myWaypointGlobals ? myWaypointGlobals->playerUsing : 0;
        // Without a profile for the presser the previous targetColor stays. It is settled before
        // ShowDoorGlow, which takes it.
        if (const PlayerColors::ColorProfile* profile = ColorManager::ProfileOf(presser))
            targetColor = profile->primary;
        if (panels && innerLine) myFollowObject = panels->ShowDoorGlow(innerLine->gameObject(), targetColor);
    } else {
        PlaySoundEffect(offSound);
        if (panels && myFollowObject) panels->HideDoorGlow(*myFollowObject);
    }
}

// The blend follows highlightedColor, so it is waking and not pressing that brings in targetColor:
// at 0 the line starts from the gem's colour, at 0.25 it is a quarter of the way, at 1 it is
// targetColor alone. A new targetColor shows at the next recolouring.
void GroundButtonDoor::ApplyHighlightedColor() {
    const Color first = Color::Lerp(GemColor(), targetColor, math::Clamp01(highlightedColor));
    g.SetKeys({{0.3f, first}, {1.0f, Color::Lerp(first, Color::Black(), 0.2f)}}, {{0, 1.0f}});
    if (innerLine) innerLine->SetColorGradient(g);
}

// The moveable kind.

void ControlledByGroundButton::Describe(Fields& f) {
    f("moveable", moveable);
    f("moveDirection", moveDirection);
    f("animator", animator);
    f("offsetOnStart", offsetOnStart);
    f("onDelay", onDelay);
    f("offDelay", offDelay);
}

void GroundButtonMoveable::Awake() {
    GroundButton::Awake();
    if (!myCheckpoint) {
        Log::Line("Missing checkpoint on moveable button " + gameObject().name());
    } else {
        auto& buttons = myCheckpoint->moveableButtons;
        if (std::find(buttons.begin(), buttons.end(), this) == buttons.end()) buttons.emplace_back(this);
    }
    for (const ControlledByGroundButton& entry : controlledByMe)
        if (entry.moveable)
            for (const Ref<ChangeVertexColors>& painter : entry.moveable->changeVertexColors)
                if (painter) painter->Player = player;
}

void GroundButtonMoveable::Start() {
    if (myCheckpoint && myCheckpoint->checkpointState == Checkpoint::CheckpointStates::complete) return;
    for (const ControlledByGroundButton& entry : controlledByMe)
        if (entry.moveable) entry.moveable->ApplyOffset(entry.offsetOnStart);
}

void GroundButtonMoveable::Describe(Fields& f) {
    GroundButton::Describe(f);
    f("buttonCircle", buttonCircle);
    f("buttonSquare", buttonSquare);
    f("buttonTriangle", buttonTriangle);
    f("buttonFrame", buttonFrame);
    f("controlledByMe", controlledByMe);
}

void GroundButtonMoveable::ButtonActivation(bool activate, bool reset) {
    // Sets active, which the sequence compares when it starts; in the other order a fresh press
    // would end there at once.
    GroundButton::ButtonActivation(activate, false);
    StartSequence(ButtonActivationActions(activate, reset));
}

Sequence GroundButtonMoveable::ButtonActivationActions(bool activate, bool reset) {
    // Checked once, at the start. A release during the waits does not stop a running press; it
    // starts a sequence of its own beside it.
    if (activate != active) co_return;
    // The entries are copied: the sequence runs on even if the list changes.
    const std::vector<ControlledByGroundButton> entries = controlledByMe;
    for (const ControlledByGroundButton& entry : entries) {
        // The waits add up, since an entry waits for the one before it: with onDelays of 0.5 and 1
        // the second acts 1.5 seconds after the press.
        co_await Wait(activate ? entry.onDelay : entry.offDelay);
        if (entry.moveable)
            entry.moveable->SetTargetPosition(activate ? entry.moveDirection : !entry.moveDirection, reset);
        if (entry.animator) entry.animator->SetBool("Activate", activate);
    }
}

void RegisterButtonComponents() {
    ComponentTypes::Register<GroundButton>("GroundButton");
    ComponentTypes::Register<GroundButtonCheckpoint>("GroundButtonCheckpoint");
    ComponentTypes::Register<GroundButtonDoor>("GroundButtonDoor");
    ComponentTypes::Register<GroundButtonMoveable>("GroundButtonMoveable");
    ComponentTypes::Register<MultiGroundButtonEvent>("MultiGroundButtonEvent");
}

}  // namespace trio
