/*
 * Turns the pull of a lever into delayed switches of objects, tile links and animations, and takes
 * them back on a reset. Awake ties the parts together: the lever joins its checkpoint's list and
 * enters itself as myLever in what it controls. ActivateTile and ResetLever first set activated,
 * then call LeverControlled::Activate, which starts one sequence per entry. After its wait a
 * sequence compares activated with the state it was started for, so that flag is what drops
 * outdated changes.
 */
#include "mechanisms/Lever.h"

#include <algorithm>

#include "board/LevelView.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/LevelSetUp.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

// Switching off waits this share of the switching-on delay.
constexpr float kOffShare = 0.15f;

}  // namespace

void Lever::Awake() {
    Waypoint::Awake();
    if (!myCheckpoint) {
        Log::Line("Missing checkpoint on lever " + gameObject().name());
    } else {
        auto& levers = myCheckpoint->levers;
        // The search keeps this lever from being listed twice when the checkpoint already holds
        // it.
        if (std::find(levers.begin(), levers.end(), this) == levers.end()) levers.emplace_back(this);
    }
    // A LeverControlled holds a single lever, so if two levers list the same one, the lever that
    // wakes last is the one StillWanted asks.
    for (const Ref<LeverControlled>& controlled : leverControlled)
        if (controlled) controlled->myLever = this;
}

void Lever::Describe(Fields& f) {
    Waypoint::Describe(f);
    f("capCol", capCol);
    f("leverControlled", leverControlled);
    f("soundEffect", soundEffect);
    f("myCheckpoint", myCheckpoint);
    f("RestorePointReset", RestorePointReset);
}

void Lever::ActivateTile(bool activate) {
    if (activated) return;
    // Set before the Activate calls below, because StillWanted compares this flag with the change
    // about to be made.
    activated = activate;
    if (capCol) capCol->SetEnabled(false);
    const bool settingUp = LevelSettingUp();
    if (activate) {
        if (!settingUp) {
            if (activatedAnimator) activatedAnimator->SetBool("Activate", true);
            if (LevelCamera* rig = LevelCamera::Current()) rig->PanZoomRelease(true, 3);
            PlaySoundEffect(soundEffect);
        } else if (activatedAnimator) {
            activatedAnimator->SetBool("Activate", true);
            activatedAnimator->Play("Pull", 0, 1);
        }
    }
    for (const Ref<LeverControlled>& controlled : leverControlled)
        if (controlled) controlled->Activate(settingUp, true);
}

void Lever::ResetLever() {
    activated = false;
    if (capCol) capCol->SetEnabled(true);
    if (activatedAnimator) activatedAnimator->SetBool("Activate", false);
    for (const Ref<LeverControlled>& controlled : leverControlled)
        if (controlled) controlled->Activate(false, false);
    RestorePointReset = false;
}

void ControlledAnimator::Describe(Fields& f) {
    f("animator", animator);
    f("delay", delay);
    f("soundEffect", soundEffect);
}

void LeverControlled::Describe(Fields& f) {
    f("myLever", myLever);
    f("enableObjects", enableObjects);
    f("enableLinks", enableLinks);
    f("enableDelay", enableDelay);
    f("controlledAnimators", controlledAnimators);
}

void LeverControlled::Activate(bool immediate, bool on) {
    for (const Ref<GameObject>& target : enableObjects) StartSequence(SwitchObject(target, immediate, on));
    for (const Ref<Waypoint>& link : enableLinks) StartSequence(SwitchLink(link, immediate, on));
    for (const ControlledAnimator& entry : controlledAnimators)
        StartSequence(SwitchAnimator(entry, immediate, on));
}

bool LeverControlled::StillWanted(bool on) const {
    return !myLever || myLever->activated == on;
}

// The parameters are taken by value so that the sequence keeps its own copies across the wait,
// after the loop in Activate has ended.
Sequence LeverControlled::SwitchObject(Ref<GameObject> target, bool immediate, bool on) {
    // With an enableDelay of 2 s, switching on waits 2 s and switching off 0.3 s.
    if (!immediate) co_await Wait(on ? enableDelay : kOffShare * enableDelay);
    if (target && StillWanted(on)) target->SetActive(on);
}

Sequence LeverControlled::SwitchLink(Ref<Waypoint> link, bool immediate, bool on) {
    if (!immediate) co_await Wait(on ? enableDelay : kOffShare * enableDelay);
    if (link && StillWanted(on)) link->linkActive = on;
}

Sequence LeverControlled::SwitchAnimator(ControlledAnimator entry, bool immediate, bool on) {
    // The immediate path has no wait during which the lever could change, so it skips StillWanted;
    // it also plays no sound.
    if (immediate) {
        if (entry.animator) {
            entry.animator->SetBool("Activate", on);
            entry.animator->Play("Activate", 0, 1);
        }
        co_return;
    }
    co_await Wait(on ? entry.delay : kOffShare * entry.delay);
    if (!entry.animator || !StillWanted(on)) co_return;
    entry.animator->SetBool("Activate", on);
    if (on) PlaySoundEffect(entry.soundEffect);
}

void RegisterLeverComponents() {
    ComponentTypes::Register<Lever>("Lever");
    ComponentTypes::Register<LeverControlled>("LeverControlled");
}

}  // namespace trio
