// Random play with the board's invariants checked after every frame: the
// monkey on every shipped level.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/ShippedLevels.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// A seed of the level's own, the same in every run (FNV-1a of its name).
uint32_t SeedOf(const std::string& level) {
    uint32_t hash = 2166136261u;
    for (char c : level) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// Runs `script` on a level with the invariants checked.
ProcessResult Play(const TempFolder& folder, const std::string& level, const std::string& script,
                   uint32_t seed = 1) {
    const std::string file = folder.Write("script.txt", script).string();
    return RunTrio("--headless --check-invariants --seed " + std::to_string(seed) + " --level " + level +
                   " --script " + file);
}

// Frames of random play per level: TRIO_MONKEY_FRAMES when set (the long run
// of the sanitizer build), else 50000, about fourteen minutes of game time.
int64_t MonkeyFrames() {
    const char* frames = std::getenv("TRIO_MONKEY_FRAMES");
    return frames && *frames ? std::strtoll(frames, nullptr, 10) : 50000;
}

class MonkeyTest : public ::testing::TestWithParam<std::string> {};

TEST_P(MonkeyTest, RandomPlayKeepsTheBoardsInvariants) {
    TempFolder folder;
    const std::string frames = std::to_string(MonkeyFrames());
    ProcessResult run = Play(folder, GetParam(), "monkey " + frames + "\nexpect /frame >= " + frames + "\n",
                             SeedOf(GetParam()));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("monkey " + frames + ": "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" 0 failed"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, MonkeyTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace trio::test
