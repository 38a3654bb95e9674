/*
 * Searches best first for a list of moves that ends one section, playing them on the live level
 * and keeping each distinct board it meets. Run takes the best-ranked node from a heap, plays or
 * foresees its move from the parent's state, ranks it again by the resulting board, and only then
 * expands it into unplayed children. Nodes are moves linked to their parents; states are boards,
 * each naming the node that reaches it. The level holds one board at a time, so current_ and left_
 * tell where it stands, and GoTo must bring it to a state before moves are played or expanded from
 * there.
 */
#include "solve/SectionSearch.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "board/LevelView.h"
#include "board/Pathfinder.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/DoorBuilder.h"
#include "content/LevelBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "solve/SolveSession.h"

namespace trio {

namespace {

using Modes = Checkpoint::CheckpointModes;
using TileType = Waypoint::TileType;

// The longest a section may take to become playable after it loads, and a
// move to come to rest, in game time: far beyond any wait a level has.
constexpr double kEnterLimit = 60;
constexpr double kSettleLimit = 120;

int64_t FramesOf(double seconds) {
    // The cast drops a partial frame: a limit of 2.5 steps lets two frames pass.
    return static_cast<int64_t>(seconds / SolveSession::kStep);
}

// Tiles on which a move may end elsewhere than where it was sent: moving
// platforms and sleds carry characters, collapsing bridges drop them.
bool MayCarry(const Waypoint& option) {
    // An option without a tile is judged by its own type alone.
    const WaypointGlobals* tile = option.globals.get();
    return (tile && tile->myMoveable) || option.Is(TileType::Sled) || option.Is(TileType::CollapseBridge);
}

}  // namespace

// The standard heap keeps its greatest element in front, so the better entry has to compare as the
// greater: rank 4 against rank 3 gives true here, and rank 3 comes out first. The order number
// differs for each push, so two entries never tie and equal runs take the same path.
bool SectionSearch::Entry::operator<(const Entry& other) const {
    // The heap's top is the best entry: lowest rank, then the most moves onto
    // mechanisms, then deepest, then the lowest bound as asked, then the oldest.
    if (rank != other.rank) return rank > other.rank;
    if (interest != other.interest) return interest < other.interest;
    if (depth != other.depth) return depth < other.depth;
    if (nominal != other.nominal) return nominal > other.nominal;
    return order > other.order;
}

SectionSearch::SectionSearch(SolveSession& session, int section, int64_t maxStates, WalkPlay walks)
    : session_(session), section_(section), maxStates_(maxStates), walks_(walks) {
    // The lock's section comes after those of the checkpoints: with four checkpoints, sections 0
    // to 3 are played for a checkpoint and section 4 is the lock.
    lock_ = session.HasLock() && section == session.Checkpoints();
}

SectionSearch::~SectionSearch() = default;

// Loads the section and steps it until it can be played. On false, `problem` says why. It leaves
// current_ and left_ alone, so a caller that loads in mid-search has to reset them, as Reload
// does.
bool SectionSearch::Enter(std::string& problem) {
    // The board's references belong to the scene that Load is about to replace, so it is dropped
    // first and built anew afterwards.
    board_.reset();
    if (!session_.Load(section_, problem)) return false;
    GameManager* game = GameManager::Instance();
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    if (!game || !checkpoints) {
        problem = "the level has no game manager or no checkpoints";
        return false;
    }
    // A null goal is what makes the board treat the section as the lock, so the goal is withheld
    // there; for any other section a missing goal is refused below.
    board_ =
        std::make_unique<SectionBoard>(session_.engine(), lock_ ? nullptr : checkpoints->NextCheckpoint());
    PlayerManager* party = board_->party();
    if (!party) {
        problem = "the level has no party";
        return false;
    }
    if (lock_ && !board_->door()) {
        problem = "the level has no door";
        return false;
    }
    if (!lock_ && !board_->goal()) {
        problem = "no checkpoint is played for";
        return false;
    }
    int rest = 0;
    for (int64_t frame = 0; frame < FramesOf(kEnterLimit); ++frame) {
        // One frame that is not ready sets the count back to zero, so only an unbroken run of
        // kRestFrames frames is accepted.
        rest = board_->Playable() && board_->AtRest() ? rest + 1 : 0;
        if (rest >= SectionBoard::kRestFrames) {
            // Begin comes after the wait because the end of the section is told by a change in the
            // count of checkpoints reached, and the camera's first move can change that count too.
            board_->Begin();
            return true;
        }
        session_.Step();
    }
    problem = "the section was not ready to play within " + std::to_string(static_cast<int>(kEnterLimit)) +
              " s of loading";
    return false;
}

// Brings the level back to state 0 by loading it again. It needs the root state in states_
// already, so Run stores that before anything can call GoTo.
bool SectionSearch::Reload() {
    ++reloads_;
    std::string problem;
    if (!Enter(problem)) {
        if (problem_.empty()) problem_ = "reloading the section: " + problem;
        return false;
    }
    left_ = false;
    current_ = -1;
    // Recorded states and moves hold only if each load gives the same start. On a difference
    // current_ stays -1, so the board is not taken for a known state.
    if (board_->Capture().key != states_.front().board.key) {
        if (problem_.empty()) problem_ = "the section does not start the same way twice";
        return false;
    }
    current_ = 0;
    return true;
}

// Steps until the board rests or the section ends; false means the time limit ran out. True
// therefore does not mean solved: callers read solved_ for that. left_ is set with it and stays
// set until Reload, since a section that is over cannot be played on.
bool SectionSearch::Settle() {
    solved_ = false;
    int rest = 0;
    for (int64_t frame = 0; frame < FramesOf(kSettleLimit); ++frame) {
        // A frame passes before the first test, so a move just given is not judged on the board as
        // it stood before it.
        session_.Step();
        // Tested ahead of rest, so a section that ends while things still move is over at once.
        if (board_->Solved()) {
            solved_ = true;
            left_ = true;
            return true;
        }
        rest = board_->AtRest() ? rest + 1 : 0;
        if (rest >= SectionBoard::kRestFrames) return true;
    }
    return false;
}

// Tells whether a target is a mechanism worth trying early. This only feeds the interest count,
// which orders entries of equal rank; it never changes a rank.
bool SectionSearch::Interesting(const Waypoint& option) const {
    const WaypointGlobals* tile = option.globals.get();
    if (!tile) return false;
    if (tile->myMoveable) return true;
    // A button that can still be pressed; the goal's own pads count in the bound.
    if (const GroundButton* button = tile->myButton.get())
        return button->currentState != GroundButton::ButtonStates::inactive &&
               (lock_ || !board_->PadTile(&option));
    switch (option.tileOption) {
        case TileType::Lever:
            return !option.activated;
        case TileType::CollapseBridge:
        case TileType::Sled:
        case TileType::LadderMiddle:
            return true;
        default:
            return false;
    }
}

// The fewest moves that can still be needed, as a walk moves one character: with two of the three
// off their goal it is 2, or 1 if a moveable could carry both. A character on no option counts as
// off. The lock gives 1 because its pieces are not measured; Run does not ask for the bound of a
// solved state.
int SectionSearch::Bound(const BoardState& board) const {
    if (lock_) return 1;
    const std::vector<Ref<Waypoint>>& options = board_->options();
    int off = 0;
    for (int n = 1; n <= 3; ++n) {
        const int option = board.option[static_cast<size_t>(n)];
        const bool placed = option >= 0 && option < static_cast<int>(options.size());
        if (!placed || !board_->OnGoal(n, options[static_cast<size_t>(option)].get())) ++off;
    }
    // A moveable may carry several characters home at once.
    return board_->Carries() ? std::min(off, 1) : off;
}

void SectionSearch::Play(const SectionMove& move) {
    ++played_;
    board_->Play(move);
}

// Plays a node's move for real from its parent's state and records the board it leads to. Returns
// the state's index, or -1 if the parent could not be returned to or the board was already reached
// in as few moves.
int SectionSearch::Visit(int node) {
    const int parent = nodes_[static_cast<size_t>(node)].parent;
    if (!GoTo(nodes_[static_cast<size_t>(parent)].state)) return -1;
    Play(nodes_[static_cast<size_t>(node)].move);
    const bool settled = Settle();
    // The search goes on after this, but with a problem noted Run can no longer answer Unsolvable,
    // only Unknown.
    if (!settled && problem_.empty())
        problem_ =
            "a move did not come to rest within " + std::to_string(static_cast<int>(kSettleLimit)) + " s";
    const auto [state, shortest] = Reach(node, board_->Capture(), solved_);
    // The board stands in this state even if the node is dropped as no shorter, so the next GoTo
    // can start from it. A section that is over has no such state.
    current_ = left_ ? -1 : state;
    return shortest ? state : -1;
}

BoardState SectionSearch::Foreseen(int node) const {
    const Node& walk = nodes_[static_cast<size_t>(node)];
    // The parent's recorded board is used, not the live one, which may be anywhere in the search
    // at this point.
    const BoardState& from =
        states_[static_cast<size_t>(nodes_[static_cast<size_t>(walk.parent)].state)].board;
    return board_->AfterWalk(from, walk.move.player, walk.foreseen);
}

// Records the foreseen board without playing the move. The level does not move and current_ keeps
// its value; the walk is made only if GoTo later has to bring the board there.
int SectionSearch::Foresee(int node) {
    ++foreseen_;
    const auto [state, shortest] = Reach(node, Foreseen(node), false);
    return shortest ? state : -1;
}

// Plays a walk that could have been foreseen and compares the keys. The played board is the one
// recorded, so a wrong forecast is counted and reported but does not enter the search.
int SectionSearch::Check(int node) {
    ++foreseen_;
    const std::string foreseen = Foreseen(node).key;
    const int state = Visit(node);
    if (left_ || board_->Capture().key != foreseen) {
        ++misforeseen_;
        if (problem_.empty()) {
            const SectionMove& move = nodes_[static_cast<size_t>(node)].move;
            problem_ = "the walk of " + std::to_string(move.player) + " to " + move.tile +
                       " ended otherwise than foreseen";
        }
    }
    return state;
}

// Files a board under its key. The result is the state's index and whether this node is now its
// shortest way; callers drop the node when it is not.
std::pair<int, bool> SectionSearch::Reach(int node, BoardState board, bool solved) {
    const int depth = nodes_[static_cast<size_t>(node)].depth;
    if (auto known = known_.find(board.key); known != known_.end()) {
        State& state = states_[static_cast<size_t>(known->second)];
        // At equal depth the earlier node keeps the state, so a second way of the same length is
        // not expanded again.
        if (nodes_[static_cast<size_t>(state.node)].depth <= depth) return {known->second, false};
        // The shorter way takes the state over. An entry of the former node may still wait in the
        // heap; Run skips it because the state no longer names that node.
        state.node = node;
        return {known->second, true};
    }
    const int index = static_cast<int>(states_.size());
    // The key is copied into the map before the next line moves the board away.
    known_.emplace(board.key, index);
    states_.push_back({std::move(board), node, solved});
    return {index, true};
}

// Return only starts the undo, so the board must settle before its key is compared. Anything but
// an equal key, or a section that ended meanwhile, counts as failure.
bool SectionSearch::ReturnTo(const BoardState& target) {
    return board_->Return(target) && Settle() && !solved_ && board_->Capture().key == target.key;
}

// Brings the live board to a recorded state, by undo, replay or a fresh load. On false a problem
// has been noted, and the caller gives up the node.
bool SectionSearch::GoTo(int state) {
    if (current_ == state && !left_) return true;
    // The states on the way, gathered from the wanted one back along the parents and then
    // reversed, so that the section's start is at index 0.
    std::vector<int> chain;
    for (int n = states_[static_cast<size_t>(state)].node; n >= 0; n = nodes_[static_cast<size_t>(n)].parent)
        chain.push_back(nodes_[static_cast<size_t>(n)].state);
    std::reverse(chain.begin(), chain.end());
    auto boardOf = [&](size_t i) -> const BoardState& {
        return states_[static_cast<size_t>(chain[i])].board;
    };
    // The deepest state of the chain that the game's undo gives exactly, then
    // the moves after it played again. The undo leaves a character that stays
    // on its tile as it is, so a state in which a pad was let go under a
    // character (another climbed over it) is not one it gives, and pressing
    // that pad again may fire a combined event: such a state is played from
    // the one before. Where the board cannot be undone to a state (an event
    // fired, a lever pulled that it lacks), the section is loaded afresh.
    for (size_t from = chain.size(); from-- > 0;) {
        // The loop runs from the deep end: for a chain of states 0, 4, 9 it tries 9, then 4, then
        // 0 as the state to undo to.
        State& start = states_[static_cast<size_t>(chain[from])];
        if (start.undone == Undone::Inexact) continue;
        // With left_ set or current_ at -1 the live board is not one to undo from, so it is loaded
        // afresh without asking Returnable.
        if (left_ || current_ < 0 || !SectionBoard::Returnable(board_->Capture(), start.board))
            if (!Reload()) return false;
        if (!ReturnTo(start.board)) {
            // Once more by way of the section's start, where every character arrives anew.
            if (from == 0 || !SectionBoard::Returnable(board_->Capture(), boardOf(0)) ||
                !ReturnTo(boardOf(0)) || !ReturnTo(start.board)) {
                // The mark lasts for the whole search, so later calls pass over this state as a
                // starting point. The -1 makes the next, shallower try begin with a reload.
                start.undone = Undone::Inexact;
                current_ = -1;
                continue;
            }
        }
        start.undone = Undone::Exact;
        bool same = true;
        for (size_t i = from + 1; same && i < chain.size(); ++i) {
            Play(nodes_[static_cast<size_t>(states_[static_cast<size_t>(chain[i])].node)].move);
            same = Settle() && !solved_ && board_->Capture().key == boardOf(i).key;
        }
        // After a replay that differed, -1 makes the next GoTo load the section again instead of
        // trusting this board.
        current_ = same ? state : -1;
        if (same) return true;
        break;
    }
    if (problem_.empty()) problem_ = "a state of the section could not be returned to";
    return false;
}

// Depth and interest are copied from the node, while rank and nominal are the caller's. A node
// pushed a second time gets a new order number and so counts as younger than its equals.
void SectionSearch::Push(int node, int rank, int nominal) {
    const Node& n = nodes_[static_cast<size_t>(node)];
    open_.push_back({rank, n.depth, n.interest, nominal, order_++, node});
    std::push_heap(open_.begin(), open_.end());
}

void SectionSearch::Expand(int node) {
    if (lock_)
        ExpandTurns(node);
    else
        ExpandWalks(node);
}

// Ranks a walk before it is played. The bound takes the best place the walk might end, the nominal
// value takes the target as its end; the first sets the rank and the second only breaks ties.
// Characters are read from the live board, so it must stand in the parent's state.
SectionSearch::Estimate SectionSearch::EstimateWalk(int player, Waypoint* target,
                                                    const std::vector<Waypoint*>& route) const {
    Estimate estimate;
    const bool door = board_->goal()->checkpointMode == Modes::exitDoor;
    // The others stay where they are: one move moves one character.
    int others = 0;
    // For the exit door this counts the others already on a pad, for other goals the others still
    // off theirs; the two formulas below differ accordingly.
    for (int n = 1; n <= 3; ++n) {
        if (n == player) continue;
        Player* other = board_->PlayerNumbered(n);
        const bool on = other && board_->OnGoal(n, other->currentWaypoint.get());
        others += door ? (on ? 1 : 0) : (on ? 0 : 1);
    }
    // Where the walk may end: on its target; on a tile of its route when
    // something can cut it short; anywhere past a tile that carries it.
    const bool cut = board_->WalksMayBeCut();
    // The target is tried first, then the route without its first tile, where the walker already
    // stands.
    bool mayEndOnGoal = board_->OnGoal(player, target);
    for (size_t i = 1; i < route.size() && !mayEndOnGoal; ++i)
        mayEndOnGoal = (cut && board_->OnGoal(player, route[i])) || MayCarry(*route[i]);
    const bool endsOnGoal = board_->OnGoal(player, target);
    if (door) {
        // With one of the others on a pad and this walk able to end on another, 3 - 1 - 1 leaves
        // one move after it.
        estimate.bound = 3 - others - (mayEndOnGoal ? 1 : 0);
        estimate.nominal = 3 - others - (endsOnGoal ? 1 : 0);
    } else {
        estimate.bound = others + (mayEndOnGoal ? 0 : 1);
        estimate.nominal = others + (endsOnGoal ? 0 : 1);
    }
    // A moveable the move sets off may carry the others, and this one, home.
    if (board_->Carries()) estimate.bound = 0;
    estimate.interest = Interesting(*target) ? 1 : 0;
    // A lever passed on the way counts like one at the end. The target is left out here because
    // Interesting has judged it above.
    for (size_t i = 1; i + 1 < route.size() && estimate.interest == 0; ++i)
        if (route[i]->Is(TileType::Lever) && !route[i]->activated) estimate.interest = 1;
    return estimate;
}

// Queues one child for each character and each tile it can be sent to. Positions and paths come
// from the live board, so Run calls GoTo first.
void SectionSearch::ExpandWalks(int node) {
    Pathfinder* pathfinder = Pathfinder::Instance();
    if (!pathfinder) return;
    // A copy, because adding children to nodes_ can move its elements and leave a reference
    // dangling.
    const Node parent = nodes_[static_cast<size_t>(node)];
    for (int n = 1; n <= 3; ++n) {
        Player* player = board_->PlayerNumbered(n);
        if (!player || !player->canControl || !player->currentWaypoint) continue;
        Waypoint* start = player->currentWaypoint.get();
        // After the first target it cannot reach, the search's closed set is
        // every option it can: the other targets need no search to be refused.
        std::unordered_set<const Waypoint*> reachable;
        bool reachKnown = false;
        for (const Ref<Waypoint>& destination : board_->destinations()) {
            Waypoint* target = destination.get();
            const WaypointGlobals* tile = target->globals.get();
            // Sending a character to its own tile, or to a tile marked as used, makes no child.
            if (!tile || tile == start->globals.get() || tile->playerUsing != 0) continue;
            if (tile->playerPathUsing != 0 && tile->playerPathUsing != n) continue;
            if (reachKnown && !reachable.contains(target)) continue;
            WaypointList found = pathfinder->FindPath(start, target, n);
            // A path that stops short of the target is refused like an empty one.
            if (found.empty() || found.back().get() != target) {
                if (!reachKnown) {
                    reachable.insert(pathfinder->ClosedSet.begin(), pathfinder->ClosedSet.end());
                    reachKnown = true;
                }
                continue;
            }
            std::vector<Waypoint*> route;
            for (const Ref<Waypoint>& step : found) route.push_back(step.get());
            const Estimate estimate = EstimateWalk(n, target, route);
            Node child;
            child.parent = node;
            child.move = {SectionMove::Kind::Walk, n, TileIdOf(target), {}, false};
            child.depth = parent.depth + 1;
            child.interest = parent.interest + estimate.interest;
            // When all walks are to be played the forecast is not asked for, and Run sends the
            // child to Visit.
            if (walks_ != WalkPlay::Played) child.foreseen = board_->PlainWalkEnd(n, route);
            nodes_.push_back(child);
            Push(static_cast<int>(nodes_.size()) - 1, child.depth + estimate.bound,
                 child.depth + estimate.nominal);
        }
    }
}

// Queues the quarter turns of every piece that can rotate. The new arrangement is worked out from
// the parent's recorded turns, without playing anything.
void SectionSearch::ExpandTurns(int node) {
    const Node parent = nodes_[static_cast<size_t>(node)];
    const BoardState& from = states_[static_cast<size_t>(parent.state)].board;
    const std::vector<Ref<DoorPiece>>& pieces = board_->pieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i]->canRotate) continue;
        for (const bool back : {false, true}) {
            // A turn moves its piece a quarter, nothing else: an arrangement
            // already on its way is not played again.
            std::vector<int> turns = from.turns;
            // Adding 3 modulo 4 is one quarter down: from 0 a plain click gives 3 and a back click
            // gives 1.
            turns[i] = (turns[i] + (back ? 1 : 3)) % 4;
            // The arrangement is noted when queued, not when played. Lock nodes are expanded in
            // order of depth, so the first way to an arrangement is as short as any later one.
            if (!arrangements_.insert(std::string(turns.begin(), turns.end())).second) continue;
            Node child;
            child.parent = node;
            child.move = {SectionMove::Kind::Turn, 0, {}, DoorPieceId(*pieces[i]), back};
            child.depth = parent.depth + 1;
            child.interest = parent.interest;
            nodes_.push_back(child);
            // Ranked as if this turn solved the lock. If it does not, Run adds the bound of 1 and
            // queues it again: a first turn goes from rank 1 to rank 2.
            Push(static_cast<int>(nodes_.size()) - 1, child.depth, child.depth);
        }
    }
}

