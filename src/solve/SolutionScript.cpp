/*
 * Replays found solutions on a live game and records them as runner commands, measuring the waits
 * in frames as it goes. One load serves the whole run: a section starts from the state the one
 * before left, so results must come in order, and the first that is not solvable or fails to
 * replay ends the loop. Play waits for rest, writes and plays the moves, then hands over to
 * ExpectEnd, which waits for the end to show and writes a check of it. Text, section count and
 * problem gather in one shared result.
 */
#include "solve/SolutionScript.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "content/LevelBuilder.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "solve/SolveSession.h"

namespace trio {

namespace {

// The longest anything may take in game time before it counts as never
// happening: far beyond any wait a level has.
constexpr double kLimit = 120;

// A wait of `frames` frames as a script writes it: seconds, rounded up to a
// tenth (a little more than the game needs, never less).
std::string WaitFor(int64_t frames) {
    if (frames <= 0) return {};
    // Seven frames at 1/60 s are 1.17 tenths, rounded up to 0.2 s. The small subtraction absorbs
    // floating-point error, so that six frames, exactly one tenth, do not become 0.2.
    const double seconds = std::ceil(static_cast<double>(frames) * SolveSession::kStep * 10 - 1e-6) / 10;
    char text[32];
    std::snprintf(text, sizeof text, "wait %.1f\n", seconds);
    return text;
}

std::string SectionName(const SectionResult& result) {
    return result.lock ? "The lock" : "Section " + std::to_string(result.section);
}

// Plays the solutions one after the other and writes what it played.
class ScriptWriter {
  public:
    explicit ScriptWriter(SolveSession& session) : session_(session) {}

    SolutionScriptText Write(int entry, const std::vector<SectionResult>& results) {
        out_.text = "# The shortest solutions of " + session_.level() + ", found by trio solve:\n" +
                    "#   trio --headless --level " + session_.level() +
                    (entry > 0 ? " --checkpoint " + std::to_string(entry) : "") + " --script FILE\n";
        std::string error;
        if (!session_.Load(entry, error)) return Stop("loading the level: " + error);
        for (const SectionResult& result : results) {
            if (result.outcome == SectionOutcome::Endless) {
                out_.text +=
                    "\n# " + SectionName(result) + " ends at a basic checkpoint: nothing to solve.\n";
                break;
            }
            if (result.outcome != SectionOutcome::Solvable) {
                out_.text += "\n# " + SectionName(result) + ": no solution found; the script ends here.\n";
                break;
            }
            if (!Play(result)) break;
            ++out_.sections;
        }
        return out_;
    }

  private:
    SolutionScriptText Stop(const std::string& problem) {
        out_.problem = problem;
        return out_;
    }

    // Runs frames until `done` holds; the frames run, or nothing past the limit.
    std::optional<int64_t> StepUntil(const std::function<bool()>& done) {
        // Testing before stepping lets a condition that already holds cost 0 frames, which WaitFor
        // turns into no line at all. The limit is 120 s at 60 frames a second, about 7200 frames.
        // `done` runs once a frame, so it may count frames itself, as Play's does.
        for (int64_t frames = 0; frames < static_cast<int64_t>(kLimit / SolveSession::kStep); ++frames) {
            if (done()) return frames;
            session_.Step();
        }
        return std::nullopt;
    }

    // Always returns false, so callers can return it directly. The reason goes into the script as
    // a # line as well as into the problem.
    bool Fail(const SectionResult& result, const std::string& what) {
        out_.problem = SectionName(result) + ": " + what;
        out_.text += "# " + out_.problem + "; the script ends here.\n";
        return false;
    }

