// MechanismBlueprint: the mechanisms of a level file that switch and move —
// levers and what they switch, moveables (sliders, spinners, weighted-platform
// pairs, sleds) with their stops and link changes, what moveable buttons
// drive, sinking walls and water wheels — and their reader, a part of the
// level's reader.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ContentProblem.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"

namespace trio {

struct ButtonBlueprint;
struct EventActionBlueprint;
struct LevelBlueprint;
struct TileBlueprint;

// An animation a lever or combined event plays: a wall that sinks into the floor.
struct AnimationBlueprint {
    std::string wall;  // a wall's id
    float delay = 1.5f;
    std::string soundEffect;  // played when it starts to sink
    std::string note;

    void Describe(Fields& f);
};

// What a lever (or a combined event's action) switches on, after its delays:
// ladders and portals (indices into the level's), tiles and walls that appear
// (they start hidden), walls that sink.
struct SwitchBlueprint {
    std::vector<int> ladders;
    std::vector<int> portals;
    std::vector<std::string> objects;
    std::vector<AnimationBlueprint> animations;
    float enableDelay = 0;
    std::string note;

    // The fields above, for records that hold them among their own.
    void DescribeTargets(Fields& f);
    void Describe(Fields& f);
    bool empty() const { return ladders.empty() && portals.empty() && objects.empty() && animations.empty(); }
};

// A lever on a tile: a character walking onto it pulls it, once; undoing that
// move returns it.
struct LeverBlueprint {
    std::string tile;
    int checkpoint = -1;  // its section; -1: the first checkpoint played for
    std::string soundEffect = "event:/SFX/InGame/Lever Pull";
    std::vector<SwitchBlueprint> controls;
    std::string note;

    void Describe(Fields& f);
};

// One moveable (and sinking wall) a moveable button drives: on a press, after
// onDelay, one stop in moveDirection; on release, after offDelay, one back.
struct ButtonControlBlueprint {
    std::string moveable;  // a moveable's id
    bool moveDirection = true;
    std::string wall;  // a wall's id: it sinks while the button is pressed
    int offsetOnStart = 0;
    float onDelay = 0;
    float offDelay = 0;
    std::string note;

    void Describe(Fields& f);
};

// A stop of a slider: where its platform stands, as a move from where it starts.
struct StopBlueprint {
    glm::vec3 at{0};
    bool hitsWall = true;
};

template <>
struct FieldCodec<StopBlueprint> {
    static Json Write(const StopBlueprint& stop);
    // [x, y, z], or {"at": [x, y, z], "hitsWall": false}.
    static bool Read(const Json& v, StopBlueprint& out, std::string& error);
};

// A link change or switch that a moveable makes at a moment of its moves:
// tile's link set (and joined to linkTo's, given both ways), and a wall
// switched on or off.
struct MoveableActionBlueprint {
    std::string tile;
    std::string linkTo;
    bool linkActive = true;
    bool offMeshLink = true;
    std::string object;  // a wall's id
    bool activeState = true;
    std::string note;

    void Describe(Fields& f);
};

// A cog that a weighted platform turns as it moves.
struct GearBlueprint {
    glm::vec3 at{0};
    float yaw = 0;
    float rotationIncrement = 35;
    bool reverse = false;
    std::string note;

    void Describe(Fields& f);
};

enum class MoveableKind { Slider, Spinner, WeightedPlatform, Sled };

template <>
struct EnumNames<MoveableKind> {
    using T = MoveableKind;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::Slider, "Slider"},
                                                                 {T::Spinner, "Spinner"},
                                                                 {T::WeightedPlatform, "WeightedPlatform"},
                                                                 {T::Sled, "Sled"}};
};

// How a move's progress follows its time.
enum class MoveCurve { Linear, EaseInOut };

template <>
struct EnumNames<MoveCurve> {
    using T = MoveCurve;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::Linear, "Linear"},
                                                                 {T::EaseInOut, "EaseInOut"}};
};

enum class SpinAxis { x, y, z };

template <>
struct EnumNames<SpinAxis> {
    using T = SpinAxis;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::x, "x"}, {T::y, "y"}, {T::z, "z"}};
};

// A moveable and the tiles it carries, written where they stand at the start.
struct MoveableBlueprint {
    std::string id;
    MoveableKind kind = MoveableKind::Slider;
    std::vector<std::string> tiles;
    float moveSpeed = 1;
    MoveCurve curve = MoveCurve::EaseInOut;
    std::vector<std::string> blockers;  // walls that stand while a move is in its middle
    float blockersUpTime = 0.1f;
    float blockersDownTime = 0.8f;
    bool autoMove = false;
    float autoMoveInterval = 1;
    bool pingPong = false;
    std::string audioClip;  // the kind's own by default
    bool audioUsesButtonSwitch = false;
    bool triggersEnvAudio = false;
    bool triggersEnvSimpleAudio = false;
    int triggersCamShake = 0;
    bool triggersCamImpact = false;
    int startMoveablePosition = 0;  // the home stop (a spinner's; a slider's is where it starts)
    std::vector<MoveableActionBlueprint> startActions;
    std::vector<MoveableActionBlueprint> inMotionActions;
    std::vector<MoveableActionBlueprint> endActions;
    // A slider's stops and the one it starts on (a weighted platform's start: 0 top, 1 middle, 2 bottom).
    std::vector<StopBlueprint> stops;
    int startingPosition = 0;
    // A slider's beam to a fixed point; beam when it is written.
    glm::vec3 beamTo{0};
    bool beam = false;
    // A spinner's centre, axis and turn per stop.
    glm::vec3 center{0};
    SpinAxis axis = SpinAxis::y;
    float rotationIncrement = 90;
    // A weighted platform's partner, the height between its top and bottom stops,
    // its rope's anchor above the top stop, and its gears.
    std::string partner;
    float drop = 2;
    float ropeHeight = 2;
    std::vector<GearBlueprint> gears;
    // A weighted platform's chat line (a language key): said once by its rider
    // the first time it sinks to its bottom in the level's first section.
    std::string woo;
    // A sled's track after its tile (moves from it), and the voice of the ride.
    std::vector<glm::vec3> track;
    std::string voiceClip = "event:/SFX/Voices/Sled";
    std::string note;

