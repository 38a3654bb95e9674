// Component: the unit of game behaviour. The engine creates it on an object,
// calls its lifecycle hooks in the frame's order and reports trigger contacts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace trio {

class Collider;
class Fields;
class GameObject;

// Lifecycle, in order: Awake when created (or when its object is first active),
// OnEnable whenever it becomes enabled and active, Start before its first
// Update, then every frame Update and LateUpdate; OnDisable when it stops being
// enabled and active; OnDestroy at the end of the frame it was destroyed in.
//
// A type that does not override Update (or LateUpdate) costs the frame nothing
// after its first frame: the base versions take the component off the frame's
// list, so overrides never call them. A component with nothing to do for a
// while sleeps: the frame skips its Update and LateUpdate until it wakes, by a
// call of Wake (from whatever changed what it follows) or at a game time. A
// component woken during a frame's Update still runs that frame when it comes
// after the caller in creation order, as it would have had it polled.
class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }

    bool enabled() const { return enabled_; }
    // Enables or disables the component; OnEnable/OnDisable follow when its object is active.
    void SetEnabled(bool enabled);
    // Enabled, its object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }
    bool destroyed() const { return destroyPending_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Trigger contacts reported by physics, on the components of both objects.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // The designer-set fields, described once: loading, dumps and template copies use it.
    virtual void Describe(Fields& /*fields*/) {}

    // Starts a timed sequence owned by this component: it runs at once up to its
    // first wait. It ends when this component is destroyed or its object disabled.
    SequenceId StartSequence(Sequence sequence);
    // Stops one sequence of this component; nothing when it has already ended.
    void StopSequence(SequenceId id);
    void StopAllSequences();
    bool IsRunning(SequenceId id) const;

    // Stops the frame's calls of Update and LateUpdate until Wake.
    void Sleep();
    // Resumes them; nothing when awake.
    void Wake();
    // Wakes before the Update of the first frame whose game time (Time::time())
    // reaches `time`; at once when it has already.
    void WakeAt(float time);
    bool asleep() const { return asleep_; }

    template <class T>
    T* GetComponent() const;

  private:
    friend class Engine;
    friend class GameObject;
    friend class SequenceRunner;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool constructing_ = false;
    bool destroyPending_ = false;
    bool startQueued_ = false;
    bool asleep_ = false;
    bool noUpdate_ = false;      // the type does not override Update
    bool noLateUpdate_ = false;  // nor LateUpdate
    int runningSequences_ = 0;
    size_t engineIndex_ = 0;
};

}  // namespace trio
