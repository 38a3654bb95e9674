/*
 * Drives a level's camera through a small tree of objects: defaultCamPosition holds the authored
 * framing, playerZoomPanPosition the zoomed one, and each frame camPosition steps toward whichever
 * is being followed. NextPosition records both ends of a move and raises positionLerp.useLerp;
 * Update then carries the move out and activates the next checkpoint at its end. A zoom runs from
 * PanZoom through PanZoomRelease to a spring-back in Update, and a move or a change of screen
 * shape forces that release. CameraShaker and CameraLevelPanel pass animation events on to the rig
 * and the game manager.
 */
#include "interface/CameraMaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraAreaFit.h"
#include "engine/render/Screen.h"
#include "flow/GameManager.h"
#include "interface/CameraUI.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/LevelSetUp.h"

namespace trio {

namespace {

constexpr float kMainAreaWidth = 1;
constexpr float kMainAreaHeight = 1.7f;
constexpr float kZoomRayLength = 300;
constexpr float kReleaseScale = 0.85f;
constexpr float kMaxPan = 6;
// Share of the remaining turn covered per second, so the view slows as it nears rotateTarget: at
// 60 frames a second each frame closes 1/12 of the gap.
constexpr float kTurnRate = 5;
constexpr int kStrongestShake = 2;
constexpr float kImpactTime = 0.1f;

// Normalised linear interpolation of rotations, t clamped to 0..1.
glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) {
    // A quaternion and its negative are the same rotation. Flipping b when the dot product is
    // negative makes the blend take the short way round and keeps the sum away from zero before it
    // is normalised.
    const glm::quat to = glm::dot(a, b) < 0 ? -b : b;
    t = math::Clamp01(t);
    return glm::normalize(a * (1 - t) + to * t);
}

// A square screen counts as vertical and so takes the portrait pose.
bool ScreenIsVertical() {
    return Screen::height() >= Screen::width();
}

}  // namespace

// Positions.

void CameraPosition::Describe(Fields& f) {
    f("timeToNext", timeToNext);
    f("translationEase", translationEase);
    f("rotationEase", rotationEase);
    f("FOV", FOV);
}

GameObject* CameraPosition::View(bool vertical) const {
    return gameObject().GetChild(vertical ? 0 : 1);
}

void CameraPositionsManager::Awake() {
    ClaimSceneInstance();
}

void CameraPositionsManager::Describe(Fields& f) {
    f("cameraPositions", cameraPositions);
}

// Callers pass currentPosition + 1 or - 1 unchecked and rely on nullptr to learn that the list has
// ended.
CameraPosition* CameraPositionsManager::At(int index) const {
    if (index < 0 || index >= static_cast<int>(cameraPositions.size())) return nullptr;
    return cameraPositions[static_cast<size_t>(index)].get();
}

float CameraPositionsManager::TimeToNext() const {
    CameraMaster* rig = CameraMaster::Instance();
    CameraPosition* position = rig ? At(rig->currentPosition) : nullptr;
    return position ? position->timeToNext : 0;
}

// The rig.

float CameraMaster::TimeToNextPosition() const {
    CameraPositionsManager* positions = CameraPositionsManager::Instance();
    return positions ? positions->TimeToNext() : 0;
}

void CameraMaster::Awake() {
    // A function is handed over instead of this pointer, so calling it finds whichever rig is the
    // instance at that moment.
    LevelCamera::Provide([]() -> LevelCamera* { return CameraMaster::Instance(); });
    ClaimSceneInstance();
    gameManager = GameManager::Instance();
    if (!cameraPositions) cameraPositions = CameraPositionsManager::Instance();
    if (!cameraFit && MainCamera) cameraFit = MainCamera->GetComponent<CameraAreaFit>();
    if (cameraFit) cameraFit->SetMainArea(kMainAreaWidth, kMainAreaHeight);
}

void CameraMaster::Describe(Fields& f) {
    f("cameraPositions", cameraPositions);
    f("MainCamera", MainCamera);
    f("camCenter", camCenter);
    f("playerOrbit", playerOrbit);
    f("defaultCamPosition", defaultCamPosition);
    f("playerZoom", playerZoom);
    f("playerZoomCamPosition", playerZoomCamPosition);
    f("playerZoomPanPosition", playerZoomPanPosition);
    f("camPosition", camPosition);
    f("followDefaultPosition", followDefaultPosition);
    f("followSpeed", followSpeed);
    f("followSpeed_Zoom", followSpeed_Zoom);
    f("revealTitle", revealTitle);
    f("cameraFit", cameraFit);
    f("shakeAnim", shakeAnim);
    f("zoomAnim", zoomAnim);
    f("minScale", minScale);
}

