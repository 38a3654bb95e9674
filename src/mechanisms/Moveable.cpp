/*
 * Moves platforms, wheels and sleds between stops over time and changes the tile links that depend
 * on them. A request alters targetMoveablePosition; the kind's StartLerp prepares its start, end
 * and usually lerpTime, then calls Moveable::StartLerp, which sets useLerp and wakes the
 * component. Update then runs Advance each frame: it turns elapsed time into lerpPercent, fires
 * blockers and actions at their thresholds and has LerpActions place the parts. Land records the
 * stop and begins another step if more was requested. Weighted platforms differ: their loads name
 * the stop directly, and both partners set off together.
 */
#include "mechanisms/Moveable.h"

#include <algorithm>
#include <cmath>

#include "board/LevelView.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

// A move that turns round mid-way takes this much longer than its distance gives.
constexpr float kReversalExtra = 0.5f;
// Moves made while a restore point loads take this share of their time.
constexpr float kResetShare = 0.2f;
// Seconds per degree a spinner turns at speed 1, and while a restore point loads.
constexpr float kSpinnerSecondsPerDegree = 0.02f;
// At moveSpeed 1 a turn of 120 degrees takes 2.4 s in play and 0.36 s while a restore point loads.
constexpr float kSpinnerResetSecondsPerDegree = 0.003f;
// The weighted platforms' stops.
constexpr int kTop = 0;
constexpr int kMiddle = 1;
constexpr int kBottom = 2;
// The ambient layers a spinner's turn sets: one turning forwards, the other backwards.
constexpr int kAmbienceForwards = 1;
constexpr int kAmbienceBackwards = 2;
// The ambient layers a weighted move picks from: kAmbienceChoices from
// kRisingAmbience when this platform rises, from kWeightedAmbience otherwise.
constexpr int kRisingAmbience = 1;
constexpr int kWeightedAmbience = 4;
constexpr int kAmbienceChoices = 3;
// Past this share of the ride the rider stops sledding.
constexpr float kSledDismount = 0.9f;
// Dust along a slider's beam: particles per second per unit of length.
constexpr float kDustPerUnit = 3;

// The strength of the shake a moving moveable gives the camera.
constexpr int kMoveShake = 1;

void ShakeCamera(int strength) {
    if (LevelCamera* rig = LevelCamera::Current()) rig->Shake(strength);
}

bool SoundAllowed() {
    AudioManager* audio = AudioManager::Instance();
    return audio && audio->allowSoundCalls;
}

// The enum value is used as the index into the vector, so Axis must keep x, y, z at 0, 1, 2.
glm::quat AboutAxis(MoveableSpinner::Axis axis, float degrees) {
    glm::vec3 along{0};
    along[static_cast<int>(axis)] = 1;
    return glm::angleAxis(glm::radians(degrees), along);
}

// An index out of range or an empty entry gives the fallback; callers pass the part's own
// position, so the part stays where it is.
glm::vec3 StopPosition(const std::vector<Ref<MoveableTarget>>& stops, int index, const glm::vec3& fallback) {
    if (index < 0 || index >= static_cast<int>(stops.size()) || !stops[static_cast<size_t>(index)])
        return fallback;
    return stops[static_cast<size_t>(index)]->gameObject().position();
}

// A missing stop counts as a wall, the same answer a MoveableTarget gives by default.
bool StopHitsWall(const std::vector<Ref<MoveableTarget>>& stops, int index) {
    if (index < 0 || index >= static_cast<int>(stops.size()) || !stops[static_cast<size_t>(index)])
        return true;
    return stops[static_cast<size_t>(index)]->HitsWall();
}

bool InRange(int index, size_t count) {
    return index >= 0 && index < static_cast<int>(count);
}

}  // namespace

// Actions and stops.

