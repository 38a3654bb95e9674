// Every numbered level played through the game binary from a fresh start by
// its own script (content/scripts/LevelW_L.txt), through taps and clicks as a
// player makes them, and the save file read back: the level complete, each
// stage's time and move count kept. A change that breaks a level fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

struct LevelCase {
    const char* level;
    int world;
    int number;
    int stages;        // the sections and the door's lock: checkpointReached at the end
    int lockTurns;     // the turns the script makes on the lock, the last stage's move count
    int collectables;  // the collectables the script finds
};

// One row a level. A new level adds its row; the test below refuses a level
// of the content without one.
const LevelCase kLevels[] = {
    {"Level1_1", 1, 1, 5, 5, 0},
    {"Level1_2", 1, 2, 4, 2, 0},
    {"Level1_3", 1, 3, 4, 4, 0},
    {"Level1_4", 1, 4, 4, 5, 1},
    {"Level1_5", 1, 5, 4, 9, 0},
    {"Level1_6", 1, 6, 4, 5, 0},
    {"Level1_7", 1, 7, 4, 8, 1},
    {"Level1_8", 1, 8, 4, 11, 1},
    {"Level2_1", 2, 1, 5, 8, 1},
    {"Level2_2", 2, 2, 5, 6, 1},
    {"Level2_3", 2, 3, 5, 7, 1},
    {"Level2_4", 2, 4, 5, 7, 1},
    {"Level3_1", 3, 1, 6, 7, 1},
    {"Level3_2", 3, 2, 6, 8, 1},
    {"Level3_3", 3, 3, 5, 8, 2},
    {"Level3_4", 3, 4, 5, 8, 2},
};

void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << c.level;
}

std::string LevelName(const ::testing::TestParamInfo<LevelCase>& info) {
    return info.param.level;
}

std::filesystem::path ScriptOf(const std::string& level) {
    return std::filesystem::path(TRIO_CONTENT_DIR) / "scripts" / (level + ".txt");
}

class LevelPlaythrough : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelPlaythrough, ItsScriptPlaysItToItsEndAndTheSaveShowsItComplete) {
    const LevelCase& c = GetParam();
    TempFolder data;
    const ProcessResult run = RunTrio("--data-dir " + data.path().string() + " --headless --level " +
                                      c.level + " --script " + ScriptOf(c.level).string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(" 0 failed"), std::string::npos) << run.output;

    const ProcessResult save = RunTrio("save show " + (data / "SavedProgress.dat").string());
    ASSERT_EQ(save.status, 0) << save.output;
    const nlohmann::json progress = nlohmann::json::parse(save.output, nullptr, false);
    ASSERT_FALSE(progress.is_discarded()) << save.output;
    const nlohmann::json& level = progress["WorldList"][c.world - 1]["LevelList"][c.number - 1];
    EXPECT_EQ(level["complete"], true) << level.dump();
    EXPECT_EQ(level["checkpointReached"], c.stages) << level.dump();
    // A time and a move count for each section and for the lock.
    ASSERT_EQ(level["bestTime"].size(), static_cast<size_t>(c.stages)) << level.dump();
    for (int stage = 0; stage < c.stages; ++stage) {
        EXPECT_GT(level["bestTime"][stage].get<double>(), 0) << stage;
        EXPECT_GT(level["bestMoveCount"][stage].get<int>(), 0) << stage;
    }
    EXPECT_EQ(level["bestMoveCount"][c.stages - 1], c.lockTurns) << "the lock's turns";
    const nlohmann::json& found = level["collectablesFound"];
    EXPECT_EQ(std::count(found.begin(), found.end(), true), c.collectables) << level.dump();
}

INSTANTIATE_TEST_SUITE_P(LevelScripts, LevelPlaythrough, ::testing::ValuesIn(kLevels), LevelName);

// Every numbered level the game ships has its script and its row above.
TEST(LevelPlaythroughTable, HoldsEveryNumberedLevelOfTheContent) {
    std::vector<std::string> missing;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(TRIO_CONTENT_DIR) / "levels")) {
        const std::string name = entry.path().stem().string();
        if (!name.starts_with("Level")) continue;
        const bool listed = std::any_of(std::begin(kLevels), std::end(kLevels),
                                        [&](const LevelCase& c) { return name == c.level; });
        if (!listed || !std::filesystem::is_regular_file(ScriptOf(name))) missing.push_back(name);
    }
    EXPECT_TRUE(missing.empty()) << "levels without a script or a row: " << ::testing::PrintToString(missing);
}

}  // namespace
}  // namespace trio::test
