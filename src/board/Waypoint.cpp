/*
 * Keeps a tile's options and their shared record in step, and passes switches on to linked
 * options. Either side may wake first: the record collects the options on its object, and an
 * option adds itself if it is not listed. Both count their creation and destruction in
 * boardVersion_, which tells the path search that the board has changed.
 */
#include "board/Waypoint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Moveable.h"

namespace trio {

void Waypoint::Awake() {
    // Counted before the early return, so an option without a tile record changes the version too.
    ++boardVersion_;
    globals = GetComponent<WaypointGlobals>();
    if (!globals) return;
    auto& options = globals->waypointOptions;
    // The record may have woken first and collected this option already; the search keeps it from
    // being listed twice.
    if (std::find(options.begin(), options.end(), this) == options.end()) options.emplace_back(this);
}

void Waypoint::OnDestroy() {
    ++boardVersion_;
    if (globals) std::erase(globals->waypointOptions, Ref<Waypoint>(this));
}

void Waypoint::Describe(Fields& f) {
    f("tileOption", tileOption);
    f("offMeshLink", offMeshLink);
    f("linkedWaypoint", linkedWaypoint);
    f("linkActive", linkActive);
    f("activated", activated);
    f("activatedAnimator", activatedAnimator);
}

void Waypoint::ActivateTile(bool activate) {
    activated = activate;
    if (activatedAnimator) activatedAnimator->SetBool("Activate", activate);
}

void Waypoint::SetLinkStates(bool state, int /*indexInGlobals*/) {
    linkActive = state;
    // The switch passes from the top to the foot and not back: calling this on a ladder foot
    // changes that option alone.
    if (tileOption != TileType::LadderTop || !linkedWaypoint) return;
    for (Waypoint* option : linkedWaypoint->gameObject().GetComponents<Waypoint>())
        if (option->tileOption == TileType::LadderBottom) option->linkActive = state;
}

void Waypoint::EnablePortals(bool enabled) {
    Waypoint* portal = nullptr;
    if (tileOption == TileType::Portal) {
        portal = this;
    } else if (tileOption == TileType::PortalDoor) {
        if (GameObject* child = gameObject().GetChild(0))
            for (Waypoint* option : child->GetComponents<Waypoint>())
                if (option->tileOption == TileType::Portal) {
                    portal = option;
                    break;
                }
    }
    if (!portal) return;
    portal->linkActive = enabled;
    // Written directly on the partner, so the call does not bounce back through the link.
    if (portal->linkedWaypoint) portal->linkedWaypoint->linkActive = enabled;
}

glm::vec3 Waypoint::position() const {
    return gameObject().position();
}

void WaypointGlobals::Awake() {
    ++Waypoint::boardVersion_;
    // Only the reservation is reset; playerUsing keeps the value it had, such as an occupant read
    // through Describe.
    playerPathUsing = 0;
    // Options that woke earlier have already joined, so collecting without clearing would list
    // them twice.
    waypointOptions.clear();
    for (Waypoint* option : gameObject().GetComponents<Waypoint>()) waypointOptions.emplace_back(option);
}

void WaypointGlobals::OnDestroy() {
    ++Waypoint::boardVersion_;
}

void TileSettings::Describe(Fields& f, std::string_view surfaceKey) {
    f("playerSpecificTile", playerSpecificTile).Range(0, 3);
    f("animClip", animClip).Min(0);
    f("canBoostIn", canBoostIn);
    f("canBoostOut", canBoostOut);
    f("walkable", walkable);
    f(surfaceKey, SurfaceType);
    f("triggersAchievement", triggersAchievement);
    f("achievement", achievement);
    f("playerRequiredForAchievement", playerRequiredForAchievement).Range(0, 3);
    f("collectionDelay", collectionDelay).Min(0, "seconds");
}

void WaypointGlobals::Describe(Fields& f) {
    TileSettings::Describe(f, "SurfaceType");
    f("groundTarget", groundTarget);
    f("myButton", myButton);
    f("myMoveable", myMoveable);
    f("playerPathUsing", playerPathUsing);
    f("playerUsing", playerUsing);
}

void WaypointGlobals::SetPlayerUsing(int value) {
    // Stored before the checks below, so leaving a tile (0) and steps that earn nothing are still
    // recorded.
    playerUsing = value;
    if (value <= 0 || !triggersAchievement) return;
    // With 2 required, character 1 stops here and character 2 goes on; with 0 required, either
    // does.
    if (playerRequiredForAchievement != 0 && playerRequiredForAchievement != value) return;
    AchievementManager* achievements = AchievementManager::Instance();
    if (!achievements) return;
    int id = static_cast<int>(achievement);
    if (!achievements->AchievementUnlocked(id)) achievements->UnlockAchievement(id, collectionDelay);
}

}  // namespace trio