void MoveableAction::Describe(Fields& f) {
    f("waypoint", waypoint);
    f("linkActive", linkActive);
    f("offMeshLink", offMeshLink);
    f("linkWaypoint", linkWaypoint);
    f("switchObject", switchObject);
    f("turnOnOrOff", turnOnOrOff);
    f("activeState", activeState);
}

void MoveableAction::Apply() const {
    if (Waypoint* link = waypoint.get()) {
        link->linkActive = linkActive;
        link->offMeshLink = offMeshLink;
        // The two tiles are joined in both directions whatever linkActive says; the flags alone
        // tell whether the link is open. Without a linkWaypoint, the tile keeps the partner it
        // had.
        if (Waypoint* other = linkWaypoint.get()) {
            other->linkActive = linkActive;
            other->offMeshLink = offMeshLink;
            link->linkedWaypoint = other;
            other->linkedWaypoint = link;
        }
    }
    if (GameObject* object = switchObject.get(); object && turnOnOrOff) object->SetActive(activeState);
}

void MoveableTarget::Describe(Fields& f) {
    f("hitsWall", hitsWall);
}

// The base.

void Moveable::Describe(Fields& f) {
    f("moveableType", moveableType);
    f("lerpAdjuster", lerpAdjuster);
    f("moveSpeed", moveSpeed);
    f("canTriggerLerp", canTriggerLerp);
    f("blockers", blockers);
    f("blockersUpTime", blockersUpTime);
    f("blockersDownTime", blockersDownTime);
    f("startMoveablePosition", startMoveablePosition);
    f("triggersEnvAudio", triggersEnvAudio);
    f("triggersEnvSimpleAudio", triggersEnvSimpleAudio);
    f("audioClip", audioClip);
    f("audioUsesButtonSwitch", audioUsesButtonSwitch);
    f("autoMove", autoMove);
    f("autoMoveInterval", autoMoveInterval);
    f("pingPong", pingPong);
    f("triggersCamShake", triggersCamShake);
    f("triggersCamImpact", triggersCamImpact);
    f("animator", animator);
    f("StartActions", StartActions);
    f("InMotionActions", InMotionActions);
    f("EndActions", EndActions);
    f("changeVertexColors", changeVertexColors);
}

void Moveable::Start() {
    useLerp = false;
    lerpPercent = 0;
    lerpTime = moveSpeed;
    currentLerpTime = moveSpeed;
    if (autoMove) nextMoveTime = autoMoveInterval;
    SetBlockers(false);
}

void Moveable::Update() {
    if (useLerp) {
        Advance();
    } else if (autoMove && Time::time() > nextMoveTime) {
        // With pingPong the direction is the opposite of the last request, so steps alternate,
        // beginning forwards; without it each automatic step goes forwards.
        SetTargetPosition(!(pingPong && previousDirection), false);
    } else {
        // Standing still: nothing to do until a move starts, or the next automatic one is due.
        Sleep();
        if (autoMove) WakeAt(nextMoveTime);
    }
}

void Moveable::Advance() {
    currentLerpTime += Time::deltaTime();
    // When the time is used up, Land may already have started the next step, in which case
    // lerpPercent is back at 0 for the checks below.
    if (currentLerpTime > lerpTime)
        Land();
    else
        lerpPercent = lerpAdjuster.Evaluate(lerpTime > 0 ? currentLerpTime / lerpTime : 1);
    // The up check comes before the down check, so a long frame that passes both thresholds still
    // leaves the blockers down.
    if (lerpPercent > blockersUpTime && !blockersUpTriggered) {
        blockersUpTriggered = true;
        SetBlockers(true);
    }
    // The test is strict and landing sets lerpPercent to exactly 1, so blockersDownTime has to be
    // below 1 for a landing to lower the blockers and apply the actions. At the default 0.8 the
    // links change shortly before the part comes to rest.
    if (lerpPercent > blockersDownTime && !blockersDownTriggered) {
        blockersDownTriggered = true;
        SetBlockers(false);
        if (triggersCamImpact)
            if (LevelCamera* rig = LevelCamera::Current()) rig->Impact();
        // The choice goes by the requested stop, not by the one this step ends on. With home 0 and
        // two requests forwards, passing stop 1 applies EndActions, as stop 2 does.
        for (const MoveableAction& action :
             targetMoveablePosition == startMoveablePosition ? StartActions : EndActions)
            action.Apply();
        StopSoundEffect();
    }
    LerpActions();
}

