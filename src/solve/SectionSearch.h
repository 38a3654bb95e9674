// SectionSearch: the shortest way through one section of a level, found by
// playing the moves a player can make on the game itself, headless.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "solve/SectionBoard.h"

namespace trio {

class SolveSession;
class Waypoint;

enum class SectionOutcome {
    Solvable,    // a shortest solution was found
    Unsolvable,  // every state the section can reach was explored: none solves it
    Unknown,     // the search stopped at its limit of states
    // Nothing to solve: it ends at a basic checkpoint, which play never
    // completes, or its design calls it a showcase, never meant to be solved.
    Endless,
};

// How the search learns where a walk leaves the board.
enum class WalkPlay {
    // A plain walk (SectionBoard::PlainWalkEnd) is not played: where it ends
    // is known, and its state is reached through the game's undo when it is
    // explored. Every other walk is played.
    Foreseen,
    // Every walk is played on the game.
    Played,
    // Plain walks are foreseen and played too; one that ends otherwise than
    // foreseen is counted (the played state is kept).
    Checked,
};

// What the search of a section found.
struct SectionResult {
    // The checkpoint played for (1 for the first section); for the door's lock,
    // the number of checkpoints.
    int section = 0;
    bool lock = false;
    SectionOutcome outcome = SectionOutcome::Unknown;
    // The shortest solution (Solvable only).
    std::vector<SectionMove> moves;
    // Distinct states reached and explored.
    int64_t states = 0;
    // Moves played on the game, duplicates included, and how often the
    // section was loaded afresh to reach a state (beyond a combined event).
    int64_t played = 0;
    int64_t reloads = 0;
    // Plain walks whose state was known without playing them, and (checked)
    // those of them that ended otherwise when played.
    int64_t foreseen = 0;
    int64_t misforeseen = 0;
    // Frames of game time run, and the wall-clock time the search took.
    int64_t frames = 0;
    double seconds = 0;
    // Why the section could not be searched at all (then Unknown); empty otherwise.
    std::string problem;
};

// A best-first search (A*) over the moves of one section, each move played on
// the game and run until the board is at rest, so that what a move does —
// walks, climbs onto others, pads, levers, moving platforms and their timing,
// the lock's power — is the game's own. States are told apart by
// SectionBoard's key. A move's rank is the moves made so far plus a bound on
// the moves still needed (each character off its goal tile needs one at
// least), so the first solution taken is a shortest one. Children are ranked
// before they are played and played only when their turn comes; a plain walk
// (one that can do nothing but carry its walker and press plain pads) is not
// played at all: its state is known, and a solution through such walks is
// played once more at the end. A state is returned to through the game's
// restore points, and only a state beyond a combined event that the board has
// not seen is replayed from the section's start.
class SectionSearch {
  public:
    // Section `section` of the session's level: the checkpoint played for, or
    // the number of checkpoints for the door's lock. The search gives up after
    // maxStates distinct states.
    SectionSearch(SolveSession& session, int section, int64_t maxStates, WalkPlay walks = WalkPlay::Foreseen);
    ~SectionSearch();

    SectionResult Run();

  private:
    struct Node {
        int parent = -1;
        SectionMove move;
        int depth = 0;
        // Moves onto tiles with mechanisms so far: among equal ranks these go first.
        int interest = 0;
        int state = -1;  // once played
        // A plain walk's end, the option it leaves the walker on; -1 for a
        // move that must be played.
        int foreseen = -1;
    };
    // Whether the game's undo gives a state exactly, once tried.
    enum class Undone { Untried, Exact, Inexact };
    struct State {
        BoardState board;
        int node = -1;  // the node that reached it in the fewest moves
        bool solved = false;
        Undone undone = Undone::Untried;
    };
    struct Entry {
        int rank = 0;
        int depth = 0;
        int interest = 0;
        int nominal = 0;  // the bound when the move goes exactly as asked
        int64_t order = 0;
        int node = 0;
        bool operator<(const Entry& other) const;
    };
    // What a character's move to a tile would leave to do, and how interesting it is.
    struct Estimate {
        int bound = 0;
        int nominal = 0;
        int interest = 0;
    };

    bool Enter(std::string& problem);
    // Runs frames until the board is at rest or the section is solved; false
    // when neither happens within the limit.
    bool Settle();
    // Moves still needed at least in a state that is not solved.
    int Bound(const BoardState& board) const;
    // A tile with something on it that a move there may set off.
    bool Interesting(const Waypoint& option) const;
    // Plays a move on the board as it stands.
    void Play(const SectionMove& move);
    // Plays node `node` from its parent's state; its state index, or -1 when
    // its outcome repeats a state reached in no more moves.
    int Visit(int node);
    // Node `node`'s state as its plain walk is known to leave it, taken
    // without playing; as Visit.
    int Foresee(int node);
    // Foresees node `node` and plays it too, counting a walk that ends
    // otherwise; as Visit.
    int Check(int node);
    BoardState Foreseen(int node) const;
    // Takes `board`, reached by node `node`: its state index, and whether
    // `node` reaches it in the fewest moves so far.
    std::pair<int, bool> Reach(int node, BoardState board, bool solved);
    // Puts the board into state `state`; false when it cannot be reproduced.
    bool GoTo(int state);
    // Through the game's undo (SectionBoard::Return), run until at rest:
    // whether the board is then exactly in that state.
    bool ReturnTo(const BoardState& target);
    bool Reload();
    void Expand(int node);
    void ExpandWalks(int node);
    void ExpandTurns(int node);
    Estimate EstimateWalk(int player, Waypoint* target, const std::vector<Waypoint*>& route) const;
    void Push(int node, int rank, int nominal);
    // Whether the way to node `node` has a walk that was foreseen, not played.
    bool PassesForeseen(int node) const;
    // Plays a solution again from the section's start: whether it ends the
    // section (it shows that the foreseen walks on its way went as foreseen).
    bool Replays(const std::vector<SectionMove>& moves);
    std::vector<SectionMove> MovesTo(int node) const;

    SolveSession& session_;
    int section_;
    int64_t maxStates_;
    WalkPlay walks_;
    bool lock_ = false;
    std::unique_ptr<SectionBoard> board_;
    std::vector<Node> nodes_;
    std::vector<State> states_;
    std::unordered_map<std::string, int> known_;  // key -> state
    // The lock's arrangements of turns already on their way.
    std::unordered_set<std::string> arrangements_;
    std::vector<Entry> open_;  // a heap
    int64_t order_ = 0;
    int current_ = -1;     // the state the board is in; -1 when unknown
    bool left_ = false;    // the board has gone past the section (solved)
    bool solved_ = false;  // set by Settle
    int64_t played_ = 0;
    int64_t foreseen_ = 0;
    int64_t misforeseen_ = 0;
    int64_t reloads_ = 0;
    std::string problem_;
};

}  // namespace trio
