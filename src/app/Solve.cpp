#include "app/Solve.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "content/GameContent.h"
#include "engine/store/DataFolder.h"
#include "solve/SectionSearch.h"
#include "solve/SolveSession.h"

namespace trio {

namespace {

struct SolveOptions {
    std::string level;
    int checkpoint = -1;
    int64_t maxStates = 200000;
    std::string script;
};

std::string Describe(const SectionResult& result) {
    char figures[160];
    const double rate = result.seconds > 0 ? static_cast<double>(result.states) / result.seconds : 0;
    std::snprintf(figures, sizeof figures,
                  "%lld states, %lld moves played, %lld reloads, %lld frames, %.2f s (%.0f states/s)",
                  static_cast<long long>(result.states), static_cast<long long>(result.played),
                  static_cast<long long>(result.reloads), static_cast<long long>(result.frames),
                  result.seconds, rate);
    std::string what = result.lock ? "the lock" : "section " + std::to_string(result.section);
    switch (result.outcome) {
        case SectionOutcome::Solvable:
            what += ": solvable in " + std::to_string(result.moves.size()) + " moves";
            break;
        case SectionOutcome::Unsolvable:
            what += ": unsolvable";
            break;
        case SectionOutcome::Unknown:
            what += ": unknown";
            break;
    }
    what += " (" + std::string(figures) + ")";
    if (!result.problem.empty()) what += ": " + result.problem;
    return what;
}

int Solve(const SolveOptions& options, const std::string& contentOption) {
    std::string error;
    const std::filesystem::path content = LocateContentFolder(contentOption, error);
    if (content.empty()) {
        std::cerr << "trio: " << error << "\n";
        return 2;
    }
    SolveSession session(content, options.level);
    if (!session.ok()) {
        std::cerr << "trio: " << session.error() << "\n";
        return 2;
    }
    int status = 0;
    const int last = session.Checkpoints() - (session.HasLock() ? 0 : 1);
    for (int section = 1; section <= last; ++section) {
        if (options.checkpoint >= 0 && section != std::max(options.checkpoint, 1)) continue;
        SectionSearch search(session, section, options.maxStates);
        const SectionResult result = search.Run();
        std::cout << session.level() << " " << Describe(result) << "\n";
        for (const SectionMove& move : result.moves)
            std::cout << "  "
                      << (move.kind == SectionMove::Kind::Walk
                              ? "walk " + std::to_string(move.player) + " " + move.tile
                              : "turn " + move.piece + (move.back ? " back" : ""))
                      << "\n";
        std::cout.flush();
    }
    return status;
}

}  // namespace

void AddSolveCommand(CLI::App& app, int& status, const std::string& contentOption) {
    CLI::App* solve = app.add_subcommand("solve", "Find the shortest solution of each section of a level");
    solve->fallthrough();
    auto options = std::make_shared<SolveOptions>();
    solve->add_option("LEVEL", options->level, "The level: a name (Level1_2) or a level file")->required();
    solve
        ->add_option("--checkpoint", options->checkpoint,
                     "Only the section played from this checkpoint (the number of checkpoints: the lock)")
        ->check(CLI::NonNegativeNumber);
    solve
        ->add_option("--max-states", options->maxStates,
                     "Give up on a section after this many distinct states (default 200000)")
        ->check(CLI::PositiveNumber);
    solve->add_option("--script", options->script, "Write a runner script of the shortest solutions");
    solve->callback([&status, &contentOption, options] { status = Solve(*options, contentOption); });
}

}  // namespace trio
