// LevelSections and LevelSongs: what the sound service reads of the level being
// played and of the progress store, so that a level's song starts at the right
// layer and a menu plays the song of the level it leads to. The checkpoint
// registry (board/) and the progress store (flow/), layers above, implement them
// and provide themselves when they wake; without them no song follows.
#pragma once

#include <string>

#include "engine/core/Injected.h"

namespace trio {

// Where the player stands among a level's checkpoints.
struct SectionPosition {
    int currentIndex = 0;  // the index of the checkpoint reached last (0: the level's start)
    int checkpoints = 0;   // how many the level has, the start and the door included
    bool atDoor = false;   // the checkpoint reached last is the door's
};

// The checkpoint registry of the level being played.
class LevelSections : public Injected<LevelSections> {
  public:
    virtual SectionPosition Position() const = 0;

  protected:
    ~LevelSections() = default;
};

// The songs of the progress store's levels, as event paths; empty for a level
// outside the catalogue.
class LevelSongs : public Injected<LevelSongs> {
  public:
    // The song of the level the game manager has loaded.
    virtual std::string CurrentLevelMusic() = 0;
    // The song of level `level` of world `world` (1-based).
    virtual std::string LevelMusic(int world, int level) = 0;
    // The song of the first level not complete, scanning the worlds in order (the
    // first level of all when every one is complete).
    virtual std::string UnlockedLevelMusic() = 0;

  protected:
    ~LevelSongs() = default;
};

}  // namespace trio
