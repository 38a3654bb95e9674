#include "mechanisms/Door.h"

#include <algorithm>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

constexpr float kTurnTime = 0.4f;
constexpr float kLongestTurn = 1.5f;

}  // namespace

void Door::Describe(Fields& f) {
    f("gemColor", gemColor);
    f("movesToSolve", movesToSolve);
}

void DoorPiece::Describe(Fields& f) {
    f("myWaypoint", myWaypoint);
    f("piece", piece);
    f("canRotate", canRotate);
    f("rotateCurve", rotateCurve);
    f("startRotation", startRotation);
}

void DoorPiece::Start() {
    myDoor = gameObject().GetComponentInParent<Door>(true);
    rotateObject = gameObject().GetChild(0);
    if (rotateObject) rotateObject->SetLocalEulerAngles(startRotation);
    rotateLerp = Lerp{};
    rotateLerp.lerpTime = kTurnTime;
    const glm::vec3 angles = rotateObject ? rotateObject->localEulerAngles() : startRotation;
    currentLerpRotation = lerpStartRotation = lerpTargetRotation = angles;
}

void DoorPiece::Update() {
    if (!rotateLerp.useLerp) return;
    rotateLerp.currentLerpTime =
        std::min(rotateLerp.currentLerpTime + Time::deltaTime(), rotateLerp.lerpTime);
    const float elapsed = rotateLerp.lerpTime > 0 ? rotateLerp.currentLerpTime / rotateLerp.lerpTime : 1.0f;
    const float t = math::Clamp01(rotateCurve.Evaluate(elapsed));
    rotateLerp.percent = t;
    currentLerpRotation = lerpStartRotation + (lerpTargetRotation - lerpStartRotation) * t;
    if (rotateObject) rotateObject->SetLocalEulerAngles(currentLerpRotation);
    if (rotateLerp.currentLerpTime >= rotateLerp.lerpTime) rotateLerp.useLerp = false;
}

void DoorPiece::RotatePiece(bool forward) {
    if (!canRotate) return;
    if (myDoor) myDoor->IncrementMoveCounter();

    PlayerManager* party = PlayerManager::Instance();
    const int occupant = myWaypoint && myWaypoint->globals ? myWaypoint->globals->playerUsing : 0;
    if (Player* character = party ? party->GetPlayer(occupant) : nullptr; character && character->anim) {
        const bool idle = character->anim->GetCurrentStateInfo(0).IsName("DoorIdle");
        character->anim->SetInteger("DoorPress", idle ? Random::Range(1, 3) : 3);
    }

    bool playSound = true;
    if (rotateLerp.useLerp) {
        const float pending = rotateLerp.lerpTime - rotateLerp.currentLerpTime + kTurnTime;
        playSound = pending < kLongestTurn;
        rotateLerp.lerpTime = std::min(pending, kLongestTurn);
    } else {
        rotateLerp.lerpTime = kTurnTime;
    }
    if (playSound)
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlaySoundEffect("event:/SFX/InGame/Stone Rotate");

    lerpStartRotation = currentLerpRotation;
    lerpTargetRotation.y += forward ? -90.0f : 90.0f;
    rotateLerp.currentLerpTime = 0;
    rotateLerp.useLerp = true;
}

}  // namespace trio
