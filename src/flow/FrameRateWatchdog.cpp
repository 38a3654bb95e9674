#include "flow/FrameRateWatchdog.h"

namespace trio {

namespace {

// About 44 seconds of play without a slow window: the device copes.
constexpr int kSettledWindows = 11;
// Below this a window is slow enough to lower the quality.
constexpr float kSlowFrameRate = 10;

}  // namespace

FrameRateWatchdog::Verdict FrameRateWatchdog::Sample(float deltaTime, bool inGame) {
    if (fps_timeCounter < fps_refreshTime) {
        fps_timeCounter += deltaTime;
        ++fps_frameCounter;
        return Verdict::Watching;
    }
    if (fps_timeCounter > 0) fps_lastFramerate = static_cast<float>(fps_frameCounter) / fps_timeCounter;
    fps_frameCounter = 0;
    fps_timeCounter = 0;
    const bool settled = inGame && ++inGameCounter >= kSettledWindows;
    // A slow window wins over a settled count: the quality ends low.
    if (fps_lastFramerate < kSlowFrameRate) return Verdict::LowerQuality;
    return settled ? Verdict::KeepQuality : Verdict::Watching;
}

}  // namespace trio