// Plays a list of moves from a fresh load and tells whether the last one ends the section.
// current_ is not kept up to date here, so the search cannot go on afterwards; Run finishes either
// way.
bool SectionSearch::Replays(const std::vector<SectionMove>& moves) {
    if (!Reload()) return false;
    for (const SectionMove& move : moves) {
        // An earlier move has already ended the section, so this is not the solution that was
        // recorded.
        if (left_) return false;
        Play(move);
        if (!Settle()) return false;
    }
    return solved_;
}

// Whether any move on the way to the node was only foreseen. When walks are checked they have all
// been played, so just the Foreseen setting can give true.
bool SectionSearch::PassesForeseen(int node) const {
    if (walks_ != WalkPlay::Foreseen) return false;
    for (int n = node; n >= 0; n = nodes_[static_cast<size_t>(n)].parent)
        if (nodes_[static_cast<size_t>(n)].foreseen >= 0) return true;
    return false;
}

std::vector<SectionMove> SectionSearch::MovesTo(int node) const {
    std::vector<SectionMove> moves;
    // Stops at the root, which has no parent and carries no move.
    for (int n = node; nodes_[static_cast<size_t>(n)].parent >= 0; n = nodes_[static_cast<size_t>(n)].parent)
        moves.push_back(nodes_[static_cast<size_t>(n)].move);
    std::reverse(moves.begin(), moves.end());
    return moves;
}

