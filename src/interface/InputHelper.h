// InputHelper: the input dispatcher. Every frame it decides which device is in
// use, shows or hides the gamepad cursor, and hands presses, holds and releases
// (touch, mouse or cursor) to tap targeting, camera gestures to the camera rig,
// and undo, menu and character-switching requests to the interface and party.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Singleton.h"
#include "engine/physics/Layers.h"
#include "services/AudioManager.h"

namespace trio {

class Animator;
class Breakable;
class Camera;
class CameraMaster;
class CameraUI;
class DoorPiece;
class GameManager;
class InputSystem;
class Player;
class PlayerManager;
class RectTransform;
class ScreenOverlay;
class VirtualPointer;
class Waypoint;
struct ControllerConnectedArgs;
struct RaycastHit;

// Created once, from its template, by the first scene's reset object; it
// survives every later scene load. Scenes reach it through ResetSettings. Its
// canvas also carries the on-screen overlay (screen fade, version label,
// on-screen log, achievement banner), whose fade it returns to clear at each
// scene's start.
class InputHelper : public Component, public Singleton<InputHelper>, public CursorUse {
  public:
    static constexpr int breakableAchievementCount = 7;

    Ref<ScreenOverlay> overlay;
    Ref<RectTransform> rect;
    bool UsingCursor = false;
    bool UsingCursorDelta = false;
    // The sound service's view of UsingCursor (a menu control's selection is silent while it holds).
    bool CursorInUse() const override { return UsingCursor; }
    InputSystem* inputPlayer = nullptr;
    VirtualPointer* mouse = nullptr;
    Ref<GameObject> objectToHide;
    Ref<RectTransform> objectToMove;
    Ref<PlayerManager> playerManager;
    Ref<GameManager> gameManager;
    Ref<CameraUI> cameraUI;
    Ref<Camera> camera;
    Ref<CameraMaster> cameraMaster;
    Ref<Waypoint> targetWaypoint;
    LayerMask uiBlockMask = 0;
    LayerMask waypointMask = 0;
    LayerMask playerMask = 0;
    LayerMask breakableMask = 0;
    LayerMask doorPieceMask = 0;
    // How long a press may last and still count as a tap.
    float holdTime = 0.25f;
    // Time since the current press began.
    float timer = 0;
    // Where the current press began, screen pixels (z 0).
    glm::vec3 tapLocation{0};
    // The current press can still be a tap.
    bool notHeld = true;
    Ref<Player> playerHit;
    bool selectedPlayerHit = false;
    Ref<Player> playerNope;
    Ref<Breakable> breakableHit;
    Ref<DoorPiece> doorHit;
    // Offsets of the near-miss rays: screen width / 20, height / 25.
    glm::vec2 tapAdjustments{0};
    Ref<Animator> animator;
    bool pressedHorizontal = false;
    bool hasUsedSingleFinger = false;
    bool hasUsedTwoFingers = false;
    float nextAllowablePanTime = 0;
    bool oneFrameBuffer = false;
    glm::vec2 storedCursorPosition{0};
    SequenceId cursorSequence = 0;
    float breakableTimeoutInterval = 3;
    float breakableTimeout = 0;
    int breakableCount = 0;

    // Becomes the instance (a duplicate destroys its object), survives scene
    // loads, listens for connected controllers and pointer moves.
    void Awake() override;
    // The start sequence: devices, cursor hidden at the screen's centre, map
    // categories, near-miss offsets, ResetSettings.
    void Start() override;
    // The frame driver: focus, cursor, the input gate, touches or pointer, character keys.
    void Update() override;
    // Remembers this frame's cursor use (while the application has focus).
    void LateUpdate() override;
    void OnDestroy() override;
    void Describe(Fields& f) override;

    // Re-arms the dispatcher for the scene that has just started: the fade
    // cleared, and by the game manager's state the map categories and, in a
    // level, the hold time, the camera rig, the in-game interface and the main camera.
    void ResetSettings();
    // Re-applies the map categories when a device is connected.
    void OnControllerConnected(const ControllerConnectedArgs& args);
    // Moves objectToMove to the pointer; the first call after creation only arms it.
    void OnScreenPositionChanged(glm::vec2 screenPosition);
    // Shows the gamepad cursor at snapPosition after two short real-time waits.
    Sequence CursorEnable(glm::vec2 snapPosition);

    // Tap targeting. A press began: records what lies under it.
    void RaycastTouchDown(const Ray& ray);
    // Every frame of a press: tap, hold or drag (which turns or pans the camera).
    void TapClickHeld();
    // The press ended; ray goes through tapLocation. Acts on what was recorded.
    void TapClickReleased(const Ray& ray);
    // The tile under the ray (or just below it) and the walk request there.
    void SearchForWaypoint(const Ray& ray);
    // Breaks breakableHit and counts it for the pot-smashing achievement.
    void BreakPot();
    // The next character to the right on screen becomes active (wrapping round).
    void SwitchToNextCharacter();
    // The next character to the left on screen becomes active (wrapping round).
    void SwitchToPreviousCharacter();

  private:
    void CursorBehaviour();
    // The board takes input now: in a level, the interface's gate open, not
    // paused, taps not switched off.
    bool InputGateOpen() const;
    // The in-game interface lets taps reach the board (a level without one always does).
    bool BoardInputAllowed() const;
    void HandleTouches();
    void HandleBackKey();
    void HandlePointer();
    void HandleCharacterKeys();
    void ApplySceneCategories();
    void ApplyCursorCategories();

    // The press lies on the interface, not the board: an interface blocker
    // on the ray, or a widget that takes pointer hits under tapLocation.
    bool PressOnInterface(const Ray& ray, float length) const;
    // The camera ray through a screen point; a ray that hits nothing without a camera.
    Ray ScreenRay(const glm::vec3& screenPoint) const;
    glm::vec2 PressPosition() const;
    glm::vec2 PressMovement() const;
    // Sorts a character met by a press: the active one, one whose tile another
    // path holds, or any other (also listed in candidates when given).
    void ClassifyPlayer(Player& player, std::vector<Player*>* candidates);
    float ScreenX(const Player& player) const;

    int controllerToken_ = 0;
    int pointerToken_ = 0;
};

// The dispatcher's template under parent: its canvas with the gamepad cursor
// and the on-screen overlay, and the layer masks of the game's named layers.
GameObject& BuildInputHelper(GameObject* parent = nullptr);

}  // namespace trio