void Moveable::Land() {
    currentLerpTime = lerpTime;
    useLerp = false;
    currentMoveablePosition = currentTargetMoveablePosition;
    lerpPercent = 1;
    if (triggersCamShake > 0) ShakeCamera(0);
    // Requests made along the move were only added up. With stop 2 requested from stop 0, the
    // first step lands on 1, differs from 2 and starts the second step here.
    if (currentMoveablePosition != targetMoveablePosition) StartLerp(false, false);
    if (autoMove) nextMoveTime = Time::time() + autoMoveInterval;
}

void Moveable::OnDestroy() {
    // StopSoundEffect releases the instance in normal play; this handles a moveable destroyed
    // while its sound is still running.
    if (!audioEvent.IsValid()) return;
    audioEvent.Stop(StopMode::Immediate);
    audioEvent.Release();
}

void Moveable::ApplyOffset(int offset) {
    const int position = startMoveablePosition + offset;
    currentMoveablePosition = position;
    currentTargetMoveablePosition = position;
    targetMoveablePosition = position;
    startMoveablePosition = position;
}

void Moveable::AddPlayer(int player, bool /*reset*/) {
    // A character is listed once however often it is added, because the weighted platforms use the
    // length of this list as their load.
    if (std::find(playersOnPlatform.begin(), playersOnPlatform.end(), player) == playersOnPlatform.end())
        playersOnPlatform.push_back(player);
}

void Moveable::RemovePlayer(int player, bool /*reset*/) {
    std::erase(playersOnPlatform, player);
}

// Suppose the part is moving from stop 0 to 1. A request backwards makes the target 0 and turns it
// round. Had stop 2 been requested already, the same request makes the target 1, which the move is
// heading for, so StartLerp returns and the move goes on.
void Moveable::SetTargetPosition(bool isPlayerAdded, bool reset) {
    const bool wasForward = forward;
    // The direction is stored before StartLerp, since the sound's "Button" parameter is taken from
    // it.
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
    // Weighted platforms are exempt because GoTo sets both targets to the same stop before the
    // move starts, so this test would refuse all their moves.
    if (moveableType != MoveableTypes::WeightedPlatform && AtRequestedStop()) return;
    if (moveStopped) {
        if (audioPlaying && audioUsesButtonSwitch) audioEvent.SetParameter("Button", forward ? 0.0f : 1.0f);
        // This adds to a lerpTime the kind has just worked out, so the kinds must set theirs
        // before calling here. A value set afterwards, as the sled does, replaces the extra as
        // well.
        lerpTime += kReversalExtra;
        blockersUpTriggered = true;
        SetBlockers(true);
    } else {
        blockersUpTriggered = false;
    }
    for (const MoveableAction& action : InMotionActions) action.Apply();
    if (moveableType != MoveableTypes::WeightedPlatform) {
        StartSoundEffect();
        // The kinds call NextStop before this point to prepare the same step. They must leave
        // currentTargetMoveablePosition alone, or this call would go one stop too far.
        currentTargetMoveablePosition = NextStop();
    }
    if (triggersCamShake > 0) ShakeCamera(kMoveShake);
    blockersDownTriggered = false;
    currentLerpTime = 0;
    lerpPercent = 0;
    useLerp = true;
    // Update puts a resting component to sleep, so without this the move would be set up but not
    // advance.
    Wake();
}

