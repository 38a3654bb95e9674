// Engine: owns the scene's objects and runs the frame. One Engine exists at a
// time; the desktop loop and the headless runner both call Step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/IndexSet.h"
#include "engine/core/Ref.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/Time.h"

namespace trio {

class SceneManager;

// The points of the frame where engine services (input, physics, animation,
// render and audio) do their part.
enum class FramePhase { Input, Physics, Animation, Present };

// A service that takes part in the frame. Made on first use by Engine::System<T>()
// and destroyed after every object is gone.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void Step(FramePhase /*phase*/) {}
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running; asserts that one exists.
    static Engine& Current();
    static bool HasCurrent();

    // One frame of dt real seconds:
    //  1. input: the platform's events become action, axis, pointer and touch state;
    //  2. clocks advance (game time scaled by the time scale, real time not);
    //  3. a scene load requested earlier happens;
    //  4. Start for components that have not started;
    //  5. physics: collider poses follow their objects; trigger callbacks;
    //  6. Update (components whose wake-up time has come wake first; sleeping
    //     ones, and those of types without an Update, are passed over);
    //  7. sequences whose wait is over resume;
    //  8. animation controllers advance and fire their events;
    //  9. LateUpdate (likewise);
    // 10. render and audio;
    // 11. destroys take effect.
    void Step(double dt);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    SceneManager& scenes() { return *scenes_; }
    SequenceRunner& sequences() { return sequences_; }

    // The engine service of type T, made on first use.
    template <class T>
    T& System() {
        if (T* cached = CachedSystem<T>()) return *cached;
        auto it = systemsByType_.find(typeid(T));
        if (it != systemsByType_.end()) return static_cast<T&>(*it->second);
        auto made = std::make_unique<T>();
        T& ref = *made;
        systemsByType_.emplace(typeid(T), made.get());
        systems_.push_back(std::move(made));
        CacheSystem<T>(&ref);
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        if (T* cached = CachedSystem<T>()) return cached;
        auto it = systemsByType_.find(typeid(T));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Objects at the scene's root, in order.
    const std::vector<GameObject*>& roots() const { return roots_; }
    // The first active object with this name, searched from the roots depth first.
    GameObject* Find(std::string_view name) const;
    // The object at a path of names from a root ("Canvas/Panel/Button").
    GameObject* FindPath(std::string_view path) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* root : roots_)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : roots_) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }
    size_t objectCount() const { return objects_.size(); }
    // Counts every change of any object's world pose: services that cache poses
    // compare it to know, at one load, whether anything moved since they looked.
    uint64_t transformEpoch() const { return transformEpoch_; }
    // Counts every change of any object's layer.
    uint64_t layerEpoch() const { return layerEpoch_; }
    // Replaces out with the objects whose world pose changed since the last
    // call (also through a parent), each once, destroyed ones left out: the
    // one service that follows poses (physics) reads moves at a cost that
    // follows the moves, not the objects.
    void TakeMovedObjects(std::vector<GameObject*>& out);
    bool anyMoved() const { return !moved_.empty(); }

    // Destroy at the end of the frame (step 11); destroying an object destroys its subtree.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Destroys now: OnDisable and OnDestroy run before this returns. For scene
    // unloads and shutdown; game code uses Destroy.
    void DestroyImmediate(GameObject& object);
    // Keeps the object's root alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // While a construction is open, new components wait: their fields can be set
    // before Awake and OnEnable run, in creation order, when the outermost one closes.
    class Construction {
      public:
        explicit Construction(Engine& engine);
        ~Construction();
        Construction(const Construction&) = delete;
        Construction& operator=(const Construction&) = delete;

      private:
        Engine& engine_;
    };
    bool constructing() const { return constructionDepth_ > 0; }

  private:
    // One slot per system type remembers the system of the engine that made it,
    // so the hot lookups (a ray cast per probe) skip the hash map. The serial
    // tells a new engine at a reused address from the old one.
    template <class T>
    struct SystemSlot {
        static inline uint64_t serial = 0;
        static inline T* system = nullptr;
    };
    template <class T>
    T* CachedSystem() const {
        return SystemSlot<T>::serial == serial_ ? SystemSlot<T>::system : nullptr;
    }
    template <class T>
    void CacheSystem(T* system) const {
        SystemSlot<T>::serial = serial_;
        SystemSlot<T>::system = system;
    }

    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    GameObject& NewObject(std::string name, GameObject* parent);
    void ComponentAttached(Component& c);
    void ObjectActivated(GameObject& object);
    void ObjectDeactivated(GameObject& object);
    void ComponentEnabled(Component& c);
    void ComponentDisabled(Component& c);
    void Awaken(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void FlushDestroys();
    void RunDestroyHooks(GameObject& object);
    void RunDestroyHooks(Component& c);
    void Release(GameObject& object);
    void Release(Component& c);
    void CompactComponents();
    void RemoveRoot(GameObject& object);
    void InsertRoot(GameObject& object, size_t index);
    void EndConstruction();
    void StepSystems(FramePhase phase);
    // Calls hook on each listed component that has started and is enabled and active.
    void CallEach(const IndexSet& listed, void (Component::*hook)());
    // Lists the component for Update and LateUpdate as its flags say.
    void FrameCallsChanged(Component& c);
    void WakeAt(Component& c, float time);
    void WakeDue();
    void RelistFrameCalls();

    uint64_t serial_;
    Clock clock_;
    SequenceRunner sequences_;
    std::unique_ptr<SceneManager> scenes_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;  // every attached component, in creation order
    // By place in components_: those whose Update (LateUpdate) the frame calls.
    IndexSet updating_;
    IndexSet lateUpdating_;
    struct TimedWake {
        float time;
        Ref<Component> component;
        bool operator>(const TimedWake& other) const { return time > other.time; }
    };
    std::vector<TimedWake> wakeUps_;  // a heap, earliest first
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> pendingConstruction_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    bool componentsDirty_ = false;
    int constructionDepth_ = 0;
    uint64_t transformEpoch_ = 0;
    uint64_t layerEpoch_ = 0;
    std::vector<Ref<GameObject>> moved_;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
};

// The running engine's verbs, as the game's components call them.
inline void Destroy(GameObject& object) {
    object.engine().Destroy(object);
}
void Destroy(Component& component);
inline void DontDestroyOnLoad(GameObject& object) {
    object.engine().DontDestroyOnLoad(object);
}

}  // namespace trio
