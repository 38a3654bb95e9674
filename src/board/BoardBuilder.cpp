/*
 * Builds a board out of game objects, giving each its collider, components and references to the
 * others. Tile is the base step: the laser platform, the bridge and the ladder between new tiles
 * call it and then add to or link the options it made. The path search, the party and the
 * checkpoint registry are looked up before being created, so repeated calls share one instance.
 * Objects are made on the current engine, which must therefore exist first. The party has to exist
 * before Character is called for that character to be listed in it, and tiles must exist before
 * anything that links them or stands on them.
 */
#include "board/BoardBuilder.h"

#include <cstdio>

#include "board/Pathfinder.h"
#include "board/Player.h"
#include "board/PlayerAnimationEvents.h"
#include "board/PlayerAppearance.h"
#include "board/PlayerManager.h"
#include "board/WalkTarget.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "mechanisms/CollapseBridge.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/LaserPlatform.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

// A negative number from NameToLayer means the name is unknown. If both "Tiles" and "Blockers" are
// unknown, both kinds of object land on layer 0 and tileMask equals blockerMask.
int LayerOrDefault(const char* name) {
    int layer = Layers::NameToLayer(name);
    if (layer < 0) {
        Log::Line(std::string("Board: no layer is named \"") + name + "\"; using layer 0");
        return 0;
    }
    return layer;
}

// %g drops trailing zeros and keeps six significant digits, so (1, 0.5, -2) gives "Tile 1,0.5,-2".
// Three such numbers fit well within the 64 bytes. Two tiles at one position get the same name.
std::string TileName(const glm::vec3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "Tile %g,%g,%g", p.x, p.y, p.z);
    return text;
}

// An option of the given kind on a tile's object; a lever option is a Lever,
// a laser bridge option a LaserPlatform when asked for.
Waypoint& NewOption(GameObject& object, Waypoint::TileType kind, bool laserPlatform = false) {
    // Opens no construction of its own: Tile and AddOption hold one open around the call, so
    // tileOption below is set before that construction ends.
    Waypoint* option = nullptr;
    if (kind == Waypoint::TileType::Lever)
        option = &object.AddComponent<Lever>();
    else if (kind == Waypoint::TileType::LaserBridge && laserPlatform)
        option = &object.AddComponent<LaserPlatform>();
    else
        option = &object.AddComponent<Waypoint>();
    option->tileOption = kind;
    return *option;
}

}  // namespace

// The builder adds its components by type and does not need this table. The strings serve lookups
// by name, so renaming a class must leave its string as content spells it.
void RegisterBoardComponents() {
    ComponentTypes::Register<Waypoint>("Waypoint");
    ComponentTypes::Register<WaypointGlobals>("WaypointGlobals");
    ComponentTypes::Register<Pathfinder>("Pathfinder");
    ComponentTypes::Register<Player>("Player");
    ComponentTypes::Register<PlayerManager>("PlayerManager");
    ComponentTypes::Register<WalkTarget>("WalkTarget");
    ComponentTypes::Register<PlayerAnimationEvents>("PlayerAnimationEvents");
    ComponentTypes::Register<Footsteps>("Footsteps");
    ComponentTypes::Register<PlayerAppearance>("PlayerAppearance");
    ComponentTypes::Register<PlayerColors>("PlayerColors");
}

BoardBuilder::BoardBuilder(int tileLayer, int blockerLayer)
    : tileLayer_(tileLayer), blockerLayer_(blockerLayer) {}

// The names are looked up once, when the builder is made, so the layers must be named by then.
BoardBuilder::BoardBuilder() : BoardBuilder(LayerOrDefault("Tiles"), LayerOrDefault("Blockers")) {}

Pathfinder& BoardBuilder::CreatePathfinder() {
    Pathfinder* pathfinder = Pathfinder::Instance();
    if (!pathfinder) {
        Engine::Construction construction(Engine::Current());
        pathfinder = &GameObject::Create("Pathfinder").AddComponent<Pathfinder>();
    }
    // Written on an existing instance as well, so the search follows the builder that called last.
    // The masks come from the same layer numbers that Tile and Blocker put on their objects, which
    // keeps search and colliders in step.
    pathfinder->waypointMask = tileMask();
    pathfinder->waypointBlockMask = blockerMask();
    return *pathfinder;
}

