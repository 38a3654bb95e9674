// SceneFade: the full-screen fade the scenes of the game's flow set off before
// they load the next scene. The input dispatcher's overlay (interface/, a layer
// above) implements it and provides itself when it wakes; without one the
// screen does not fade and the scenes load all the same.
#pragma once

#include <string_view>

#include "engine/core/Injected.h"

namespace trio {

class SceneFade : public Injected<SceneFade> {
  public:
    // The fade's triggers.
    static constexpr std::string_view kFadeOut = "FadeOut";
    static constexpr std::string_view kFadeOutSlow = "FadeOutSlow";
    static constexpr std::string_view kFadeOutQuick = "FadeOutQuick";

    // Sets a trigger of the fade's animator.
    virtual void Fade(std::string_view trigger) = 0;

    // The fade of the live overlay, when there is one.
    static void Trigger(std::string_view trigger) {
        if (SceneFade* fade = Current()) fade->Fade(trigger);
    }

  protected:
    ~SceneFade() = default;
};

}  // namespace trio
