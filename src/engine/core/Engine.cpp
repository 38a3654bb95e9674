/*
 * Drives the frame in a fixed order of phases and takes objects and components from creation
 * through awakening and starting to destruction. A component's engineIndex_ is its slot in
 * components_, and updating_ and lateUpdating_ name the same slots, so a freed slot stays null
 * until CompactComponents renumbers the rest. Destroy only flags and queues; FlushDestroys later
 * runs the hooks and then frees. Hooks may create or destroy things while a list is being walked,
 * so queues hold Refs and loops over growing lists go by index.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <functional>

#include "engine/scene/SceneManager.h"

namespace trio {

namespace {
Engine* current = nullptr;
uint64_t engineSerial = 0;
}  // namespace

// The serial starts at 1, so a system slot whose serial is still 0 matches no engine. The
// SceneManager is built before current is set, so its constructor cannot use Current().
Engine::Engine()
    : serial_(++engineSerial), sequences_(clock_), scenes_(std::make_unique<SceneManager>(*this)) {
    assert(!current && "only one Engine may exist at a time");
    current = this;
}

// Roots go before systems, so OnDisable and OnDestroy can still reach both the systems and
// Current(). The loop also takes roots that a hook creates.
Engine::~Engine() {
    while (!roots_.empty()) DestroyImmediate(*roots_.back());
    systems_.clear();
    systemsByType_.clear();
    current = nullptr;
}

Engine& Engine::Current() {
    assert(current && "no Engine is running: create one first");
    return *current;
}

bool Engine::HasCurrent() {
    return current != nullptr;
}

void Engine::Step(double dt) {
    StepSystems(FramePhase::Input);                   // 1
    clock_.Advance(dt);                               // 2
    scenes_->ApplyPending();                          // 3
    // Active components of a scene applied just above are queued by now, so they get Start ahead
    // of their first Update in this same frame.
    RunStarts();                                      // 4
    StepSystems(FramePhase::Physics);                 // 5
    WakeDue();                                        // 6
    CallEach(updating_, &Component::Update);          // 6
    sequences_.ResumeReady();                         // 7
    StepSystems(FramePhase::Animation);               // 8
    CallEach(lateUpdating_, &Component::LateUpdate);  // 9
    StepSystems(FramePhase::Present);                 // 10
    FlushDestroys();                                  // 11
}

// Goes by slot because a hook can attach components and make components_ reallocate. The set is
// read live: a component released by an earlier hook has left it, so its null slot is not reached.
// With 5 slots at the start n stays 5, and a component attached at slot 5 is not called.
void Engine::CallEach(const IndexSet& listed, void (Component::*hook)()) {
    // Components made during the pass wait for the next frame.
    for (size_t i = listed.Next(0), n = components_.size(); i < n; i = listed.Next(i + 1)) {
        Component* c = components_[i];
        if (c->started_ && c->enabled_ && !c->destroyPending_ && c->gameObject_->activeInHierarchy_)
            (c->*hook)();
    }
}

void Engine::TakeMovedObjects(std::vector<GameObject*>& out) {
    out.clear();
    for (const Ref<GameObject>& ref : moved_)
        if (GameObject* object = ref.get()) {
            object->movedListed_ = false;
            out.push_back(object);
        }
    moved_.clear();
}

// The frame's lists.

void Engine::FrameCallsChanged(Component& c) {
    // A component without its slot yet changes nothing here; ComponentAttached calls this again
    // once the slot is filled.
    const size_t i = c.engineIndex_;
    if (i >= components_.size() || components_[i] != &c) return;
    if (!c.asleep_ && !c.noUpdate_)
        updating_.Add(i);
    else
        updating_.Remove(i);
    if (!c.asleep_ && !c.noLateUpdate_)
        lateUpdating_.Add(i);
    else
        lateUpdating_.Remove(i);
}

void Engine::RelistFrameCalls() {
    updating_.Clear();
    lateUpdating_.Clear();
    for (size_t i = 0; i < components_.size(); ++i) {
        const Component& c = *components_[i];
        if (c.asleep_) continue;
        if (!c.noUpdate_) updating_.Add(i);
        if (!c.noLateUpdate_) lateUpdating_.Add(i);
    }
}

// std::greater puts the earliest time in front, and WakeDue must pop with the same comparison.
void Engine::WakeAt(Component& c, float time) {
    wakeUps_.push_back({time, Ref<Component>(&c)});
    std::push_heap(wakeUps_.begin(), wakeUps_.end(), std::greater<>());
}

void Engine::WakeDue() {
    const float now = static_cast<float>(clock_.time());
    // An entry due exactly now counts: with times 2, 3.5 and 5 and now at 3.5, the first two wake
    // and 5 stays.
    while (!wakeUps_.empty() && wakeUps_.front().time <= now) {
        std::pop_heap(wakeUps_.begin(), wakeUps_.end(), std::greater<>());
        if (Component* c = wakeUps_.back().component.get()) c->Wake();
        wakeUps_.pop_back();
    }
}

// By index, because a Step can make a new system and grow systems_; the new one then takes part in
// this same phase.
void Engine::StepSystems(FramePhase phase) {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Step(phase);
}

// Objects.

GameObject& Engine::NewObject(std::string name, GameObject* parent) {
    auto made = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& object = *made;
    object.engineIndex_ = objects_.size();
    objects_.push_back(std::move(made));
    object.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&object);
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(&object);
    }
    return object;
}

void Engine::RemoveRoot(GameObject& object) {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (it != roots_.end()) roots_.erase(it);
}

void Engine::InsertRoot(GameObject& object, size_t index) {
    index = std::min(index, roots_.size());
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), &object);
}

namespace {

GameObject* FindByName(GameObject& object, std::string_view name) {
    if (!object.activeInHierarchy()) return nullptr;
    if (object.name() == name) return &object;
    for (GameObject* child : object.children())
        if (GameObject* found = FindByName(*child, name)) return found;
    return nullptr;
}

}  // namespace

GameObject* Engine::Find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        GameObject* found = FindPath(name);
        return found && found->activeInHierarchy() ? found : nullptr;
    }
    for (GameObject* root : roots_)
        if (GameObject* found = FindByName(*root, name)) return found;
    return nullptr;
}

// For "/Canvas/Panel/Button" the leading slash goes, slash is 6, and the root named "Canvas" is
// asked for "Panel/Button". Roots may share a name: if one lacks the rest, the next is tried.
GameObject* Engine::FindPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    object.root().persistent_ = true;
}

// Lifecycle.

void Engine::ComponentAttached(Component& c) {
    c.engineIndex_ = components_.size();
    components_.push_back(&c);
    FrameCallsChanged(c);
    // During a construction the component is only listed; EndConstruction awakens it. Being listed
    // early causes no calls, because CallEach also wants started_.
    if (constructionDepth_ > 0) {
        c.constructing_ = true;
        pendingConstruction_.emplace_back(&c);
        return;
    }
    if (c.gameObject_->activeInHierarchy_) Awaken(c);
}

void Engine::Awaken(Component& c) {
    // Set before the call, so an activation from within Awake does not awaken it twice. Awake may
    // also disable, destroy or deactivate, hence the fresh test before OnEnable.
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.destroyPending_ && c.gameObject_->activeInHierarchy_) ComponentEnabled(c);
}

void Engine::ComponentEnabled(Component& c) {
    c.OnEnable();
    QueueStart(c);
}

void Engine::ComponentDisabled(Component& c) {
    c.OnDisable();
}

void Engine::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Engine::RunStarts() {
    // Starts made while starting run in this pass too.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        // Cleared before the test, so a component that is disabled or inactive now can be queued
        // again by its next enabling.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

namespace {

// The object and its subtree in pre-order.
void Collect(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (GameObject* child : object.children()) Collect(*child, out);
}

}  // namespace

// Refs to the subtree's components are gathered before the first hook, since a hook may change the
// child and component lists. Each is tested at its turn, because an earlier hook may have
// destroyed, awakened or deactivated it.
void Engine::ObjectActivated(GameObject& object) {
    std::vector<GameObject*> subtree;
    Collect(object, subtree);
    std::vector<Ref<Component>> affected;
    for (GameObject* o : subtree)
        for (auto& c : o->components_) affected.emplace_back(c.get());
    for (Ref<Component>& ref : affected) {
        Component* c = ref.get();
        if (!c || c->constructing_ || c->destroyPending_ || !c->gameObject_->activeInHierarchy_) continue;
        if (!c->awoken_)
            Awaken(*c);
        else if (c->enabled_)
            ComponentEnabled(*c);
    }
}

void Engine::ObjectDeactivated(GameObject& object) {
    std::vector<GameObject*> subtree;
    Collect(object, subtree);
    std::vector<Ref<Component>> affected;
    for (GameObject* o : subtree)
        for (auto& c : o->components_) affected.emplace_back(c.get());
    for (Ref<Component>& ref : affected) {
        Component* c = ref.get();
        if (!c || c->constructing_ || c->gameObject_->activeInHierarchy_) continue;
        // Sequences stop even for a component that is disabled or not awoken, which gets no
        // OnDisable.
        sequences_.StopAll(*c);
        if (c->awoken_ && c->enabled_ && !c->destroyPending_) ComponentDisabled(*c);
    }
}

Engine::Construction::Construction(Engine& engine) : engine_(engine) {
    ++engine_.constructionDepth_;
}

Engine::Construction::~Construction() {
    if (--engine_.constructionDepth_ == 0) engine_.EndConstruction();
}

void Engine::EndConstruction() {
    // Awake (and OnEnable) may create more components; those run at once.
    std::vector<Ref<Component>> pending;
    pending.swap(pendingConstruction_);
    // All flags fall before the first Awake, so a hook that activates another pending object can
    // awaken its components through ObjectActivated; the awoken_ test below then passes over them.
    for (Ref<Component>& ref : pending)
        if (Component* c = ref.get()) c->constructing_ = false;
    for (Ref<Component>& ref : pending) {
        Component* c = ref.get();
        if (!c || c->awoken_ || c->destroyPending_ || !c->gameObject_->activeInHierarchy_) continue;
        Awaken(*c);
    }
}

// Destruction.

namespace {

void MarkDestroyed(GameObject& object, std::vector<GameObject*>& subtree) {
    Collect(object, subtree);
}

}  // namespace

void Engine::Destroy(GameObject& object) {
    if (object.destroyPending_) return;
    std::vector<GameObject*> subtree;
    MarkDestroyed(object, subtree);
    for (GameObject* o : subtree) {
        o->destroyPending_ = true;
        for (auto& c : o->components_) c->destroyPending_ = true;
    }
    destroyObjects_.emplace_back(&object);
}

void Engine::Destroy(Component& c) {
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    destroyComponents_.emplace_back(&c);
}

void Engine::RunDestroyHooks(Component& c) {
    sequences_.StopAll(c);
    bool wasLive = c.awoken_ && !c.constructing_;
    if (wasLive && c.enabled_ && c.gameObject_->activeInHierarchy_) c.OnDisable();
    if (wasLive) c.OnDestroy();
    sequences_.StopAll(c);  // a hook may have started one
}

void Engine::RunDestroyHooks(GameObject& object) {
    std::vector<GameObject*> subtree;
    Collect(object, subtree);
    std::vector<Ref<Component>> affected;
    for (GameObject* o : subtree) {
        // The whole subtree is flagged before the first hook, so a hook's Destroy on any part of
        // it returns at once.
        o->destroyPending_ = true;
        for (auto& c : o->components_) {
            c->destroyPending_ = true;
            affected.emplace_back(c.get());
        }
    }
    for (Ref<Component>& ref : affected)
        if (Component* c = ref.get()) RunDestroyHooks(*c);
}

void Engine::Release(Component& c) {
    assert(components_[c.engineIndex_] == &c);
    updating_.Remove(c.engineIndex_);
    lateUpdating_.Remove(c.engineIndex_);
    // Left null instead of erased, so the other components keep their slots even in the middle of
    // a CallEach pass.
    components_[c.engineIndex_] = nullptr;
    componentsDirty_ = true;
    auto& list = c.gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Engine::Release(GameObject& object) {
    while (!object.children_.empty()) Release(*object.children_.back());
    while (!object.components_.empty()) Release(*object.components_.back());
    if (object.parent_) {
        auto& siblings = object.parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &object));
    } else {
        RemoveRoot(object);
    }
    size_t index = object.engineIndex_;
    assert(objects_[index].get() == &object);
    // Fills the gap with the last object: freeing slot 1 of 5 moves slot 4 to 1 and sets its index
    // to 1. Order in objects_ is not kept; roots_ and children_ carry it.
    std::swap(objects_[index], objects_.back());
    objects_[index]->engineIndex_ = index;
    objects_.pop_back();
}

void Engine::DestroyImmediate(GameObject& object) {
    // A hook may itself destroy the object, so it is released only if the Ref still holds.
    Ref<GameObject> ref(&object);
    RunDestroyHooks(object);
    // The component list closes its gaps at the end of the frame, once for
    // however many objects went: a scene unload destroys its roots one by one.
    if (ref) Release(object);
}

void Engine::FlushDestroys() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // With the queues swapped out, hooks add to fresh ones for the next round. A round runs
        // its hooks before its releases, so a hook can still reach the rest of its batch.
        // Components freed with their objects have null Refs by the last loop.
        std::vector<Ref<GameObject>> objects;
        std::vector<Ref<Component>> components;
        objects.swap(destroyObjects_);
        components.swap(destroyComponents_);
        for (Ref<GameObject>& ref : objects)
            if (GameObject* o = ref.get()) RunDestroyHooks(*o);
        for (Ref<Component>& ref : components)
            if (Component* c = ref.get()) RunDestroyHooks(*c);
        for (Ref<GameObject>& ref : objects)
            if (GameObject* o = ref.get()) Release(*o);
        for (Ref<Component>& ref : components)
            if (Component* c = ref.get()) Release(*c);
    }
    CompactComponents();
}

void Engine::CompactComponents() {
    if (!componentsDirty_) return;
    // Keeps creation order: with slots A, null, B, B moves from 2 to 1. Slots shift here, so this
    // must not run inside a CallEach pass.
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->engineIndex_ = i;
    RelistFrameCalls();
    componentsDirty_ = false;
}

}  // namespace trio