void CameraMaster::Start() {
    followDefaultPosition = true;
    currentPosition = gameManager ? gameManager->CurrentCheckpoint : 0;
    // Tested before the clamp below, on the checkpoint as the game manager gave it.
    if (currentPosition == 0) StartSequence(WaitAndZoomOut());
    // Entered past the last position (resumed at the door of a level with no
    // view of its own for that stage): the last position shows it.
    const int count = cameraPositions ? static_cast<int>(cameraPositions->cameraPositions.size()) : 0;
    // With 4 positions and checkpoint 5 the index becomes 3.
    if (count > 0) currentPosition = std::min(currentPosition, count - 1);
    // Cleared before SwitchAspectRatio, which would otherwise take the rig to be mid-move and
    // frame it between two positions.
    positionLerp = Lerp{};
    if (CameraPosition* position = cameraPositions ? cameraPositions->At(currentPosition) : nullptr) {
        if (cameraFit) cameraFit->SetHorizontalFieldOfView(position->FOV);
        if (camCenter) camCenter->SetPosition(position->gameObject().position());
    }
    // SwitchAspectRatio picks the pose child by this flag, so it has to be set first.
    vertical = ScreenIsVertical();
    SwitchAspectRatio();
    if (camPosition && defaultCamPosition)
        camPosition->SetPositionAndRotation(defaultCamPosition->position(), defaultCamPosition->rotation());
    // Update reads the camera's world pose and writes the next one to camPosition, which works
    // because the camera sits at the body's origin. A fixed offset here would be added anew each
    // frame.
    if (MainCamera) MainCamera->gameObject().SetLocalPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
    zoomToDefault = Lerp{};
    zoomToDefault.lerpTime = 0.5f;
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    // This is the number of checkpoints, not an index: with 3 of them PanZoom works at stages 1
    // and 2 and refuses from 3 on.
    lastCheckpoint = checkpoints ? static_cast<int>(checkpoints->checkpoints.size()) : 0;
}

void CameraMaster::Update() {
    // The shape is checked before the pause test, so turning the device while paused still
    // reframes the view.
    const bool verticalNow = ScreenIsVertical();
    if (verticalNow != vertical) {
        vertical = verticalNow;
        SwitchAspectRatio();
    }
    if (gameManager && gameManager->Pause()) return;
    const float dt = Time::deltaTime();
    // The move runs first because the spring-back and the follow step below both read the
    // defaultCamPosition it places.
    if (positionLerp.useLerp) Transition(dt);

    // Spring-back.
    if (usingZoom && zoomToDefault.useLerp) {
        zoomToDefault.currentLerpTime += dt;
        if (zoomToDefault.currentLerpTime > zoomToDefault.lerpTime) {
            // Cut to the full length so that the last frame evaluates the ease at exactly 1. The
            // scale and pan are still written on that frame, after the flags have been cleared.
            zoomToDefault.currentLerpTime = zoomToDefault.lerpTime;
            zoomToDefault.useLerp = false;
            usingZoom = false;
            followDefaultPosition = true;
        }
        const float x =
            zoomToDefault.lerpTime > 0 ? zoomToDefault.currentLerpTime / zoomToDefault.lerpTime : 1;
        // The scale is written before the pan position because the pan object hangs below
        // playerZoom and moves when it is scaled. The pan's end point is read afresh each frame,
        // so the spring-back still meets defaultCamPosition while a move is carrying it.
        zoomToDefault.percent = EaseUtility::CalculateEase(x, EaseUtility::EaseStyles::easeOut);
        if (playerZoom)
            playerZoom->SetLocalScale(math::Lerp(startScale, glm::vec3(1), zoomToDefault.percent));
        if (playerZoomPanPosition && defaultCamPosition)
            playerZoomPanPosition->SetPosition(
                math::Lerp(startPan, defaultCamPosition->position(), zoomToDefault.percent));
    }

    // View turn.
    if (playerOrbit)
        playerOrbit->SetLocalRotation(
            Nlerp(playerOrbit->localRotation(), math::AngleAxis(rotateTarget, math::kUp), dt * kTurnRate));

    // Follow.
    GameObject* target = followDefaultPosition ? defaultCamPosition.get() : playerZoomPanPosition.get();
    if (target && camPosition && MainCamera) {
        // The speed is a distance per second for the position but a share of the remaining angle
        // for the rotation: at speed 10 and a frame of 0.02 s, the body moves at most 0.2 units
        // and turns a fifth of the way.
        const float speed = followDefaultPosition ? followSpeed : followSpeed_Zoom;
        const GameObject& camera = MainCamera->gameObject();
        camPosition->SetPositionAndRotation(
            math::MoveTowards(camera.position(), target->position(), speed * dt),
            math::Slerp(camera.rotation(), target->rotation(), speed * dt));
    }
}

