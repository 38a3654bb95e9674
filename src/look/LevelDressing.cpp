// Meshes for a level's board by what its objects are, and the base under it.
#include "look/LevelDressing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "board/Player.h"
#include "board/PlayerAppearance.h"
#include "board/WalkTarget.h"
#include "board/Waypoint.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "interface/CameraMaster.h"
#include "look/CameraShakeMotion.h"
#include "look/CharacterTint.h"
#include "look/DioramaShapes.h"
#include "look/DoorLook.h"
#include "look/LevelName.h"
#include "look/MoverLook.h"
#include "look/ShapePose.h"
#include "look/SmallMechanismLooks.h"
#include "look/VisualEffects.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/Rune.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

// The top and side of a tile that has no surface colours of its own and that nothing carries.
const Color kGrass{0.64f, 0.80f, 0.55f, 1};
const Color kEarth{0.86f, 0.74f, 0.58f, 1};
constexpr float kColumnClearance = 1.2f;  // head room kept above a lower tile under a higher one
// The least depth of a tile, and the whole depth of a carried or laser one, which gets no column
// down to the base.
constexpr float kSlab = 0.3f;
constexpr float kBaseMargin = 0.7f;
constexpr float kBaseDepth = 1.4f;
constexpr const char* kEnvironmentMaterial = "Environment";

// The tile's top and side colours by its surface.
std::vector<Color> SurfaceColors(WaypointGlobals::SurfaceTypes surface) {
    switch (surface) {
        case WaypointGlobals::SurfaceTypes::Wood:
            return {{0.80f, 0.62f, 0.43f, 1}, {0.66f, 0.50f, 0.36f, 1}};
        case WaypointGlobals::SurfaceTypes::Snow:
            return {{0.95f, 0.97f, 1.0f, 1}, {0.80f, 0.84f, 0.92f, 1}};
        case WaypointGlobals::SurfaceTypes::Laser:
            return {{0.55f, 0.92f, 1.0f, 0.6f}, {0.40f, 0.80f, 0.95f, 0.45f}};
        default:
            // Empty means no colours of its own: DressTiles then picks wood for a carried tile, or
            // grass and earth.
            return {};
    }
}

// Characters are numbered 1 to 3; a number outside that range, such as 0, means the object belongs
// to none of them and stays untinted.
bool IsCharacter(int number) {
    return number >= 1 && number <= 3;
}

bool HasOption(const WaypointGlobals& tile, Waypoint::TileType kind) {
    for (const Ref<Waypoint>& option : tile.waypointOptions)
        if (option && option->Is(kind)) return true;
    return false;
}

// lo and hi hold tile positions, not tile edges, so whoever needs the board's full extent adds
// half a tile on each side. With no tiles both stay at zero and mean nothing, which is why
// DressBase and DressLevel test tiles first.
struct Board {
    std::vector<WaypointGlobals*> tiles;
    float floor = 0;  // the top of the base
    glm::vec3 lo{0}, hi{0};
};

Board Survey(Engine& engine) {
    Board board;
    board.tiles = engine.FindObjectsOfType<WaypointGlobals>(true);
    bool first = true;
    for (WaypointGlobals* tile : board.tiles) {
        glm::vec3 p = tile->gameObject().position();
        // The first tile sets both corners. Growing them from zero would stretch the box to the
        // origin on a board that lies away from it.
        board.lo = first ? p : glm::min(board.lo, p);
        board.hi = first ? p : glm::max(board.hi, p);
        first = false;
    }
    // One unit under the lowest tile, so that tile's column comes out 1 deep.
    board.floor = board.lo.y - 1;
    return board;
}

