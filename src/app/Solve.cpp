/*
 * Searches a level section by section for its shortest solution, compares the result with the move
 * count its design gives, and can write the solutions out as a runner script. The command's
 * callback calls Solve, which finds the content, switches to a temporary data folder, opens a
 * session on the level and runs one SectionSearch per section. Report prints each result and turns
 * it into a status, and the highest status becomes the exit status. The data folder has to be
 * switched before the session opens and restored after it is gone.
 */
#include "app/Solve.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <span>
#include <system_error>

#include "content/GameContent.h"
#include "engine/store/DataFolder.h"
#include "engine/store/PlayerPrefs.h"
#include "solve/SectionSearch.h"
#include "solve/SolutionScript.h"
#include "solve/SolveSession.h"

namespace trio {

namespace {

// The numbers are also a ranking, since Solve combines them with std::max: sections that give 1, 3
// and 0 make the run end with 3. Renumbering them changes which result wins.
constexpr int kSolveOk = 0;
constexpr int kSolveFailed = 1;    // a section unsolvable, or shorter than its design
constexpr int kSolveBadUsage = 2;  // bad options, or a level with problems
constexpr int kSolveUnknown = 3;   // a search gave up at its limit

// A fresh data folder for the solver's game while it lives: the solver plays
// with the default settings, and the progress its sections store (reached
// checkpoints, statistics) never reaches the player's save.
class ScratchDataFolder {
  public:
    // mkdtemp replaces the X's inside pattern, so pattern holds the real folder name afterwards.
    // If it fails, path_ stays empty and ok() is false. The folder is chosen before PlayerPrefs
    // opens, because Open is given the current one.
    ScratchDataFolder() : previous_(DataFolder::Current()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "trio-solve-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
        DataFolder::Choose(DataFolder(path_));
        PlayerPrefs::Open(DataFolder::Current());
    }
    // Puts the previous folder and its preferences back before deleting the temporary one, so
    // nothing current points at a removed folder. The error_code form of remove_all reports a
    // failed removal without throwing out of the destructor.
    ~ScratchDataFolder() {
        DataFolder::Choose(previous_);
        PlayerPrefs::Open(DataFolder::Current());
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would restore the previous folder and delete the temporary one a second time,
    // possibly while the other object still uses it.
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

    bool ok() const { return !path_.empty(); }

  private:
    DataFolder previous_;
    std::filesystem::path path_;
};

// A checkpoint of -1 means all sections, and an empty script means no script is written. maxStates
// applies to each section's search separately, not to the whole run.
struct SolveOptions {
    std::string level;
    int checkpoint = -1;
    int64_t maxStates = 200000;
    std::string script;
};

// For example, 12000 states in 1.5 seconds give "12000 states, 1.50 s, 8000 states/s". A time of
// zero gives a rate of 0 instead of a division by zero.
std::string Figures(const SectionResult& result) {
    char text[96];
    const double rate = result.seconds > 0 ? static_cast<double>(result.states) / result.seconds : 0;
    std::snprintf(text, sizeof text, "%lld states, %.2f s, %.0f states/s",
                  static_cast<long long>(result.states), result.seconds, rate);
    return text;
}

// The designer's fewest moves for a section; 0 when none is given.
int DesignedMoves(const SolveSession& session, const SectionResult& result) {
    // The lock's figure is stored with the level's door, a section's with the checkpoint of the
    // same index. An index past the end also gives 0, which Report takes as nothing to compare
    // with.
    const LevelBlueprint& level = session.blueprint();
    if (result.lock) return level.door ? level.door->fewestMoves : 0;
    const auto index = static_cast<size_t>(result.section);
    return index < level.checkpoints.size() ? level.checkpoints[index].fewestMoves : 0;
}

const char* EndlessWhy(const SolveSession& session, const SectionResult& result) {
    const auto index = static_cast<size_t>(result.section);
    const std::vector<CheckpointBlueprint>& checkpoints = session.blueprint().checkpoints;
    return index < checkpoints.size() && checkpoints[index].showcase
               ? "a showcase: its design says it is never solved"
               : "it ends at a basic checkpoint, which play never completes";
}

// One line for a section, and its part of the exit status.
int Report(const SolveSession& session, const SectionResult& result) {
    std::string line =
        session.level() + " " + (result.lock ? "lock" : "section " + std::to_string(result.section));
    const char* unit = result.lock ? " turns" : " moves";
    int status = kSolveOk;
    switch (result.outcome) {
        case SectionOutcome::Solvable: {
            const int moves = static_cast<int>(result.moves.size());
            line += ": solvable in " + std::to_string(moves) + unit + " (" + Figures(result) + ")";
            const int designed = DesignedMoves(session, result);
            // With a design of 8 moves, a solution in 6 is a shortcut and fails the run, while one
            // in 10 is only noted and leaves the status at 0. A design of 0 skips both branches.
            if (designed > 0 && moves < designed) {
                line += ": shorter than the " + std::to_string(designed) + unit +
                        " its design gives (a shortcut)";
                status = kSolveFailed;
            } else if (designed > 0 && moves > designed) {
                line += ": its design gives " + std::to_string(designed) + unit;
            }
            break;
        }
        case SectionOutcome::Unsolvable:
            line += ": unsolvable (" + Figures(result) + ", every state it can reach explored)";
            status = kSolveFailed;
            break;
        case SectionOutcome::Unknown:
            line += ": unknown (" + Figures(result) + ")";
            status = kSolveUnknown;
            break;
        // A section that is not searched by design leaves the status at kSolveOk.
        case SectionOutcome::Endless:
            line += ": not searched (" + std::string(EndlessWhy(session, result)) + ")";
            break;
    }
    if (!result.problem.empty()) line += ": " + result.problem;
    std::cout << line << "\n";
    for (const SectionMove& move : result.moves) {
        if (move.kind == SectionMove::Kind::Walk)
            std::cout << "  " << move.player << " to " << move.tile << "\n";
        else
            std::cout << "  turn " << move.piece << (move.back ? " back" : "") << "\n";
    }
    // Flushed per section so that a finished result is visible while the next search, which may
    // take long, is running.
    std::cout.flush();
    return status;
}

// The file is written even when the script has a problem, with whatever text was produced. The
// result is true only if the write succeeded and there was no problem, so a partial script still
// counts as a failure in Solve.
bool WriteScript(SolveSession& session, const SolveOptions& options,
                 const std::vector<SectionResult>& results) {
    const SolutionScriptText script = WriteSolutionScript(session, std::max(options.checkpoint, 0), results);
    if (!script.problem.empty()) std::cerr << "trio: the script: " << script.problem << "\n";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(script.text.data());
    const FileStatus written = WriteFileAtomically(options.script, std::span(bytes, script.text.size()));
    if (!written) {
        std::cerr << "trio: " << options.script << ": " << written.error << "\n";
        return false;
    }
    std::cout << "Wrote " << options.script << " (" << script.sections << " of " << results.size()
              << (results.size() == 1 ? " section)\n" : " sections)\n");
    return script.problem.empty();
}

int Solve(const SolveOptions& options, const std::string& contentOption) {
    std::string error;
    const std::filesystem::path content = LocateContentFolder(contentOption, error);
    if (content.empty()) {
        std::cerr << "trio: " << error << "\n";
        return kSolveBadUsage;
    }
    // Declared before session on purpose: locals are destroyed in reverse order, so the session is
    // gone before the folder is restored and deleted.
    ScratchDataFolder data;
    if (!data.ok()) {
        std::cerr << "trio: no temporary folder for the solver's game in "
                  << std::filesystem::temp_directory_path() << "\n";
        return kSolveBadUsage;
    }
    SolveSession session(content, options.level);
    if (!session.ok()) {
        std::cerr << "trio: " << session.error() << "\n";
        return kSolveBadUsage;
    }
    // Sections count from 1, and the lock, if there is one, comes after the last of them. With 4
    // checkpoints, last is 4 on a level with a lock and 3 on one without.
    const int last = session.Checkpoints() - (session.HasLock() ? 0 : 1);
    // The second half refuses an explicit checkpoint, even 0, on a level that has no section to
    // play.
    if (options.checkpoint > last || (options.checkpoint >= 0 && last < 1)) {
        std::cerr << "trio: " << session.level() << " has sections 1 to " << last << " (" << last
                  << (session.HasLock() ? ": the lock" : ": the last")
                  << "); no section is played from checkpoint " << options.checkpoint << "\n";
        return kSolveBadUsage;
    }
    // Checkpoints 0 and 1 both select section 1. A given checkpoint makes first and through equal,
    // so one section is searched; otherwise the loop covers 1 to last.
    const int first = options.checkpoint >= 0 ? std::max(options.checkpoint, 1) : 1;
    const int through = options.checkpoint >= 0 ? first : last;
    int status = kSolveOk;
    std::vector<SectionResult> results;
    for (int section = first; section <= through; ++section) {
        SectionSearch search(session, section, options.maxStates);
        results.push_back(search.Run());
        status = std::max(status, Report(session, results.back()));
    }
    if (!options.script.empty() && !WriteScript(session, options, results))
        status = std::max(status, kSolveFailed);
    return status;
}

}  // namespace

void AddSolveCommand(CLI::App& app, int& status, const std::string& contentOption) {
    CLI::App* solve = app.add_subcommand("solve", "Find the shortest solution of each section of a level");
    // Lets options that solve does not know pass up to the parent app, so they may also be written
    // after the subcommand.
    solve->fallthrough();
    auto options = std::make_shared<SolveOptions>();
    solve->add_option("LEVEL", options->level, "The level: a name (Level1_2) or a level file")->required();
    // The check keeps negative numbers out, so -1 can only mean that the option was not given.
    solve
        ->add_option("--checkpoint", options->checkpoint,
                     "Only the section played from this checkpoint (the number of checkpoints: the lock)")
        ->check(CLI::NonNegativeNumber);
    solve
        ->add_option("--max-states", options->maxStates,
                     "Give up on a section after this many distinct states (default 200000)")
        ->check(CLI::PositiveNumber);
    solve->add_option("--script", options->script, "Write a runner script of the shortest solutions");
    // options is shared so that it lives on until the callback runs. status and contentOption are
    // references to the caller's variables, which must still exist then; contentOption is read at
    // that moment, not here.
    solve->callback([&status, &contentOption, options] { status = Solve(*options, contentOption); });
}

}  // namespace trio
