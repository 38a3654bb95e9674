// LevelStart: what a level scene does when it starts — the game's state for
// play, then the party's reset onto the current checkpoint.
#pragma once

#include "engine/core/Component.h"

namespace trio {

// One per level scene, on its managers' object. At Start it unpauses the game,
// tells the game manager that a level is being played (InGame) and resets it
// for the scene, then has the party controller prepare the party: characters
// on their tiles of the current checkpoint, the first one selected, input
// opened after its delay, the section's first restore point.
class LevelStart : public Component {
  public:
    void Start() override;
};

}  // namespace trio
