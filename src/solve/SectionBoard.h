// SectionBoard: what the solver sees of a loaded level — the tiles a character
// can be sent to, every mechanism whose state belongs to the puzzle, the key
// that tells two states of a section apart, playing a move, whether the board
// is at rest and whether the section is over, and putting the board back into
// a state it was in before.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace trio {

class Checkpoint;
class Door;
class DoorPiece;
class Engine;
class GameObject;
class GroundButton;
class Lever;
class Moveable;
class MultiGroundButtonEvent;
class Player;
class PlayerManager;
class SinkingWall;
class Waypoint;
class WaypointGlobals;

// One move of a solution: the selected character sent to a tile (a tap on it,
// or a walk), or a piece of the door's lock turned (a click on it).
struct SectionMove {
    enum class Kind { Walk, Turn };

    Kind kind = Kind::Walk;
    int player = 0;     // Walk: the character sent, 1 to 3
    std::string tile;   // Walk: the tile's id
    std::string piece;  // Turn: the piece's id, "column,row"
    bool back = false;  // Turn: the other way (a right click)

    friend bool operator==(const SectionMove&, const SectionMove&) = default;
};

// A state of a section as the solver keeps it: the key (a byte string equal
// for two boards exactly when the puzzle cannot tell them apart) and what it
// takes to return to it. Everything is by index into the board's lists, which
// are the same after every load of the level.
struct BoardState {
    std::string key;
    // Per character (1 to 3; 0 unused): the option it stands on, -1 for none.
    std::array<int, 4> option{-1, -1, -1, -1};
    // The selected character (laser platforms open for it).
    int active = 0;
    // Per lever: pulled. Per combined event: fired. Per moveable: a sled
    // that has ridden and waits to be re-armed.
    std::vector<bool> pulled;
    std::vector<bool> fired;
    std::vector<bool> spent;
    // Per collapsing bridge: given way (no undo builds it again).
    std::vector<bool> collapsed;
    // Per door piece: quarter turns, 0 to 3, counted as its target rotation.
    std::vector<int> turns;
};

// The loaded level as the solver reads and drives it. Found again after every
// load (references do not outlive a scene); the order of each list is the
// scene's, the same for every load of one level file.
class SectionBoard {
  public:
    // Frames in a row the board must be at rest to count as settled.
    static constexpr int kRestFrames = 2;

    // Finds the tiles, the party and the mechanisms of the loaded level; `goal`
    // is the checkpoint being played for (none for the door's lock).
    SectionBoard(Engine& engine, Checkpoint* goal);
    // The section starts being played (it is Playable): its end is told from
    // here, by the game's count of checkpoints reached changing (the camera's
    // first move at a fresh start counts one too).
    void Begin();

    PlayerManager* party() const { return party_.get(); }
    Player* PlayerNumbered(int number) const;
    Checkpoint* goal() const { return goal_.get(); }
    Door* door() const { return door_.get(); }
    // Whether the section played is the door's lock.
    bool lock() const { return !goal_; }
    const std::vector<Ref<Waypoint>>& options() const { return options_; }
    // The first option of each tile a tap can send a character to: not a
    // portal's own option (a tap there walks through it), not a ladder's
    // middle, not a door pad that belongs to nobody (both redirect the tap).
    const std::vector<Ref<Waypoint>>& destinations() const { return destinations_; }
    const std::vector<Ref<DoorPiece>>& pieces() const { return pieces_; }
    // Whether something can stop a walk before its target: a moving platform
    // (unsafe to step on or off mid-move, its blockers, its tiles moving
    // away), an object a lever or event switches, or a sinking wall (either
    // coming up). Without any, a walk that sets off ends where it was sent.
    bool WalksMayBeCut() const { return !moveables_.empty() || !switched_.empty() || !walls_.empty(); }
    // Whether a level has moveables: one move may then carry a character
    // that was not sent anywhere.
    bool Carries() const { return !moveables_.empty(); }
    // The index of an option in options(); -1 for one not there.
    int IndexOf(const Waypoint* option) const;

