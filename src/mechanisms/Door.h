// The exit door and its lock: the Door that opens when the party reaches its
// pads and unlocks when its puzzle is solved; the DoorPiece, a stone piece
// that turns a quarter at a tap, with the channels its stones' power fills;
// the DoorConnector, a channel's opening, which joins the openings it meets.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/WakeUpList.h"
#include "engine/render/Material.h"
#include "services/EaseUtility.h"

namespace trio {

class Animator;
class ChangeVertexColors;
class Collider;
class DoorConnector;
class DoorPiece;
class MeshRenderer;
class Waypoint;

// The door at the end of a level, on the object of the level's last
// checkpoint (a CheckpointDoor). Passive until the three characters stand on
// its pads; then OpenDoor shows the lock and the puzzle is Active; when every
// channel of every stone piece is full it unlocks (Solved) and the level ends.
class Door : public Component {
  public:
    enum class DoorStates { Passive = 0, Active = 1, Solved = 2 };

    DoorStates doorState = DoorStates::Passive;
    // An empty channel's colour.
    Color unlitColor{0.5f, 0.5f, 0.5f, 1};
    Color litColor{1, 1, 1, 1};
    // The colour of the door pads' lines before a character lights them.
    Color gemColor = Color::Black();
    // The lock face with the pieces: shown when the door opens.
    Ref<GameObject> innerDoor;
    // The outer shell.
    Ref<GameObject> outerDoor;
    // Every piece of the lock; an empty entry is skipped.
    std::vector<Ref<DoorPiece>> doorPieces;
    int powerCount = 0;
    // The pieces with a power stone, in doorPieces order.
    std::vector<Ref<DoorPiece>> powerSources;
    // The camera rig (the board's LevelCamera), taken at start.
    Ref<Component> camscript;
    Ref<Animator> doorAnim;
    std::string doorOpenSound;
    std::string doorUnlockSound;
    std::string celebratorySound;
    // Seconds spent Active, pauses not counted.
    float timeToSolve = 0;
    // Turns of the pieces.
    int movesToSolve = 0;
    // Sleepers that wait on the door's state (pieces at rest while the puzzle
    // is not being played, the lock's celebration), woken when it changes.
    WakeUpList stateFollowers;

    // Takes its animation and the rig; a level resumed at the door starts
    // with the door open and the puzzle Active. Counts the stone pieces.
    void Start() override;
    // While Active: counts the solving time, and unlocks once every stone
    // piece is full (at once without stones). Sleeps while Passive or Solved.
    void Update() override;
    void Describe(Fields& f) override;

    // The party stands on the pads: the section's statistics are stored, the
    // lock shows, the characters turn to it, the camera moves to the door and
    // the shell opens; then taps turn the pieces.
    Sequence OpenDoor();
    // Solved: the camera lets go of its zoom, the statistics of the puzzle are
    // stored, the characters celebrate and the level pop-up fades out to the
    // next level (or, in a booth below its level cap, asks first).
    Sequence UnlockDoor();
    // Counts one turn of a piece.
    void IncrementMoveCounter() { ++movesToSolve; }
    bool HasRotatedPieces() const { return movesToSolve > 0; }
    // The door's animation shakes the camera (0 to 2) and jolts it.
    void Shake(int strength);
    void Impact();

  private:
    // The state, and the door and its followers awake to follow it.
    void SwitchState(DoorStates state);
};

// One channel of a piece: the groove its fill shows in and the openings
// (connectors) where it meets other channels. Power from a stone fills a
// channel that meets a full channel, one channel per fill.
struct Channel {
    Ref<DoorPiece> doorPiece;
    std::vector<Ref<ChangeVertexColors>> primaryFillObjects;
    std::vector<Ref<DoorConnector>> doorConnectors;
    // A stone is reachable through full channels.
    bool powered = false;
    // Completely filled: it passes power on.
    bool fullPower = false;
    // The stone's own channel.
    bool powerSource = false;
    // Fill level 0..1 and its blend.
    float currentPower = 0;
    float startPower = 0;
    float targetPower = 0;
    Lerp powerLerp;
    // The character whose colour fills it.
    int targetStoneColor = 1;

    void Describe(Fields& f);
};

// Where a connector's channel lives: its piece and the channel's index there,
// so that a piece gone reads as no channel.
struct ChannelRef {
    Ref<DoorPiece> piece;
    int index = -1;