SectionResult SectionSearch::Run() {
    const auto started = std::chrono::steady_clock::now();
    const int64_t framesBefore = session_.frames();
    SectionResult result;
    result.section = section_;
    result.lock = lock_;
    // Every way out of Run goes through here, so the counts are filled in for failures too. A
    // problem from Enter has precedence over one noted during the search.
    auto finish = [&](SectionOutcome outcome) {
        result.outcome = outcome;
        result.states = static_cast<int64_t>(states_.size());
        result.played = played_;
        result.reloads = reloads_;
        result.foreseen = foreseen_;
        result.misforeseen = misforeseen_;
        result.frames = session_.frames() - framesBefore;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (result.problem.empty()) result.problem = problem_;
        return result;
    };

    const std::vector<CheckpointBlueprint>& checkpoints = session_.blueprint().checkpoints;
    if (!lock_ && static_cast<size_t>(section_) < checkpoints.size()) {
        const CheckpointBlueprint& goal = checkpoints[static_cast<size_t>(section_)];
        // Such a goal is answered from the blueprint alone, before anything is loaded.
        if (goal.mode == Modes::basic || goal.showcase) return finish(SectionOutcome::Endless);
    }
    if (!Enter(result.problem)) return finish(SectionOutcome::Unknown);
    nodes_.push_back(Node{});
    nodes_[0].state = 0;
    // The root is state 0 and node 0, which Reload relies on. Its turns and its bound are read
    // before the board is moved into states_.
    BoardState root = board_->Capture();
    known_.emplace(root.key, 0);
    if (lock_) arrangements_.insert(std::string(root.turns.begin(), root.turns.end()));
    const int bound = Bound(root);
    states_.push_back({std::move(root), 0, false});
    current_ = 0;
    Push(0, bound, bound);

    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end());
        const Entry entry = open_.back();
        open_.pop_back();
        Node& node = nodes_[static_cast<size_t>(entry.node)];
        if (node.state < 0) {
            // The limit counts distinct boards, not moves played, and is tested only when a new
            // move is due; states already found can still be expanded.
            if (static_cast<int64_t>(states_.size()) >= maxStates_) return finish(SectionOutcome::Unknown);
            const bool foreseen = node.foreseen >= 0;
            const int state = !foreseen                     ? Visit(entry.node)
                              : walks_ == WalkPlay::Checked ? Check(entry.node)
                                                            : Foresee(entry.node);
            if (state < 0) continue;
            // With its state set, the node is not played again when it is taken from the heap a
            // second time.
            nodes_[static_cast<size_t>(entry.node)].state = state;
            const State& after = states_[static_cast<size_t>(state)];
            const int rank = entry.depth + (after.solved ? 0 : Bound(after.board));
            // Played, the move may leave more to do than its rank promised: it waits its turn again.
            if (rank > entry.rank) {
                // Example: a first walk that might end on its pad, with one other character off,
                // has rank 1 + 1 = 2. If it ends elsewhere, two are off and the rank becomes 3, so
                // everything of rank 2 goes first.
                Push(entry.node, rank, rank);
                continue;
            }
        } else if (states_[static_cast<size_t>(node.state)].node != entry.node) {
            continue;  // reached since in fewer moves
        }
        const Node& reached = nodes_[static_cast<size_t>(entry.node)];
        if (states_[static_cast<size_t>(reached.state)].solved) {
            // A solution is accepted only here, when its entry has come to the top with its real
            // depth as rank, not as soon as a move happens to end the section.
            result.moves = MovesTo(entry.node);
            // A foreseen walk was never seen to happen, so a solution that contains one must first
            // work on the real level.
            if (PassesForeseen(entry.node) && !Replays(result.moves)) {
                result.moves.clear();
                if (problem_.empty())
                    problem_ = "its shortest solution found did not end it when played again";
                return finish(SectionOutcome::Unknown);
            }
            return finish(SectionOutcome::Solvable);
        }
        // If the state cannot be returned to, its moves stay untried; the problem noted there
        // turns a final Unsolvable into Unknown.
        if (!GoTo(reached.state)) continue;
        Expand(entry.node);
    }
    // Every state was explored; a state that could not be returned to leaves it open.
    return finish(problem_.empty() ? SectionOutcome::Unsolvable : SectionOutcome::Unknown);
}

}  // namespace trio