// Moves between positions.

Sequence CameraMaster::WaitAndZoomOut() {
    co_await Wait(2);
    // Checkpoint and camera position advance together here, both from 0 to 1.
    if (gameManager) ++gameManager->CurrentCheckpoint;
    NextPosition();
}

void CameraMaster::NextPosition() {
    CameraPosition* leaving = cameraPositions ? cameraPositions->At(currentPosition) : nullptr;
    CameraPosition* next = cameraPositions ? cameraPositions->At(currentPosition + 1) : nullptr;
    GameObject* view = next ? next->View(vertical) : nullptr;
    // Everything is looked up before anything is changed, so at the last position, or with a pose
    // missing, the index and any running move stay as they were.
    if (!next || !view || !camCenter || !defaultCamPosition) return;
    // The start is taken from the live objects and not from the position being left, so a move
    // begun during another continues from where the framing is now.
    startCenterPosition = camCenter->position();
    endCenterPosition = next->gameObject().position();
    startOffsetPosition = defaultCamPosition->localPosition();
    startOffsetRotation = defaultCamPosition->localRotation();
    endOffsetPosition = view->localPosition();
    endOffsetRotation = view->localRotation();
    startFOV = cameraFit ? cameraFit->horizontalFieldOfView : next->FOV;
    endFOV = next->FOV;
    positionLerp = Lerp{};
    // A length of 0 is allowed: Transition then treats the move as complete on its first frame.
    positionLerp.lerpTime = leaving ? leaving->timeToNext : 0;
    if (leaving) {
        translationEase = leaving->translationEase;
        rotationEase = leaving->rotationEase;
    }
    // From here on currentPosition names the destination, even though the camera has yet to get
    // there. Transition and SwitchAspectRatio both count on this during the move.
    ++currentPosition;
    positionLerp.useLerp = true;
    rotateTarget = 0;
    PanZoomRelease(true, 0.5f);
}

void CameraMaster::Transition(float dt) {
    positionLerp.currentLerpTime += dt;
    // The end work runs once, since useLerp is cleared below, yet PlaceBetween is still called for
    // this frame. With a length of 4.5, a time of 4.51 is cut to 4.5, so t is 1 and the framing
    // finishes on the curves' end values.
    if (positionLerp.currentLerpTime >= positionLerp.lerpTime) {
        positionLerp.currentLerpTime = positionLerp.lerpTime;
        if (currentPosition == 1 && revealTitle)
            if (CameraUI* ui = CameraUI::Instance(); ui && ui->demoPopUp)
                ui->demoPopUp->SetTrigger("ShowTitle");
        CheckpointManager* checkpoints = CheckpointManager::Instance();
        Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr;
        Checkpoint* next = checkpoints ? checkpoints->NextCheckpoint() : nullptr;
        if (current && next && current->checkpointMode != Checkpoint::CheckpointModes::exitDoor)
            next->SwitchCheckpointState(Checkpoint::CheckpointStates::active);
        // Cleared after the checkpoint is activated, so CamInTransition still answers true during
        // that call.
        positionLerp.useLerp = false;
    }
    const float t = positionLerp.lerpTime > 0 ? positionLerp.currentLerpTime / positionLerp.lerpTime : 1;
    PlaceBetween(t);
}