    bool Play(const SectionResult& result) {
        GameManager* game = GameManager::Instance();
        CheckpointManager* checkpoints = CheckpointManager::Instance();
        if (!game || !checkpoints) return Fail(result, "the level has no game manager or no checkpoints");
        // Looked up when the section starts, as the live game's progress decides it; a null goal
        // stands for the lock.
        Checkpoint* goal = result.lock ? nullptr : checkpoints->NextCheckpoint();
        if (!result.lock && !goal) return Fail(result, "no checkpoint is played for");
        SectionBoard board(session_.engine(), goal);
        int rest = 0;
        const auto ready = StepUntil([&] {
            rest = board.Playable() && board.AtRest() ? rest + 1 : 0;
            return rest >= SectionBoard::kRestFrames;
        });
        if (!ready) return Fail(result, "it did not become playable");
        board.Begin();
        // Taken before the first move, so that ExpectEnd can tell when the checkpoint number has
        // changed.
        const int entryCount = game->CurrentCheckpoint;
        out_.text += "\n# " + SectionName(result) + ": " + std::to_string(result.moves.size()) +
                     (result.lock ? " turns" : " moves") + ".\n" + WaitFor(*ready);
        bool ended = false;
        for (const SectionMove& move : result.moves) {
            if (ended) return Fail(result, "it ended before its last move");
            // Must come before the move is played: Write compares the move's player with the one
            // active now to decide on a select line.
            Write(move, board);
            board.Play(move);
            // Until the board is at rest or the section ends, noting when the
            // characters stood still last (where a script's idle ends).
            int64_t frames = 0;
            int64_t still = -1;
            rest = 0;
            while (!(ended = board.Solved()) && rest < SectionBoard::kRestFrames) {
                if (frames > static_cast<int64_t>(kLimit / SolveSession::kStep))
                    return Fail(result, "a move did not come to rest");
                session_.Step();
                ++frames;
                // Holds the first frame of the current unbroken stillness, or -1 while there is
                // none. If the characters stop at frame 40 and the board has rested by frame 100,
                // idle covers the first 40 and the script waits the other 60, 1.0 s.
                still = board.Still() ? (still < 0 ? frames : still) : -1;
                rest = board.AtRest() ? rest + 1 : 0;
            }
            // A turn has no idle line, so its whole run is written as a wait. After a walk that
            // ends the section no wait is added here, because ExpectEnd measures its own from this
            // frame.
            if (move.kind == SectionMove::Kind::Turn) {
                out_.text += WaitFor(frames);
            } else {
                out_.text += "idle\n";
                if (!ended) out_.text += WaitFor(still < 0 ? 0 : frames - still);
            }
        }
        // Also reached with an empty move list, as `ended` starts out false.
        if (!ended) return Fail(result, "its solution did not end it when played again");
        return ExpectEnd(result, board, entryCount);
    }

    void Write(const SectionMove& move, const SectionBoard& board) {
        if (move.kind == SectionMove::Kind::Turn) {
            out_.text += "turn " + move.piece + (move.back ? " back" : "") + "\n";
            return;
        }
        if (board.party()->activePlayer != move.player)
            out_.text += "select " + std::to_string(move.player) + "\n";
        out_.text += "tap " + move.tile + "\n";
    }

    // Waits until the section's end shows in the state dump, and expects it there.
    bool ExpectEnd(const SectionResult& result, const SectionBoard& board, int entryCount) {
        GameManager* game = GameManager::Instance();
        std::function<bool()> shown;
        std::string expect;
        const Checkpoint* goal = board.goal();
        // Each branch pairs a live condition with the script line that checks the same state. With
        // a count of 2 on entry, a reached checkpoint gives `== 3`.
        if (result.lock) {
            shown = [&] { return board.door()->doorState == Door::DoorStates::Solved; };
            expect = "expect /door/doorState == \"Solved\"\n";
        } else if (goal->checkpointMode == Checkpoint::CheckpointModes::exitDoor) {
            shown = [&] { return board.door() && board.door()->doorState != Door::DoorStates::Passive; };
            expect = "expect /door/doorState != \"Passive\"\n";
        } else {
            shown = [&] { return game->CurrentCheckpoint != entryCount; };
            expect = "expect /game/CurrentCheckpoint == " + std::to_string(entryCount + 1) + "\n";
        }
        const auto frames = StepUntil(shown);
        if (!frames) return Fail(result, "its end did not show");
        out_.text += WaitFor(*frames) + expect;
        return true;
    }

    SolveSession& session_;
    SolutionScriptText out_;
};

}  // namespace

SolutionScriptText WriteSolutionScript(SolveSession& session, int entry,
                                       const std::vector<SectionResult>& results) {
    return ScriptWriter(session).Write(entry, results);
}

}  // namespace trio
