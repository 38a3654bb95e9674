// LevelStart: what a level scene does when it starts — the game state, the
// party on the current checkpoint's tiles, the first selection, the first
// restore point.
#pragma once

#include "engine/core/Component.h"

namespace trio {

// One per level scene, on its managers' object. At Start it tells the game
// manager that a level is being played (InGame), resets each character onto its tile of
// the current checkpoint (every character's first frame ends a walk of its
// own, so the party counts three walking), selects the first character and
// saves the section's first restore point.
class LevelStart : public Component {
  public:
    void Start() override;

    // The character selected first: the one whose tile, among those of the
    // current checkpoint (the previous one when resuming at a checkpoint), is
    // the last with entry clip 2; else the blue character.
    static int FirstSelection();
};

}  // namespace trio
