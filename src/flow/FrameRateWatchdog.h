// FrameRateWatchdog: the game manager's watch over the frame rate, which
// fixes the render quality on slow devices.
#pragma once

namespace trio {

// Counts frames in whole windows of fps_refreshTime seconds, with two counters
// and no allocation. At the end of each window it tells the game manager what
// to do: lower the quality after a window slower than 10 frames a second, or
// keep the current quality for good after the eleventh window of play. The
// game manager decides when it watches at all (not while paused, nor once the
// quality is fixed).
class FrameRateWatchdog {
  public:
    enum class Verdict {
        Watching,      // the window goes on, or a good window ended
        KeepQuality,   // enough good windows of play: the current level stays
        LowerQuality,  // a slow window: the low level
    };

    // Length of one sampling window, seconds (designer-set).
    float fps_refreshTime = 4.0f;
    // Frames and seconds counted in the current window.
    int fps_frameCounter = 0;
    float fps_timeCounter = 0;
    // Frames per second of the last finished window.
    float fps_lastFramerate = 60;
    // Finished windows counted while a level was played.
    int inGameCounter = 0;

    // Counts one frame of deltaTime seconds (scaled game time) while the window
    // is not full; the frame that finds it full closes it and gives the verdict.
    // inGame: a level is being played.
    Verdict Sample(float deltaTime, bool inGame);
};

}  // namespace trio