void DressTiles(const Board& board) {
    // The tiles at each place on the floor plan, to keep a lower tile clear of
    // the column under a higher one.
    std::map<std::pair<int, int>, std::vector<float>> heights;
    // All heights are gathered before any tile is drawn, because the lower tile of a pair may come
    // later in the list. Tiles skipped below count too, so the space over a portal's tile is also
    // kept clear.
    for (WaypointGlobals* tile : board.tiles) {
        glm::vec3 p = tile->gameObject().position();
        heights[{math::RoundHalfToEven(p.x), math::RoundHalfToEven(p.z)}].push_back(p.y);
    }
    for (WaypointGlobals* tile : board.tiles) {
        GameObject& object = tile->gameObject();
        // A portal's own record stands where its doorway does: it is drawn as
        // the portal; a sled's tile is drawn as its sled.
        if (HasLook(object) || HasOption(*tile, Waypoint::TileType::Portal) ||
            HasOption(*tile, Waypoint::TileType::Sled))
            continue;
        glm::vec3 p = object.position();
        // A carried tile moves with its mechanism, so it is drawn as a thin slab; a column
        // reaching to the base would travel with it.
        const bool carried = tile->myMoveable || object.GetComponentInParent<Moveable>(true);
        const bool laser = HasOption(*tile, Waypoint::TileType::LaserBridge) ||
                           tile->SurfaceType == WaypointGlobals::SurfaceTypes::Laser;
        // Starts at the base and rises to clear the highest tile underneath. With the floor at -1
        // and tiles at 0 and 3 in one place, the upper tile's bottom is max(-1, 0 + 1.2) = 1.2 and
        // its depth 1.8. The 0.01 margin keeps a tile from counting itself, or one level with it,
        // as below.
        float bottom = board.floor;
        for (float below : heights[{math::RoundHalfToEven(p.x), math::RoundHalfToEven(p.z)}])
            if (below < p.y - 0.01f) bottom = std::max(bottom, below + kColumnClearance);
        // The slab is also the lower limit for close tiles: one at 1 over one at 0 has its bottom
        // at 1.2, which gives -0.2, so it is drawn 0.3 deep.
        float depth = carried || laser ? kSlab : std::max(p.y - bottom, kSlab);
        std::vector<Color> colors =
            SurfaceColors(laser ? WaypointGlobals::SurfaceTypes::Laser : tile->SurfaceType);
        // Only fills in for a carried tile without surface colours; a carried snow or laser tile
        // keeps its own.
        if (carried && colors.empty()) colors = SurfaceColors(WaypointGlobals::SurfaceTypes::Wood);
        // From here on colors has a first entry, which the checker and the laser's opacity read
        // without a check. The checker tests the remainder against 0 and not 1, since the
        // remainder of a negative odd sum is -1.
        if (colors.empty()) colors = {kGrass, kEarth};
        // A faint checker, so that neighbouring tiles read as tiles.
        if ((math::RoundHalfToEven(p.x) + math::RoundHalfToEven(p.z)) % 2 != 0)
            colors[0] = Color{colors[0].r * 0.95f, colors[0].g * 0.95f, colors[0].b * 0.95f, colors[0].a};
        MeshRenderer& look = AddLook(object, Shape(shapes::kTile, {1, depth, 1}, colors));
        // A laser tile for one character glows in its colour.
        if (laser && IsCharacter(tile->playerSpecificTile))
            Tint(look.gameObject(), {.player = tile->playerSpecificTile, .opacity = colors[0].a});
    }
}

void DressBlockers() {
    int layer = Layers::NameToLayer("Blockers");
    for (BoxCollider* box : Engine::Current().FindObjectsOfType<BoxCollider>(true)) {
        GameObject& object = box->gameObject();
        // A blocker that is also a tile is left to DressTiles, so it isn't drawn twice.
        if (object.layer() != layer || HasLook(object) || object.GetComponent<WaypointGlobals>()) continue;
        // The tile shape hangs down from its origin, so it is placed at the middle of the box's
        // top face: a box centred at 0.5 and 1 high puts it at 1.
        glm::vec3 top = box->center + glm::vec3(0, box->size.y * 0.5f, 0);
        AddLook(object, Shape(shapes::kTile, box->size, {{0.74f, 0.70f, 0.68f, 1}, {0.62f, 0.58f, 0.57f, 1}}),
                top);
    }
}

