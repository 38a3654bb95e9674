// Tap targeting: what a press on the screen means — break a pot, turn a door
// piece, make another character active, refuse a busy one, or send the active
// character to a tile — and the switching of characters by screen position.
#include <cmath>
#include <numbers>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "interface/CameraMaster.h"
#include "interface/InputHelper.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/LadderMiddle.h"
#include "services/AchievementManager.h"
#include "services/EaseUtility.h"

namespace trio {

namespace {

using InputModes = PlayerManager::InputModes;
using TileType = Waypoint::TileType;

// A press looks for pots, characters and door pieces along 300 units, but SearchForWaypoint
// accepts a tile only within 50.
constexpr float kPressRayLength = 300;
constexpr float kTileRayLength = 50;
// The share of the screen's width a press may move and still be a tap: about 67 pixels on a screen
// 1920 wide.
constexpr float kDragFraction = 0.035f;
constexpr float kMaxTurn = 15;
constexpr float kPanDelay = 0.1f;
// Negative, so the pan handed to PanZoom runs opposite to the press's movement.
constexpr float kPanFactor = -0.01f;
// Where the nearest searches start: a candidate must be closer than this to replace the initial
// choice.
constexpr float kNearestStart = 1000;
constexpr float kFarthest = 100000;

// Searches the parents too, so a collider on a child object still leads to the component that owns
// it.
template <class T>
T* ComponentOf(const RaycastHit& hit) {
    return hit.gameObject().GetComponentInParent<T>();
}

// The tile option of the collider hit: on its object (a tile's first option).
Waypoint* WaypointOf(const RaycastHit& hit) {
    return hit.gameObject().GetComponent<Waypoint>();
}

// Another character's path has reserved the tile this character stands on.
bool TileReservedByOther(const Player& player) {
    const Waypoint* tile = player.currentWaypoint.get();
    const WaypointGlobals* record = tile ? tile->globals.get() : nullptr;
    // 0 means no path has reserved the tile, and a character's own reservation does not count
    // against it. Without a tile or a record it is not reserved.
    return record && record->playerPathUsing != 0 && record->playerPathUsing != player.playerNumber;
}

// The tile that holds an option placed on a child object (a portal's doorway).
Waypoint* HoldingTile(const Waypoint* option) {
    if (!option) return nullptr;
    GameObject* parent = option->gameObject().parent();
    return parent ? parent->GetComponent<Waypoint>() : nullptr;
}

// Several options can belong to one tile and share its globals record, so equal records count as
// the same tile. A null is never the same as anything, not even another null.
bool SameTile(const Waypoint* a, const Waypoint* b) {
    if (!a || !b) return false;
    return a == b || (a->globals && a->globals.get() == b->globals.get());
}

float Ease(float value) {
    return EaseUtility::CalculateEase(value, EaseUtility::EaseStyles::easeOut);
}

}  // namespace

// Sorts a character that was hit into one of three results. The active one is tested first, so it
// counts as selected even when another's path has reserved its tile. Each call overwrites the last
// one's playerHit or playerNope, so candidates is what keeps every switchable character met.
void InputHelper::ClassifyPlayer(Player& player, std::vector<Player*>* candidates) {
    if (playerManager && playerManager->ActivePlayer() == &player) {
        selectedPlayerHit = true;
    } else if (TileReservedByOther(player)) {
        playerNope = &player;
    } else {
        playerHit = &player;
        if (candidates) candidates->push_back(&player);
    }
}

// Asks two systems: colliders in the world along the ray, then the event system at tapLocation.
// The second test ignores the ray, so tapLocation must already belong to this press.
bool InputHelper::PressOnInterface(const Ray& ray, float length) const {
    if (Physics::Raycast(ray.origin, ray.direction, length, uiBlockMask)) return true;
    return !EventSystem::Current().RaycastAll(glm::vec2(tapLocation)).empty();
}

// Only records what the press landed on. TapClickReleased acts on it later, which leaves
// TapClickHeld room to cancel the target if the press turns into a drag.
void InputHelper::RaycastTouchDown(const Ray& ray) {
    if (PressOnInterface(ray, kPressRayLength)) return;
    if (!playerManager) return;
    RaycastHit hit;
    switch (playerManager->inputMode) {
        case InputModes::normal: {
            // A pot anywhere along the ray takes the press, and characters are not looked for at
            // all.
            if (Physics::Raycast(ray, hit, kPressRayLength, breakableMask)) {
                breakableHit = ComponentOf<Breakable>(hit);
                return;
            }
            playerHit.reset();
            playerNope.reset();
            selectedPlayerHit = false;
            // Takes every character along the ray, not just the first, so one standing behind the
            // active character can still be chosen.
            for (const RaycastHit& met : Physics::RaycastAll(ray, kPressRayLength, playerMask))
                if (Player* player = ComponentOf<Player>(met)) ClassifyPlayer(*player, nullptr);

            // A character standing in front of the active character's free checkpoint pad does
            // not take the press: it belongs to the pad behind it.
            if (playerHit && Physics::Raycast(ray, hit, kPressRayLength, waypointMask)) {
                const Waypoint* tile = WaypointOf(hit);
                const WaypointGlobals* record = tile ? tile->globals.get() : nullptr;
                const GroundButton* pad = record ? record->myButton.get() : nullptr;
                // The pad must have a checkpoint with a rune, not be inactive, belong to the
                // active character and have nobody on it. Clearing playerHit then leads into the
                // block below, where the tile ray hits and returns before the near-miss search
                // could pick the character again; on release the press goes to the tile search.
                if (pad && pad->buttonCheckpoint && pad->buttonCheckpoint->rune &&
                    pad->currentState != GroundButton::ButtonStates::inactive &&
                    record->playerSpecificTile == playerManager->activePlayer && record->playerUsing == 0)
                    playerHit.reset();
            }

            if (!playerHit) {
                // A press that meets a tile is meant for that tile, so near misses are searched
                // only when the ray found neither a switchable character nor a tile.
                if (Physics::Raycast(ray.origin, ray.direction, kPressRayLength, waypointMask)) return;
                // Near-miss search: eight rays around the press.
                const float ax = tapAdjustments.x;
                const float ay = tapAdjustments.y;
                // The four sides, then the four corners: with tapAdjustments of 20 and 30 the rays
                // pass 30 below and above, 20 left and right, and through the corners such as
                // (-20, -30).
                const glm::vec2 offsets[] = {{0, -ay},   {0, ay},   {-ax, 0}, {ax, 0},
                                             {-ax, -ay}, {-ax, ay}, {ax, ay}, {ax, -ay}};
                std::vector<Player*> candidates;
                for (const glm::vec2& offset : offsets) {
                    const Ray nearby = ScreenRay(tapLocation + glm::vec3(offset, 0));
                    for (const RaycastHit& met : Physics::RaycastAll(nearby, kPressRayLength, playerMask))
                        if (Player* player = ComponentOf<Player>(met)) ClassifyPlayer(*player, &candidates);
                }
                // ClassifyPlayer left the character met last here; the one nearest to the press on
                // the screen takes its place. One character hit by several rays appears several
                // times in candidates, which does not change the result.
                playerHit.reset();
                if (!candidates.empty() && camera) {
                    Player* nearest = candidates.front();
                    float best = kNearestStart;
                    for (Player* candidate : candidates) {
                        const glm::vec3 screen =
                            camera->WorldToScreenPoint(candidate->gameObject().position());
                        const float distance = glm::distance(glm::vec2(screen), glm::vec2(tapLocation));
                        if (distance < best) {
                            best = distance;
                            nearest = candidate;
                        }
                    }
                    playerHit = nearest;
                }
            }
            return;
        }
        case InputModes::door:
            // The pots have their own ray and go first, so a pot wins over a door piece even when
            // the piece is nearer.
            if (Physics::Raycast(ray, hit, kPressRayLength, breakableMask))
                breakableHit = ComponentOf<Breakable>(hit);
            else if (Physics::Raycast(ray, hit, kPressRayLength, doorPieceMask))
                doorHit = ComponentOf<DoorPiece>(hit);
            return;
        case InputModes::justBreakables:
            if (Physics::Raycast(ray, hit, kPressRayLength, breakableMask))
                breakableHit = ComponentOf<Breakable>(hit);
            return;
        case InputModes::noInput:
            return;
    }
}

void InputHelper::TapClickHeld() {
    timer += Time::deltaTime();
    // notHeld means the press can still be a tap on a tile. Holding still past holdTime keeps a
    // recorded pot, door piece or character; only the tile search on release asks for notHeld.
    if (timer >= holdTime && notHeld) notHeld = false;
    // While no character may be switched to, a press on one is treated as if it had missed, so the
    // release can go on to the tile search.
    if (playerManager && playerManager->popup_canSwitchPlayers == Players::None) playerHit.reset();

    const glm::vec2 position = PressPosition();
    const float width = static_cast<float>(Screen::width());
    // Distance in any direction counts but is measured against the width. Past the limit the press
    // is a drag, and the recorded targets are dropped so that the release does not act on them.
    if (glm::distance(position, glm::vec2(tapLocation)) / width > kDragFraction) {
        notHeld = false;
        playerHit.reset();
        breakableHit.reset();
        // A short, still press must not move the camera; a drag or a long hold goes on to the code
        // below.
        doorHit.reset();
    } else if (notHeld) {
        return;
    }

    CameraMaster* rig = cameraMaster.get();
    if (!rig) return;
    if (!rig->usingZoom) {
        // The swing is the signed share of the width that was crossed, eased and then bent by a
        // sine: an eased 0.5 gives sin(pi / 4) * 15, about 10.6, and 1 gives the full 15.
        const float swing = Ease((position.x - tapLocation.x) / width);
        rig->rotateTarget = std::sin(swing * std::numbers::pi_v<float> / 2) * kMaxTurn;
    } else if (!rig->CamInTransition() && timer > kPanDelay) {
        // Panning waits until the press is over 0.1 s old and the camera is not in a transition.
        rig->PanZoom(0, position, PressMovement() * kPanFactor);
    }
}

// Carries out what the press recorded, according to the input mode at release, which may differ
// from the mode at the press.
void InputHelper::TapClickReleased(const Ray& ray) {
    CameraMaster* rig = cameraMaster.get();
    // A missing manager counts as noInput, so the normal branch can use playerManager without
    // testing it.
    const InputModes mode = playerManager ? playerManager->inputMode : InputModes::noInput;
    switch (mode) {
        case InputModes::normal:
            // The first match wins: a pot, then another character, then a busy one, then a tile.
            // The pot comes before BoardInputAllowed, so it breaks even while the board takes no
            // input.
            if (breakableHit) {
                BreakPot();
                breakableHit.reset();
            } else if (BoardInputAllowed()) {
                if (Player* other = playerHit.get()) {
                    if (HasPlayer(playerManager->popup_canSwitchPlayers, other->playerNumber))
                        playerManager->SwitchPlayer(other->playerNumber, true, false);
                } else if (Player* busy = playerNope.get()) {
                    busy->Nope();
                } else if (notHeld) {
                    SearchForWaypoint(ray);
                }
                Player* active = playerManager->ActivePlayer();
                // A press on the active character alone reselects it, unless it has a path, which
                // the tile search above may just have given it.
                if (selectedPlayerHit && !playerHit && !playerNope && active && active->thePath.empty())
                    active->Reselect();
            }
            playerHit.reset();
            playerNope.reset();
            selectedPlayerHit = false;
            // The swing lasts only as long as the press; the target returns to the middle.
            if (rig) rig->rotateTarget = 0;
            break;
        case InputModes::door:
            if (breakableHit) {
                BreakPot();
                breakableHit.reset();
            } else if (DoorPiece* piece = doorHit.get()) {
                piece->RotatePiece(true);
                doorHit.reset();
            }
            if (rig) rig->rotateTarget = 0;
            break;
        case InputModes::justBreakables:
            if (breakableHit) {
                BreakPot();
                breakableHit.reset();
            }
            if (rig) rig->rotateTarget = 0;
            break;
        case InputModes::noInput:
            break;
    }
    // Reset in every mode, noInput included, so the next press starts as a fresh tap.
    timer = 0;
    notHeld = true;
}

// Finds the tile under the press, turns special tiles (portal, door pad, ladder) into the tile to
// walk to, drops goals that are occupied, reserved or already being walked to, and then requests
// the path.
void InputHelper::SearchForWaypoint(const Ray& ray) {
    if (PressOnInterface(ray, kTileRayLength)) return;

    RaycastHit hit;
    Waypoint* target = nullptr;
    if (Physics::Raycast(ray, hit, kTileRayLength, waypointMask)) {
        target = WaypointOf(hit);
    } else {
        // Just below a tile's lower edge still finds it.
        const glm::vec3 below(tapLocation.x, tapLocation.y - static_cast<float>(Screen::height() / 25), 0);
        // The second ray starts a twenty-fifth of the screen's height lower, about 43 pixels at a
        // height of 1080.
        if (Physics::Raycast(ScreenRay(below), hit, kTileRayLength, waypointMask)) target = WaypointOf(hit);
    }
    // Keeps the tile actually pressed; the changes below affect only the local target.
    targetWaypoint = target;

    Player* active = playerManager ? playerManager->ActivePlayer() : nullptr;
    if (target && active) {
        Waypoint* standing = active->currentWaypoint.get();
        // A portal's options sit on child objects, so both ends are compared by the tiles that
        // hold them. A character standing on one end is sent to the other.
        if (target->Is(TileType::Portal) && target->linkedWaypoint) {
            Waypoint* linkedTile = HoldingTile(target->linkedWaypoint.get());
            Waypoint* tappedTile = HoldingTile(target);
            if (SameTile(standing, linkedTile)) {
                target = tappedTile;
            } else if (SameTile(standing, tappedTile)) {
                target = linkedTile;
            } else if (standing && linkedTile && tappedTile) {
                const glm::vec3 from = standing->position();
                // From elsewhere the farther end is the goal: with the pressed end 2 away and the
                // linked one 9 away, the linked one is chosen. At equal distances it is the
                // pressed one.
                const bool linkedFarther =
                    glm::distance(from, linkedTile->position()) > glm::distance(from, tappedTile->position());
                target = linkedFarther ? linkedTile : tappedTile;
            } else {
                target = tappedTile;
            }
        } else if (target->Is(TileType::DoorButton) && target->globals &&
                   target->globals->playerSpecificTile == 0) {
            // A free door pad sends the character to the nearest free tile of the exit.
            const Waypoint* destination = active->TargetWaypoint();
            // True when the character is walking to a door pad or already resting on one; pressing
            // a door pad then does nothing.
            const bool atDoor = (destination && destination->Is(TileType::DoorButton)) ||
                                (active->thePath.empty() && standing && standing->Is(TileType::DoorButton));
            CheckpointManager* checkpoints = CheckpointManager::Instance();
            // The exit is the last checkpoint in the manager's list.
            const Checkpoint* exit = checkpoints && !checkpoints->checkpoints.empty()
                                         ? checkpoints->checkpoints.back().get()
                                         : nullptr;
            if (atDoor) {
                target = nullptr;
            } else if (!exit || exit->waypoints.size() < 2) {
                trio::Log::Line("Tap: the exit checkpoint holds fewer than two tiles");
                target = nullptr;
            } else {
                // The fallback when no tile passes the loop, which is why at least two tiles are
                // required above. If it is occupied, the check further down refuses it.
                target = exit->waypoints[1].get();
                const glm::vec3 from = active->gameObject().position();
                float best = kNearestStart;
                for (const Ref<Waypoint>& tile : exit->waypoints) {
                    if (!tile || !tile->globals || tile->globals->playerUsing != 0) continue;
                    const float distance = glm::distance(tile->position(), from);
                    // A distance of 0 is the tile the character is on, so it is passed over.
                    if (distance > 0 && distance < best) {
                        best = distance;
                        target = tile.get();
                    }
                }
            }
        } else if (target->Is(TileType::LadderMiddle)) {
            // The ladder chooses the goal from the character's height; without the component the
            // pressed tile stays the goal.
            if (LadderMiddle* ladder = target->GetComponent<LadderMiddle>())
                target = ladder->GetTargetWaypoint(active->gameObject().position().y);
        }
    }

    // Pressing the current destination again leaves the path as it is instead of requesting it
    // anew.
    if (target && active && SameTile(target, active->TargetWaypoint())) target = nullptr;

    if (!playerManager || !playerManager->popup_canMovePlayers || !playerManager->checkpoint_canMovePlayers ||
        !active || !target || !target->globals)
        return;
    const WaypointGlobals& record = *target->globals;
    const int self = active->playerNumber;
    // A tile occupied or reserved by someone else is refused, while the character's own number
    // passes both tests so that it can turn back along its own path.
    if (record.playerUsing != 0 && record.playerUsing != self) return;
    if (record.playerPathUsing != 0 && record.playerPathUsing != self) {
        trio::Log::Line("Someone is using this in a path");
        return;
    }
    if (!active->canControl) return;
    // Standing on the tile itself only counts while walking away from it: the character turns back.
    if (record.playerUsing == 0 || !active->thePath.empty()) active->PathRequest(target, true);
}

void InputHelper::BreakPot() {
    if (breakableHit) breakableHit->SetBroken(true);
    AchievementManager* achievements = AchievementManager::Instance();
    if (achievements && achievements->AchievementUnlocked(AchievementTypes::RelicSmasher)) return;
    const float now = Time::time();
    // The window runs from its first pot and later ones do not extend it. With an interval of 5
    // and a goal of 3, pots at 0, 2 and 4 s unlock the achievement; with pots at 0, 4 and 6 s the
    // third starts a new count at 1.
    if (now < breakableTimeout) {
        if (++breakableCount == breakableAchievementCount && achievements)
            achievements->UnlockAchievement(AchievementTypes::RelicSmasher);
    } else {
        breakableCount = 1;
        breakableTimeout = now + breakableTimeoutInterval;
    }
}

// Measures the playerMovement object when there is one, otherwise the player's own. It uses camera
// unchecked, so callers test it first.
float InputHelper::ScreenX(const Player& player) const {
    const GameObject* body = player.playerMovement ? player.playerMovement.get() : &player.gameObject();
    return camera->WorldToScreenPoint(body->position()).x;
}

// Picks the nearest character to the right on the screen, or the leftmost of the others when
// nobody is there. With characters at 100, 400 and 700, the one at 400 passes to 700, and 700
// wraps round to 100.
void InputHelper::SwitchToNextCharacter() {
    Player* active = playerManager ? playerManager->ActivePlayer() : nullptr;
    if (!active || !camera) return;
    const float a = ScreenX(*active);
    int right = 0, wrap = 0;
    float rightBest = kFarthest, wrapBest = kFarthest;
    for (int n = 1; n <= 3; ++n) {
        Player* other = playerManager->GetPlayer(n);
        // A character whose tile is reserved by another's path is skipped, just as a press on it
        // is refused.
        if (!other || other == active || TileReservedByOther(*other)) continue;
        const float x = ScreenX(*other);
        if (x - a > 0) {
            if (x - a < rightBest) {
                rightBest = x - a;
                right = n;
            }
        } else if (x < wrapBest) {
            wrapBest = x;
            wrap = n;
        }
    }
    // Player numbers start at 1, so 0 means none was found and the active character stays.
    const int chosen = right != 0 ? right : wrap;
    if (chosen != 0) playerManager->SwitchPlayer(chosen, false, false);
}

// The mirror image of SwitchToNextCharacter: the nearest to the left, otherwise the rightmost.
// With characters at 100, 400 and 700, the one at 100 wraps round to 700.
void InputHelper::SwitchToPreviousCharacter() {
    Player* active = playerManager ? playerManager->ActivePlayer() : nullptr;
    if (!active || !camera) return;
    const float a = ScreenX(*active);
    int left = 0, wrap = 0;
    float leftBest = kFarthest, wrapBest = 0;
    for (int n = 1; n <= 3; ++n) {
        Player* other = playerManager->GetPlayer(n);
        if (!other || other == active || TileReservedByOther(*other)) continue;
        const float x = ScreenX(*other);
        if (a - x > 0) {
            if (a - x < leftBest) {
                leftBest = a - x;
                left = n;
            }
        } else if (x > wrapBest) {
            wrapBest = x;
            wrap = n;
        }
    }
    const int chosen = left != 0 ? left : wrap;
    if (chosen != 0) playerManager->SwitchPlayer(chosen, false, false);
}

}  // namespace trio
