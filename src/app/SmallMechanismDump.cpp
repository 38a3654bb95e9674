/*
 * Turns the live state of pots, collectables, collapsing bridges, laser platforms, ladder middles
 * and chain arrows into JSON sections of the state dump. Each section has a builder that looks its
 * objects up in the engine or reads the level progress, and AddSmallMechanismSections registers
 * the builders under their section names. The builders only read the game and keep nothing between
 * calls. A missing manager, level or linked tile mostly shows up as null rather than stopping the
 * dump.
 */
#include "app/SmallMechanismDump.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/StateDump.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/LevelBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "flow/LevelManager.h"
#include "mechanisms/BoostChainArrow.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/CollapseBridge.h"
#include "mechanisms/LadderMiddle.h"
#include "mechanisms/LaserPlatform.h"

namespace trio {

namespace {

using Json = nlohmann::json;

// A tile by its id; null for none.
Json TileName(const Waypoint* option) {
    return option ? Json(TileIdOf(option)) : Json(nullptr);
}

// Null both when there is no LevelManager and when it has no current level, so callers need a
// single check.
LevelManager::Level* LoadedLevel() {
    LevelManager* progress = LevelManager::Instance();
    return progress ? progress->CurrentLevel() : nullptr;
}

// The result is a JSON object keyed by object name, so the names have to differ: a second pot of
// the same name would replace the first one's entry.
Json Pots(Engine& engine) {
    Json out = Json::object();
    const LevelManager::Level* level = LoadedLevel();
    for (const Breakable* pot : engine.FindObjectsOfType<Breakable>(true)) {
        // Three-valued: null means no flag applies, true or false is the flag itself. With three
        // flags in the level, IDs 0 to 2 are looked up, while -1 or 3 leaves null.
        Json found = nullptr;
        if (pot->hasCollectable && level && pot->ID >= 0 &&
            pot->ID < static_cast<int>(level->collectablesFound.size()))
            found = static_cast<bool>(level->collectablesFound[static_cast<size_t>(pot->ID)]);
        // The tile it rides, carried under it.
        const GameObject* holder = pot->gameObject().parent();
        // Only the direct parent is asked; a tile further up the hierarchy is not reported.
        const WaypointGlobals* tile = holder ? holder->GetComponent<WaypointGlobals>() : nullptr;
        const glm::vec3 at = pot->gameObject().position();
        out[pot->gameObject().name()] = {
            {"broken", pot->Broken()},
            {"hasCollectable", pot->hasCollectable},
            {"ID", pot->ID},
            {"found", found},
            {"ridesOn", tile ? Json(tile->gameObject().name()) : Json(nullptr)},
            {"at", Json::array({at.x, at.y, at.z})},
        };
    }
    return out;
}

Json Collectables() {
    Json out = Json::object();
    // Without a manager the keys found and inGame are absent altogether, whereas level is present
    // in either case and becomes null.
    if (const LevelManager* progress = LevelManager::Instance()) {
        out["found"] = progress->collectablesFound;
        out["inGame"] = progress->collectablesInGame;
    }
    const LevelManager::Level* level = LoadedLevel();
    out["level"] = level ? Json(level->collectablesFound) : Json(nullptr);
    return out;
}

Json Bridges(Engine& engine) {
    Json out = Json::object();
    for (const CollapseBridge* bridge : engine.FindObjectsOfType<CollapseBridge>(true)) {
        // The tile is searched for below the bridge's object, and its Waypoint must sit on the
        // same object as the WaypointGlobals. A bridge lacking either is left out, as the
        // Waypoint's id is the key of its entry.
        const WaypointGlobals* tile = bridge->gameObject().GetComponentInChildren<WaypointGlobals>(true);
        const Waypoint* option = tile ? tile->gameObject().GetComponent<Waypoint>() : nullptr;
        if (!option) continue;
        // The two flags come from different components: collapsed is the Waypoint's activated,
        // walkable belongs to the WaypointGlobals.
        out[TileIdOf(option)] = {
            {"collapsed", option->activated},
            {"walkable", tile->walkable},
            {"stopTarget", TileName(bridge->stopTarget.get())},
        };
    }
    return out;
}

Json Lasers(Engine& engine) {
    Json out = Json::object();
    for (const LaserPlatform* platform : engine.FindObjectsOfType<LaserPlatform>(true)) {
        const Checkpoint* section = platform->myCheckpoint.get();
        // A platform without globals reports player 0, the same value as a playerSpecificTile of
        // 0; open is the platform's own activated flag.
        out[TileIdOf(platform)] = {
            {"player", platform->globals ? platform->globals->playerSpecificTile : 0},
            {"open", platform->activated},
            {"checkpoint", section ? Json(section->checkpointIndex) : Json(nullptr)},
        };
    }
    return out;
}

Json LadderMiddles(Engine& engine) {
    Json out = Json::object();
    const PlayerManager* party = PlayerManager::Instance();
    const Player* active = party ? party->ActivePlayer() : nullptr;
    for (const LadderMiddle* middle : engine.FindObjectsOfType<LadderMiddle>(true)) {
        // The answer depends on the height of the active player, so the same ladder can give
        // another tile once that player has moved up or down. With no party or no active player it
        // is null.
        const Waypoint* sends =
            active ? middle->GetTargetWaypoint(active->gameObject().position().y) : nullptr;
        out[middle->gameObject().name()] = {
            {"upper", TileName(middle->upperWaypoint.get())},
            {"lower", TileName(middle->lowerWaypoint.get())},
            {"sends", TileName(sends)},
        };
    }
    return out;
}

// In the order of their objects' paths: a message's arrows in chain order.
Json Arrows(Engine& engine) {
    // Paths are gathered first because the list's order is part of the output. An array keeps that
    // order and lets two arrows share a path, which an object keyed by path could not.
    std::vector<std::pair<std::string, const BoostChainArrow*>> arrows;
    for (const BoostChainArrow* arrow : engine.FindObjectsOfType<BoostChainArrow>(true))
        arrows.emplace_back(arrow->gameObject().Path(), arrow);
    // Paths compare as plain text, character by character; arrows with equal paths stay in the
    // order they were found.
    std::stable_sort(arrows.begin(), arrows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Json out = Json::array();
    for (const auto& [path, arrow] : arrows) {
        const WaypointGlobals* tile = arrow->targetWaypoint.get();
        const Animator* anim = arrow->anim.get();
        // An arrow without an animator reports target as false, not null.
        out.push_back({
            {"object", path},
            {"tile", tile ? Json(tile->gameObject().name()) : Json(nullptr)},
            {"shown", arrow->gameObject().activeInHierarchy()},
            {"target", anim ? anim->GetBool("Target") : false},
            {"complete", arrow->complete},
            {"CurrentPlayerColor", arrow->CurrentPlayerColor},
            {"allowablePlayers", arrow->allowablePlayers},
            {"alpha", arrow->alpha},
        });
    }
    return out;
}

}  // namespace

// Sections are handed over as functions, so each reads the state at the moment it is called. They
// hold engine by reference, which therefore has to outlive their use; collectables needs no engine
// because it goes through LevelManager::Instance().
void AddSmallMechanismSections(StateDump& dump, Engine& engine) {
    dump.Add("pots", [&engine] { return Pots(engine); });
    dump.Add("collectables", [] { return Collectables(); });
    dump.Add("bridges", [&engine] { return Bridges(engine); });
    dump.Add("lasers", [&engine] { return Lasers(engine); });
    dump.Add("ladderMiddles", [&engine] { return LadderMiddles(engine); });
    dump.Add("arrows", [&engine] { return Arrows(engine); });
}

}  // namespace trio