    // Whether an option lies on one of the goal's tiles.
    bool PadTile(const Waypoint* option) const;
    // Whether character `player` standing on `option` stands where the goal
    // wants it: its own pad, or any of the door's pads.
    bool OnGoal(int player, const Waypoint* option) const;
    // The section can be played: the party may move, the camera has arrived,
    // the goal (or the lock) is active.
    bool Playable() const;
    // The section is over: the goal was reached (the game counted it, or the
    // door opened), or the lock is solved.
    bool Solved() const;
    // No character walks or has a path.
    bool Still() const;
    // Plays a move as a player makes it: a tap on the character (the switch
    // forced: the pause between two switches is the player's, not the
    // puzzle's) and a tap on the tile, or a click on a piece.
    void Play(const SectionMove& move);

    // The state as it stands now.
    BoardState Capture() const;
    // Where a walk of character `player` along `route` (from the tile it
    // stands on, to the target it was sent to) ends when all it can do is
    // carry the walker there and press and let go plain pads: the index of
    // the route's last option. -1 when it may do more: a lever, moveable,
    // collapsing bridge, laser bridge, portal or door pad, a pad of a combined
    // event, a moveable or wall, or one that stays down, another character on
    // its way or on its tile, the walker's own goal pad with the others home,
    // a selection that opens or closes laser platforms, or moveables that move
    // by themselves while it walks.
    int PlainWalkEnd(int player, const std::vector<Waypoint*>& route) const;
    // The state after `from` with character `player` on option `option`,
    // selected, standing on nobody, as a plain walk there leaves it.
    BoardState AfterWalk(const BoardState& from, int player, int option) const;
    // Nothing moves or waits: no character walks or acts, no sequence runs,
    // no moveable is under way, no button waits to let go, no combined event
    // counts down, no wall sinks or rises, no door piece turns or fills.
    bool AtRest() const;
    // Puts the characters back as `state` has them through the game's own
    // undo: the checkpoint's restore points become that state's and the
    // current one's, with the levers and sleds of the current one that the
    // target does not have as the move being undone; LoadRestorePoint does
    // the rest (pads, moveables, lever effects follow). Door pieces take the
    // state's turns at once. False when the state cannot be reached this way:
    // it has a combined event fired, a lever pulled or a sled ridden that the
    // board has not (those only a move makes), or a bridge standing that has
    // given way.
    bool Return(const BoardState& state);
    // Whether Return can reach `state` from `from`.
    static bool Returnable(const BoardState& from, const BoardState& state);

  private:
    // Bytes of the key per character (its option, on top of another) and
    // per button (its state, pressed); the buttons follow the characters,
    // the options and the tiles' poses.
    static constexpr size_t kPlayerBytes = 3;
    static constexpr size_t kTileBytes = 18;
    static constexpr size_t kButtonBytes = 2;
    size_t ButtonsAt() const { return 3 * kPlayerBytes + options_.size() + tiles_.size() * kTileBytes; }
    void Find(Engine& engine);
    void SetTurns(DoorPiece& piece, int turns) const;

    Ref<PlayerManager> party_;
    Ref<Checkpoint> goal_;
    Ref<Door> door_;
    std::vector<Ref<WaypointGlobals>> tiles_;
    std::vector<Ref<Waypoint>> options_;
    std::vector<Ref<Waypoint>> destinations_;
    std::vector<Ref<GroundButton>> buttons_;
    // Per option, the index of its tile's button; -1 for none.
    std::vector<int> buttonOn_;
    std::vector<Ref<MultiGroundButtonEvent>> events_;
    std::vector<Ref<Lever>> levers_;
    std::vector<Ref<Moveable>> moveables_;
    std::vector<Ref<SinkingWall>> walls_;
    std::vector<Ref<DoorPiece>> pieces_;
    // Objects that levers and combined events switch on and off.
    std::vector<Ref<GameObject>> switched_;
    Engine* engine_ = nullptr;
    int entryCount_ = 0;
    bool lasers_ = false;     // the level has laser platforms
    bool autoMoves_ = false;  // a moveable moves by itself
};

}  // namespace trio
