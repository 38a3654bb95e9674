// A test fixture with a running engine that steps at a fixed 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace trio::test {

class EngineTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    EngineTest() { Log::SetEcho(false); }
    ~EngineTest() override { Log::SetEcho(true); }

    void Step(int frames = 1, double dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    // Steps until `seconds` of real time have passed.
    void Run(double seconds, double dt = kFrame) {
        int frames = static_cast<int>(seconds / dt + 0.5);
        Step(frames, dt);
    }
    // Steps until pred holds; false when it did not within `seconds`.
    bool RunUntil(const std::function<bool()>& pred, double seconds = 20) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }

    Engine engine;
};

}  // namespace trio::test
