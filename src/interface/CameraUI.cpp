/*
 * Runs the interface over a level as a state machine held in UIState. Numbered requests enter
 * through ChangeUIState(int), which applies the page-toggle and forced-undo rules, then the
 * UIStates overload carries out the transition: menu animation, pause, sounds, collectables strip
 * and input block. Update, the idle timer and Demo_WakeUp call that second overload directly. The
 * menu keys and AllowInGameInput share one time gate, allowableInputTime, so a transition can hold
 * both back at once. Start has to run before the keys work, because it fetches the input system;
 * it also pushes the stored settings into the controls, whose handlers sit near the end.
 */
#include "interface/CameraUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Application.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/AutoActions.h"
#include "interface/CameraMaster.h"
#include "interface/InputHelper.h"
#include "interface/ScreenOverlay.h"
#include "interface/TutorialMessage.h"
#include "interface/UIFollowObject.h"
#include "interface/UIMessage.h"
#include "mechanisms/Checkpoint.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"
#include "services/ColorblindButton.h"
#include "services/LanguageManager.h"
#include "services/ObjectPooler.h"

namespace trio {

namespace {

// Returning to play from a page, or opening the main-menu question, keeps the
// press that did it from also reaching the board.
constexpr float kInputBlock = 0.15f;
// The layer of the shake animation that carries the shake.
constexpr int kShakeLayer = 1;

// States that behave as a toggle: asking for one while it already shows leads back to the pocket
// menu. The pocket menu itself, the undo hint and the idle notice are left out, so repeating those
// requests changes nothing.
bool IsPage(CameraUI::UIStates state) {
    using S = CameraUI::UIStates;
    return state == S::mainSettings || state == S::colorBlind || state == S::pocketMenu_Audio ||
           state == S::pocketMenu_MainMenuConfirm || state == S::pocketMenu_Restart;
}

}  // namespace

void CameraUI::Awake() {
    // The providers capture nothing and look the instance up on each call, so they hold no pointer
    // to this particular object.
    UndoControl::Provide([]() -> UndoControl* { return CameraUI::Instance(); });
    LevelPanels::Provide([]() -> LevelPanels* { return CameraUI::Instance(); });
    ColorInterface::Provide([]() -> ColorInterface* { return CameraUI::Instance(); });
    CollectablesStrip::Provide([]() -> CollectablesStrip* { return CameraUI::Instance(); });
    IdleWake::Provide([]() -> IdleWake* { return CameraUI::Instance(); });
    ClaimSceneInstance();
}

void CameraUI::SetUndoInteractable(bool interactable) {
    if (undoButton) undoButton->SetInteractable(interactable);
}

// expoModeTimeOutTimer and inputPlayer are not listed: the timer counts from zero and Start
// fetches the input system.
void CameraUI::Describe(Fields& f) {
    f("UIState", UIState);
    f("pocketMenuAnim", pocketMenuAnim);
    f("demoPopUp", demoPopUp);
    f("undoButton", undoButton);
    f("undoMessage", undoMessage);
    f("openPocketMenu", openPocketMenu);
    f("closePocketMenu", closePocketMenu);
    f("chatSprite", chatSprite);
    f("nameText", nameText);
    f("chatText", chatText);
    f("ColorblindButtons", ColorblindButtons);
    f("doorGlows", doorGlows);
    f("tapTargetPool", tapTargetPool);
    f("inGameCollectables", inGameCollectables);
    f("expoModeTimeOut", expoModeTimeOut);
    f("MusicSlider", MusicSlider);
    f("SoundFXSlider", SoundFXSlider);
    f("VoicesSlider", VoicesSlider);
    f("CursorSlider", CursorSlider);
    f("CameraShake", CameraShake);
    f("AllowLandscapeToggle", AllowLandscapeToggle);
    f("DialogueToggle", DialogueToggle);
    f("ShakeAnim", ShakeAnim);
    f("forceUndo", forceUndo);
    f("allowableInputTime", allowableInputTime);
    f("tmp", tmp);
    messageQueue.Describe(f);
}

// Start.

void CameraUI::Start() {
    // Relies on the build order: BuildCameraUI adds the strip first and the pocket menu second, so
    // index 1 is the menu. Inserting another child before it would switch on the wrong object.
    if (GameObject* menu = gameObject().GetChild(1)) menu->SetActive(true);
    inputPlayer = &gameObject().engine().System<InputSystem>();
    ColorManager* colors = ColorManager::Instance();
    for (const Ref<ColorblindButton>& button : ColorblindButtons) {
        const PlayerColors* profiles = button && colors ? colors->Colors(button->PlayerNumber) : nullptr;
        if (profiles) button->SwapColorProfile(profiles->ActiveProfile());
    }

    if (const LanguageManager* languages = LanguageManager::Instance())
        if (const Language* language = languages->CurrentLanguage())
            for (Text* label : {nameText.get(), chatText.get()})
                if (label) {
                    label->font = language->mainFont;
                    // Scales the size the label already has, so this must run once per label: 20
                    // with a factor of 1.2 gives 24, and a second pass would give 28.8.
                    label->fontSize *= language->adjustMainFontSize;
                }

    // Has to come before the stored settings are shown, since that runs UpdateCameraShake, which
    // needs the animator to pass the strength on.
    if (!ShakeAnim)
        if (CameraMaster* rig = CameraMaster::Instance()) ShakeAnim = rig->shakeAnim;
    ShowStoredSettings(Rows());
    // Set directly as well, because UpdateCameraShake returns early when there is no CameraShake
    // slider. Without a stored value the shake has full weight.
    if (ShakeAnim)
        ShakeAnim->SetLayerWeight(kShakeLayer, PlayerPrefs::GetFloat(GameManager::kCameraShakeKey, 1.0f));

    UpdateCollectables();
    // Assigned rather than requested through ChangeUIState, so starting a level plays no closing
    // sound and sets no input block.
    UIState = UIStates::inGame;
}

SettingsRows CameraUI::Rows() const {
    // The values are matched by position. The sliders share one type, so swapping two of them
    // would still compile but tie each control to the wrong setting.
    return {MusicSlider, SoundFXSlider,        VoicesSlider,  CursorSlider,
            CameraShake, AllowLandscapeToggle, DialogueToggle};
}

// The frame.

void CameraUI::Update() {
    if (UIState != UIStates::expoTimeOut && inputPlayer && Time::time() > allowableInputTime) {
        // One if/else chain, so the "Start" press that opens the menu cannot close it again in the
        // same frame.
        if (UIState == UIStates::inGame) {
            if (inputPlayer->GetButtonDown("Start")) ChangeUIState(UIStates::pocketMenu);
        } else if (!forceUndo) {
            if (inputPlayer->GetKeyDown(Key::Escape) || inputPlayer->GetButtonDown("Start") ||
                inputPlayer->GetButtonDown("UICancel") || inputPlayer->GetButtonDown("Quit"))
                ChangeUIState(UIStates::inGame);
        }
    }
    IdleTimeOut();
    messageQueue.Update();
}

void CameraUI::IdleTimeOut() {
    const GameManager* game = GameManager::Instance();
    if (!game || game->GameMode() != GameModes::Exhibitor) return;
    expoModeTimeOutTimer += Time::deltaTime();
    // The timer is not reset here; it stays past the limit until Demo_WakeUp or ResetTimeOut
    // clears it.
    if (expoModeTimeOutTimer > expoModeTimeOut && UIState != UIStates::expoTimeOut)
        ChangeUIState(UIStates::expoTimeOut);
}

void CameraUI::ResetTimeOut() {
    expoModeTimeOutTimer = 0;
}

void CameraUI::Demo_WakeUp() {
    // The visitor takes over from the booth's automatic play.
    if (AutoActions* script = AutoActions::Instance()) script->HandOver();
    // Cleared along with closing the notice; otherwise the next Update would find the timer still
    // past its limit and show the notice again.
    expoModeTimeOutTimer = 0;
    if (UIState == UIStates::expoTimeOut) ChangeUIState(UIStates::inGame);
}

// States.

bool CameraUI::AllowInGameInput() const {
    const bool boardState = UIState == UIStates::inGame || UIState == UIStates::pocketMenu ||
                            UIState == UIStates::pocketMenu_HighlighUndo;
    return boardState && Time::time() > allowableInputTime;
}

void CameraUI::ChangeUIState(int targetState) {
    // The upper bound is the last enumerator, so a state added after expoTimeOut would be rejected
    // until this check is changed.
    if (targetState < 0 || targetState > static_cast<int>(UIStates::expoTimeOut)) {
        trio::Log::Line("Interface: " + std::to_string(targetState) + " is not an interface state");
        return;
    }
    UIStates target = static_cast<UIStates>(targetState);
    // The toggle comes before the forced-undo rule so that the two combine: with the audio page
    // (4) open and forceUndo set, asking for 4 becomes the pocket menu (3) and then the undo hint
    // (6). In the reverse order the player would land in the plain menu.
    if (target == UIState && IsPage(UIState)) target = UIStates::pocketMenu;
    if (forceUndo && (target == UIStates::pocketMenu || target == UIStates::inGame))
        target = UIStates::pocketMenu_HighlighUndo;
    ChangeUIState(target);
}

void CameraUI::ChangeUIState(UIStates targetState) {
    // Asking for the current state does nothing, so sounds do not repeat and the input block does
    // not start over.
    if (targetState == UIState) return;
    const UIStates previous = UIState;
    // Leaving the hint dismisses its message, except on the way to the colour-blind page.
    if (previous == UIStates::pocketMenu_HighlighUndo && targetState != UIStates::colorBlind && undoMessage)
        undoMessage->Dismiss();
    UIState = targetState;
    // The enumerators' numbers are what the animation receives, so renumbering UIStates also
    // changes what its controller must expect.
    if (pocketMenuAnim) pocketMenuAnim->SetInteger("MenuState", static_cast<int>(targetState));

    switch (targetState) {
        case UIStates::inGame:
            // The pocket menu already lets taps reach the board, so closing it needs no block.
            // From any other state input waits: a return at 10.00 s is accepted again only after
            // 10.15 s.
            if (previous != UIStates::pocketMenu) allowableInputTime = Time::time() + kInputBlock;
            SetPause(false);
            PlaySound(closePocketMenu);
            // Takes the idle notice down when play resumes from it.
            SetPopUp(false);
            HideCollectables();
            break;
        case UIStates::mainSettings:
        case UIStates::colorBlind:
            SetPause(true);
            break;
        case UIStates::pocketMenu:
            SetPause(false);
            // Coming back from a page is silent; only opening from play makes the sound.
            if (previous == UIStates::inGame) PlaySound(openPocketMenu);
            UpdateCollectables();
            break;
        case UIStates::pocketMenu_Audio:
        case UIStates::pocketMenu_Restart:
            SetPause(false);
            HideCollectables();
            break;
        case UIStates::pocketMenu_MainMenuConfirm:
            allowableInputTime = Time::time() + kInputBlock;
            SetPause(false);
            HideCollectables();
            break;
        case UIStates::pocketMenu_HighlighUndo:
            SetPause(false);
            HideCollectables();
            if (undoMessage) undoMessage->gameObject().SetActive(true);
            break;
        case UIStates::expoTimeOut:
            SetPause(true);
            SetPopUp(true);
            break;
    }
}

void CameraUI::SetForceUndo(bool value) {
    // Stored before any state change, because ChangeUIState(int) reads it. On release, a flag
    // still set would turn the request for play back into the hint.
    forceUndo = value;
    // If a page is open, it stays; the hint appears when the player goes from there to the menu or
    // play by a numbered request.
    if (value && (UIState == UIStates::pocketMenu || UIState == UIStates::inGame)) {
        ChangeUIState(static_cast<int>(UIStates::pocketMenu_HighlighUndo));
    } else if (!value && UIState == UIStates::pocketMenu_HighlighUndo) {
        if (AchievementManager* achievements = AchievementManager::Instance())
            achievements->UnlockAchievement(AchievementTypes::TurnBackTime);
        ChangeUIState(static_cast<int>(UIStates::inGame));
    }
}

// Undo.

void CameraUI::LoadRestorePoint() {
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr;
    if (!current) return;
    current->LoadRestorePoint();
    // Counted after the load, so the button reflects what remains: with two points left it stays
    // on, with one it goes off.
    if (undoButton) undoButton->SetInteractable(current->restorePoints.size() > 1);
}

void CameraUI::ShowSpeaker(const Color& nameColor, const std::string& portrait) {
    if (nameText) nameText->color = nameColor;
    if (chatSprite && !portrait.empty()) chatSprite->sprite = portrait;
}

// The collectables strip.

const std::vector<bool>& FoundCollectables() {
    // Gives the returned reference something lasting to point at when there is no level. With a
    // level, the reference points into that level's own data, so callers use it at once and do not
    // keep it.
    static const std::vector<bool> none;
    LevelManager* progress = LevelManager::Instance();
    const LevelManager::Level* level = progress ? progress->CurrentLevel() : nullptr;
    return level ? level->collectablesFound : none;
}

void CameraUI::UpdateCollectables() {
    const std::vector<bool>& found = FoundCollectables();
    for (size_t i = 0; i < inGameCollectables.size(); ++i) {
        UI_Collectable* icon = inGameCollectables[i].get();
        if (!icon) continue;
        // With eight icons and a level of three collectables, icons 0 to 2 are on and 3 to 7 are
        // off; found is read only within its size.
        const bool shown = i < found.size();
        icon->gameObject().SetActive(shown);
        if (shown) icon->SetCollected(found[i]);
    }
}

void CameraUI::HideCollectables() {
    const size_t count = FoundCollectables().size();
    // Icons past the level's count are skipped because UpdateCollectables has already switched
    // their objects off. The others stay active and are only told to hide.
    for (size_t i = 0; i < inGameCollectables.size() && i < count; ++i)
        if (UI_Collectable* icon = inGameCollectables[i].get()) icon->SetVisible(false);
}

// Links, the log and the pop-up.

void CameraUI::Log(std::string_view text) {
    if (tmp) tmp->text += "\n" + std::string(text);
}

void CameraUI::LinkPressed(const std::string& link) {
    Application::OpenURL(link);
}

void CameraUI::FadeAndLoadMainMenu() {
    if (!demoPopUp) return;
    demoPopUp->SetTrigger("QuickFadeOut");
    demoPopUp->SetBool("MainMenu", true);
}

void CameraUI::FadeAndRestartCheckpoint() {
    if (!demoPopUp) return;
    // The trigger starts the fade and the flag picks where it leads; the restart itself waits for
    // the animation to reach its end.
    demoPopUp->SetTrigger("QuickFadeOut");
    demoPopUp->SetBool("RestartCheckpoint", true);
}

void CameraUI::Demo_YesPressed() {
    // No quick fade is triggered: the question shows in the state "ConfirmNext", which
    // BuildLevelPopUp lists among the opaque states, so the screen is already covered.
    if (demoPopUp) demoPopUp->SetBool("NextLevel", true);
}

void CameraUI::Demo_NoPressed() {
    if (demoPopUp) demoPopUp->SetBool("MainMenu", true);
}

// What the board's mechanisms drive.

Animator* CameraUI::PopUpAnimator() {
    return demoPopUp.get();
}

Animator* CameraUI::ScreenFader() {
    // Each link may be absent, and the result is then null, so callers must check it.
    InputHelper* input = InputHelper::Instance();
    ScreenOverlay* overlay = input ? input->overlay.get() : nullptr;
    return overlay ? overlay->FadeAnimator.get() : nullptr;
}

GameObject* CameraUI::ShowTapTarget(GameObject& followObject) {
    return ShowFollower(tapTargetPool.get(), &followObject);
}

GameObject* CameraUI::ShowDoorGlow(GameObject& line, const Color& color) {
    GameObject* glow = ShowFollower(doorGlows.get(), &line);
    if (GameObject* first = glow ? glow->GetChild(0) : nullptr)
        if (Image* image = first->GetComponent<Image>())
            image->color = {color.r, color.g, color.b, image->color.a};
    return glow;
}

void CameraUI::HideDoorGlow(GameObject& glow) {
    // Goes through the follower instead of switching the object off, which leaves room for the
    // fade before the glow returns to its pool.
    if (UIFollowObject* follower = glow.GetComponent<UIFollowObject>()) follower->TurnOff();
}

// Settings.

void CameraUI::UpdateMusicVolume() {
    settings::TakeMusicVolume(Rows());
}

void CameraUI::UpdateSoundFXVolume() {
    // The new volume is taken first, so the test sound comes after the change and not before it.
    settings::TakeSoundFXVolume(Rows());
    if (settings::TestSoundsWanted()) PlayTestSound();
}

void CameraUI::UpdateVoiceVolume() {
    settings::TakeVoicesVolume(Rows());
    if (settings::TestSoundsWanted()) PlayVoiceTestSound();
}

void CameraUI::PlayTestSound() {
    settings::PlayTestSound();
}

void CameraUI::PlayVoiceTestSound() {
    settings::PlayVoiceTestSound();
}

void CameraUI::UpdateCursorSpeed() {
    settings::TakeCursorSpeed(Rows());
}

void CameraUI::UpdateCameraShake() {
    if (!CameraShake) return;
    const float strength = CameraShake->value();
    // Applied to the animator here, while the shared handler takes the value for storage. At 0.5
    // the shake layer gets weight 0.5 before the sample is triggered, so the sample shows the new
    // strength.
    if (ShakeAnim) ShakeAnim->SetLayerWeight(kShakeLayer, strength);
    settings::TakeCameraShake(strength);
    if (ShakeAnim && settings::PastQuietStart()) ShakeAnim->SetTrigger("Test");
}

void CameraUI::AllowLandscape() {
    settings::TakeLandscape(Rows());
}

void CameraUI::AllowDialogue() {
    settings::TakeDialogue(Rows());
}

// Helpers.

void CameraUI::SetPause(bool paused) const {
    if (GameManager* game = GameManager::Instance()) game->SetPause(paused);
}

void CameraUI::PlaySound(const std::string& path) const {
    // An empty path means no sound is set for this event.
    if (path.empty()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect(path);
}

void CameraUI::SetPopUp(bool shown) const {
    if (demoPopUp) demoPopUp->SetBool("PopUp", shown);
}

}  // namespace trio