// With the default thresholds a move blocks stepping only while its progress is between 0.1 and
// 0.8; exactly on either threshold still counts as outside.
bool Moveable::SafeToMove() const {
    return !useLerp || !(lerpPercent > blockersUpTime && lerpPercent < blockersDownTime);
}

void Moveable::StartSoundEffect() {
    if (!SoundAllowed() || audioClip.empty() || audioPlaying) return;
    audioEvent = gameObject().engine().System<AudioSystem>().CreateInstance(audioClip);
    audioEvent.SetPosition(gameObject().position());
    // Given before Start so that a backwards move has the right variant from its first moment.
    if (audioUsesButtonSwitch && !forward) audioEvent.SetParameter("Button", 1);
    audioEvent.Start();
    audioPlaying = true;
}

void Moveable::StopSoundEffect() {
    if (!SoundAllowed() || audioClip.empty() || !audioPlaying) return;
    // A move against a wall lets the event play its own ending through "End"; otherwise it is
    // faded out. The instance is given up either way, and the next move creates a new one.
    if (hitWall)
        audioEvent.SetParameter("End", 1);
    else
        audioEvent.Stop(StopMode::AllowFadeOut);
    audioEvent.Release();
    audioPlaying = false;
}

void Moveable::SetBlockers(bool on) {
    for (const Ref<GameObject>& blocker : blockers)
        if (blocker) blocker->SetActive(on);
}

// Sliders.

void MoveableSlider::Describe(Fields& f) {
    Moveable::Describe(f);
    f("targetContainer", targetContainer);
    f("platform", platform);
    f("startingPosition", startingPosition);
    f("myTargets", myTargets);
    f("laserStart", laserStart);
    f("laserLookAt", laserLookAt);
    f("laserDust", laserDust);
}

void MoveableSlider::Start() {
    Moveable::Start();
    // This follows the base step and puts all three on the same stop, so AtRequestedStop holds and
    // no move begins by itself.
    currentMoveablePosition = currentTargetMoveablePosition = targetMoveablePosition = startingPosition;
    if (platform) platform->SetPosition(StopPosition(myTargets, startingPosition, platform->position()));
    if (laserStart && laserLookAt) {
        if (laserDust) laserDust->Play();
        LayOutBeam();
    }
    if (animator) animator->Play("Hover", 0, Random::Range(0.0f, 1.0f));
}

// Callers check laserStart and laserLookAt first; only the dust may be missing here.
void MoveableSlider::LayOutBeam() {
    const glm::vec3 along = laserStart->position() - laserLookAt->position();
    const float length = glm::length(along);
    // When both ends meet there is no direction to normalise, so the previous rotation stays.
    if (length > 1e-4f) laserStart->SetRotation(math::LookRotation(along / length));
    laserStart->SetLocalScale({1, 1, length});
    if (ParticleSystem* dust = laserDust.get()) {
        dust->shape.length = length;
        // The rate grows with the length to keep the dust equally dense: a beam of 4 units gives
        // off 12 particles per second.
        dust->rateOverTime = kDustPerUnit * length;
    }
}

void MoveableSlider::ApplyOffset(int offset) {
    // With offset 1, starting stop 1 and home stop 0, all the positions become 2.
    const int position = offset + startingPosition + startMoveablePosition;
    currentMoveablePosition = currentTargetMoveablePosition = targetMoveablePosition = startMoveablePosition =
        position;
}

void MoveableSlider::StartLerp(bool moveStopped, bool reset) {
    // The request stays counted although nothing moves. With three stops and the slider on stop 2,
    // a request forwards makes the target 3 and is refused; the next one backwards only restores
    // 2, and a second one moves the slider to 1.
    if (!InRange(targetMoveablePosition, myTargets.size())) {
        canTriggerLerp = false;
        return;
    }
    canTriggerLerp = true;
    if (AtRequestedStop()) return;
    const int stop = NextStop();
    startPos = platform ? platform->position() : glm::vec3(0);
    endPos = StopPosition(myTargets, stop, startPos);
    hitWall = StopHitsWall(myTargets, stop);
    // The distance is measured from where the platform stands, so a reversal halfway is timed for
    // the way back only. At moveSpeed 0.5, a stretch of 3 units takes 1.5 s, or 0.3 s while a
    // restore point loads.
    lerpTime = glm::distance(startPos, endPos) * moveSpeed * (reset ? kResetShare : 1);
    Moveable::StartLerp(moveStopped, false);
}

