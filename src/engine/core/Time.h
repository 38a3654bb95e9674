// The clocks of the frame: game time (scaled; stands still at time scale 0),
// real time, the time since the level loaded, and the frame count.
#pragma once

#include <cstdint>

namespace trio {

class Clock {
  public:
    // Advances every clock by one frame of `dt` real seconds.
    void Advance(double dt);
    // Restarts the time since the level loaded.
    void LevelLoaded() { levelLoadTime_ = time_; }

    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    double timeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    int64_t frameCount() const { return frameCount_; }

  private:
    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double levelLoadTime_ = 0;
    double timeScale_ = 1;
    int64_t frameCount_ = 0;
};

// The running engine's clocks, read the way the game's components read them.
struct Time {
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float timeSinceLevelLoad();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    // Wall-clock seconds since the Unix epoch.
    static double WallClockSeconds();
};

}  // namespace trio
