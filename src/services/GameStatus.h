// GameStatus: what the presentation services read of the state of the run.
// The game manager (flow/, the layer above) implements it and provides itself
// when it wakes; without one the services read nothing.
#pragma once

#include "engine/core/Injected.h"

namespace trio {

class GameStatus : public Injected<GameStatus> {
  public:
    // The main menu is showing (its voices test stays audible while unpaused).
    virtual bool InMainMenu() const = 0;
    // The run is a trade-show booth's (Exhibitor mode): nothing of a visitor's is kept on the device.
    virtual bool InExhibitorMode() const = 0;
    // The loaded level's number counted over all worlds (the "LevelNumber" text).
    virtual int loadedTotalLevel() const = 0;
    // The renderer's quality level, 0 or 1 (the "CurrentQuality" text).
    virtual int Quality() const = 0;

  protected:
    ~GameStatus() = default;
};

}  // namespace trio
