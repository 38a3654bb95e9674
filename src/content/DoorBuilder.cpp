/*
 * Turns a door blueprint into objects under a checkpoint's own object. BuildDoor runs one
 * DoorMaker, which moves that object into place first, because the pads' lines, made last, are
 * measured from its position and facing. In between come the shell and the lock, and for each
 * piece a turning part with three channels and, if the blueprint gives one, a stone. Pointers to
 * the new parts go into the Door, its pieces and their channels as they are made. DoorPieceId and
 * FindDoorPiece later go between a piece and its id by the object's name alone.
 */
#include "content/DoorBuilder.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/LineRenderer.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/DoorLayout.h"
#include "mechanisms/GroundButton.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

// Piece names are built, stripped and looked up with this one prefix, its trailing space included.
constexpr std::string_view kPieceName = "Piece ";

using Pieces = DoorPiece::Pieces;

// How far behind its middle pad a door stands when the level does not say.
constexpr float kDoorBehindPads = 1.5f;
// The shell at scale 1: its opening is this wide and tall (the look's "Door").
constexpr float kOpeningWidth = 1.4f;
constexpr float kOpeningHeight = 2.2f;
// Room left around the lock in the opening.
constexpr float kLockMargin = 0.3f;
// The lock's face stands this far back in the opening, the pieces on it.
constexpr float kLockDepth = -0.12f;
constexpr float kFaceThickness = 0.06f;
// A piece's tap volume, in piece units.
constexpr glm::vec3 kPieceBox{0.9f, 0.3f, 0.9f};
// Raises the box's centre, not its size: the box, 0.3 high, spans -0.07 to 0.23 and so takes in
// the piece's top at 0.15.
constexpr float kPieceBoxHeight = 0.08f;
// Grooves and the stone lie on the piece's top (piece units).
constexpr float kPieceTop = 0.15f;
// A pad's line reaches the door's foot this far in front of it.
constexpr float kLineReach = 0.35f;
constexpr float kLineWidth = 0.07f;
// How far apart the lines stay at the door: a little closer than their pads.
constexpr float kLineGathering = 0.8f;

// An unknown name does not stop the build. The lookup runs for each piece and each opening, so one
// missing name is logged that many times.
int LayerNamed(const char* name) {
    const int layer = Layers::NameToLayer(name);
    if (layer < 0) Log::Line(std::string("Level: no layer is named \"") + name + "\"; the door uses layer 0");
    return std::max(layer, 0);
}

// The shell's scale: the smallest at which the lock fits its opening.
float ShellScale(const DoorBlueprint& door) {
    // Four columns and three rows need 2.3 by 1.8: 2.3 / 1.4 is about 1.64 and 1.8 / 2.2 about
    // 0.82, so the width decides. The 1.0 keeps a small lock from shrinking the shell.
    const float width = static_cast<float>(door.columns) * kDoorPieceSpacing + kLockMargin;
    const float height = static_cast<float>(door.rows) * kDoorPieceSpacing + kLockMargin;
    return std::max({1.0f, width / kOpeningWidth, height / kOpeningHeight});
}

// A piece lies flat on the lock's face, turning about its own up axis, which
// points out of the door: its x runs to the player's right (the door's -x),
// its z upwards.
glm::quat PieceFacing() {
    // The three vectors are the matrix's columns, where the piece's x, y and z end up. The minus
    // keeps the determinant at +1; without it the matrix would be a mirror image, which no
    // quaternion can hold.
    return glm::quat_cast(glm::mat3(glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)));
}

// Holds references only, so the blueprint and the checkpoint must outlive it. It is good for one
// Build: a second would make another shell and lock under the same object.
class DoorMaker {
  public:
    DoorMaker(const DoorBlueprint& door, CheckpointDoor& checkpoint)
        : blueprint_(door), checkpoint_(checkpoint), object_(checkpoint.gameObject()) {}

    void Build() {
        PlaceDoor();
        Door& door = object_.AddComponent<Door>();
        door.unlitColor = blueprint_.unlitColor;
        door.gemColor = blueprint_.gemColor;
        door.doorOpenSound = blueprint_.openSound;
        door.doorUnlockSound = blueprint_.unlockSound;
        door.celebratorySound = blueprint_.celebrationSound;
        Animator& anim = object_.AddComponent<Animator>();
        anim.controller = "Door";
        door.doorAnim = &anim;

        // Only the shell is scaled. The lock is its sibling, not its child, so the pieces keep
        // their spacing and just the lock's height follows the scale.
        const float scale = ShellScale(blueprint_);
        GameObject& shell = GameObject::Create("Shell", &object_);
        shell.SetLocalScale(glm::vec3(scale));
        door.outerDoor = &shell;

        GameObject& lock = GameObject::Create("Lock", &object_);
        lock.SetLocalPosition({0, kOpeningHeight * scale / 2, kLockDepth});
        GameObject& face = GameObject::Create("Face", &lock);
        face.SetLocalPosition({0, 0, -kFaceThickness / 2});
        face.SetLocalScale({static_cast<float>(blueprint_.columns) * kDoorPieceSpacing + kLockMargin / 2,
                            static_cast<float>(blueprint_.rows) * kDoorPieceSpacing + kLockMargin / 2,
                            kFaceThickness});
        for (const DoorPieceBlueprint& piece : blueprint_.pieces)
            door.doorPieces.emplace_back(&Piece(piece, lock));
        lock.SetActive(false);
        door.innerDoor = &lock;

        Lines(door);
    }

