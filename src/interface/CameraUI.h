// CameraUI: the interface over a level — which page of the pocket menu shows,
// whether the game is paused, whether taps reach the board — with the undo
// entry point, the in-game settings, the collectables strip, the level
// pop-up's buttons and the exhibitor idle time-out.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/LevelView.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "flow/IdleWake.h"
#include "interface/MessageQueue.h"
#include "interface/SettingsControls.h"
#include "services/ColorManager.h"

namespace trio {

class Animator;
class Button;
class ColorblindButton;
class Image;
class InputSystem;
class ObjectPooler;
class Slider;
class Text;
class Toggle;
class TutorialMessage;
class UI_Collectable;
class UIMessage;

// One instance per level scene. Its state decides the page shown (the pocket
// menu's animation gets it as "MenuState"), the pause and the board input gate.
// The board reaches its undo button as its UndoControl, its level pop-up, the
// screen's fade and its tap targets as its LevelPanels and its collectables
// strip as its CollectablesStrip; the colour profiles and the board's painted
// parts its colour-blind page and chat window as their ColorInterface; the
// game manager wakes it from the idle notice as its IdleWake.
//
// The level pop-up's animation (demoPopUp) takes "PopUp", "ShowTitle",
// "QuickFadeOut", "MainMenu", "RestartCheckpoint", "NextLevel", "ConfirmNext"
// and "FadeOut"; when a fade ends it calls the level panel (CameraLevelPanel)
// on its object: LoadNextLevel after "NextLevel", LoadMainMenu after
// "MainMenu", RestartCheckpoint after "RestartCheckpoint".
class CameraUI : public Component,
                 public Singleton<CameraUI>,
                 public UndoControl,
                 public LevelPanels,
                 public ColorInterface,
                 public CollectablesStrip,
                 public IdleWake {
  public:
    enum class UIStates {
        inGame = 0,
        mainSettings = 1,
        colorBlind = 2,
        pocketMenu = 3,
        pocketMenu_Audio = 4,
        pocketMenu_MainMenuConfirm = 5,
        pocketMenu_HighlighUndo = 6,
        pocketMenu_Restart = 7,
        expoTimeOut = 8,
    };

    // The chat lines, hints, collectable counts and tutorials, one shown at a time.
    MessageQueue messageQueue{*this};
    UIStates UIState = UIStates::inGame;
    Ref<Animator> pocketMenuAnim;
    Ref<Animator> demoPopUp;
    Ref<Button> undoButton;
    // The hint that points at the undo button.
    Ref<TutorialMessage> undoMessage;
    // Played when the menu opens from play and when play resumes.
    std::string openPocketMenu;
    std::string closePocketMenu;
    // The chat window's portrait, and its speaker and line in the language's main font.
    Ref<Image> chatSprite;
    Ref<Text> nameText;
    Ref<Text> chatText;
    // The colour-blind page's buttons, one per character.
    std::vector<Ref<ColorblindButton>> ColorblindButtons;
    // Pools of the door-pad glows and the tap targets (each a UIFollowObject).
    Ref<ObjectPooler> doorGlows;
    Ref<ObjectPooler> tapTargetPool;
    // The icons of the collectables strip, one per collectable of a level.
    std::vector<Ref<UI_Collectable>> inGameCollectables;
    // Idle time in exhibitor mode; past expoModeTimeOut the idle notice shows.
    float expoModeTimeOutTimer = 0;
    float expoModeTimeOut = 23;
    // The in-game settings' controls; their ranges are the template's.
    Ref<Slider> MusicSlider;
    Ref<Slider> SoundFXSlider;
    Ref<Slider> VoicesSlider;
    Ref<Slider> CursorSlider;
    Ref<Slider> CameraShake;
    Ref<Toggle> AllowLandscapeToggle;
    Ref<Toggle> DialogueToggle;
    // The camera's shake animation (the rig's when not set); the weight of its
    // layer 1 is the shake-strength setting.
    Ref<Animator> ShakeAnim;
    // The player must undo; menus cannot be closed.
    bool forceUndo = false;
    // Board input and menu keys are ignored until this game time.
    float allowableInputTime = 0;
    InputSystem* inputPlayer = nullptr;
    Ref<Text> tmp;

    // Becomes the instance of this level.
    void Awake() override;
    // The start steps: the pocket menu's object on, the input player, each
    // colour-blind button on its character's chosen profile, the chat labels' font, the controls from the
    // settings (each runs its handler), the shake strength, the collectables strip; play starts with the menu
    // closed.
    void Start() override;
    // The menu keys, once past allowableInputTime (never in the exhibitor
    // notice): "Start" opens the pocket menu from play; from any other state
    // Escape, "Start", "UICancel" or "Quit" return to play unless forceUndo.
    // In exhibitor mode, the idle timer (game time: it stands still on paused
    // pages) shows the idle notice once past expoModeTimeOut. Then the message queue.
    void Update() override;
    void Describe(Fields& f) override;

    // A page's button or another part asks for a state by its value: the same
    // page again goes back to the pocket menu, and while forceUndo holds play
    // and the menu become the undo hint. A value outside the states is ignored
    // with a log line.
    void ChangeUIState(int targetState);
    // The player must undo (true: the undo hint shows from play or the menu),
    // or no longer (from the hint: TurnBackTime unlocks, play resumes).
    void SetForceUndo(bool value);
    // Taps reach the board: in play or the pocket menu (also with the undo
    // hint), once the game clock is past allowableInputTime.
    bool AllowInGameInput() const;
    // Undo: the current checkpoint goes back one restore point; the undo
    // button stays available only while more than one is left.
    void LoadRestorePoint();
    // Makes the undo button pressable or not; nothing without one.
    void SetUndoInteractable(bool interactable) override;
    // Queues a message, except a chat line while dialogue is off; either way
    // the message counts as handed over.
    void AddMessage(UIMessage& message) { messageQueue.AddMessage(message); }
    // The player asks for the next message (the pop-up's button, or "UISubmit" released).
    void SkipButtonPressed() { messageQueue.SkipButtonPressed(); }

    bool ColorBlindPageShown() const override { return UIState == UIStates::colorBlind; }
    // The speaker of the first queued message when it is a chat line; else 0.
    int FirstMessageSpeaker() const override { return messageQueue.FirstMessageSpeaker(); }
    // The name label's colour, and the portrait's sprite unless it is empty.
    void ShowSpeaker(const Color& nameColor, const std::string& portrait) override;

    // The idle timer starts again.
    void ResetTimeOut();
    // Any input: the idle timer starts again and the idle notice closes.
    void Demo_WakeUp() override;

    // Each icon of the strip shows whether the level's collectable of its
    // place is found; icons beyond the level's collectables are off.
    void UpdateCollectables() override;
    // Appends a line break and text to the log label.
    void Log(std::string_view text);
    // Opens a web address in the system's browser (only plain http and https
    // addresses are passed on).
    void LinkPressed(const std::string& link);

    // The level pop-up's buttons: fade out quickly to the main menu or to the
    // level's restart; in a booth's question, yes goes on to the next level
    // and no to the main menu.
    void FadeAndLoadMainMenu();
    void FadeAndRestartCheckpoint();
    void Demo_YesPressed();
    void Demo_NoPressed();

    Animator* PopUpAnimator() override;
    // The fade of the screen overlay (on the input dispatcher).
    Animator* ScreenFader() override;
    GameObject* ShowTapTarget(GameObject& followObject) override;
    // Its first child's image takes the colour.
    GameObject* ShowDoorGlow(GameObject& line, const Color& color) override;
    void HideDoorGlow(GameObject& glow) override;

    // The settings' handlers, run when their control's value changes; each
    // setting is stored at once.
    void UpdateMusicVolume();
    // Also plays the test sound, unless the gamepad cursor or touch is in use.
    void UpdateSoundFXVolume();
    // Also plays the voice test, unless the gamepad cursor or touch is in use.
    void UpdateVoiceVolume();
    // The tests stay silent in the level's first 0.1 s (the controls' start).
    void PlayTestSound();
    void PlayVoiceTestSound();
    void UpdateCursorSpeed();
    // The shake's strength; a sample shake shows it (not while the controls start).
    void UpdateCameraShake();
    void AllowLandscape();
    void AllowDialogue();

  private:
    void ChangeUIState(UIStates targetState);
    void SetPause(bool paused) const;
    void PlaySound(const std::string& path) const;
    void SetPopUp(bool shown) const;
    void HideCollectables();
    // The settings pages' controls, as the shared settings handlers take them.
    SettingsRows Rows() const;
    void IdleTimeOut();
};

// The current level's collectables-found flags, one per collectable; empty
// without a level.
const std::vector<bool>& FoundCollectables();

// The in-game interface under parent: its canvas with the collectables strip,
// the pocket menu and its pages with the undo hint, the pools of tap targets
// and door-pad glows (controller "DoorGlow"), and the level pop-up (with the
// level panel its animation calls, controller "LevelPopUp"). The pocket
// menu's object (the canvas's second child) starts off and the interface
// switches it on when it starts.
CameraUI& BuildCameraUI(GameObject* parent = nullptr);

template <>
struct EnumNames<CameraUI::UIStates> {
    using T = CameraUI::UIStates;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::inGame, "inGame"},
        {T::mainSettings, "mainSettings"},
        {T::colorBlind, "colorBlind"},
        {T::pocketMenu, "pocketMenu"},
        {T::pocketMenu_Audio, "pocketMenu_Audio"},
        {T::pocketMenu_MainMenuConfirm, "pocketMenu_MainMenuConfirm"},
        {T::pocketMenu_HighlighUndo, "pocketMenu_HighlighUndo"},
        {T::pocketMenu_Restart, "pocketMenu_Restart"},
        {T::expoTimeOut, "expoTimeOut"},
    };
};

}  // namespace trio
