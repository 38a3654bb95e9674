// Easing curves and the timer record that the game's smooth moves advance.
#pragma once

#include <string_view>
#include <utility>

#include "engine/core/Fields.h"

namespace trio {

// A running blend: its owner advances currentLerpTime towards lerpTime and
// keeps percent; the record itself does nothing.
struct Lerp {
    bool useLerp = false;
    float currentLerpTime = 0;
    float lerpTime = 0;
    float percent = 0;

    void Describe(Fields& f) {
        f("useLerp", useLerp);
        f("currentLerpTime", currentLerpTime);
        f("lerpTime", lerpTime);
        f("percent", percent);
    }
};

class EaseUtility {
  public:
    enum class EaseStyles { linear = 0, easeIn = 1, easeOut = 2, easeBoth = 3, easeBothSmooth = 4 };

    // The eased value of currentPercent (not clamped); an unknown style gives it unchanged.
    static float CalculateEase(float currentPercent, EaseStyles easingStyle);
};

template <>
struct EnumNames<EaseUtility::EaseStyles> {
    using T = EaseUtility::EaseStyles;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::linear, "linear"},
                                                                 {T::easeIn, "easeIn"},
                                                                 {T::easeOut, "easeOut"},
                                                                 {T::easeBoth, "easeBoth"},
                                                                 {T::easeBothSmooth, "easeBothSmooth"}};
};

}  // namespace trio
