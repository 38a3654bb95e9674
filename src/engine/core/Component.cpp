/*
 * Turns changes of a component's state into notices to the engine, which does the frame calls and
 * holds the sequences. Each flag is written before the engine is told, and a call that changes
 * nothing returns early. The engine is reached through gameObject_, which starts out null, so a
 * component must be attached to an object before it can sleep, wake or start a sequence.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace trio {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // In these states only the flag changes and the engine hears nothing of it.
    if (constructing_ || !awoken_ || destroyPending_ || !gameObject_->activeInHierarchy()) return;
    if (enabled)
        gameObject_->engine().ComponentEnabled(*this);
    else
        gameObject_->engine().ComponentDisabled(*this);
}

void Component::Update() {
    noUpdate_ = true;
    gameObject_->engine().FrameCallsChanged(*this);
}

void Component::LateUpdate() {
    noLateUpdate_ = true;
    gameObject_->engine().FrameCallsChanged(*this);
}

void Component::Sleep() {
    if (asleep_) return;
    asleep_ = true;
    gameObject_->engine().FrameCallsChanged(*this);
}

void Component::Wake() {
    if (!asleep_) return;
    asleep_ = false;
    gameObject_->engine().FrameCallsChanged(*this);
}

void Component::WakeAt(float time) {
    if (Time::time() >= time)
        Wake();
    else
        gameObject_->engine().WakeAt(*this, time);
}

// started_ plays no part, so this can be true before Start has run.
bool Component::isActiveAndEnabled() const {
    return enabled_ && awoken_ && !destroyPending_ && gameObject_->activeInHierarchy();
}

SequenceId Component::StartSequence(Sequence sequence) {
    // enabled_ is not asked: a disabled component on an active object can still start a sequence.
    // When refused, the caller gets 0 and the sequence is dropped without running.
    if (!gameObject_->activeInHierarchy() || destroyPending_) {
        Log::Line("Sequence not started: " + gameObject_->name() + " is inactive");
        return 0;
    }
    return gameObject_->engine().sequences().Start(*this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) {
    gameObject_->engine().sequences().Stop(id);
}

void Component::StopAllSequences() {
    gameObject_->engine().sequences().StopAll(*this);
}

bool Component::IsRunning(SequenceId id) const {
    return gameObject_->engine().sequences().IsRunning(id);
}

void Destroy(Component& component) {
    component.gameObject().engine().Destroy(component);
}

}  // namespace trio
