// The search of one section on the game headless, one search per iteration,
// with plain walks foreseen (as trio solve searches) and with every walk
// played; "states/s" is the rate. The first case is a small level whose
// section has no solution, so that every search explores the same states to
// the end; the others are shipped sections (a limit of states, where the
// search would run on for long).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "solve/SectionSearch.h"
#include "solve/SolveSession.h"
#include "support/TempDataFolder.h"

namespace trio {
namespace {

struct SectionCase {
    const char* level;  // a shipped level's name, or a fixture's file
    int section;
    int64_t maxStates;
};

const SectionCase kCases[] = {
    {TRIO_FIXTURES_DIR "/levels/SolveIsland.json", 1, 200000},
    {"Level1_1", 3, 200000},  // two pads held together
    {"Level1_3", 1, 200000},  // six moves
    {"Level1_6", 2, 200000},  // laser bridges
    {"Level1_4", 2, 300},     // a tower on a large board
};

void BM_SolveSection(benchmark::State& state) {
    const SectionCase& section = kCases[state.range(0)];
    const auto walks = static_cast<WalkPlay>(state.range(1));
    const test::TempDataFolder data;
    SolveSession session(TRIO_CONTENT_DIR, section.level);
    if (!session.ok()) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    int64_t states = 0;
    for (auto _ : state) {
        const SectionResult result = SectionSearch(session, section.section, section.maxStates, walks).Run();
        if (!result.problem.empty()) {
            state.SkipWithError(result.problem.c_str());
            return;
        }
        states += result.states;
    }
    const std::string level = section.level;
    state.SetLabel(level.substr(level.find_last_of('/') + 1) + " section " + std::to_string(section.section) +
                   (walks == WalkPlay::Foreseen ? ", plain walks foreseen" : ", every walk played"));
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SolveSection)
    ->ArgsProduct({{0, 1, 2, 3, 4},
                   {static_cast<int>(WalkPlay::Foreseen), static_cast<int>(WalkPlay::Played)}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trio
