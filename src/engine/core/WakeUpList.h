// WakeUpList: the sleeping components that follow one thing, woken together
// when it changes.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace trio {

// A component about to sleep adds itself to the lists of what it follows (the
// selected character, a colour profile); the owner of that thing calls
// WakeAll whenever it changes. Each component is listed once; destroyed ones
// are skipped.
class WakeUpList {
  public:
    void Add(Component& sleeper) {
        if (std::find(sleepers_.begin(), sleepers_.end(), &sleeper) == sleepers_.end())
            sleepers_.emplace_back(&sleeper);
    }
    // Wakes every listed component and empties the list.
    void WakeAll() {
        std::vector<Ref<Component>> woken;
        woken.swap(sleepers_);
        for (const Ref<Component>& ref : woken)
            if (Component* sleeper = ref.get()) sleeper->Wake();
    }

  private:
    std::vector<Ref<Component>> sleepers_;
};

}  // namespace trio
