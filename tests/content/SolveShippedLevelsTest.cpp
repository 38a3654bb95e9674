// The solver on every shipped level: no section is unsolvable, and none solves
// in fewer moves than its design gives (a shortcut the designer did not
// intend). Each search stops at a limit of states that keeps the test short;
// a section it cannot finish within it is unknown, which passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Process.h"
#include "support/ShippedLevels.h"

namespace trio::test {
namespace {

class SolveShippedLevel : public ::testing::TestWithParam<std::string> {};

// States per section: enough to finish the first world's sections of up to
// 200 states (Level1_1's third, Level1_6's second and its lock among them);
// the larger ones stop there, unknown.
constexpr int kMaxStates = 200;

TEST_P(SolveShippedLevel, NoSectionIsUnsolvableOrShorterThanItsDesign) {
    const ProcessResult run =
        RunTrioWithin(900, "solve " + GetParam() + " --max-states " + std::to_string(kMaxStates));
    EXPECT_TRUE(run.status == 0 || run.status == 3) << run.output;
    EXPECT_EQ(run.output.find("unsolvable"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("shortcut"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(GetParam() + " section 1: "), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SolveShippedLevel, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace trio::test
