// The first moments after a level loads, when a level resumed at a later
// checkpoint rebuilds its solved sections: mechanisms then take their end
// state at once, without animation or sound.
#pragma once

#include "engine/core/Time.h"

namespace trio {

// How long after loading a level counts as being set up.
inline constexpr float kSetUpTime = 0.5f;

// The level is being set up: under kSetUpTime has passed since it loaded.
inline bool LevelSettingUp() {
    return Time::timeSinceLevelLoad() < kSetUpTime;
}

}  // namespace trio