PlayerManager& BoardBuilder::CreatePlayerManager(float playerSpeed) {
    PlayerManager* party = PlayerManager::Instance();
    if (!party) {
        Engine::Construction construction(Engine::Current());
        party = &GameObject::Create("PlayerManager").AddComponent<PlayerManager>();
    }
    // Also overwrites the speed of an existing party: a later call without an argument puts it
    // back to the default 3.5.
    party->playerSpeed = playerSpeed;
    return *party;
}

WaypointGlobals& BoardBuilder::Tile(const glm::vec3& position, const TileDesign& design) {
    Engine::Construction construction(Engine::Current());
    GameObject& object =
        GameObject::Create(design.name.empty() ? TileName(position) : design.name, design.parent);
    object.SetPositionAndRotation(position, math::Euler({0, design.yaw, 0}));
    object.SetLayer(tileLayer_);

    // The box is centred half its height below the object, so its top is level with the object's
    // position. A tile at y = 2 has a slab from 1.8 to 2, and a character placed at the tile's
    // position stands on its surface.
    BoxCollider& slab = object.AddComponent<BoxCollider>();
    slab.size = {1, kSlabHeight, 1};
    slab.center = {0, -kSlabHeight / 2, 0};

    WaypointGlobals& globals = object.AddComponent<WaypointGlobals>();
    // Copies just the TileSettings part of the design into the record. The moveable lies outside
    // that part and is handed over separately.
    static_cast<TileSettings&>(globals) = design;
    globals.myMoveable = design.moveable;
    // The order matters: Bridge and Ladder take the first entry of waypointOptions as the option
    // they asked for. An empty list makes a tile without any option.
    for (Waypoint::TileType kind : design.options) NewOption(object, kind, design.laserPlatforms);
    return globals;
}

WaypointGlobals& BoardBuilder::Tile(const glm::vec3& position) {
    return Tile(position, TileDesign{});
}

Waypoint& BoardBuilder::AddOption(WaypointGlobals& tile, Waypoint::TileType kind) {
    Engine::Construction construction(Engine::Current());
    // The laserPlatform argument keeps its default false here, so a LaserBridge option added this
    // way is a plain Waypoint; a Lever option is still a Lever.
    return NewOption(tile.gameObject(), kind);
}

LaserPlatform& BoardBuilder::LaserPlatformTile(const glm::vec3& position, int player, Checkpoint& checkpoint,
                                               const std::string& controller) {
    TileDesign design;
    // A default design carries a Generic option. Emptying the list leaves the LaserPlatform added
    // below as the tile's only option.
    design.options = {};
    design.playerSpecificTile = player;
    design.SurfaceType = WaypointGlobals::SurfaceTypes::Laser;
    WaypointGlobals& tile = Tile(position, design);
    // The platform is added here and not through design.options, so that its checkpoint and
    // animator are set in the same construction that creates it.
    Engine::Construction construction(Engine::Current());
    LaserPlatform& platform = tile.gameObject().AddComponent<LaserPlatform>();
    platform.tileOption = Waypoint::TileType::LaserBridge;
    platform.myCheckpoint = &checkpoint;
    Animator& animator = tile.gameObject().AddComponent<Animator>();
    animator.controller = controller;
    platform.activatedAnimator = &animator;
    return platform;
}

