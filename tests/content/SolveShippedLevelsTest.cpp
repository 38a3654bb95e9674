// The solver on every shipped level: each section can be solved, and none in
// fewer moves than its design gives (a shortcut the designer did not intend).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Process.h"

namespace trio::test {
namespace {

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRIO_CONTENT_DIR) + "/levels"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SolveShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(SolveShippedLevel, EverySectionSolvesInNoFewerMovesThanItsDesign) {
    const ProcessResult run = RunTrioWithin(600, "solve " + GetParam());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("unsolvable"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("unknown"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("shortcut"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SolveShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace trio::test
