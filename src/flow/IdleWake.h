// IdleWake: what the game manager asks of the level's interface when the
// player does anything. The in-game interface (interface/, a layer above)
// implements it and provides itself when it wakes; outside a level nothing
// answers and the call is skipped.
#pragma once

#include "engine/core/Injected.h"

namespace trio {

class IdleWake : public Injected<IdleWake> {
  public:
    // The player did something: the exhibitor idle timer starts again and
    // the idle notice, if it shows, closes.
    virtual void Demo_WakeUp() = 0;

  protected:
    ~IdleWake() = default;
};

}  // namespace trio