void MoveableSlider::LerpActions() {
    // Clamping keeps the platform between its two ends even if lerpAdjuster goes below 0 or above
    // 1.
    if (platform) platform->SetPosition(glm::mix(startPos, endPos, math::Clamp01(lerpPercent)));
    if (laserStart && laserLookAt) LayOutBeam();
}

// Spinners.

void MoveableSpinner::Describe(Fields& f) {
    Moveable::Describe(f);
    f("rotationAxis", rotationAxis);
    f("rotationIncrement", rotationIncrement);
    f("spin", spin);
    f("platforms", platforms);
}

void MoveableSpinner::ApplyOffset(int offset) {
    // All three angles are set together, so the next move starts from this rotation. An offset of
    // 2 with increments of 120 gives 240 degrees.
    startRot = endRot = currentRotation = rotationIncrement * static_cast<float>(offset);
    Moveable::ApplyOffset(offset);
    Turn(currentRotation);
}

void MoveableSpinner::StartLerp(bool moveStopped, bool reset) {
    // The base makes this test too, but only after endRot would have changed; returning here keeps
    // the angle in step with the stops.
    if (AtRequestedStop()) return;
    const bool onwards = NextStop() > currentTargetMoveablePosition;
    startRot = currentRotation;
    // endRot changes by whole increments while startRot is the actual angle, so a turn broken off
    // still ends on a stop. Reversed at 60 of 120 degrees, endRot returns to 0 and the way back
    // takes 1.2 s at speed 1, plus the 0.5 s for turning round.
    endRot += onwards ? rotationIncrement : -rotationIncrement;
    if (AudioManager* audio = AudioManager::Instance(); audio && !reset) {
        const int layer = onwards ? kAmbienceForwards : kAmbienceBackwards;
        if (triggersEnvAudio) audio->SetEnvLayer(layer);
        if (triggersEnvSimpleAudio) audio->SetEnvSimpleLayer(layer);
    }
    lerpTime = moveSpeed * std::fabs(endRot - startRot) *
               (reset ? kSpinnerResetSecondsPerDegree : kSpinnerSecondsPerDegree);
    Moveable::StartLerp(moveStopped, false);
}

void MoveableSpinner::LerpActions() {
    currentRotation = startRot + (endRot - startRot) * math::Clamp01(lerpPercent);
    Turn(currentRotation);
}

void MoveableSpinner::Turn(float degrees) {
    if (spin) spin->SetLocalRotation(AboutAxis(rotationAxis, degrees));
    // The uprights get the opposite angle about the same axis, which cancels the turn of the
    // wheel.
    for (const Ref<SpinnerPlatform>& upright : platforms)
        if (upright) upright->gameObject().SetLocalRotation(AboutAxis(rotationAxis, -degrees));
}

// Weighted platforms.

void MoveableWeightedPlatform::Describe(Fields& f) {
    Moveable::Describe(f);
    f("platform", platform);
    f("ropeHeight", ropeHeight);
    f("ropeGeo", ropeGeo);
    f("startingPosition", startingPosition);
    f("myTargets", myTargets);
    f("sign", sign);
    f("weightedPlatformPartner", weightedPlatformPartner);
    f("gears", gears);
}