void CameraMaster::PlaceBetween(float t) {
    // Kept so that SwitchAspectRatio can place the camera again at the same point without
    // advancing the move.
    positionLerp.percent = t;
    // An authored curve may overshoot 0..1; clamping keeps the field of view below from going past
    // its two ends. Nlerp clamps the rotation's value itself.
    const float a = math::Clamp01(translationEase.Evaluate(t));
    const float b = rotationEase.Evaluate(t);
    if (camCenter) camCenter->SetPosition(math::Lerp(startCenterPosition, endCenterPosition, a));
    if (defaultCamPosition)
        defaultCamPosition->SetLocalPositionAndRotation(math::Lerp(startOffsetPosition, endOffsetPosition, a),
                                                        Nlerp(startOffsetRotation, endOffsetRotation, b));
    // Going from 26 to 30 degrees, a = 0.5 gives 28.
    if (cameraFit) cameraFit->SetHorizontalFieldOfView(startFOV + a * (endFOV - startFOV));
}

float CameraMaster::ZoomScale() const {
    return playerZoom ? playerZoom->localScale().x : 1.0f;
}

float CameraMaster::CurrentScale() const {
    if (!usingZoom) return 1;
    // At zoom scale 0.4 this is 0.6 * 2 + 1 = 2.2. usingZoom stays set during the spring-back, so
    // the value eases down to 1 instead of dropping.
    return (1 - ZoomScale()) * 2 + 1;
}

void CameraMaster::RotateCamera(float value) {
    // The sine is steep near the centre and flattens toward the ends: 0.5 gives about 10.6 degrees
    // and 1 gives 15. Inputs past 1 would turn back again, 1.5 giving 10.6.
    rotateTarget = std::sin(value * std::numbers::pi_v<float> / 2) * 15;
}

GameObject* CameraMaster::CurrentView() const {
    CameraPosition* position = cameraPositions ? cameraPositions->At(currentPosition) : nullptr;
    return position ? position->View(vertical) : nullptr;
}

void CameraMaster::PanZoom(float zoomIncrement, glm::vec2 centerPosition, glm::vec2 movementDelta) {
    const int reached = gameManager ? gameManager->CurrentCheckpoint : 0;
    // Both counters matter: the checkpoint rules out the first and last stages, and the transition
    // test keeps a gesture from competing with a move for the camera.
    if (reached == 0 || reached >= lastCheckpoint || CamInTransition()) return;
    if (!playerZoom || !playerZoomCamPosition || !playerZoomPanPosition || !defaultCamPosition) return;

    // Only the first call of a gesture places the pivot; later ones just add their zoom and pan.
    // PanZoomRelease clears the flag, so the next gesture anchors at its own point.
    if (!adjustingZoom) {
        if (zoomAnim) zoomAnim->SetBool("Active", true);
        adjustingZoom = true;
        // Stops a spring-back in progress, so the gesture continues from the scale it had reached.
        zoomToDefault.useLerp = false;
        // Read before playerZoom is moved: the pan object hangs below it and would be carried
        // along, losing the pose the camera now follows.
        const glm::vec3 panPosition = playerZoomPanPosition->position();
        const glm::quat panRotation = playerZoomPanPosition->rotation();

        if (MainCamera) {
            const glm::vec3 screen(centerPosition, 0);
            RaycastHit hit;
            if (Physics::Raycast(MainCamera->ScreenPointToRay(screen), hit, kZoomRayLength)) {
                // The pivot is the surface under the gesture, so scaling draws the camera toward
                // what the player points at.
                playerZoom->SetPosition(hit.point);
            } else {
                // With nothing hit, the pivot goes on the same screen point at the distance of
                // camCenter, a depth typical of the level's view.
                const float depth = camPosition && camCenter
                                        ? glm::distance(camPosition->position(), camCenter->position())
                                        : 0.0f;
                playerZoom->SetPosition(MainCamera->ScreenToWorldPoint(glm::vec3(centerPosition, depth)));
            }
        }
        if (GameObject* view = CurrentView()) playerZoom->SetRotation(view->rotation());

        // A camera already zoomed resumes from its present pose, a fresh zoom from the default
        // one. In both cases playerZoomCamPosition takes that pose and the pan object is zeroed
        // onto it, so the view does not jump when the gesture starts.
        if (usingZoom) {
            playerZoomCamPosition->SetPositionAndRotation(panPosition, panRotation);
        } else {
            usingZoom = true;
            playerZoomCamPosition->SetPositionAndRotation(defaultCamPosition->position(),
                                                          defaultCamPosition->rotation());
        }
        playerZoomPanPosition->SetLocalPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
    }
    followDefaultPosition = false;

    // A positive increment lowers the scale: 1 with 0.2 gives 0.8. std::clamp requires minScale to
    // be no greater than 1.
    const float scale = std::clamp(ZoomScale() - zoomIncrement, minScale, 1.0f);
    // Scaling the pivot object shortens its children's distance from it: a camera pose 10 units
    // away at scale 1 stands 4 away at 0.4.
    playerZoom->SetLocalScale(glm::vec3(scale));

    const glm::vec3 local = playerZoomPanPosition->localPosition();
    // The offset is in the zoomed object's local units, so the same movementDelta pans half as far
    // in the world at scale 0.5. A z of 0 keeps the pan in the plane of playerZoomCamPosition.
    playerZoomPanPosition->SetLocalPosition({local.x + movementDelta.x, local.y + movementDelta.y, 0});

    // Panning room grows with the zoom: with minScale 0.4, a scale of 0.7 gives 6 * 0.3 / 0.6 = 3,
    // and full view gives 0. The test for minScale < 1 avoids dividing by zero.
    const float range = minScale < 1 ? kMaxPan * math::Clamp01((1 - scale) / (1 - minScale)) : 0.0f;
    // The limit is measured in the default camera's own axes, so it holds sideways and up or down
    // from the authored view. z is left alone, as it carries the approach toward the pivot.
    glm::vec3 offset = defaultCamPosition->InverseTransformPoint(playerZoomPanPosition->position());
    offset.x = std::clamp(offset.x, -range, range);
    offset.y = std::clamp(offset.y, -range, range);
    playerZoomPanPosition->SetPosition(defaultCamPosition->TransformPoint(offset));
}

