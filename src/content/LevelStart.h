// LevelStart: what a level scene does when it starts — the game's state for
// play, the input dispatcher's re-arming, then the party's reset onto the
// current checkpoint.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace trio {

// One per level scene, on its managers' object. When created it makes the
// input dispatcher from its template if none exists yet (that one arms itself
// when it starts). At Start it unpauses the game, tells the game manager that
// a level is being played (InGame) and resets it for the scene, re-arms the
// input dispatcher, then has the party controller prepare the party:
// characters on their tiles of the current checkpoint, the first one
// selected, input opened after its delay, the section's first restore point.
class LevelStart : public Component {
  public:
    bool resetInputHelper = true;

    void Awake() override;
    void Start() override;
    void Describe(Fields& f) override;
};

}  // namespace trio