// Ladders, portals and levers, from the tile options that make them (a
// portal's option sits on a child of its doorway).
void DressOptions() {
    for (Waypoint* option : Engine::Current().FindObjectsOfType<Waypoint>(true)) {
        // The ladder spans from the foot to its linked waypoint; without a link there is no height
        // to give it.
        if (option->Is(Waypoint::TileType::LadderBottom) && option->linkedWaypoint) {
            GameObject& foot = option->gameObject();
            // Tested by the ladder's own child name and not by HasLook, so a "Look" on the same
            // object doesn't keep the ladder away.
            if (foot.Find("Ladder")) continue;
            glm::vec3 from = option->position(), to = option->linkedWaypoint->position();
            glm::vec3 across{to.x - from.x, 0, to.z - from.z};
            float reach = glm::length(across);
            // With the top straight above the foot, reach is near 0 and can't be divided by, so
            // the ladder faces -z instead.
            glm::vec3 facing = reach > 0.01f ? -across / reach : glm::vec3(0, 0, -1);
            // Against the face between the two tiles, a little out from it, facing the foot.
            glm::vec3 at =
                reach > 0.01f ? from + across * (0.5f / reach) + facing * 0.06f : from - facing * 0.45f;
            GameObject& ladder = GameObject::Create("Ladder", &foot);
            ladder.SetPositionAndRotation(at, math::LookRotation(facing));
            // The height is the climb, at least 0.5, plus 0.3 to stand out over the top. From a
            // foot at (0, 0, 0) to a top at (1, 2, 0), facing is (-1, 0, 0), the ladder stands at
            // x = 0.5 - 0.06 = 0.44 and is 2.3 high.
            DrawShape(ladder, Shape(shapes::kLadder, {0.55f, std::max(to.y - from.y, 0.5f) + 0.3f, 0.1f}));
        } else if (option->Is(Waypoint::TileType::Portal)) {
            GameObject& doorway = option->gameObject();
            if (!HasLook(doorway)) AddLook(doorway, Shape(shapes::kPortal));
        } else if (option->Is(Waypoint::TileType::Lever)) {
            GameObject& lever = option->gameObject();
            if (!lever.Find("Lever")) {
                GameObject& look = GameObject::Create("Lever", &lever);
                look.SetLocalPosition({0, 0, 0.25f});
                DrawShape(look, Shape(shapes::kLever));
            }
        }
    }
}