  private:
    Waypoint* PadTile(int pad) const {
        // Pads count from 1. A pad of 0 turns into the largest size_t and fails the bound check,
        // so it gives null just as a number past the last tile does.
        const size_t index = static_cast<size_t>(pad - 1);
        return index < checkpoint_.waypoints.size() ? checkpoint_.waypoints[index].get() : nullptr;
    }

    // Where the level puts the door, else behind the middle pad, facing the pads.
    void PlaceDoor() {
        // At 180 degrees the door faces -z. With the middle pad at z = 4 and no place given, going
        // 1.5 against the facing puts the door at z = 5.5. With neither a place nor a second tile
        // it stands at the world's origin.
        const float yaw = blueprint_.yaw.value_or(180.0f);
        const glm::quat facing = math::AngleAxis(yaw, math::kUp);
        glm::vec3 at(0);
        if (blueprint_.at) {
            at = *blueprint_.at;
        } else if (Waypoint* middle = PadTile(2)) {
            at = middle->position() - facing * math::kForward * kDoorBehindPads;
        }
        object_.SetPositionAndRotation(at, facing);
    }

    DoorPiece& Piece(const DoorPieceBlueprint& blueprint, GameObject& lock) {
        // The middle of the grid, counted in cells, so that the lock is centred on its object:
        // with three columns this is 1, and column 0 lands at x = +0.5, the player's left, column
        // 2 at -0.5.
        const float across = (static_cast<float>(blueprint_.columns) - 1) / 2;
        const float up = (static_cast<float>(blueprint_.rows) - 1) / 2;
        GameObject& object = GameObject::Create(std::string(kPieceName) + blueprint.Id(), &lock);
        object.SetLayer(LayerNamed("DoorPieces"));
        object.SetLocalPositionAndRotation(
            {-(static_cast<float>(blueprint.Column()) - across) * kDoorPieceSpacing,
             (static_cast<float>(blueprint.Row()) - up) * kDoorPieceSpacing, 0},
            PieceFacing());
        object.SetLocalScale(glm::vec3(kDoorPieceSpacing));
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.size = kPieceBox;
        box.center = {0, kPieceBoxHeight, 0};

        DoorPiece& piece = object.AddComponent<DoorPiece>();
        // The shape, the stone and its channel are set before the children are made, because
        // Channel and Stone read them from the piece, not from the blueprint.
        piece.piece = blueprint.shape;
        piece.canRotate = blueprint.canRotate;
        piece.powerSource = blueprint.stone > 0;
        piece.stoneColor = blueprint.stone > 0 ? blueprint.stone : 1;
        piece.fillChamber = blueprint.fillChamber;
        piece.startRotation = {0, blueprint.rotation, 0};
        piece.myWaypoint = PadTile(blueprint_.PadOf(blueprint));

        // The channels and the stone hang under this object and move with it, while the tap box
        // belongs to the piece and keeps its place on the grid.
        GameObject& turning = GameObject::Create("Turning", &object);
        GameObject& shape = GameObject::Create("Shape", &turning);
        // Inside this class the bare name Piece means the method, so the type needs its namespace;
        // the same goes for Channel.
        trio::Piece& chosen = piece.ChosenPiece();
        chosen.mainObject = &shape;
        chosen.channels.resize(3);
        for (int c = 0; c < 3; ++c) Channel(piece, c, turning);
        if (piece.powerSource) Stone(piece, turning);
        return piece;
    }

    // A channel's grooves (each painted by its piece) and openings.
    void Channel(DoorPiece& piece, int index, GameObject& turning) {
        trio::Channel& channel = piece.ChosenPiece().channels[static_cast<size_t>(index)];
        const ChannelLayout& layout = LayoutOf(piece.piece).channels[static_cast<size_t>(index)];
        GameObject& object = GameObject::Create("Channel " + std::to_string(index + 1), &turning);
        for (size_t g = 0; g < layout.grooves.size(); ++g) {
            const GrooveRun& run = layout.grooves[g];
            // A run is one object at its middle, its z axis along the run and stretched to its
            // length: (0, 0) to (0.3, 0.4) gives the middle (0.15, 0.2) and the length 0.5. The
            // layout's x and y are right and up as the player sees an unturned piece.
            const glm::vec2 middle = (run.from + run.to) * 0.5f;
            const glm::vec2 along = run.to - run.from;
            GameObject& groove = GameObject::Create("Groove " + std::to_string(g + 1), &object);
            groove.SetLocalPositionAndRotation(
                {middle.x, kPieceTop, middle.y},
                math::LookRotation(glm::length(along) > 0 ? glm::vec3(along.x, 0, along.y) : math::kForward));
            // A run without length still gets a small scale here and the forward direction above,
            // since a zero vector points nowhere.
            groove.SetLocalScale({1, 1, std::max(glm::length(along), 0.001f)});
            ChangeVertexColors& painter = groove.AddComponent<ChangeVertexColors>();
            painter.AutoUpdateColor = false;
            painter.applySimpleMaterial = false;
            painter.FadeWhenUnselected = false;
            channel.primaryFillObjects.emplace_back(&painter);
        }
        const std::vector<glm::vec2> openings = OpeningsOf(piece.piece, index, piece.powerSource);
        for (size_t o = 0; o < openings.size(); ++o) {
            GameObject& opening = GameObject::Create("Opening " + std::to_string(o + 1), &object);
            opening.SetTag(kDoorConnectorTag);
            opening.SetLayer(LayerNamed("DoorConnectors"));
            opening.SetLocalPosition({openings[o].x, kPieceTop, openings[o].y});
            SphereCollider& volume = opening.AddComponent<SphereCollider>();
            volume.isTrigger = true;
            volume.radius = kConnectorRadius;
            DoorConnector& connector = opening.AddComponent<DoorConnector>();
            connector.myChannel = {&piece, index};
            channel.doorConnectors.emplace_back(&connector);
        }
    }