void MoveableWeightedPlatform::Start() {
    Moveable::Start();
    currentMoveablePosition = currentTargetMoveablePosition = targetMoveablePosition = startingPosition;
    if (platform) platform->SetPosition(StopPosition(myTargets, startingPosition, platform->position()));
    if (sign) {
        sign->SetActive(startingPosition == kBottom);
        if (animator) {
            animator->SetInteger("Position", startingPosition);
            if (startingPosition != kBottom) animator->Play("InAir", 0, Random::Range(0.0f, 1.0f));
        }
    }
    LayOutRope();
}

void MoveableWeightedPlatform::AddPlayer(int player, bool reset) {
    // The list is updated before the loads are compared, so the move already counts this
    // character.
    Moveable::AddPlayer(player, false);
    TriggerPlatformMove(reset);
}

void MoveableWeightedPlatform::RemovePlayer(int player, bool reset) {
    Moveable::RemovePlayer(player, false);
    TriggerPlatformMove(reset);
}

// Setting both targets makes the trip a single move: from top to bottom the platform passes the
// middle without landing there.
void MoveableWeightedPlatform::GoTo(int stop) {
    currentTargetMoveablePosition = targetMoveablePosition = stop;
}

void MoveableWeightedPlatform::TriggerPlatformMove(bool reset) {
    MoveableWeightedPlatform* partner = weightedPlatformPartner.get();
    if (!partner) {
        Log::Line("Missing weighted platform partner!");
        return;
    }
    const int s = Load();
    const int p = partner->Load();
    int ambience = kWeightedAmbience;
    // An empty pair returns to its starting stops. Otherwise the loads decide: 2 against 1 sends
    // this side to the bottom and the partner to the top. Each case returns early if both are
    // bound for those stops already, so a change of load that alters nothing does not restart the
    // move.
    if (s == 0 && p == 0) {
        if (Targets(startingPosition) && partner->Targets(partner->startingPosition)) return;
        GoTo(startingPosition);
        partner->GoTo(partner->startingPosition);
    } else if (p < s) {
        if (Targets(kBottom) && partner->Targets(kTop)) return;
        GoTo(kBottom);
        partner->GoTo(kTop);
    } else if (s < p) {
        if (Targets(kTop) && partner->Targets(kBottom)) return;
        GoTo(kTop);
        partner->GoTo(kBottom);
        ambience = kRisingAmbience;
    } else {
        // Equal loads settle in the middle only at one each; with two or more on both sides the
        // pair stays as it is.
        if (s != 1 || (Targets(kMiddle) && partner->Targets(kMiddle))) return;
        GoTo(kMiddle);
        partner->GoTo(kMiddle);
    }
    if (triggersEnvAudio && !reset)
        if (AudioManager* audio = AudioManager::Instance())
            audio->RandomEnvLayer(ambience, ambience + kAmbienceChoices);
    // Only moves with somebody on the pair count; an empty pair going back to its starting stops
    // does not.
    if (s > 0 || p > 0)
        if (AchievementManager* achievements = AchievementManager::Instance())
            achievements->IncrementPlatformsUsed();
    // The sound belongs to the platform that was stepped on or off. The base StartLerp starts none
    // for weighted platforms, so the partner adds no second one.
    StartSoundEffect();
    // Passing true raises the blockers at once and adds 0.5 s to each weighted move: 2 units at
    // moveSpeed 1 take 2.5 s.
    StartLerp(true, reset);
    partner->StartLerp(true, reset);
}

void MoveableWeightedPlatform::StartLerp(bool moveStopped, bool reset) {
    canTriggerLerp = true;
    if (animator) animator->SetInteger("Position", targetMoveablePosition);
    if (!InRange(targetMoveablePosition, myTargets.size())) {
        canTriggerLerp = false;
    } else {
        startPos = platform ? platform->position() : glm::vec3(0);
        hitWall = StopHitsWall(myTargets, targetMoveablePosition);
        lerpTime = glm::distance(startPos, StopPosition(myTargets, targetMoveablePosition, startPos)) *
                   moveSpeed * (reset ? kResetShare : 1);
    }
    for (const Ref<Gear>& gear : gears)
        if (gear) gear->StartLerp(canTriggerLerp, targetMoveablePosition - currentMoveablePosition);
    // The base is told that this is not a reset because the shorter time is already in lerpTime.
    Moveable::StartLerp(moveStopped, false);
}

