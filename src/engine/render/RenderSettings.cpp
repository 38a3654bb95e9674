/*
 * Normalises the two numeric settings before storing them, so readers find a quality level of 0 or
 * 1 and a frame cap that is either positive or -1.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace trio {

RenderSettings& RenderSettings::Current() {
    return Engine::Current().System<RenderSettings>();
}

void RenderSettings::SetQualityLevel(int level) {
    int clamped = std::clamp(level, 0, kQualityLevelCount - 1);
    if (clamped != level)
        Log::Line("Quality level " + std::to_string(level) + " is outside 0.." +
                  std::to_string(kQualityLevelCount - 1) + "; using " + std::to_string(clamped));
    quality_ = clamped;
}

std::string_view RenderSettings::QualityName(int level) {
    return level <= kLowQuality ? "Low" : "High";
}

void RenderSettings::SetTargetFrameRate(int framesPerSecond) {
    // Both 0 and -30 are stored as -1, so one value stands for no cap.
    targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : kUnlimitedFrameRate;
}

}  // namespace trio