void CameraMaster::PanZoomRelease(bool forceRelease, float lerpTime) {
    if (!usingZoom) return;
    // Cleared even when the zoom is kept, so that the next gesture picks a new pivot.
    adjustingZoom = false;
    // Let go at 0.9, the view springs back; at 0.7 it stays zoomed and the camera goes on
    // following the pan object.
    if (ZoomScale() > kReleaseScale || forceRelease) {
        // The present scale and pan become the start of the spring-back, so a release during an
        // earlier one carries on from there with a fresh length.
        startScale = playerZoom ? playerZoom->localScale() : glm::vec3(1);
        startPan = playerZoomPanPosition ? playerZoomPanPosition->position() : glm::vec3(0);
        zoomToDefault.useLerp = true;
        zoomToDefault.currentLerpTime = 0;
        zoomToDefault.lerpTime = lerpTime;
        if (zoomAnim) zoomAnim->SetBool("Active", false);
    }
}

void CameraMaster::SwitchAspectRatio() {
    // Callers update vertical before this call, since the poses below are chosen by it.
    PanZoomRelease(true, 0.1f);
    // Needed separately because PanZoomRelease returns early when nothing is zoomed and then
    // leaves the indicator alone.
    if (zoomAnim) zoomAnim->SetBool("Active", false);
    if (!defaultCamPosition) return;
    if (!CamInTransition()) {
        GameObject* view = CurrentView();
        if (!view) return;
        defaultCamPosition->SetLocalPositionAndRotation(view->localPosition(), view->localRotation());
    } else {
        // The move goes on between the two positions' framings for the new
        // shape, from the point it has reached; the camera is placed there once.
        CameraPosition* previous = cameraPositions ? cameraPositions->At(currentPosition - 1) : nullptr;
        // NextPosition has already advanced the index, so the move runs from currentPosition - 1
        // to currentPosition.
        CameraPosition* current = cameraPositions ? cameraPositions->At(currentPosition) : nullptr;
        GameObject* from = previous ? previous->View(vertical) : nullptr;
        GameObject* to = current ? current->View(vertical) : nullptr;
        if (currentPosition <= 0 || !from || !to) return;
        // Only the offsets differ between portrait and landscape; the centre points and fields of
        // view belong to the position itself, so their ends stay valid.
        startOffsetPosition = from->localPosition();
        startOffsetRotation = from->localRotation();
        endOffsetPosition = to->localPosition();
        endOffsetRotation = to->localRotation();
        PlaceBetween(positionLerp.percent);
    }
    // The body is set directly instead of being left to the follow step, which would glide there
    // and does not run while paused.
    if (camPosition)
        camPosition->SetPositionAndRotation(defaultCamPosition->position(), defaultCamPosition->rotation());
}

// Shaking.

