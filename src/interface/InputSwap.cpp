/*
 * Turns groups of interface objects on and off to match the input method the game manager reports.
 * Start and OnEnable apply the current method at once, while Update reacts to a change, either
 * switching directly or, during a pause, setting switchAfterPause so that the switch follows when
 * the pause ends. Each route goes through SwitchForInput, which touches the lists of one method
 * only.
 */
#include "interface/InputSwap.h"

#include "engine/core/GameObject.h"
#include "flow/GameManager.h"

namespace trio {

namespace {

void SetAll(const std::vector<Ref<GameObject>>& objects, bool active) {
    for (const Ref<GameObject>& object : objects)
        if (object) object->SetActive(active);
}

}  // namespace

void InputSwap::Describe(Fields& f) {
    f("updateOnPause", updateOnPause);
    f("mouseShow", mouseShow);
    f("mouseHide", mouseHide);
    f("keyboardShow", keyboardShow);
    f("keyboardHide", keyboardHide);
    f("touchShow", touchShow);
    f("touchHide", touchHide);
    f("gamepadShow", gamepadShow);
    f("gamepadHide", gamepadHide);
}

void InputSwap::Start() {
    gameManager = GameManager::Instance();
    if (gameManager) SwitchForInput(gameManager->InputMethod());
    switchAfterPause = false;
}

void InputSwap::OnEnable() {
    if (!gameManager) gameManager = GameManager::Instance();
    if (gameManager) SwitchForInput(gameManager->InputMethod());
}

void InputSwap::Update() {
    if (!gameManager) return;
    if (gameManager->InputMethod() != gameManager->InputMethodDelta()) {
        if (gameManager->Pause() && !updateOnPause)
            switchAfterPause = true;
        else
            SwitchForInput(gameManager->InputMethod());
    }
    // The method is read again here, not remembered from when the flag was set, so several changes
    // during one pause end in a single switch to the latest.
    if (!gameManager->Pause() && switchAfterPause) {
        SwitchForInput(gameManager->InputMethod());
        switchAfterPause = false;
    }
}

// Hiding comes second, so an object in both lists of a method ends up hidden.
void InputSwap::SwitchForInput(InputMethods method) {
    switch (method) {
        case InputMethods::Mouse:
            SetAll(mouseShow, true);
            SetAll(mouseHide, false);
            break;
        case InputMethods::Keyboard:
            SetAll(keyboardShow, true);
            SetAll(keyboardHide, false);
            break;
        case InputMethods::Touch:
            SetAll(touchShow, true);
            SetAll(touchHide, false);
            break;
        case InputMethods::Gamepad:
            SetAll(gamepadShow, true);
            SetAll(gamepadHide, false);
            break;
    }
}

}  // namespace trio