void MoveableWeightedPlatform::LerpActions() {
    if (platform)
        platform->SetPosition(glm::mix(startPos, StopPosition(myTargets, targetMoveablePosition, startPos),
                                       math::Clamp01(lerpPercent)));
    for (const Ref<Gear>& gear : gears)
        if (gear) gear->LerpActions(lerpPercent);
    LayOutRope();
}

void MoveableWeightedPlatform::LayOutRope() {
    if (!ropeHeight || !platform) return;
    // The rope is scaled to one unit less than the distance, so 5 units apart gives 4. The anchor
    // has to be more than one unit from the platform.
    const float length = glm::distance(platform->position(), ropeHeight->position()) - 1;
    for (const Ref<GameObject>& segment : ropeGeo)
        if (segment) segment->SetLocalScale({1, 1, length});
}

// Gears.

void Gear::Describe(Fields& f) {
    f("rickety", rickety);
    f("rotationIncrement", rotationIncrement);
    f("reverse", reverse);
}

void Gear::Start() {
    spin = gameObject().GetChild(0);
    if (spin) endRot = currentRot = spin->localEulerAngles().z;
}

void Gear::StartLerp(bool /*moveStopped*/, int positionChange) {
    startRot = currentRot;
    // With 35 degrees per stop, a platform going from top to bottom, a change of 2, turns the gear
    // by 70 degrees.
    const float turn = rotationIncrement * static_cast<float>(positionChange);
    endRot += reverse ? -turn : turn;
}

void Gear::LerpActions(float percent) {
    // The curve scales the progress: 0.9 at halfway gives 0.45 of the turn. It must reach at least
    // 1 at the end for the gear to arrive at endRot.
    const float a = math::Clamp01(rickety.Evaluate(percent) * percent);
    currentRot = startRot + (endRot - startRot) * a;
    if (spin) spin->SetLocalRotation(glm::angleAxis(glm::radians(currentRot), glm::vec3(0, 0, 1)));
}

// Sleds.

void MoveableSled::Describe(Fields& f) {
    Moveable::Describe(f);
    f("lookTarget", lookTarget);
    f("voiceClip", voiceClip);
}

void MoveableSled::Start() {
    Moveable::Start();
    currentMoveablePosition = currentTargetMoveablePosition = 0;
}

void MoveableSled::AddPlayer(int player, bool reset) {
    Moveable::AddPlayer(player, reset);
    if (reset || targetMoveablePosition != 0) return;
    PlayerManager* party = PlayerManager::Instance();
    Player* rider = party ? party->GetPlayer(player) : nullptr;
    // A character with path left is only passing over the sled; the ride starts when it stops
    // here.
    if (!rider || !rider->thePath.empty()) return;
    playerAnim = rider->anim;
    if (playerAnim) playerAnim->SetBool("Sled", true);
    SetTargetPosition(true, false);
    // Disarms the sled after the move has started, since StartLerp would refuse it otherwise. The
    // running ride goes on, because Advance does not look at this flag.
    canTriggerLerp = false;
    // For a sled moveSpeed is the whole ride in seconds, and this replaces the shorter time an
    // earlier slide back may have left.
    lerpTime = moveSpeed;
    PlaySoundEffect(voiceClip);
}

void MoveableSled::RemovePlayer(int player, bool reset) {
    Moveable::RemovePlayer(player, reset);
    if (!reset || targetMoveablePosition != 1 || !canTriggerLerp) return;
    SetTargetPosition(false, false);
    // Set after the request so that it overrides any time added for a reversal. With moveSpeed 5
    // the slide back takes 1 s.
    lerpTime = kResetShare * moveSpeed;
}