    void Describe(Fields& f);
};

// A water wheel that turns on and on under a falling stream.
struct WaterWheelBlueprint {
    glm::vec3 at{0};
    float yaw = 0;
    bool spin = true;
    float spinMultiplier = 45;
    bool updateTransparency = true;
    float transparency0_Time = 0;
    float transparency0_Alpha = 0;
    float transparency1_Time = 0.1f;
    float transparency1_Alpha = 0.8f;
    float transparency2_Time = 0.8f;
    float transparency2_Alpha = 0.8f;
    Color startColor{0.62f, 0.86f, 1.0f, 1};
    Color endColor{0.85f, 0.95f, 1.0f, 1};
    std::string note;

    void Describe(Fields& f);
};

// The mechanisms of a level, checked, with what follows from them.
struct MechanismsBlueprint {
    std::vector<LeverBlueprint> levers;
    std::vector<MoveableBlueprint> moveables;
    std::vector<WaterWheelBlueprint> waterWheels;
    // The partner of each weighted platform by id, both ways.
    std::map<std::string, std::string> partners;
    // Tiles and walls that a lever or event shows: they start hidden.
    std::set<std::string> appearing;
    // Walls that an animation sinks.
    std::set<std::string> sinking;

    const MoveableBlueprint* FindMoveable(std::string_view id) const;
};

// What the mechanisms' reader asks of the level's reader.
struct LevelLookup {
    // The tile with this id, or nullptr.
    std::function<TileBlueprint*(const std::string&)> tile;
    // Whether a tile is a checkpoint's (where its pad goes).
    std::function<bool(const std::string&)> checkpointTile;
    // A section index as written (-1: the first played for) made a checkpoint
    // index, or a problem at `at`.
    std::function<bool(int&, const std::string&)> section;
};

// Reads and checks the mechanisms of a level once its tiles, ladders, portals,
// walls and checkpoints are read; the level's events and buttons ask it about
// what they switch and drive.
class MechanismReader {
  public:
    MechanismReader(LevelBlueprint& level, ContentProblems& problems, LevelLookup lookup);

    // The "levers", "moveables" and "waterWheels" entries (those without a
    // problem of their own), into the level's mechanisms.
    void Read(const Json& root, const std::vector<LeverBlueprint>& levers,
              const std::vector<MoveableBlueprint>& moveables,
              const std::vector<WaterWheelBlueprint>& wheels);
    // What an event's LeverControlledAction switches, or the wall its
    // TriggerAnimator sinks; no other action names either.
    bool CheckEventAction(EventActionBlueprint& action, const std::string& at);
    // A button's tile (not a lever's) and what it drives.
    bool CheckButton(const ButtonBlueprint& button, const std::string& base);

  private:
    bool ReadLever(LeverBlueprint& lever, const std::string& base);
    bool CheckSwitch(const SwitchBlueprint& controls, const std::string& at);
    bool ReadMoveable(const Json& raw, MoveableBlueprint& moveable, const std::string& base);
    bool CheckKindKeys(const Json& raw, const MoveableBlueprint& moveable, const std::string& base);
    bool CheckCarried(const MoveableBlueprint& moveable, const std::string& base);
    bool CheckStops(MoveableBlueprint& moveable, const std::string& base);
    bool CheckActions(const std::vector<MoveableActionBlueprint>& actions, const std::string& at);
    void CheckPartners();
    // A refused moveable leaves its tiles and walls to others.
    void Forget(const std::string& id, std::string base);
    bool Wall(const std::string& id, const std::string& at);
    bool Shown(const std::string& id, const std::string& at);
    bool Sinks(const std::string& id, const std::string& at);
    bool Links(const std::vector<int>& links, size_t count, const std::string& at, const char* what);

    LevelBlueprint& level_;
    ContentProblems& problems_;
    LevelLookup lookup_;
    std::map<std::string, std::string> carriedBy_;   // tile id -> the moveable entry that carries it
    std::map<std::string, std::string> leverTiles_;  // tile id -> the lever entry on it
    std::map<std::string, std::string> moveableAt_;  // moveable id -> its entry
    std::map<std::string, std::string> blockerOf_;   // wall id -> the moveable entry it blocks for
    std::map<std::string, std::string> partnerAt_;   // weighted platform id -> where its partner is named
};

}  // namespace trio
