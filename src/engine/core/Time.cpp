/*
 * Steps the engine's clocks once a frame and gives components a static view of them. Game and real
 * time change only in Advance, so they hold still within a frame. Without a current engine the
 * readers return 0, or 1 for the time scale, and setting the scale does nothing.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/Engine.h"

namespace trio {

void Clock::Advance(double dt) {
    if (dt < 0) dt = 0;
    unscaledDeltaTime_ = dt;
    unscaledTime_ += dt;
    // At time scale 0.5 a frame of 0.02 s adds 0.01 s of game time.
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

namespace {
const Clock* Current() {
    return Engine::HasCurrent() ? &Engine::Current().clock() : nullptr;
}
}  // namespace

float Time::time() {
    return Current() ? static_cast<float>(Current()->time()) : 0.0f;
}
float Time::deltaTime() {
    return Current() ? static_cast<float>(Current()->deltaTime()) : 0.0f;
}
float Time::unscaledTime() {
    return Current() ? static_cast<float>(Current()->unscaledTime()) : 0.0f;
}
float Time::unscaledDeltaTime() {
    return Current() ? static_cast<float>(Current()->unscaledDeltaTime()) : 0.0f;
}
// A sum of frame times, unlike WallClockSeconds, which asks the system clock on each call.
float Time::realtimeSinceStartup() {
    return unscaledTime();
}
float Time::timeSinceLevelLoad() {
    return Current() ? static_cast<float>(Current()->timeSinceLevelLoad()) : 0.0f;
}
float Time::timeScale() {
    return Current() ? static_cast<float>(Current()->timeScale()) : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (Engine::HasCurrent()) Engine::Current().clock().SetTimeScale(scale);
}
int64_t Time::frameCount() {
    return Current() ? Current()->frameCount() : 0;
}

double Time::WallClockSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace trio
