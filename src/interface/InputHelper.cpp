/*
 * Turns touch, mouse and gamepad input into presses on the board, camera zoom and pan, and
 * character switches, and decides when the on-screen cursor is shown. Start collects the input
 * system and managers, then calls ResetSettings, which looks up the level's camera and interface
 * and drops old press targets. Each focused frame Update settles the cursor first, then, if the
 * gate is open, runs the touch or the pointer handler and the character keys. Both handlers feed
 * the same press steps through tapLocation: a raycast at the press, a held step, and a release.
 * LateUpdate closes the frame by copying UsingCursor into UsingCursorDelta, which is how the next
 * change is detected.
 */
#include "interface/InputHelper.h"

#include <cmath>
#include <string_view>

#include "board/PlayerManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "interface/CameraMaster.h"
#include "interface/CameraUI.h"
#include "interface/ScreenOverlay.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"

namespace trio {

namespace {

constexpr float kPressRayLength = 300;
// The pinch factors work on screen distances per frame: fingers that spread by 100 zoom by 0.075,
// and a centre that moves by 50 pans by 0.5.
constexpr float kPinchZoom = 0.00075f;
constexpr float kPinchPan = 0.01f;
constexpr float kWheelZoom = 0.2f;
constexpr float kToggleZoom = 0.5f;
constexpr float kPanSpeed = 0.15f;
// Passed to the rig for each release, and also the length of the pan lockout after a zoom is
// reset.
constexpr float kReleaseTime = 0.5f;
// The lower threshold turns the cursor on or off; switching characters takes the firmer push of
// kStickSwitch.
constexpr float kStickTurnOn = 0.15f;
constexpr float kStickSwitch = 0.5f;
constexpr float kCursorWait = 0.01f;

bool IsStoryScene(GameStates state) {
    return state == GameStates::Intro || state == GameStates::Outro || state == GameStates::Gold;
}

}  // namespace

void InputHelper::Awake() {
    if (!ClaimSingleton()) return;
    // The provider looks the instance up at each call instead of keeping a pointer to this object.
    CursorUse::Provide([]() -> CursorUse* { return InputHelper::Instance(); });
    InputSystem& input = gameObject().engine().System<InputSystem>();
    controllerToken_ = input.AddControllerConnectedListener(
        [self = Ref<InputHelper>(this)](const ControllerConnectedArgs& args) {
            if (self) self->OnControllerConnected(args);
        });
    pointerToken_ =
        input.pointer().AddScreenPositionChangedListener([self = Ref<InputHelper>(this)](glm::vec2 position) {
            if (self) self->OnScreenPositionChanged(position);
        });
}

void InputHelper::OnDestroy() {
    // Two zero tokens are taken to mean nothing was registered, as for a duplicate that Awake
    // turned away.
    if (controllerToken_ == 0 && pointerToken_ == 0) return;
    // The input system may already be gone at shutdown, hence the lookup that can return null.
    if (InputSystem* input = gameObject().engine().FindSystem<InputSystem>()) {
        input->RemoveControllerConnectedListener(controllerToken_);
        input->pointer().RemoveListener(pointerToken_);
    }
}

void InputHelper::Describe(Fields& f) {
    f("overlay", overlay);
    f("rect", rect);
    f("objectToHide", objectToHide);
    f("objectToMove", objectToMove);
    f("uiBlockMask", uiBlockMask);
    f("waypointMask", waypointMask);
    f("playerMask", playerMask);
    f("breakableMask", breakableMask);
    f("doorPieceMask", doorPieceMask);
    f("holdTime", holdTime);
    f("animator", animator);
    f("breakableTimeoutInterval", breakableTimeoutInterval);
}

// Start and scene changes.

void InputHelper::Start() {
    gameManager = GameManager::Instance();
    playerManager = PlayerManager::Instance();
    if (!rect) rect = GetComponent<RectTransform>();
    inputPlayer = &gameObject().engine().System<InputSystem>();
    mouse = &inputPlayer->pointer();

    // The centre of the screen, so the first gamepad cursor appears there: 960, 540 on a 1920 by
    // 1080 screen. Later it is wherever the cursor was last hidden.
    storedCursorPosition = {Screen::width() * 0.5f, Screen::height() * 0.5f};
    UsingCursor = UsingCursorDelta = false;
    if (objectToHide) objectToHide->SetActive(false);

    inputPlayer->SetCategoryEnabled("Mouse", false);
    inputPlayer->SetCategoryEnabled("UI", true);

    // Scales with the screen: 1920 by 1000 gives 96 by 40.
    tapAdjustments = {static_cast<float>(Screen::width() / 20), static_cast<float>(Screen::height() / 25)};

    // Comes last because the category calls inside do nothing until inputPlayer is set.
    ResetSettings();
}

void InputHelper::ApplySceneCategories() {
    if (!inputPlayer) return;
    // Without a manager the state counts as the splash screen, which switches both categories off.
    const GameStates state = gameManager ? gameManager->GameState() : GameStates::SplashScreen;
    inputPlayer->SetCategoryEnabled("MainMenu", state == GameStates::MainMenu);
    inputPlayer->SetCategoryEnabled("InGame", state == GameStates::InGame);
}

void InputHelper::ApplyCursorCategories() {
    if (!inputPlayer) return;
    // The two categories are kept opposite, so each call leaves exactly one of them on.
    inputPlayer->SetCategoryEnabled("CursorOn", UsingCursor);
    inputPlayer->SetCategoryEnabled("CursorOff", !UsingCursor);
}

void InputHelper::ResetSettings() {
    pressedHorizontal = false;
    if (overlay) overlay->RebindFade();
    if (!gameManager) gameManager = GameManager::Instance();
    if (!playerManager) playerManager = PlayerManager::Instance();
    ApplySceneCategories();
    // Other scenes stop here and keep the level references and press targets they had.
    if (!gameManager || gameManager->GameState() != GameStates::InGame) return;

    // Overrides the value read through Describe whenever a level is reset.
    holdTime = 0.25f;
    timer = 0;
    cameraMaster = CameraMaster::Instance();
    cameraUI = CameraUI::Instance();
    // The rig's camera; a level without a rig is seen through its main camera.
    camera = cameraMaster && cameraMaster->MainCamera ? cameraMaster->MainCamera.get() : Camera::main();
    // Targets of an unfinished press are forgotten, so a press begun before the reset cannot act
    // on them afterwards.
    playerHit.reset();
    selectedPlayerHit = false;
    breakableHit.reset();
    doorHit.reset();
    playerNope.reset();
}

void InputHelper::OnControllerConnected(const ControllerConnectedArgs& /*args*/) {
    // Both passes are repeated on a connection so the enabled categories match the current scene
    // and cursor state.
    ApplySceneCategories();
    ApplyCursorCategories();
}

void InputHelper::OnScreenPositionChanged(glm::vec2 screenPosition) {
    // The first position report is swallowed and just sets the flag; movement is followed from the
    // second on.
    if (!oneFrameBuffer) {
        oneFrameBuffer = true;
        return;
    }
    Camera* main = Camera::main();
    if (!main || !rect || !objectToMove) return;
    const glm::vec3 viewport = main->ScreenToViewportPoint(glm::vec3(screenPosition, 0));
    const glm::vec2 size = rect->size();
    const glm::vec2 pivot = rect->pivot;
    // Converts the 0 to 1 viewport position into an offset from the rect's pivot. For a width of
    // 1000, pivot 0.5 and viewport 0.75, x is 750 - 500 = 250.
    objectToMove->anchoredPosition = {size.x * viewport.x - size.x * pivot.x,
                                      size.y * viewport.y - size.y * pivot.y};
}

// The cursor.

Sequence InputHelper::CursorEnable(glm::vec2 snapPosition) {
    // Real time, so the cursor also appears while the game is paused. The pointer is moved between
    // two short waits and shown after the second, so it is not seen jumping from its old place.
    co_await WaitRealtime(kCursorWait);
    if (mouse) mouse->SetScreenPosition(snapPosition);
    co_await WaitRealtime(kCursorWait);
    if (objectToHide) objectToHide->SetActive(true);
    // Clears the handle so CursorBehaviour does not try to stop a sequence that has finished.
    cursorSequence = 0;
}

// The frame.

void InputHelper::LateUpdate() {
    // Runs after Update, so the two flags differ during the frame of a change. Without focus
    // neither method goes on, and a pending change waits.
    if (inputPlayer && inputPlayer->hasFocus()) UsingCursorDelta = UsingCursor;
}

void InputHelper::Update() {
    if (!inputPlayer || !inputPlayer->hasFocus() || !gameManager) return;
    CursorBehaviour();

    if (UsingCursor && mouse) {
        float speed = gameManager->CursorSpeed();
        // The modifiers multiply: both held together give 2 * 0.3 = 0.6 of the set speed.
        if (inputPlayer->GetButton("MouseSpeedUp")) speed *= 2;
        if (inputPlayer->GetButton("MouseSlowDown")) speed *= 0.3f;
        mouse->SetPointerSpeed(speed);
        if (animator) {
            if (inputPlayer->GetButtonDown("MouseLeftButton")) animator->SetBool("Press", true);
            if (inputPlayer->GetButtonUp("MouseLeftButton")) animator->SetBool("Press", false);
        }
    }

    // Placed after the cursor work so the cursor keeps running in menus and during a pause, while
    // board input does not.
    if (!InputGateOpen()) return;
    if (gameManager->InputMethod() == InputMethods::Touch)
        HandleTouches();
    else
        HandlePointer();
    HandleCharacterKeys();
}

void InputHelper::CursorBehaviour() {
    const InputMethods method = gameManager->InputMethod();
    // Applies on the frame the input method changes: a gamepad brings the cursor up, a mouse or
    // touch takes it down.
    if (method != gameManager->InputMethodDelta()) UsingCursor = method == InputMethods::Gamepad;

    if (method == InputMethods::Gamepad) {
        const GameStates state = gameManager->GameState();
        // With a gamepad the cursor is always on in a level. Elsewhere the UI stick hides it and
        // the mouse stick brings it back, except in story scenes, which hide it and ignore the
        // mouse stick.
        if (state == GameStates::InGame) {
            UsingCursor = true;
        } else if (UsingCursor) {
            if (IsStoryScene(state) || std::fabs(inputPlayer->GetAxisRaw("UIHorizontal")) > kStickTurnOn ||
                std::fabs(inputPlayer->GetAxisRaw("UIVertical")) > kStickTurnOn)
                UsingCursor = false;
        } else if (!IsStoryScene(state)) {
            if (std::fabs(inputPlayer->GetAxisRaw("MouseX")) > kStickTurnOn ||
                std::fabs(inputPlayer->GetAxisRaw("MouseY")) > kStickTurnOn)
                UsingCursor = true;
        }
    }

    // From here on only a change is handled, so the mouse and categories are not touched each
    // frame.
    if (UsingCursor == UsingCursorDelta) return;
    if (UsingCursor) {
        if (mouse) mouse->SetEnabled(true);
        ApplyCursorCategories();
        // A gamepad has no pointer position of its own, so the sequence puts the cursor back at
        // the stored one; for other methods the object is shown at once, where it is.
        if (method == InputMethods::Gamepad)
            cursorSequence = StartSequence(CursorEnable(storedCursorPosition));
        else if (objectToHide)
            objectToHide->SetActive(true);
    } else {
        // A sequence still waiting would otherwise show the cursor after it was turned off.
        if (cursorSequence != 0) StopSequence(cursorSequence);
        cursorSequence = 0;
        if (mouse) {
            // Read before the mouse is disabled; the next CursorEnable starts from it.
            storedCursorPosition = mouse->screenPosition();
            mouse->SetEnabled(false);
        }
        if (objectToHide) objectToHide->SetActive(false);
        ApplyCursorCategories();
    }
}

bool InputHelper::BoardInputAllowed() const {
    // A level without a CameraUI has nothing to block input, so it is allowed.
    return !cameraUI || cameraUI->AllowInGameInput();
}

bool InputHelper::InputGateOpen() const {
    // Also guarantees a playerManager, which the handlers behind the gate use without checking.
    return gameManager->GameState() == GameStates::InGame && BoardInputAllowed() && !gameManager->Pause() &&
           playerManager && playerManager->inputMode != PlayerManager::InputModes::noInput;
}

void InputHelper::HandleTouches() {
    const int count = inputPlayer->touchCount();
    CameraMaster* rig = cameraMaster.get();
    // Two fingers during a camera transition, like three or more at any time, match no branch: no
    // gesture is handled and the flags stay as they are.
    if (count == 2 && !(rig && rig->CamInTransition())) {
        if (hasUsedSingleFinger) {
            // A second finger cancels the one-finger gesture.
            hasUsedSingleFinger = false;
            playerHit.reset();
            playerNope.reset();
            breakableHit.reset();
            if (rig) {
                rig->rotateTarget = 0;
                rig->adjustingZoom = false;
            }
        } else {
            hasUsedTwoFingers = true;
            const Touch t0 = inputPlayer->GetTouch(0);
            const Touch t1 = inputPlayer->GetTouch(1);
            // Position minus this frame's movement gives where each finger was a frame ago.
            // Fingers now 300 apart that were 200 apart zoom by 100 * 0.00075 = 0.075.
            const glm::vec2 before0 = t0.position - t0.deltaPosition;
            const glm::vec2 before1 = t1.position - t1.deltaPosition;
            const float zoom =
                (glm::distance(t0.position, t1.position) - glm::distance(before0, before1)) * kPinchZoom;
            const glm::vec2 centre = (t0.position + t1.position) * 0.5f;
            const glm::vec2 previousCentre = (before0 + before1) * 0.5f;
            if (rig) rig->PanZoom(zoom, centre, (previousCentre - centre) * kPinchPan);
        }
    } else if (count == 1) {
        hasUsedSingleFinger = true;
        if (hasUsedTwoFingers && rig && rig->adjustingZoom) {
            // A finger has just been lifted from a pinch.
            hasUsedTwoFingers = false;
            // This frame just ends the zoom adjustment; the remaining finger is handled as a press
            // from the next frame on.
            rig->adjustingZoom = false;
        } else {
            const Touch touch = inputPlayer->GetTouch(0);
            if (touch.phase == TouchPhase::Began) {
                notHeld = true;
                tapLocation = glm::vec3(touch.position, 0);
                RaycastTouchDown(ScreenRay(tapLocation));
            }
            TapClickHeld();
            // The release ray goes through tapLocation, recorded when the finger came down, not
            // through the position read this frame.
            if (touch.phase == TouchPhase::Ended) TapClickReleased(ScreenRay(tapLocation));
        }
    } else if (count == 0 && (hasUsedTwoFingers || hasUsedSingleFinger)) {
        // Clearing both flags makes the release run once per gesture, not on each frame without
        // fingers.
        hasUsedTwoFingers = false;
        hasUsedSingleFinger = false;
        if (rig) rig->PanZoomRelease(false, kReleaseTime);
    }
    HandleBackKey();
}

void InputHelper::HandleBackKey() {
    if (!inputPlayer->GetKeyDown(Key::Escape) || !cameraUI) return;
    const int mainMenuConfirm = static_cast<int>(CameraUI::UIStates::pocketMenu_MainMenuConfirm);
    switch (playerManager->inputMode) {
        case PlayerManager::InputModes::door:
            cameraUI->ChangeUIState(mainMenuConfirm);
            break;
        case PlayerManager::InputModes::normal: {
            CheckpointManager* checkpoints = CheckpointManager::Instance();
            Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr;
            if (!current) break;
            // With a single restore point left there is nothing earlier to return to, so the menu
            // confirmation opens; with two or more, a restore point is loaded.
            if (current->restorePoints.size() > 1)
                cameraUI->LoadRestorePoint();
            else
                cameraUI->ChangeUIState(mainMenuConfirm);
            break;
        }
        default:
            break;
    }
}

void InputHelper::HandlePointer() {
    CameraMaster* rig = cameraMaster.get();
    const glm::vec2 pointer = mouse ? mouse->screenPosition() : glm::vec2(0);
    // Read once at the top, so the right-button branch below uses the mode from before this
    // frame's left press.
    const PlayerManager::InputModes mode = playerManager->inputMode;

    if (inputPlayer->GetButtonDown("MouseLeftButton")) {
        notHeld = true;
        tapLocation = glm::vec3(pointer, 0);
        RaycastTouchDown(ScreenRay(tapLocation));
    }
    // Press, hold and release are tested in this order so that a click starting and ending within
    // one frame still passes through each step.
    if (inputPlayer->GetButton("MouseLeftButton")) TapClickHeld();
    if (inputPlayer->GetButtonUp("MouseLeftButton")) {
        TapClickReleased(ScreenRay(tapLocation));
        if (rig) rig->PanZoomRelease(false, kReleaseTime);
    }

    if (inputPlayer->GetButtonDown("MouseRightButton") || inputPlayer->GetButtonDown("UICancel")) {
        // The first case that applies wins: leaving the zoom comes before turning a door piece,
        // and that before going back a step. One click therefore never does two of them.
        if (rig && rig->usingZoom) {
            rig->PanZoomRelease(true, kReleaseTime);
            // Ignores the pan stick while the view returns, so a stick still held does not fight
            // the reset: released at 10, panning waits until after 10.5.
            nextAllowablePanTime = Time::time() + kReleaseTime;
        } else if (mode == PlayerManager::InputModes::door) {
            RaycastHit hit;
            if (Physics::Raycast(ScreenRay(glm::vec3(pointer, 0)), hit, kPressRayLength, doorPieceMask))
                if (DoorPiece* piece = hit.gameObject().GetComponentInParent<DoorPiece>())
                    piece->RotatePiece(false);
        } else if (mode == PlayerManager::InputModes::normal && cameraUI) {
            cameraUI->LoadRestorePoint();
        }
    }

    if (!rig) return;
    const float wheel = inputPlayer->GetAxisRaw("MouseWheel");
    // At scale 1 there is nothing to zoom out of, so a backward wheel is ignored there; zooming in
    // is accepted at any scale.
    if (wheel != 0 && (rig->CurrentScale() != 1 || wheel > 0))
        rig->PanZoom(wheel * kWheelZoom, pointer, {0, 0});
    // A wheel zoom has no button release to end it, so the first frame with the wheel still and
    // the left button up does.
    if (rig->adjustingZoom && !inputPlayer->GetButton("MouseLeftButton") && wheel == 0)
        rig->PanZoomRelease(false, kReleaseTime);

    const bool gamepad = gameManager->InputMethod() == InputMethods::Gamepad;
    // The same controls mean different things by zoom state: zoomed in, the toggle resets and the
    // stick pans; otherwise the toggle zooms in and the stick turns the camera.
    if (rig->usingZoom) {
        if (inputPlayer->GetButtonDown("ToggleZoom")) {
            rig->PanZoomRelease(true, kReleaseTime);
            nextAllowablePanTime = Time::time() + kReleaseTime;
        }
        if (gamepad && Time::time() > nextAllowablePanTime) {
            float x = inputPlayer->GetAxisRaw("PanZoomX");
            float y = inputPlayer->GetAxisRaw("PanZoomY");
            const float px = x - inputPlayer->GetAxisRawDelta("PanZoomX");
            const float py = y - inputPlayer->GetAxisRawDelta("PanZoomY");
            // Current reading minus its change is the previous frame's reading, so panning starts
            // one frame after the stick moves. A jump from 0 to 0.6 gives 0.6 - 0.6 = 0 and no
            // pan; held for the next frame, it pans by 0.6 * 0.15 = 0.09.
            if (px * px + py * py >= 1e-10f) {
                if (inputPlayer->GetButton("MouseSpeedUp")) {
                    x *= 2;
                    y *= 2;
                }
                if (inputPlayer->GetButton("MouseSlowDown")) {
                    x *= 0.3f;
                    y *= 0.3f;
                }
                rig->PanZoom(0, pointer, {x * kPanSpeed, y * kPanSpeed});
            }
        }
    } else {
        if (inputPlayer->GetButtonDown("ToggleZoom")) rig->PanZoom(kToggleZoom, pointer, {0, 0});
        if (gamepad) rig->RotateCamera(inputPlayer->GetAxisRaw("PanZoomX"));
    }
}

void InputHelper::HandleCharacterKeys() {
    if (playerManager->inputMode != PlayerManager::InputModes::normal) return;
    if (inputPlayer->GetButtonDown("SwitchCharacterNext")) SwitchToNextCharacter();
    if (inputPlayer->GetButtonDown("SwitchCharacterPrevious")) SwitchToPreviousCharacter();

    const float horizontal = inputPlayer->GetAxisRaw("UIHorizontal");
    // pressedHorizontal allows one switch per push. It is cleared once the axis has gone inactive,
    // so easing from 0.9 to 0.3 and pushing again does not switch a second time.
    if (std::fabs(horizontal) > kStickSwitch && !pressedHorizontal) {
        if (horizontal > kStickSwitch)
            SwitchToNextCharacter();
        else
            SwitchToPreviousCharacter();
        pressedHorizontal = true;
    }
    if (inputPlayer->GetAxisRawTimeInactive("UIHorizontal") > 0) pressedHorizontal = false;

    static constexpr std::string_view kSwitchTo[] = {"SwitchTo1", "SwitchTo2", "SwitchTo3"};
    // Characters are numbered from 1 and the names from 0, hence n - 1.
    for (int n = 1; n <= 3; ++n)
        if (inputPlayer->GetButtonDown(kSwitchTo[n - 1])) playerManager->SwitchPlayer(n, false, false);
}

Ray InputHelper::ScreenRay(const glm::vec3& screenPoint) const {
    if (camera) return camera->ScreenPointToRay(screenPoint);
    // Without a camera the ray has zero origin and zero direction, so callers still get a value.
    return Ray{glm::vec3(0), glm::vec3(0)};
}

glm::vec2 InputHelper::PressPosition() const {
    // Chooses the device by the same test as PressMovement, so position and movement describe the
    // same pointer; on touch both follow the first finger.
    if (gameManager && gameManager->InputMethod() == InputMethods::Touch)
        return inputPlayer ? inputPlayer->GetTouch(0).position : glm::vec2(0);
    return mouse ? mouse->screenPosition() : glm::vec2(0);
}

glm::vec2 InputHelper::PressMovement() const {
    if (gameManager && gameManager->InputMethod() == InputMethods::Touch)
        return inputPlayer ? inputPlayer->GetTouch(0).deltaPosition : glm::vec2(0);
    return mouse ? mouse->screenPositionDelta() : glm::vec2(0);
}

}  // namespace trio