void CameraMaster::Shake(int strength) {
    if (LevelSettingUp()) return;
    if (strength > kStrongestShake) {
        Log::Line("Warning, shake integer too high");
        strength = kStrongestShake;
    } else if (strength < 0) {
        Log::Line("Warning, shake integer too low");
        strength = 0;
    }
    if (shakeAnim) shakeAnim->SetInteger("Shake", strength);
}

void CameraMaster::Impact() {
    if (LevelSettingUp()) return;
    StartSequence(ImpactFor(kImpactTime));
}

Sequence CameraMaster::ImpactFor(float seconds) {
    if (shakeAnim) shakeAnim->SetBool("Impact", true);
    co_await Wait(seconds);
    // shakeAnim is tested again because the field may have changed during the wait.
    if (shakeAnim) shakeAnim->SetBool("Impact", false);
}

void CameraShaker::Awake() {
    // The Animator is looked up on this same object; without one, no handlers are added and the
    // component does nothing.
    if (Animator* anim = gameObject().GetComponent<Animator>()) {
        anim->AddEventHandler("Shake", *this, &CameraShaker::Shake);
        anim->AddEventHandler("Impact", *this, &CameraShaker::Impact);
    }
}

void CameraShaker::Shake(int strength) {
    // The rig is looked up when the event fires, so this component may wake before the rig does.
    if (CameraMaster* rig = CameraMaster::Instance()) rig->Shake(strength);
}

void CameraShaker::Impact() {
    if (CameraMaster* rig = CameraMaster::Instance()) rig->Impact();
}

// The level panel.

void CameraLevelPanel::Awake() {
    if (Animator* anim = gameObject().GetComponent<Animator>()) {
        // These names have to match the event names in the pop-up's animation exactly, as the
        // handlers are bound by string.
        anim->AddEventHandler("LoadNextLevel", *this, &CameraLevelPanel::LoadNextLevel);
        anim->AddEventHandler("LoadMainMenu", *this, &CameraLevelPanel::LoadMainMenu);
        anim->AddEventHandler("RestartCheckpoint", *this, &CameraLevelPanel::RestartCheckpoint);
    }
}

void CameraLevelPanel::LoadNextLevel() {
    if (GameManager* game = GameManager::Instance()) game->LevelComplete();
}

void CameraLevelPanel::LoadMainMenu() {
    if (GameManager* game = GameManager::Instance()) game->LoadMainMenu();
}

void CameraLevelPanel::RestartCheckpoint() {
    if (GameManager* game = GameManager::Instance()) game->RestartLevel(false);
}

CameraMaster& CreateCameraRig(GameObject* parent) {
    Engine::Construction construction(Engine::Current());
    GameObject& root = GameObject::Create("CameraRig", parent);
    GameObject& center = GameObject::Create("camCenter", &root);
    GameObject& orbit = GameObject::Create("playerOrbit", &center);
    GameObject& defaultPosition = GameObject::Create("defaultCamPosition", &orbit);
    // The zoom pivot hangs from the root and not from camCenter, so a move between positions does
    // not drag it along.
    GameObject& zoom = GameObject::Create("playerZoom", &root);
    GameObject& zoomCam = GameObject::Create("playerZoomCamPosition", &zoom);
    // The order of the chain matters: scaling playerZoom pulls in both objects below it, while the
    // pan stays a separate offset on top of the zoomed pose.
    GameObject& zoomPan = GameObject::Create("playerZoomPanPosition", &zoomCam);
    GameObject& body = GameObject::Create("camPosition", &root);
    GameObject& cameraObject = GameObject::Create("Main Camera", &body);
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    CameraAreaFit& fit = cameraObject.AddComponent<CameraAreaFit>();
    Animator& shake = cameraObject.AddComponent<Animator>();
    shake.controller = "CameraShake";

    CameraMaster& rig = root.AddComponent<CameraMaster>();
    rig.MainCamera = &camera;
    rig.cameraFit = &fit;
    rig.camCenter = &center;
    rig.playerOrbit = &orbit;
    rig.defaultCamPosition = &defaultPosition;
    rig.playerZoom = &zoom;
    rig.playerZoomCamPosition = &zoomCam;
    rig.playerZoomPanPosition = &zoomPan;
    rig.camPosition = &body;
    rig.shakeAnim = &shake;
    // zoomAnim stays unset, so the calls that drive the zoom indicator are skipped until one is
    // assigned.
    return rig;
}

}  // namespace trio
