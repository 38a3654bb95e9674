// The rule for the game's single managers: each sets its static Instance when
// it is created, detaches its object and keeps it across scene loads; a second
// copy brought by a later scene destroys its object, so the first one wins.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace trio {

template <class T>
class Singleton {
  public:
    // The live instance, or nullptr.
    static T* Instance() { return instance_.get(); }

  protected:
    // From Awake: claims the instance (detached, kept across loads). For a
    // duplicate it destroys the duplicate's object and returns false; the caller
    // stops there.
    bool ClaimSingleton() {
        T* self = static_cast<T*>(this);
        if (instance_ && instance_.get() != self) {
            Destroy(self->gameObject());
            return false;
        }
        instance_ = self;
        self->gameObject().SetParent(nullptr);
        DontDestroyOnLoad(self->gameObject());
        return true;
    }
    // For the single objects of one scene (rebuilt with each level): the newest
    // instance is the one reached.
    void ClaimSceneInstance() { instance_ = static_cast<T*>(this); }

  private:
    static inline Ref<T> instance_;
};

}  // namespace trio
