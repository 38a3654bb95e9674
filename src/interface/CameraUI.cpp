#include "interface/CameraUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "interface/CameraMaster.h"
#include "interface/InputHelper.h"
#include "interface/ScreenOverlay.h"
#include "interface/UIFollowObject.h"
#include "interface/UIMessage.h"
#include "mechanisms/Checkpoint.h"
#include "services/AudioManager.h"
#include "services/ColorblindButton.h"
#include "services/ObjectPooler.h"

namespace trio {

namespace {

// Returning to play from a page, or opening the main-menu question, keeps the
// press that did it from also reaching the board.
constexpr float kInputBlock = 0.15f;

bool IsPage(CameraUI::UIStates state) {
    using S = CameraUI::UIStates;
    return state == S::mainSettings || state == S::colorBlind || state == S::pocketMenu_Audio ||
           state == S::pocketMenu_MainMenuConfirm || state == S::pocketMenu_Restart;
}

}  // namespace

// The layer of the shake animation that carries the shake.
constexpr int kShakeLayer = 1;

void CameraUI::Awake() {
    UndoControl::Provide([]() -> UndoControl* { return CameraUI::Instance(); });
    LevelPanels::Provide([]() -> LevelPanels* { return CameraUI::Instance(); });
    ColorInterface::Provide([]() -> ColorInterface* { return CameraUI::Instance(); });
    ClaimSceneInstance();
}

void CameraUI::SetUndoInteractable(bool interactable) {
    if (undoButton) undoButton->SetInteractable(interactable);
}

void CameraUI::Start() {
    ColorManager* colors = ColorManager::Instance();
    for (const Ref<ColorblindButton>& button : ColorblindButtons) {
        const PlayerColors* profiles = button && colors ? colors->Colors(button->PlayerNumber) : nullptr;
        if (profiles) button->SwapColorProfile(profiles->ActiveProfile());
    }
    if (!ShakeAnim)
        if (CameraMaster* rig = CameraMaster::Instance()) ShakeAnim = rig->shakeAnim;
    if (ShakeAnim)
        ShakeAnim->SetLayerWeight(kShakeLayer, PlayerPrefs::GetFloat(GameManager::kCameraShakeKey, 1.0f));
    UIState = UIStates::inGame;
}

void CameraUI::Update() {
    if (UIState == UIStates::expoTimeOut || Time::time() <= allowableInputTime) return;
    const InputSystem* input = gameObject().engine().FindSystem<InputSystem>();
    if (!input) return;
    if (UIState == UIStates::inGame) {
        if (input->GetButtonDown("Start")) ChangeUIState(UIStates::pocketMenu);
    } else if (!forceUndo) {
        if (input->GetKeyDown(Key::Escape) || input->GetButtonDown("Start") ||
            input->GetButtonDown("UICancel") || input->GetButtonDown("Quit"))
            ChangeUIState(UIStates::inGame);
    }
}

void CameraUI::Describe(Fields& f) {
    f("UIState", UIState);
    f("pocketMenuAnim", pocketMenuAnim);
    f("demoPopUp", demoPopUp);
    f("undoButton", undoButton);
    f("openPocketMenu", openPocketMenu);
    f("closePocketMenu", closePocketMenu);
    f("forceUndo", forceUndo);
    f("allowableInputTime", allowableInputTime);
    f("tmp", tmp);
    f("doorGlows", doorGlows);
    f("tapTargetPool", tapTargetPool);
    f("ShakeAnim", ShakeAnim);
    f("chatSprite", chatSprite);
    f("nameText", nameText);
    f("ColorblindButtons", ColorblindButtons);
}

bool CameraUI::AllowInGameInput() const {
    const bool boardState = UIState == UIStates::inGame || UIState == UIStates::pocketMenu ||
                            UIState == UIStates::pocketMenu_HighlighUndo;
    return boardState && Time::time() > allowableInputTime;
}

void CameraUI::ChangeUIState(int targetState) {
    if (targetState < 0 || targetState > static_cast<int>(UIStates::expoTimeOut)) {
        trio::Log::Line("Interface: " + std::to_string(targetState) + " is not an interface state");
        return;
    }
    UIStates target = static_cast<UIStates>(targetState);
    if (target == UIState && IsPage(UIState)) target = UIStates::pocketMenu;
    if (forceUndo && (target == UIStates::pocketMenu || target == UIStates::inGame))
        target = UIStates::pocketMenu_HighlighUndo;
    ChangeUIState(target);
}

void CameraUI::ChangeUIState(UIStates targetState) {
    if (targetState == UIState) return;
    const UIStates previous = UIState;
    UIState = targetState;
    if (pocketMenuAnim) pocketMenuAnim->SetInteger("MenuState", static_cast<int>(targetState));

    switch (targetState) {
        case UIStates::inGame:
            if (previous != UIStates::pocketMenu) allowableInputTime = Time::time() + kInputBlock;
            SetPause(false);
            PlaySound(closePocketMenu);
            SetPopUp(false);
            break;
        case UIStates::mainSettings:
        case UIStates::colorBlind:
            SetPause(true);
            break;
        case UIStates::pocketMenu:
            SetPause(false);
            if (previous == UIStates::inGame) PlaySound(openPocketMenu);
            break;
        case UIStates::pocketMenu_Audio:
        case UIStates::pocketMenu_Restart:
        case UIStates::pocketMenu_HighlighUndo:
            SetPause(false);
            break;
        case UIStates::pocketMenu_MainMenuConfirm:
            allowableInputTime = Time::time() + kInputBlock;
            SetPause(false);
            break;
        case UIStates::expoTimeOut:
            SetPause(true);
            SetPopUp(true);
            break;
    }
}

void CameraUI::LoadRestorePoint() {
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr;
    if (!current) return;
    current->LoadRestorePoint();
    if (undoButton) undoButton->SetInteractable(current->restorePoints.size() > 1);
}

void CameraUI::AddMessage(UIMessage& message) {
    GameManager* game = GameManager::Instance();
    const bool dialogue = !game || game->Dialogue();
    if (message.messageType != UIMessage::MessageTypes::Chat || dialogue) messages.emplace_back(&message);
    message.addedToMessageList = true;
}

void CameraUI::FadeAndLoadMainMenu() {
    if (!demoPopUp) return;
    demoPopUp->SetTrigger("QuickFadeOut");
    demoPopUp->SetBool("MainMenu", true);
}

void CameraUI::FadeAndRestartCheckpoint() {
    if (!demoPopUp) return;
    demoPopUp->SetTrigger("QuickFadeOut");
    demoPopUp->SetBool("RestartCheckpoint", true);
}

void CameraUI::Demo_YesPressed() {
    if (demoPopUp) demoPopUp->SetBool("NextLevel", true);
}

void CameraUI::Demo_NoPressed() {
    if (demoPopUp) demoPopUp->SetBool("MainMenu", true);
}

Animator* CameraUI::PopUpAnimator() {
    return demoPopUp.get();
}

Animator* CameraUI::ScreenFader() {
    InputHelper* input = InputHelper::Instance();
    ScreenOverlay* overlay = input ? input->overlay.get() : nullptr;
    return overlay ? overlay->FadeAnimator.get() : nullptr;
}

GameObject* CameraUI::ShowTapTarget(GameObject& followObject) {
    GameObject* target = tapTargetPool ? tapTargetPool->GetPooledObject() : nullptr;
    if (!target) return nullptr;
    if (UIFollowObject* follower = target->GetComponent<UIFollowObject>())
        follower->SetFollowObject(&followObject);
    target->SetActive(true);
    return target;
}

GameObject* CameraUI::ShowDoorGlow(GameObject& line, const Color& color) {
    GameObject* glow = doorGlows ? doorGlows->GetPooledObject() : nullptr;
    if (!glow) return nullptr;
    if (GameObject* first = glow->GetChild(0))
        if (Image* image = first->GetComponent<Image>())
            image->color = {color.r, color.g, color.b, image->color.a};
    if (UIFollowObject* follower = glow->GetComponent<UIFollowObject>()) follower->SetFollowObject(&line);
    glow->SetActive(true);
    return glow;
}

void CameraUI::HideDoorGlow(GameObject& glow) {
    if (UIFollowObject* follower = glow.GetComponent<UIFollowObject>()) follower->TurnOff();
}

int CameraUI::FirstMessageSpeaker() const {
    const UIMessage* first = messages.empty() ? nullptr : messages.front().get();
    return first && first->messageType == UIMessage::MessageTypes::Chat ? first->player : 0;
}

void CameraUI::ShowSpeaker(const Color& nameColor, const std::string& portrait) {
    if (nameText) nameText->color = nameColor;
    if (chatSprite && !portrait.empty()) chatSprite->sprite = portrait;
}

void CameraUI::Log(std::string_view text) {
    if (tmp) tmp->text += "\n" + std::string(text);
}

void CameraUI::SetPause(bool paused) const {
    if (GameManager* game = GameManager::Instance()) game->SetPause(paused);
}

void CameraUI::PlaySound(const std::string& path) const {
    if (path.empty()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect(path);
}

void CameraUI::SetPopUp(bool shown) const {
    if (demoPopUp) demoPopUp->SetBool("PopUp", shown);
}

}  // namespace trio
