// CameraUI: the interface over a level — which page of the pocket menu shows,
// whether the game is paused, whether taps reach the board — and the undo
// entry point.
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
#include "services/ColorManager.h"

namespace trio {

class Animator;
class Button;
class ObjectPooler;
class ColorblindButton;
class Image;
class Text;
class UIMessage;

// One instance per level scene. Its state decides the page shown (the pocket
// menu's animation gets it as "MenuState"), the pause and the board input gate.
// The board reaches its undo button as its UndoControl, and its level pop-up,
// the screen's fade and its tap targets as its LevelPanels; the colour
// profiles and the board's painted parts its colour-blind page and chat
// window as their ColorInterface.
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
                 public ColorInterface {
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

    UIStates UIState = UIStates::inGame;
    Ref<Animator> pocketMenuAnim;
    Ref<Animator> demoPopUp;
    Ref<Button> undoButton;
    std::string openPocketMenu;
    std::string closePocketMenu;
    // The player must undo; menus cannot be closed.
    bool forceUndo = false;
    // Board input and menu keys are ignored until this game time.
    float allowableInputTime = 0;
    Ref<Text> tmp;
    // The message queue; the first is the one shown.
    std::vector<Ref<UIMessage>> messages;
    // Pools of the door-pad glows and the tap targets (each a UIFollowObject).
    Ref<ObjectPooler> doorGlows;
    Ref<ObjectPooler> tapTargetPool;
    // The camera's shake animation; the weight of its layer 1 is the
    // shake-strength setting ("CameraShake").
    Ref<Animator> ShakeAnim;
    // The chat window's portrait and the speaker's name.
    Ref<Image> chatSprite;
    Ref<Text> nameText;
    // The colour-blind page's buttons, one per character.
    std::vector<Ref<ColorblindButton>> ColorblindButtons;

    // Becomes the instance of this level.
    void Awake() override;
    // Each colour-blind button shows its character's chosen profile; play
    // starts with the menu closed; the camera shakes as strongly as the
    // "CameraShake" setting says (1 when it is not stored).
    void Start() override;
    // The menu keys, once past allowableInputTime (never in the exhibitor
    // notice): "Start" opens the pocket menu from play; from any other state
    // Escape, "Start", "UICancel" or "Quit" return to play unless forceUndo.
    void Update() override;
    void Describe(Fields& f) override;

    // A page's button or another part asks for a state by its value: the same
    // page again goes back to the pocket menu, and while forceUndo holds play
    // and the menu become the undo hint. A value outside the states is ignored
    // with a log line.
    void ChangeUIState(int targetState);
    // Taps reach the board: in play or the pocket menu (also with the undo
    // hint), once the game clock is past allowableInputTime.
    bool AllowInGameInput() const;
    // Undo: the current checkpoint goes back one restore point; the undo
    // button stays available only while more than one is left.
    void LoadRestorePoint();
    // Appends a line break and text to the log label.
    void Log(std::string_view text);
    // Makes the undo button pressable or not; nothing without one.
    void SetUndoInteractable(bool interactable) override;
    // Queues a message, except a chat line while dialogue is off; either way
    // the message counts as handed over.
    void AddMessage(UIMessage& message);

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

    bool ColorBlindPageShown() const override { return UIState == UIStates::colorBlind; }
    // The speaker of the first queued message when it is a chat line; else 0.
    int FirstMessageSpeaker() const override;
    // The name label's colour, and the portrait's sprite unless it is empty.
    void ShowSpeaker(const Color& nameColor, const std::string& portrait) override;

  private:
    void ChangeUIState(UIStates targetState);
    void SetPause(bool paused) const;
    void PlaySound(const std::string& path) const;
    void SetPopUp(bool shown) const;
};

// The in-game interface under parent: its canvas, the level pop-up (with the
// level panel its animation calls, controller "LevelPopUp") and the pools of
// tap targets and door-pad glows (controller "DoorGlow").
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
