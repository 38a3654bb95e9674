/*
 * Treats a running level as a board: it reads the level's state into a BoardState, plays moves on
 * it and puts it back into an earlier state. The constructor gathers the level's objects once, and
 * Begin notes the checkpoint count that Solved compares with later. Play starts a move in the live
 * level, AtRest tells when its effects have run out, and Capture then records the result.
 * PlainWalkEnd and AfterWalk work out simple walks without playing them, by editing a captured
 * key. The order of the gathered lists fixes every index and byte position in a state, so states
 * belong to the board that captured them.
 */
#include "solve/SectionBoard.h"

#include <algorithm>
#include <cmath>

#include "board/LevelView.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/DoorBuilder.h"
#include "content/LevelBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/Time.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/MultiGroundButtonEvent.h"
#include "mechanisms/SinkingWall.h"

namespace trio {

namespace {

using TileType = Waypoint::TileType;

// Tiles at rest stand at whole stops; their poses enter the key at this grain.
constexpr float kPlaceGrain = 20;

// Appends a whole number to a key, two bytes of it.
void Put(std::string& key, int value) {
    // The low byte goes first and anything above 16 bits is dropped. 300 becomes the bytes 44 and
    // 1, and -1, the index for no option, becomes two bytes of 255.
    key.push_back(static_cast<char>(value & 0xff));
    key.push_back(static_cast<char>((value >> 8) & 0xff));
}

void Put(std::string& key, float value, float grain) {
    // Rounding makes poses that differ by tiny float errors give the same key. At a grain of 20,
    // both 1.5 and 1.51 become 30, while 1.55 becomes 31.
    Put(key, static_cast<int>(std::lround(value * grain)));
}

template <class T>
void Collect(Engine& engine, std::vector<Ref<T>>& list) {
    // Objects are appended in the order the engine returns them, and that order becomes their
    // index in states.
    for (T* found : engine.FindObjectsOfType<T>(true)) list.emplace_back(found);
}

// A door pad that sends a tap on it elsewhere: one that belongs to nobody.
bool RedirectsTap(const Waypoint& option) {
    if (option.Is(TileType::Portal) || option.Is(TileType::LadderMiddle)) return true;
    return option.Is(TileType::DoorButton) && option.globals && option.globals->playerSpecificTile == 0;
}

// Restore points and the checkpoint test start 1 s after a level loads.
constexpr float kPlayableAfter = 1.05f;

int QuarterTurns(const DoorPiece& piece) {
    // This reads the rotation the piece is heading for, so a piece still turning already counts as
    // turned.
    const int quarters = static_cast<int>(std::lround(piece.lerpTargetRotation.y / 90.0f));
    // The remainder is brought into 0 to 3, also for negative angles: 450 degrees is 5 quarters
    // and gives 1, and -90 degrees is -1 and gives 3.
    return ((quarters % 4) + 4) % 4;
}

MoveableSled* SledOf(Moveable* moveable) {
    return dynamic_cast<MoveableSled*>(moveable);
}

// A wall stands still when its animation has come all the way to where its
// switch sends it: down while "Activate" is on, up while it is off. Until
// then a walk may find it blocking that a moment later would not.
bool WallSettled(const SinkingWall& wall) {
    const Animator* animator = wall.animator.get();
    if (!animator || !animator->isValid()) return true;
    if (animator->IsInTransition(0)) return false;
    const bool down = animator->HasParameter("Activate") && animator->GetBool("Activate");
    // The comparison is exact on purpose: a wall lowered by 0.98 is still on its way.
    return wall.Lowered() == (down ? 1.0f : 0.0f);
}

// A pad that only lights and presses: no combined event, moveable, wall or
// door behind it, and it comes up again when let go.
bool PlainPad(const GroundButton& pad) {
    return !pad.multiGroundButtonEvent && !pad.buttonMoveable && !pad.buttonDoor && !pad.oneWay &&
           !pad.buttonsAlwaysOn;
}

}  // namespace

SectionBoard::SectionBoard(Engine& engine, Checkpoint* goal) : goal_(goal), engine_(&engine) {
    Find(engine);
}

void SectionBoard::Begin() {
    // Solved takes any later change of this count as the end of the section, so this must run
    // before the section's first move.
    if (GameManager* game = GameManager::Instance()) entryCount_ = game->CurrentCheckpoint;
}

// The lists are only appended to, so this is meant to run once per board. The tiles, options and
// buttons must be collected before the loops below, which derive the destinations and the pad
// indices from them.
void SectionBoard::Find(Engine& engine) {
    party_ = PlayerManager::Instance();
    door_ = engine.FindObjectOfType<Door>(true);
    Collect(engine, tiles_);
    Collect(engine, options_);
    Collect(engine, buttons_);
    Collect(engine, events_);
    Collect(engine, levers_);
    Collect(engine, moveables_);
    Collect(engine, walls_);
    if (door_)
        for (const Ref<DoorPiece>& piece : door_->doorPieces)
            if (piece) pieces_.push_back(piece);
    for (const Ref<WaypointGlobals>& tile : tiles_) {
        Waypoint* first = tile->gameObject().GetComponent<Waypoint>();
        // At most one option stands for each tile as a walk's target. The globals check leaves out
        // a tile whose first option belongs to another tile.
        if (first && first->globals.get() == tile.get() && !RedirectsTap(*first))
            destinations_.emplace_back(first);
    }
    for (const Ref<Waypoint>& option : options_) {
        lasers_ = lasers_ || option->Is(TileType::LaserBridge);
        const GroundButton* pad = option->globals ? option->globals->myButton.get() : nullptr;
        const auto found = std::find_if(buttons_.begin(), buttons_.end(),
                                        [&](const Ref<GroundButton>& button) { return button.get() == pad; });
        // This list runs parallel to options_: entry i is the index in buttons_ of the pad under
        // option i, or -1 without one. AfterWalk uses it to find a pad's bytes in the key.
        buttonOn_.push_back(pad && found != buttons_.end() ? static_cast<int>(found - buttons_.begin()) : -1);
    }
    for (const Ref<Moveable>& moveable : moveables_) autoMoves_ = autoMoves_ || moveable->autoMove;
    for (LeverControlled* controlled : engine.FindObjectsOfType<LeverControlled>(true))
        for (const Ref<GameObject>& object : controlled->enableObjects)
            if (object) switched_.push_back(object);
}

Player* SectionBoard::PlayerNumbered(int number) const {
    return party_ ? party_->GetPlayer(number) : nullptr;
}

int SectionBoard::IndexOf(const Waypoint* option) const {
    for (size_t i = 0; i < options_.size(); ++i)
        if (options_[i].get() == option) return static_cast<int>(i);
    return -1;
}

bool SectionBoard::PadTile(const Waypoint* option) const {
    if (!goal_ || !option || !option->globals) return false;
    // Tiles are compared rather than options, since several options can share one tile and
    // standing on any of them counts.
    for (const Ref<Waypoint>& pad : goal_->waypoints)
        if (pad && pad->globals.get() == option->globals.get()) return true;
    return false;
}

bool SectionBoard::OnGoal(int player, const Waypoint* option) const {
    if (!goal_ || !option || !option->globals) return false;
    // At an exit door any pad serves any character. Otherwise the first pad reserved for this
    // player decides alone, so player 2 standing on player 3's pad is not on the goal.
    if (goal_->checkpointMode == Checkpoint::CheckpointModes::exitDoor) return PadTile(option);
    for (const Ref<Waypoint>& pad : goal_->waypoints)
        if (pad && pad->globals && pad->globals->playerSpecificTile == player)
            return pad->globals.get() == option->globals.get();
    return false;
}

bool SectionBoard::Playable() const {
    if (!party_ || Time::timeSinceLevelLoad() < kPlayableAfter || !party_->CanMovePlayers()) return false;
    if (LevelCamera* rig = LevelCamera::Current(); rig && rig->CamInTransition()) return false;
    // With a lock the door must be taking input; without one the characters must be walking
    // normally towards a goal checkpoint that is active.
    if (lock())
        return door_ && party_->inputMode == PlayerManager::InputModes::door &&
               door_->doorState == Door::DoorStates::Active;
    return party_->inputMode == PlayerManager::InputModes::normal &&
           goal_->checkpointState == Checkpoint::CheckpointStates::active;
}

bool SectionBoard::Solved() const {
    if (lock()) return door_ && door_->doorState == Door::DoorStates::Solved;
    GameManager* game = GameManager::Instance();
    // Any one sign is enough: the checkpoint count has moved on from the one Begin noted, the
    // checkpoint has stopped the characters, or the door has left its passive state.
    if ((game && game->CurrentCheckpoint != entryCount_) || !party_->checkpoint_canMovePlayers) return true;
    return door_ && door_->doorState != Door::DoorStates::Passive;
}

// Looks at the characters alone. Mechanisms they set off may still be running, which is what
// AtRest checks as well.
bool SectionBoard::Still() const {
    if (party_ && party_->playersMoving > 0) return false;
    for (int n = 1; n <= 3; ++n)
        if (Player* player = PlayerNumbered(n); player && (!player->thePath.empty() || !player->moveComplete))
            return false;
    return true;
}

void SectionBoard::Play(const SectionMove& move) {
    if (move.kind == SectionMove::Kind::Turn) {
        // A turn needs no character, so the active one stays as it was.
        for (const Ref<DoorPiece>& piece : pieces_)
            if (DoorPieceId(*piece) == move.piece) piece->RotatePiece(!move.back);
        return;
    }
    Player* player = PlayerNumbered(move.player);
    if (!player) return;
    // The walker becomes the active character before it is asked to walk, and AfterWalk mirrors
    // this by setting active to the walker.
    party_->SwitchPlayer(move.player, true, true);
    for (const Ref<Waypoint>& target : destinations_)
        if (TileIdOf(target.get()) == move.tile) player->PathRequest(target.get(), true);
}

// The key's layout is a contract with AfterWalk, which overwrites bytes by position: characters
// first, then options, tiles, buttons and the rest. Each character takes 3 bytes, each option 1,
// each tile 18 and each button 2. With 10 options and 4 tiles the buttons start at 9 + 10 + 72 =
// byte 91. A change to any part up to the buttons has to be made in AfterWalk's offsets too.
BoardState SectionBoard::Capture() const {
    BoardState state;
    state.active = party_ ? party_->activePlayer : 0;
    std::string& key = state.key;
    for (int n = 1; n <= 3; ++n) {
        Player* player = PlayerNumbered(n);
        const Waypoint* option = player ? player->currentWaypoint.get() : nullptr;
        state.option[static_cast<size_t>(n)] = IndexOf(option);
        Put(key, state.option[static_cast<size_t>(n)]);
        // On top of another character: the tile names someone else.
        const bool onTop = option && option->globals && option->globals->playerUsing != n;
        key.push_back(onTop ? 1 : 0);
    }
    for (const Ref<Waypoint>& option : options_) {
        // Two flags share one byte: a linked and activated option gives 3, one only activated
        // gives 2.
        key.push_back(static_cast<char>((option->linkActive ? 1 : 0) | (option->activated ? 2 : 0)));
        // A collapsing bridge's option is activated once it has given way.
        if (option->Is(TileType::CollapseBridge)) state.collapsed.push_back(option->activated);
    }
    for (const Ref<WaypointGlobals>& tile : tiles_) {
        const GameObject& object = tile->gameObject();
        // Where it stands and which way it faces (a moveable carries it).
        for (const glm::vec3& v : {object.position(), object.forward(), object.up()}) {
            Put(key, v.x, kPlaceGrain);
            Put(key, v.y, kPlaceGrain);
            Put(key, v.z, kPlaceGrain);
        }
    }
    for (const Ref<GroundButton>& button : buttons_) {
        key.push_back(static_cast<char>(button->currentState));
        key.push_back(button->active ? 1 : 0);
    }
    for (const Ref<MultiGroundButtonEvent>& event : events_) {
        // The lists beside the key keep what Returnable must compare item by item, which the
        // packed bytes would not show.
        state.fired.push_back(event->Triggered());
        key.push_back(static_cast<char>((event->triggered ? 1 : 0) | (event->complete ? 2 : 0)));
        Put(key, event->currentAction);
    }
    for (const Ref<Lever>& lever : levers_) state.pulled.push_back(lever->activated);
    for (const Ref<Moveable>& moveable : moveables_) {
        // Moveables that are not sleds are entered as false, which keeps this list's indices equal
        // to those of moveables_.
        state.spent.push_back(SledOf(moveable.get()) && !moveable->canTriggerLerp);
        Put(key, moveable->currentMoveablePosition);
        Put(key, moveable->targetMoveablePosition);
        key.push_back(moveable->canTriggerLerp ? 1 : 0);
    }
    for (const Ref<GameObject>& object : switched_) key.push_back(object->activeSelf() ? 1 : 0);
    for (const Ref<SinkingWall>& wall : walls_) key.push_back(wall->Blocking() ? 1 : 0);
    if (door_) key.push_back(static_cast<char>(door_->doorState));
    for (const Ref<DoorPiece>& piece : pieces_) {
        state.turns.push_back(QuarterTurns(*piece));
        key.push_back(static_cast<char>(state.turns.back()));
    }
    return state;
}

// Returns the index of the option where the walk ends if its outcome is simple enough for
// AfterWalk to compute, else -1. Whatever could change more than the walker's place and plain pads
// is refused.
int SectionBoard::PlainWalkEnd(int player, const std::vector<Waypoint*>& route) const {
    // AfterWalk copies the option flags unchanged and makes the walker active, so on a board with
    // laser bridges only the character already active qualifies.
    if (route.size() < 2 || autoMoves_ || !party_ || (lasers_ && player != party_->activePlayer)) return -1;
    const WaypointGlobals* start = route.front()->globals.get();
    // The others on the goal: the walker's own pad, pressed on the way, may end the section.
    bool othersHome = true;
    for (int n = 1; n <= 3; ++n) {
        if (n == player) continue;
        const Player* other = PlayerNumbered(n);
        const Waypoint* stands = other ? other->currentWaypoint.get() : nullptr;
        // Someone else on the starting tile would be affected by the walker leaving it.
        if (stands && stands->globals.get() == start) return -1;
        // A missing character is on no goal, so it makes this false.
        othersHome = othersHome && OnGoal(n, stands);
    }
    for (size_t i = 0; i < route.size(); ++i) {
        const Waypoint* option = route[i];
        const WaypointGlobals* tile = option->globals.get();
        // The first tile is the walker's own and may be in use; any later one must be free.
        if (!tile || tile->myMoveable || (i > 0 && tile->playerUsing != 0)) return -1;
        if (const GroundButton* pad = tile->myButton.get()) {
            if (!PlainPad(*pad)) return -1;
            // If players 2 and 3 stand on their goals, player 1 merely crossing its own pad could
            // complete the section, so that walk has to be played.
            if (i > 0 && othersHome && OnGoal(player, option)) return -1;
        }
        switch (option->tileOption) {
            case TileType::Generic:
            case TileType::LadderBottom:
            case TileType::LadderTop:
            case TileType::CheckpointRune:
                break;
            // Tile types not listed above are refused, so a new type is played for real until it
            // is added here.
            default:
                return -1;
        }
    }
    return IndexOf(route.back());
}

// Expects an option index that PlainWalkEnd returned, never -1, since it is used as an index
// unchecked. All that the walk does not touch is copied from the state before it.
BoardState SectionBoard::AfterWalk(const BoardState& from, int player, int option) const {
    BoardState after = from;
    after.active = player;
    const int left = from.option[static_cast<size_t>(player)];
    after.option[static_cast<size_t>(player)] = option;
    // The walker's part of the key, as Capture writes it.
    std::string part;
    Put(part, option);
    // The byte for standing on another character is 0, because PlainWalkEnd accepts only free
    // tiles after the first.
    part.push_back(0);
    after.key.replace(static_cast<size_t>(player - 1) * kPlayerBytes, kPlayerBytes, part);
    // The pad it left is let go, the one it stopped on pressed (if it may
    // press it); those it crossed were pressed and let go again. Dark pads
    // stay as they are.
    auto setPad = [&](int at, GroundButton::ButtonStates state) {
        // A start option of -1 or one without a pad has no button bytes to change.
        const int button = at >= 0 ? buttonOn_[static_cast<size_t>(at)] : -1;
        if (button < 0) return;
        const size_t byte = ButtonsAt() + static_cast<size_t>(button) * kButtonBytes;
        if (after.key[byte] == static_cast<char>(GroundButton::ButtonStates::inactive)) return;
        after.key[byte] = static_cast<char>(state);
        after.key[byte + 1] = state == GroundButton::ButtonStates::active ? 1 : 0;
    };
    // Release comes before press, so if both options shared a pad it would end up pressed.
    setPad(left, GroundButton::ButtonStates::highlighted);
    const int button = buttonOn_[static_cast<size_t>(option)];
    // A pad this character may not press keeps the state it had.
    if (button >= 0 && buttons_[static_cast<size_t>(button)]->PressableBy(player))
        setPad(option, GroundButton::ButtonStates::active);
    return after;
}

bool SectionBoard::AtRest() const {
    if (party_ && party_->playersMoving > 0) return false;
    for (int n = 1; n <= 3; ++n)
        if (Player* player = PlayerNumbered(n))
            if (!player->thePath.empty() || !player->moveComplete || player->TileActionRunning())
                return false;
    // One running sequence anywhere in the engine counts as unrest, even if it is only waiting.
    if (engine_->sequences().count() > 0) return false;
    for (const Ref<Moveable>& moveable : moveables_)
        if (moveable->useLerp) return false;
    // A pad being released is between two states, and a key taken now would hold the passing one.
    for (const Ref<GroundButton>& button : buttons_)
        if (button->currentState == GroundButton::ButtonStates::activeRelease) return false;
    for (const Ref<SinkingWall>& wall : walls_)
        if (!WallSettled(*wall)) return false;
    // A triggered event with 3 actions is busy while currentAction is 0 to 2; at 3 nothing is left
    // to run, even if it is not marked complete.
    for (const Ref<MultiGroundButtonEvent>& event : events_)
        if (event->triggered && !event->complete &&
            event->currentAction < static_cast<int>(event->Actions.size()))
            return false;
    for (const Ref<DoorPiece>& piece : pieces_) {
        if (piece->Rotating()) return false;
        for (const Channel* channel : piece->channels)
            if (channel && channel->powerLerp.useLerp) return false;
    }
    return true;
}

bool SectionBoard::Returnable(const BoardState& from, const BoardState& state) {
    // Combined events must match exactly, since Return has no step that fires or resets one.
    if (from.fired != state.fired) return false;
    // Levers and sleds can be undone but not set off by Return: a lever pulled now and not in the
    // target passes, the reverse fails.
    for (size_t i = 0; i < state.pulled.size() && i < from.pulled.size(); ++i)
        if (state.pulled[i] && !from.pulled[i]) return false;
    for (size_t i = 0; i < state.spent.size() && i < from.spent.size(); ++i)
        if (state.spent[i] && !from.spent[i]) return false;
    for (size_t i = 0; i < state.collapsed.size() && i < from.collapsed.size(); ++i)
        if (from.collapsed[i] && !state.collapsed[i]) return false;
    return true;
}

void SectionBoard::SetTurns(DoorPiece& piece, int turns) const {
    const int now = QuarterTurns(piece);
    // A piece with the right target that is still turning goes on, to be stopped there with no
    // quarter added.
    if (now == turns && !piece.Rotating()) return;
    glm::vec3 rotation = piece.lerpTargetRotation;
    // Turns are added forwards only: from 3 to 1 the difference -2 becomes 2, so 180 degrees are
    // added.
    rotation.y += static_cast<float>(((turns - now) % 4 + 4) % 4) * 90.0f;
    piece.rotateLerp.useLerp = false;
    // Current, start and target are set alike with the lerp off, so the piece jumps and
    // QuarterTurns reads the new value at once.
    piece.currentLerpRotation = piece.lerpStartRotation = piece.lerpTargetRotation = rotation;
    if (piece.rotateObject) piece.rotateObject->SetLocalEulerAngles(rotation);
}

bool SectionBoard::Return(const BoardState& state) {
    const BoardState now = Capture();
    if (!Returnable(now, state)) return false;
    // Door pieces and the active character are set directly, as the restore point built below does
    // not hold them.
    for (size_t i = 0; i < pieces_.size() && i < state.turns.size(); ++i)
        SetTurns(*pieces_[i], state.turns[i]);
    if (party_ && state.active != 0 && party_->activePlayer != state.active)
        party_->SwitchPlayer(state.active, false, true);
    // If nobody stands elsewhere and no lever or sled differs, no restore point is needed.
    if (now.option == state.option && now.pulled == state.pulled && now.spent == state.spent) return true;

    CheckpointManager* checkpoints = CheckpointManager::Instance();
    Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr;
    if (!current) return false;
    Checkpoint::RestorePoint back;
    Checkpoint::RestorePoint undone;
    for (int n = 1; n <= 3; ++n) {
        Player* player = PlayerNumbered(n);
        const int option = state.option[static_cast<size_t>(n)];
        if (!player || option < 0 || option >= static_cast<int>(options_.size())) continue;
        // The first point holds where the characters should stand, the second where they stand now
        // together with the levers and sleds to undo.
        back.playerStores.push_back({player, options_[static_cast<size_t>(option)]});
        undone.playerStores.push_back({player, player->currentWaypoint});
    }
    for (size_t i = 0; i < levers_.size(); ++i)
        if (now.pulled[i] && !state.pulled[i]) undone.leverStores.push_back(levers_[i]);
    for (size_t i = 0; i < moveables_.size(); ++i)
        if (now.spent[i] && !state.spent[i]) undone.sledsTriggered.emplace_back(SledOf(moveables_[i].get()));
    // The order matters: the target point lies beneath the point to be undone. This replaces
    // whatever restore points the checkpoint held.
    current->restorePoints = {back, undone};
    current->LoadRestorePoint();
    // The load counts as done only if it used up one of the two points.
    return current->restorePoints.size() == 1;
}

}  // namespace trio