CollapseBridge& BoardBuilder::Bridge(const glm::vec3& position, Waypoint& start, Waypoint& end,
                                     const std::string& controller) {
    // The inner block ends the holder's construction, with the bridge's three waypoints set,
    // before Tile opens its own for the child. The pointers are declared outside because the
    // tile's parent and the return value need them.
    GameObject* holder = nullptr;
    CollapseBridge* bridge = nullptr;
    {
        Engine::Construction construction(Engine::Current());
        holder = &GameObject::Create("Bridge " + TileName(position));
        holder->SetPosition(position);
        bridge = &holder->AddComponent<CollapseBridge>();
        bridge->waypointStart = &start;
        bridge->waypointEnd = &end;
        bridge->stopTarget = &end;
    }
    TileDesign design;
    design.options = {Waypoint::TileType::CollapseBridge};
    design.parent = holder;
    WaypointGlobals& tile = Tile(position, design);
    Engine::Construction construction(Engine::Current());
    Animator& animator = tile.gameObject().AddComponent<Animator>();
    animator.controller = controller;
    // front() is the CollapseBridge option, since the design lists no other. Adding an option
    // ahead of it would give the animator to the wrong one.
    tile.waypointOptions.front()->activatedAnimator = &animator;
    return *bridge;
}

GameObject& BoardBuilder::Blocker(const glm::vec3& center, const glm::vec3& size) {
    Engine::Construction construction(Engine::Current());
    GameObject& object = GameObject::Create("Blocker");
    object.SetPosition(center);
    object.SetLayer(blockerLayer_);
    object.AddComponent<BoxCollider>().size = size;
    return object;
}

// An option holds one partner, so a new link replaces the old one. Linking a to b and then a to c
// leaves b still pointing at a. With active false the partners are recorded but both ends are off.
void BoardBuilder::Link(Waypoint& a, Waypoint& b, bool active) {
    a.offMeshLink = b.offMeshLink = true;
    a.linkActive = b.linkActive = active;
    a.linkedWaypoint = &b;
    b.linkedWaypoint = &a;
}

std::pair<Waypoint*, Waypoint*> BoardBuilder::Ladder(const glm::vec3& foot, const glm::vec3& top,
                                                     bool active) {
    TileDesign design;
    design.options = {Waypoint::TileType::LadderBottom, Waypoint::TileType::Generic};
    // Tile adds options in list order, so front() is the ladder option and not the floor option
    // after it. The same design is reused for the top with its list replaced.
    Waypoint& bottom = *Tile(foot, design).waypointOptions.front();
    design.options = {Waypoint::TileType::LadderTop, Waypoint::TileType::Generic};
    Waypoint& upper = *Tile(top, design).waypointOptions.front();
    Link(bottom, upper, active);
    return {&bottom, &upper};
}

std::pair<Waypoint*, Waypoint*> BoardBuilder::Ladder(WaypointGlobals& foot, WaypointGlobals& top,
                                                     bool active) {
    // AddOption returns the new option itself; front() would give one the tile already had.
    Waypoint& bottom = AddOption(foot, Waypoint::TileType::LadderBottom);
    Waypoint& upper = AddOption(top, Waypoint::TileType::LadderTop);
    Link(bottom, upper, active);
    return {&bottom, &upper};
}

std::pair<Waypoint*, Waypoint*> BoardBuilder::Portals(WaypointGlobals& doorwayA, WaypointGlobals& doorwayB,
                                                      bool active) {
    Waypoint* portals[2] = {nullptr, nullptr};
    WaypointGlobals* doorways[2] = {&doorwayA, &doorwayB};
    for (int i = 0; i < 2; ++i) {
        Engine::Construction construction(Engine::Current());
        GameObject& child = GameObject::Create("Portal", &doorways[i]->gameObject());
        // Keeps the portal the doorway's first child, ahead of children already there. A second
        // pair on the same doorway would push the earlier portal back.
        child.SetSiblingIndex(0);
        child.AddComponent<WaypointGlobals>();
        Waypoint& portal = child.AddComponent<Waypoint>();
        portal.tileOption = Waypoint::TileType::Portal;
        Waypoint& door = AddOption(*doorways[i], Waypoint::TileType::PortalDoor);
        // The door's link is one way, door to portal. The portal's single partner is the other
        // portal, set by Link after the loop, so from doorway A the links run door A, portal A,
        // portal B.
        door.offMeshLink = true;
        door.linkActive = active;
        door.linkedWaypoint = &portal;
        portals[i] = &portal;
    }
    Link(*portals[0], *portals[1], active);
    return {portals[0], portals[1]};
}