void DressMechanisms() {
    Engine& engine = Engine::Current();
    for (GroundButton* button : engine.FindObjectsOfType<GroundButton>(true)) {
        GameObject& object = button->gameObject();
        if (object.Find("Pad")) continue;
        // Painting needs both a character and the colour manager; a button lacking either gets the
        // plain one-piece pad.
        const bool painted = IsCharacter(button->player) && ColorManager::Instance();
        if (!painted) {
            GameObject& pad = GameObject::Create("Pad", &object);
            DrawShape(pad, Shape(shapes::kPad));
            continue;
        }
        // A character's pad shows its state in the character's colours: the
        // button paints the rim as it wakes and the disc as it is pressed.
        const auto paintedPart = [&object, button](const char* name,
                                                   const char* shape) -> ChangeVertexColors& {
            GameObject& part = GameObject::Create(name, &object);
            DrawShape(part, Shape(shape));
            return Tint(part, {.player = button->player, .byColorManager = false});
        };
        // The button reaches its pad through these lists, so each part's colour changer has to be
        // added to the matching one.
        button->mainColor.emplace_back(&paintedPart("Pad", shapes::kPadRim));
        button->accentColor.emplace_back(&paintedPart("PadLight", shapes::kPadLight));
    }
    DressDoors(engine);
    // The shake motion goes on the object of the rig's shake animation, and only once, however
    // often the level is dressed.
    if (CameraMaster* rig = CameraMaster::Instance(); rig && rig->shakeAnim)
        if (GameObject& camera = rig->shakeAnim->gameObject(); !camera.GetComponent<CameraShakeMotion>())
            camera.AddComponent<CameraShakeMotion>();
    for (Rune* rune : engine.FindObjectsOfType<Rune>(true)) {
        // The spinning part (its frame's child, until the rune starts and
        // takes it) carries the look, so the rune turns as it glows and flies.
        GameObject* spinner = rune->runeSpinner.get();
        // When runeSpinner isn't set, the spinner is looked for as the first child of the rune's
        // first child. If that is missing too, the rune's own object carries the look.
        if (GameObject* frame = rune->gameObject().GetChild(0); !spinner && frame)
            spinner = frame->GetChild(0);
        GameObject& object = spinner ? *spinner : rune->gameObject();
        // A rune that is drawn already is skipped whole: it gets neither a glyph nor a colour
        // changer from here.
        if (HasLook(object)) continue;
        // The stone is the rune's to paint as it glows; the glyph is its character's.
        MeshRenderer& stone = AddLook(object, Shape(shapes::kRuneStone, glm::vec3(1), {rune->startColor}));
        // The changer goes on the "Look" child, where AddLook put the renderer, not on the spinner
        // itself.
        rune->colorChangers.emplace_back(
            &Tint(stone.gameObject(), {.player = rune->player, .byColorManager = false}));
        GameObject& mark = GameObject::Create("Glyph", &object);
        DrawShape(mark, Shape(shapes::kRuneGlyph, glm::vec3(1), {{0.45f, 0.85f, 0.95f, 1}}));
        // The glyph of a rune that belongs to no character keeps the pale blue given above.
        if (IsCharacter(rune->player)) Tint(mark, {.player = rune->player});
    }
}

void DressCharacters() {
    Engine& engine = Engine::Current();
    for (Player* player : engine.FindObjectsOfType<Player>(true)) {
        GameObject* body = player->playerMovement.get();
        // A player without a body gets no shadow either, even if it has a shadow joint.
        if (!body) continue;
        const int number = player->playerNumber;
        if (!HasLook(*body)) {
            // The appearance fades the material it holds; the body is drawn with that one.
            PlayerAppearance* appearance =
                player->gameObject().GetComponentInChildren<PlayerAppearance>(true);
            MaterialPtr material = appearance && appearance->playerMaterial ? appearance->playerMaterial
                                                                            : CharacterMaterial(number);
            // The default material is handed back to the appearance, so that the one it fades and
            // the one drawn are the same; otherwise its fades wouldn't show on the body.
            if (appearance && !appearance->playerMaterial) appearance->playerMaterial = material;
            AddLook(*body, Shape(shapes::kCharacter, glm::vec3(0.9f))).SetSharedMaterial(material);
        }
        // The shadow hangs from its joint where there is one, else from the body.
        GameObject* shadowAt = player->shadowJoint ? player->shadowJoint.get() : body;
        if (!shadowAt->Find("Shadow")) {
            GameObject& shadow = GameObject::Create("Shadow", shadowAt);
            DrawShape(shadow, Shape(shapes::kShadow, glm::vec3(0.8f)));
        }
    }
    for (WalkTarget* marker : engine.FindObjectsOfType<WalkTarget>(true)) {
        GameObject& object = marker->gameObject();
        if (HasLook(object)) continue;
        Player* owner = object.GetComponentInParent<Player>(true);
        MeshRenderer& ring =
            AddLook(object, Shape(shapes::kTapMarker, glm::vec3(1), {{1.0f, 0.96f, 0.75f, 1}}));
        // A marker under no player, or under one numbered outside 1 to 3, keeps its pale yellow.
        if (owner && IsCharacter(owner->playerNumber))
            Tint(ring.gameObject(),
                 {.player = owner->playerNumber, .color = ColorManager::ColorOptions::Accent});
    }
}

