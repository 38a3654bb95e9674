// AchievementDisplay: what the achievement service shows through the
// interface above it — a line in the on-screen log and the unlock banner. The
// input dispatcher's overlay (interface/, the layer above) implements it and
// provides itself when it wakes; without one nothing is shown.
#pragma once

#include <string_view>

#include "engine/core/Injected.h"

namespace trio {

class AchievementDisplay : public Injected<AchievementDisplay> {
  public:
    // Appends a line to the on-screen log.
    virtual void Log(std::string_view text) = 0;
    // Shows the unlock of achievement ID in the banner once the banners shown
    // before it have had their time.
    virtual void QueueAchievementUnlock(int ID) = 0;

  protected:
    ~AchievementDisplay() = default;
};

}  // namespace trio