    // The stone over its channel: a main part and an accent part, painted by the piece.
    void Stone(DoorPiece& piece, GameObject& turning) {
        // fillChamber counts from 1, the list from 0: 2 picks index 1. A number outside 1 to 3
        // takes the nearest end instead of reading past the list.
        const int index = std::clamp(piece.fillChamber, 1, 3) - 1;
        const glm::vec2 at = LayoutOf(piece.piece).channels[static_cast<size_t>(index)].stone;
        GameObject& stone = GameObject::Create("Stone", &turning);
        stone.SetLocalPosition({at.x, kPieceTop, at.y});
        const auto part = [&](const char* name, ColorManager::ColorOptions colour) -> ChangeVertexColors& {
            GameObject& object = GameObject::Create(name, &stone);
            ChangeVertexColors& painter = object.AddComponent<ChangeVertexColors>();
            painter.MatchColor = colour;
            painter.Player = piece.stoneColor;
            painter.applySimpleMaterial = false;
            painter.FadeWhenUnselected = false;
            return painter;
        };
        piece.mainPowerStoneCols.emplace_back(&part("Stone main", ColorManager::ColorOptions::Primary));
        piece.accentPowerStoneCols.emplace_back(&part("Stone accent", ColorManager::ColorOptions::Accent));
    }

    // Each pad's line runs from the pad to the door's foot in front of it; a
    // character on the pad faces the line's object there.
    void Lines(Door& door) {
        const glm::vec3 foot = object_.position();
        const glm::vec3 front = object_.forward();
        for (size_t n = 0; n < checkpoint_.waypoints.size(); ++n) {
            Waypoint* tile = checkpoint_.waypoints[n].get();
            auto* doorPad = tile ? tile->gameObject().GetComponent<GroundButtonDoor>() : nullptr;
            if (!doorPad) continue;
            const glm::vec3 from = tile->position() + glm::vec3(0, 0.02f, 0);
            // Taking away the part along the door's facing leaves the pad's offset to the side.
            // For a door at z = 5.5 facing -z and a pad at x = 2, z = 4, that offset is 2, and the
            // line ends at x = 1.6, z = 5.15.
            const glm::vec3 across = from - foot;
            const glm::vec3 sideways = across - front * glm::dot(across, front);
            const glm::vec3 to =
                foot + sideways * kLineGathering + front * kLineReach + glm::vec3(0, 0.02f, 0);
            GameObject& object = GameObject::Create("Line " + std::to_string(n + 1), &object_);
            object.SetPosition(to);
            LineRenderer& line = object.AddComponent<LineRenderer>();
            line.useWorldSpace = true;
            line.startWidth = line.endWidth = kLineWidth;
            line.SetPositions({from, to});
            doorPad->innerLine = &line;
            doorPad->myDoor = &door;
        }
    }

    const DoorBlueprint& blueprint_;
    CheckpointDoor& checkpoint_;
    GameObject& object_;
};

}  // namespace

// The construction scope stays open until the whole door is made and its parts are joined.
void BuildDoor(const DoorBlueprint& door, CheckpointDoor& checkpoint) {
    Engine::Construction construction(Engine::Current());
    DoorMaker(door, checkpoint).Build();
}

// A name without the prefix comes back whole.
std::string DoorPieceId(const DoorPiece& piece) {
    const std::string& name = piece.gameObject().name();
    return name.starts_with(kPieceName) ? name.substr(kPieceName.size()) : name;
}

// Compares whole names, so the id must be written exactly as Id() gives it. If two pieces share an
// id, the first one the engine lists is returned.
DoorPiece* FindDoorPiece(const std::string& id) {
    const std::string name = std::string(kPieceName) + id;
    for (DoorPiece* piece : Engine::Current().FindObjectsOfType<DoorPiece>(true))
        if (piece->gameObject().name() == name) return piece;
    return nullptr;
}

}  // namespace trio