void BoardBuilder::AddButton(WaypointGlobals& tile, GroundButton& button, int player) {
    button.player = player;
    button.myWaypointGlobals = &tile;
    // Each typed pointer is set just when the button really is of that kind; a button of another
    // kind keeps both as they were. The tile holds one button, so a later one takes its place in
    // myButton.
    if (auto* door = dynamic_cast<GroundButtonDoor*>(&button)) button.buttonDoor = door;
    if (auto* pad = dynamic_cast<GroundButtonCheckpoint*>(&button)) button.buttonCheckpoint = pad;
    tile.myButton = &button;
}

CheckpointManager& BoardBuilder::CreateCheckpointManager() {
    CheckpointManager* manager = CheckpointManager::Instance();
    if (!manager) {
        Engine::Construction construction(Engine::Current());
        manager = &GameObject::Create("Checkpoints").AddComponent<CheckpointManager>();
    }
    return *manager;
}

Checkpoint& BoardBuilder::AddCheckpoint(Checkpoint::CheckpointModes mode,
                                        std::initializer_list<Waypoint*> tiles) {
    CheckpointManager& manager = CreateCheckpointManager();
    Engine::Construction construction(Engine::Current());
    // The number is the registry's size before the append, so it matches the checkpoint's index:
    // the first is "Checkpoint 0".
    GameObject& object =
        GameObject::Create("Checkpoint " + std::to_string(manager.checkpoints.size()), &manager.gameObject());
    Checkpoint& checkpoint = object.AddComponent<Checkpoint>();
    checkpoint.checkpointMode = mode;
    for (Waypoint* tile : tiles) checkpoint.waypoints.emplace_back(tile);
    manager.checkpoints.emplace_back(&checkpoint);
    return checkpoint;
}

// The root holds Player and has three children: Body, with Head and Shadow beneath it, the ground
// marker "Button", and "WalkTarget". The root's position and currentWaypoint both come from start,
// so start must already be in its place.
Player& BoardBuilder::Character(int number, Waypoint& start, const std::string& bodyController,
                                const std::string& markerController) {
    Engine::Construction construction(Engine::Current());
    GameObject& root = GameObject::Create("Player" + std::to_string(number));
    root.SetPosition(start.position());
    GameObject& body = GameObject::Create("Body", &root);
    GameObject& head = GameObject::Create("Head", &body);
    head.SetLocalPosition({0, 0.8f, 0});
    GameObject& shadow = GameObject::Create("Shadow", &body);
    GameObject& marker = GameObject::Create("Button", &root);
    GameObject& tapMarker = GameObject::Create("WalkTarget", &root);

    Animator& bodyAnimator = body.AddComponent<Animator>();
    bodyAnimator.controller = bodyController;
    Animator& markerAnimator = tapMarker.AddComponent<Animator>();
    markerAnimator.controller = markerController;
    WalkTarget& walkTarget = tapMarker.AddComponent<WalkTarget>();
    walkTarget.animator = &markerAnimator;

    Player& player = root.AddComponent<Player>();
    player.playerNumber = number;
    player.playerMovement = &body;
    player.headJoint = &head;
    player.shadowJoint = &shadow;
    player.button = &marker;
    player.anim = &bodyAnimator;
    player.walkTarget = &walkTarget;
    player.currentWaypoint = &start;
    walkTarget.player = &player;

    // Slot 0 is never filled here. With an array of four, numbers 1 to 3 are listed; any other
    // number still gives a working object, just not one the party knows. Reusing a number replaces
    // the character in that slot. The test for number > 0 also keeps a negative one from wrapping
    // in the cast to size_t.
    if (PlayerManager* party = PlayerManager::Instance())
        if (number > 0 && number < static_cast<int>(party->player.size()))
            party->player[static_cast<size_t>(number)] = &player;
    return player;
}

}  // namespace trio