    Channel* get() const;
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ChannelRef& a, const ChannelRef& b) {
        return a.piece.get() == b.piece.get() && a.index == b.index;
    }
};

// One of the five shapes a piece can take: its object and its channels.
struct Piece {
    Ref<GameObject> mainObject;
    std::vector<Channel> channels;

    void Describe(Fields& f);
};

// One piece of the lock. Its turning part (the first child) turns a quarter
// about its vertical axis per press; presses during a turn add to its target.
// A piece with a stone feeds it into the channel fillChamber names; while the
// door is Active every channel fills from the stones it can reach.
class DoorPiece : public Component {
  public:
    enum class Pieces { Empty = 0, Straight = 1, Corner = 2, EndCap = 3, T = 4 };

    // The door pad whose character operates the piece.
    Ref<Waypoint> myWaypoint;
    Ref<Door> myDoor;
    Pieces piece = Pieces::Empty;
    bool canRotate = true;
    bool powerSource = false;
    // A stone piece with every channel full.
    bool fullPower = false;
    // The character whose colours paint the stone and the power it sends.
    int stoneColor = 1;
    // The channel (1 to 3) that holds the stone.
    int fillChamber = 1;
    Piece emptyPiece;
    Piece cornerPiece;
    Piece straightPiece;
    Piece endCapPiece;
    Piece tPiece;
    std::vector<Ref<MeshRenderer>> mainPowerStoneObjects;
    std::vector<Ref<ChangeVertexColors>> mainPowerStoneCols;
    std::vector<Ref<MeshRenderer>> accentPowerStoneObjects;
    std::vector<Ref<ChangeVertexColors>> accentPowerStoneCols;
    AnimationCurve rotateCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve translateCurve = AnimationCurve::Linear(0, 0, 1, 1);
    Lerp rotateLerp;
    glm::vec3 solvedRotation{0};
    glm::vec3 startRotation{0};
    MaterialPtr vertexLitMaterial;
    Ref<GameObject> rotateObject;
    glm::vec3 currentLerpRotation{0};
    glm::vec3 lerpStartRotation{0};
    glm::vec3 lerpTargetRotation{0};
    // The channels of the shape named by piece (three are used).
    std::vector<Channel*> channels;

    bool FullPower() const { return fullPower; }

    // Finds its door, turns its turning part to startRotation, takes the
    // channels of its shape and lights its stone's channel.
    void Start() override;
    // The turn, then (door Active) every channel's power and fill; sleeps
    // while it neither turns nor is in play.
    void Update() override;
    void Describe(Fields& f) override;

    // Turns one step: -90 degrees when forward, +90 when not. Nothing when the
    // piece may not turn. The character on myWaypoint plays a press.
    void RotatePiece(bool forward);
    bool Rotating() const { return rotateLerp.useLerp; }
    // The stone's channel nearest to channel channelIndex through full
    // channels (breadth first); none while this piece turns or none is reachable.
    Channel* FindPower(int channelIndex);
    // Paints a channel's fill meshes.
    void UpdateFillColor(Channel& targetChannel, const Color& targetColor);
    // Paints the stone in its character's primary and accent colours.
    void UpdatePowerStoneColors();
    // The record of the shape piece names.
    Piece& ChosenPiece();

  private:
    void Turn();
    void UpdateChannel(int index);
};

// A channel's opening: a trigger volume tagged "DoorConnector". It joins the
// channels of the connectors it overlaps; any other collider is told to
// ignore it from then on.
class DoorConnector : public Component {
  public:
    std::vector<ChannelRef> connected;
    ChannelRef myChannel;

    const ChannelRef& MyChannel() const { return myChannel; }
    void SetMyChannel(ChannelRef channel) { myChannel = std::move(channel); }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

// The tag of every connector's object.
inline constexpr const char* kDoorConnectorTag = "DoorConnector";

// Names the door's types for content: Door, DoorPiece, DoorConnector.
void RegisterDoorComponents();

template <>
struct EnumNames<Door::DoorStates> {
    using T = Door::DoorStates;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Passive, "Passive"}, {T::Active, "Active"}, {T::Solved, "Solved"}};
};

template <>
struct EnumNames<DoorPiece::Pieces> {
    using T = DoorPiece::Pieces;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::Empty, "Empty"},
                                                                 {T::Straight, "Straight"},
                                                                 {T::Corner, "Corner"},
                                                                 {T::EndCap, "EndCap"},
                                                                 {T::T, "T"}};
};

}  // namespace trio
