// The level camera rig: the authored camera positions, and CameraMaster, which
// turns the view a little, zooms on a point, pans while zoomed and springs back.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "board/LevelView.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "services/EaseUtility.h"

namespace trio {

class Animator;
class Camera;
class CameraAreaFit;
class GameManager;

// One authored camera position: child 0 is the camera pose for portrait
// screens, child 1 for landscape screens.
class CameraPosition : public Component {
  public:
    float timeToNext = 4.5f;
    // The curves of the move that leaves this position.
    AnimationCurve translationEase = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve rotationEase = AnimationCurve::EaseInOut(0, 0, 1, 1);
    float FOV = 26;  // horizontal, degrees

    void Describe(Fields& f) override;
    // The pose child for the screen's shape; nullptr when content left it out.
    GameObject* View(bool vertical) const;
};

// The level's camera positions in play order (0 the opening close-up).
class CameraPositionsManager : public Component, public Singleton<CameraPositionsManager> {
  public:
    std::vector<Ref<CameraPosition>> cameraPositions;

    // Becomes the instance of this level.
    void Awake() override;
    void Describe(Fields& f) override;

    // The position at index; nullptr outside the list.
    CameraPosition* At(int index) const;
    // The length of the move that leaves the rig's current position; 0
    // without a rig or outside the list.
    float TimeToNext() const;
};

// The camera rig of a level; one per level scene. The camera body (camPosition)
// follows defaultCamPosition, or while zoomed playerZoomPanPosition; the zoom
// is the uniform scale of playerZoom (1 is no zoom, minScale the strongest).
// The board reaches it as its LevelCamera.
class CameraMaster : public Component, public Singleton<CameraMaster>, public LevelCamera {
  public:
    Ref<CameraPositionsManager> cameraPositions;
    Ref<Camera> MainCamera;
    Ref<GameObject> camCenter;
    Ref<GameObject> playerOrbit;
    Ref<GameObject> defaultCamPosition;
    Ref<GameObject> playerZoom;
    Ref<GameObject> playerZoomCamPosition;
    Ref<GameObject> playerZoomPanPosition;
    Ref<GameObject> camPosition;
    bool followDefaultPosition = true;
    float followSpeed = 10;
    float followSpeed_Zoom = 40;
    Ref<GameManager> gameManager;
    // The level's title shows when the opening move ends.
    bool revealTitle = true;
    int currentPosition = 0;
    Ref<CameraAreaFit> cameraFit;
    Lerp positionLerp;
    // The two ends of the move between positions.
    glm::vec3 startOffsetPosition{0};
    glm::vec3 endOffsetPosition{0};
    glm::vec3 startCenterPosition{0};
    glm::vec3 endCenterPosition{0};
    glm::quat startOffsetRotation{1, 0, 0, 0};
    glm::quat endOffsetRotation{1, 0, 0, 0};
    float startFOV = 26;
    float endFOV = 26;
    AnimationCurve translationEase = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve rotationEase = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // The wanted view turn about the vertical axis, degrees.
    float rotateTarget = 0;
    // The shake (integer "Shake", bool "Impact") and the zoom indicator ("Active").
    Ref<Animator> shakeAnim;
    Ref<Animator> zoomAnim;
    bool vertical = false;
    bool usingZoom = false;
    bool adjustingZoom = false;
    float minScale = 0.4f;
    Lerp zoomToDefault;
    glm::vec3 startScale{1};
    glm::vec3 startPan{0};
    int lastCheckpoint = 0;

    // Becomes the instance; takes the game manager and positions; sets the
    // camera fit's main area to 1 x 1.7.
    void Awake() override;
    // Frames the current position for the screen's shape; not zoomed. A fresh
    // entry into the level (position 0) starts the opening move.
    void Start() override;
    // Orientation, the move between positions, spring-back, view turn and follow.
    void Update() override;
    void Describe(Fields& f) override;

    // 1 when not zoomed, else (1 - s) * 2 + 1 for zoom scale s.
    float CurrentScale() const;
    // A move between camera positions is running.
    bool CamInTransition() const override { return positionLerp.useLerp; }
    // Starts the move to the next camera position, over the time and curves
    // of the position being left; its end activates the next checkpoint
    // (unless the current one is the door's). Nothing past the last position.
    void NextPosition() override;
    // The opening: 2 s on the close-up, then the first checkpoint is reached
    // and the camera moves on.
    Sequence WaitAndZoomOut();
    // Turns the view by an input value in -1..1 (at most 15 degrees either way).
    void RotateCamera(float value);
    // Zooms by zoomIncrement (positive zooms in) at a screen point and pans by
    // movementDelta. Nothing during the opening close-up, at the level's last
    // stage or during a move between positions.
    void PanZoom(float zoomIncrement, glm::vec2 centerPosition, glm::vec2 movementDelta);
    // Ends a zoom gesture; springs back over lerpTime when near full view
    // (scale above 0.85) or when forced. Nothing while not zoomed.
    void PanZoomRelease(bool forceRelease, float lerpTime) override;
    void ResetZoom() { PanZoomRelease(true, 0.5f); }
    // The positions manager's TimeToNext; 0 without one.
    float TimeToNextPosition() const override;
    // Drops the zoom and takes the current position's pose for the screen's
    // shape; during a move between positions the move goes on to the new
    // shape's framing from where the camera is.
    void SwitchAspectRatio();
    // Shakes at strength 0 (none), 1 or 2; a value above or below is logged
    // ("Warning, shake integer too high" or "... too low") and clamped.
    // Ignored while the level is being set up.
    void Shake(int strength) override;
    // A jolt: "Impact" for 0.1 s. Ignored while the level is being set up.
    void Impact() override;
    Sequence ImpactFor(float seconds);

    // The zoom scale (playerZoom's); 1 without a zoom object.
    float ZoomScale() const;

  private:
    // The current position's pose child for the screen's shape, if any.
    GameObject* CurrentView() const;
    void Transition(float dt);
    // The framing between the transition's two ends at time t (0..1 of its length).
    void PlaceBetween(float t);
};

// For animation events of content that shakes the camera: Shake and Impact
// go to the level's rig. It answers the events "Shake" (an int) and "Impact"
// of the Animator on its object.
class CameraShaker : public Component {
  public:
    void Awake() override;

    void Shake(int strength);
    void Impact();
};

// The level panel's actions, for the level pop-up's animation: it answers
// the events "LoadNextLevel", "LoadMainMenu" and "RestartCheckpoint" of the
// Animator on its object. Nothing without a game manager.
class CameraLevelPanel : public Component {
  public:
    void Awake() override;

    // The level is complete: the game goes on to what follows it.
    void LoadNextLevel();
    void LoadMainMenu();
    // The level again from the checkpoint it was entered at.
    void RestartCheckpoint();
};

// A rig under parent: camCenter > playerOrbit > defaultCamPosition, camCenter >
// playerZoom > playerZoomCamPosition > playerZoomPanPosition, and the camera
// body camPosition with the main camera ("MainCamera", with a camera fit and
// the shake animation "CameraShake") at its local zero. The caller gives it
// cameraPositions before it starts.
CameraMaster& CreateCameraRig(GameObject* parent = nullptr);

}  // namespace trio
