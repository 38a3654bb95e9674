// Random play with the board's invariants checked after every frame: the
// monkey on every shipped level, and the plays that broke them once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

const std::string kYard = std::string(TRIO_FIXTURES_DIR) + "/levels/Yard.json";

// The levels the game ships: every level file in the content folder.
std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRIO_CONTENT_DIR) + "/levels"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

TEST(InvariantRun, AWalkGivenBeforeTheCharacterStoodUpNeitherOutlivesASwitchNorAnUndo) {
    TempFolder folder;
    // Green walks a step and the move is recorded; it is selected again and
    // sent off, but blue is chosen before green has stood up, and the move is undone.
    ProcessResult run = Play(folder, kYard, R"(wait 6
select 1
wait 0.5
tap 0,1
idle
expect /checkpoints/0/restorePoints == 2
select 2
wait 0.5
select 1
frames 3
tap 2,1
expect /players/1/path != []
wait 0.15
select 2
frames 2
expect /activePlayer == 2
expect /players/1/path == []
expect /tiles/2,1/playerPathUsing == 0
action UICancel
idle 1
expect /players/1/tile == "0,0"
expect /players/1/path == []
expect /tiles/0,1/playerUsing == 0
expect /tiles/0,0/playerUsing == 1
select 1
wait 2
expect /players/1/tile == "0,0"
expect /players/1/position/2 == 0
)");
    EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
}  // namespace trio::test
