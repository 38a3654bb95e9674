#include "mechanisms/Moveable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "services/ColorManager.h"

namespace trio {

void Moveable::Describe(Fields& f) {
    f("moveableType", moveableType);
    f("lerpAdjuster", lerpAdjuster);
    f("moveSpeed", moveSpeed);
    f("canTriggerLerp", canTriggerLerp);
    f("blockers", blockers);
    f("blockersUpTime", blockersUpTime);
    f("blockersDownTime", blockersDownTime);
    f("startMoveablePosition", startMoveablePosition);
    f("changeVertexColors", changeVertexColors);
}

void Moveable::Start() {
    useLerp = false;
    lerpPercent = 0;
    lerpTime = moveSpeed;
    currentLerpTime = moveSpeed;
    SetBlockers(false);
}

void Moveable::Update() {
    if (!useLerp) {
        Sleep();
        return;
    }
    currentLerpTime += Time::deltaTime();
    if (currentLerpTime > lerpTime) {
        currentLerpTime = lerpTime;
        useLerp = false;
        currentMoveablePosition = currentTargetMoveablePosition;
        lerpPercent = 1;
        if (currentMoveablePosition != targetMoveablePosition) StartLerp(false, false);
    } else {
        lerpPercent = lerpAdjuster.Evaluate(lerpTime > 0 ? currentLerpTime / lerpTime : 1);
    }
    if (lerpPercent > blockersUpTime && !blockersUpTriggered) {
        blockersUpTriggered = true;
        SetBlockers(true);
    }
    if (lerpPercent > blockersDownTime && !blockersDownTriggered) {
        blockersDownTriggered = true;
        SetBlockers(false);
    }
    LerpActions();
}

void Moveable::ApplyOffset(int offset) {
    const int position = startMoveablePosition + offset;
    currentMoveablePosition = position;
    currentTargetMoveablePosition = position;
    targetMoveablePosition = position;
    startMoveablePosition = position;
}

void Moveable::AddPlayer(int player, bool /*reset*/) {
    if (std::find(playersOnPlatform.begin(), playersOnPlatform.end(), player) == playersOnPlatform.end())
        playersOnPlatform.push_back(player);
}

void Moveable::RemovePlayer(int player, bool /*reset*/) {
    std::erase(playersOnPlatform, player);
}

void Moveable::SetTargetPosition(bool isPlayerAdded, bool reset) {
    const bool wasForward = forward;
    forward = isPlayerAdded;
    targetMoveablePosition += isPlayerAdded ? 1 : -1;
    if (!useLerp)
        StartLerp(false, reset);
    else if (wasForward != forward)
        StartLerp(true, reset);
    previousDirection = isPlayerAdded;
}

void Moveable::StartLerp(bool moveStopped, bool /*reset*/) {
    if (!canTriggerLerp) return;
    if (moveStopped) {
        lerpTime += 0.5f;
        blockersUpTriggered = true;
        SetBlockers(true);
    } else {
        blockersUpTriggered = false;
    }
    if (moveableType != MoveableTypes::WeightedPlatform) currentTargetMoveablePosition += forward ? 1 : -1;
    blockersDownTriggered = false;
    currentLerpTime = 0;
    lerpPercent = 0;
    useLerp = true;
    Wake();
}

bool Moveable::SafeToMove() const {
    return !useLerp || !(lerpPercent > blockersUpTime && lerpPercent < blockersDownTime);
}

void Moveable::SetBlockers(bool on) {
    for (const Ref<GameObject>& blocker : blockers)
        if (blocker) blocker->SetActive(on);
}

void MoveableSled::Describe(Fields& f) {
    Moveable::Describe(f);
    f("lookTarget", lookTarget);
}

}  // namespace trio
