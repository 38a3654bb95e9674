// PartyControl: what the game's flow asks of the party of characters when it
// leaves a level. The party manager (board/, the layer above) implements it and
// provides itself when it wakes; without a party there is nothing to stop.
#pragma once

#include "engine/core/Injected.h"

namespace trio {

class PartyControl : public Injected<PartyControl> {
  public:
    // Every character stops its move: the level is being left.
    virtual void StopLevel() = 0;
    // Switches the party's object off (a booth's reset on the way to the menu).
    virtual void DisableParty() = 0;

  protected:
    ~PartyControl() = default;
};

}  // namespace trio
