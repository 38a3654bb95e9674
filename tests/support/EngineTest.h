// A test fixture with a running engine that steps at a fixed 1/60 s.
#pragma once

#include <gtest/gtest.h>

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

    Engine engine;
};

}  // namespace trio::test
