// The walks the solver does not play. On the first states of every shipped
// level's sections, each plain walk it foresees, played as well, leaves the
// board exactly as foreseen; and on the small levels, the search that
// foresees them finds what the one that plays every walk finds, state for
// state.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "solve/SectionSearch.h"
#include "solve/SolveSession.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

// The first states of a section: walks from its start and from the states a
// move or two on.
constexpr int64_t kFirstStates = 15;

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRIO_CONTENT_DIR) + "/levels"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class WalkForesight : public ::testing::TestWithParam<std::string> {};

TEST_P(WalkForesight, EachForeseenWalkEndsAsPlayed) {
    TempDataFolder data;
    SolveSession session(TRIO_CONTENT_DIR, GetParam());
    ASSERT_TRUE(session.ok()) << session.error();
    for (int section = 1; section < session.Checkpoints(); ++section) {
        SCOPED_TRACE("section " + std::to_string(section));
        const SectionResult checked = SectionSearch(session, section, kFirstStates, WalkPlay::Checked).Run();
        EXPECT_EQ(checked.misforeseen, 0) << checked.problem;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, WalkForesight, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return info.param; });

// Searched to the end, foreseeing changes how a state is reached, never which
// states are reached, in what order, nor the solution.
TEST(WalkForesight, FindsWhatPlayingEveryWalkFinds) {
    TempDataFolder data;
    int64_t foreseen = 0;
    for (const char* level : {"SolveCorridor", "SolveLedge", "SolveLever", "SolveGate", "SolveIsland"}) {
        SCOPED_TRACE(level);
        SolveSession session(TRIO_CONTENT_DIR, std::string(TRIO_FIXTURES_DIR) + "/levels/" + level + ".json");
        ASSERT_TRUE(session.ok()) << session.error();
        const SectionResult played = SectionSearch(session, 1, 100000, WalkPlay::Played).Run();
        const SectionResult quick = SectionSearch(session, 1, 100000, WalkPlay::Foreseen).Run();
        EXPECT_EQ(quick.outcome, played.outcome) << quick.problem;
        EXPECT_EQ(quick.moves, played.moves);
        EXPECT_EQ(quick.states, played.states);
        EXPECT_EQ(quick.problem, played.problem);
        foreseen += quick.foreseen;
    }
    EXPECT_GT(foreseen, 0);
}

}  // namespace
}  // namespace trio::test