void MoveableSled::LerpActions() {
    // The value runs from 0 to 1 on the way down and from 1 to 0 on the way back. Once landed both
    // stops are equal, so it stays on the stop reached.
    const float at = static_cast<float>(currentMoveablePosition) +
                     static_cast<float>(currentTargetMoveablePosition - currentMoveablePosition) *
                         math::Clamp01(lerpPercent);
    if (animator) animator->SetFloat("SledTime", at);
    if (lerpPercent > kSledDismount && playerAnim) {
        playerAnim->SetBool("Sled", false);
        playerAnim.reset();
    }
}

void SledTrack::Describe(Fields& f) {
    f("rider", rider);
    f("body", body);
    f("track", track);
}

void SledTrack::LateUpdate() {
    if (!animator_) animator_ = gameObject().GetComponent<Animator>();
    if (!rider || !animator_ || track.empty()) {
        Sleep();
        return;
    }
    const AnimatorStateInfo ride = animator_->GetCurrentStateInfo(0);
    const float t = ride.IsName("Ride") ? math::Clamp01(ride.normalizedTime) : 0;
    // placedAt_ is empty at first and equals no share, so the rider is placed once even at the
    // top.
    if (placedAt_ == t) {
        // Nothing in this class wakes it again, so it joins the animator's followers before going
        // to sleep.
        animator_->followers.Add(*this);
        Sleep();
        return;
    }
    placedAt_ = t;
    rider->SetPosition(PointAt(t));
    const glm::vec3 heading = HeadingAt(t);
    if (body && glm::dot(heading, heading) > 0) body->SetRotation(math::LookRotation(heading));
}

// Walks the pieces by length, so speed along the track does not depend on how the points are
// spaced. With pieces of 3 and 1 units, t = 0.875 leaves 3.5; taking off 3 leaves 0.5, the middle
// of the second piece.
glm::vec3 SledTrack::PointAt(float t) const {
    if (track.size() < 2) return track.empty() ? glm::vec3(0) : track.front();
    float total = 0;
    for (size_t i = 1; i < track.size(); ++i) total += glm::distance(track[i - 1], track[i]);
    float left = math::Clamp01(t) * total;
    for (size_t i = 1; i < track.size(); ++i) {
        const float piece = glm::distance(track[i - 1], track[i]);
        // Repeated points make a piece of length 0, which is passed over to avoid dividing by it.
        if (left <= piece && piece > 0) return glm::mix(track[i - 1], track[i], left / piece);
        left -= piece;
    }
    return track.back();
}

glm::vec3 SledTrack::HeadingAt(float t) const {
    if (track.size() < 2) return glm::vec3(0);
    const float step = 0.02f;
    // Held at 0.98 at most so that the end of the track still has a stretch ahead to measure; at t
    // = 1 both points would otherwise coincide.
    const float from = std::min(math::Clamp01(t), 1 - step);
    glm::vec3 along = PointAt(from + step) - PointAt(from);
    along.y = 0;
    const float length = glm::length(along);
    // A stretch that runs straight up or down has no level direction; the zero vector tells
    // LateUpdate to leave the body's rotation alone.
    return length > 1e-5f ? along / length : glm::vec3(0);
}

void RegisterMoveableComponents() {
    ComponentTypes::Register<Moveable>("Moveable");
    ComponentTypes::Register<MoveableTarget>("MoveableTarget");
    ComponentTypes::Register<MoveableSlider>("MoveableSlider");
    ComponentTypes::Register<SpinnerPlatform>("SpinnerPlatform");
    ComponentTypes::Register<MoveableSpinner>("MoveableSpinner");
    ComponentTypes::Register<MoveableWeightedPlatform>("MoveableWeightedPlatform");
    ComponentTypes::Register<Gear>("Gear");
    ComponentTypes::Register<MoveableSled>("MoveableSled");
    ComponentTypes::Register<SledTrack>("SledTrack");
}

}  // namespace trio
