/*
 * Turns the progress of a blend into eased progress, with one formula for each style.
 */
#include "services/EaseUtility.h"

#include <cmath>
#include <numbers>

namespace trio {

// Each curve maps 0 to 0 and 1 to 1. Halfway, easeIn gives about 0.29, easeOut about 0.71 and the
// others 0.5.
float EaseUtility::CalculateEase(float currentPercent, EaseStyles easingStyle) {
    const float t = currentPercent;
    const float halfPi = std::numbers::pi_v<float> / 2;
    switch (easingStyle) {
        case EaseStyles::linear:
            return t;
        case EaseStyles::easeIn:
            return 1 - std::cos(t * halfPi);
        case EaseStyles::easeOut:
            return std::sin(t * halfPi);
        case EaseStyles::easeBoth:
            return t * t * (3 - 2 * t);
        case EaseStyles::easeBothSmooth:
            return t * t * t * (t * (6 * t - 15) + 10);
    }
    return t;
}

}  // namespace trio