void DressBase(const Board& board) {
    // An empty board has no extent to build on, and an object named "Base" already in the scene is
    // kept as the base.
    if (board.tiles.empty() || Engine::Current().Find("Base")) return;
    // The 1 adds the half tile beyond the outermost positions on both sides, then the margin
    // follows: tiles from x = 0 to 4 give 4 + 1 + 1.4 = 6.4.
    glm::vec3 size{board.hi.x - board.lo.x + 1 + 2 * kBaseMargin, kBaseDepth,
                   board.hi.z - board.lo.z + 1 + 2 * kBaseMargin};
    GameObject& base = GameObject::Create("Base");
    base.SetPosition({(board.lo.x + board.hi.x) * 0.5f, board.floor, (board.lo.z + board.hi.z) * 0.5f});
    DrawShape(base, Shape(shapes::kBase, size));
}

// The board's blocks, walls and base are lit as the environment: by the
// material the colour manager writes the level's lighting into.
void LightBoard() {
    // Without this material in the library the board's renderers are left as they are.
    MaterialPtr environment = MaterialLibrary::Current().Find(kEnvironmentMaterial);
    if (!environment) return;
    for (MeshRenderer* renderer : Engine::Current().FindObjectsOfType<MeshRenderer>(true)) {
        const std::string& shape = renderer->shape().name;
        // Goes by shape name, so it reaches tiles and blockers alike, whoever made them. A
        // renderer that has a material already keeps it.
        if (!renderer->sharedMaterial() && (shape == shapes::kTile || shape == shapes::kBase))
            renderer->SetSharedMaterial(environment);
    }
}

}  // namespace

bool HasLook(const GameObject& object) {
    // A renderer of any kind counts, not just a mesh. The child's name must stay the one AddLook
    // gives, or dressed objects would be dressed again.
    return object.GetComponent<Renderer>() || object.Find("Look");
}

MeshShape Shape(const char* name, glm::vec3 size, std::vector<Color> colors) {
    MeshShape shape;
    shape.name = name;
    shape.size = size;
    shape.colors = std::move(colors);
    return shape;
}

MeshRenderer& DrawShape(GameObject& object, MeshShape shape) {
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    // Read before the shape is moved into the renderer, since its name can't be relied on
    // afterwards.
    const bool posed = IsPosedShape(shape.name);
    renderer.SetShape(std::move(shape));
    if (posed) object.AddComponent<ShapePose>();
    return renderer;
}

MeshRenderer& AddLook(GameObject& parent, MeshShape shape, const glm::vec3& at, const glm::quat& turn) {
    // The look gets a child of its own, so its offset and turn leave the parent's pose alone.
    GameObject& look = GameObject::Create("Look", &parent);
    look.SetLocalPositionAndRotation(at, turn);
    return DrawShape(look, std::move(shape));
}

Color CharacterColor(int number) {
    const PlayerColors::ColorProfile* profile = ColorManager::ProfileOf(number);
    return profile ? profile->primary : Color::White();
}

// The order matters. Small mechanisms and movers come before the tiles, so what they have drawn is
// seen by HasLook and passed over by the general steps. LightBoard searches the scene for tile and
// base shapes, so it has to follow every step that adds them, DressBase included.
void DressLevel() {
    Engine& engine = Engine::Current();
    Board board = Survey(engine);
    DressSmallMechanisms();
    DressMovers();
    DressTiles(board);
    DressBlockers();
    DressOptions();
    DressMechanisms();
    DressCharacters();
    DressBase(board);
    LightBoard();
    DressEffects(engine);
    // The title takes its place and width from the board's corners, so a scene without tiles gets
    // none, and one that has a title keeps it.
    if (!board.tiles.empty() && !engine.FindObjectOfType<LevelName>(true)) BuildLevelName(board.lo, board.hi);
}

}  // namespace trio
