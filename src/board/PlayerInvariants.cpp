/*
 * Tests the characters and tiles against each other and describes the first contradiction in
 * words. FirstBrokenInvariant builds a Check, which gathers the tiles and the placed characters
 * once, and Run then goes through the rules in a fixed order. A failing rule stores its text in
 * broken_ through Fail and ends the run. The rules compare tile records (WaypointGlobals), not
 * path options, and nothing on the board is changed.
 */
#include "board/PlayerInvariants.h"

#include <cmath>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace trio {

namespace {

// How far a body at rest may stand from its tile's point: a walk ends within
// 0.045 of it, a restore point puts it there exactly.
constexpr float kOnTile = 0.1f;
// A character at rest on top of another stands this much higher at most.
constexpr float kStackHeight = 1.5f;

std::string Name(const Player& p) {
    return "character " + std::to_string(p.playerNumber);
}

std::string Name(const WaypointGlobals* tile) {
    return tile ? "tile " + tile->gameObject().name() : std::string("no tile");
}

std::string Text(const glm::vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const glm::quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Different path options can share one tile record, so the rules compare the result of this
// function. Null stands for no option or an option without a record.
WaypointGlobals* TileOf(const Waypoint* option) {
    return option ? option->globals.get() : nullptr;
}

// All three must hold: a character with an empty path can still be finishing its last step or a
// tile action, and the stricter rules would fail it too early.
bool AtRest(const Player& p) {
    return p.thePath.empty() && !p.TileActionRunning() && p.moveComplete;
}

class Check {
  public:
    Check(const Engine& engine, const PlayerManager& party) : party_(party) {
        tiles_ = engine.FindObjectsOfType<WaypointGlobals>(true);
        // A character without a current waypoint is left out of players_, so Run does not test it
        // directly. Occupancy and Reservation can still reach it through party_ when a tile names
        // it.
        for (int n = 1; n <= 3; ++n)
            if (Player* p = party.GetPlayer(n); p && p->currentWaypoint) players_.push_back(p);
    }

    // Positions come first because comparisons with NaN are false: a body with a NaN coordinate
    // would otherwise be reported by Standing as being between tiles. Each later group is reached
    // only when the ones before it passed for everyone.
    std::string Run() {
        for (const Player* p : players_)
            if (!Positions(*p)) return broken_;
        for (const Player* p : players_)
            if (AtRest(*p) && !Standing(*p)) return broken_;
        for (const WaypointGlobals* tile : tiles_)
            if (!Occupancy(*tile) || !Reservation(*tile)) return broken_;
        for (const Player* p : players_)
            if (!PathReserved(*p)) return broken_;
        return {};
    }

  private:
    // Returns false so that a rule can record its message and give up in one return statement.
    bool Fail(std::string what) {
        broken_ = std::move(what);
        return false;
    }

    bool Positions(const Player& p) {
        const GameObject& root = p.gameObject();
        if (!Finite(root.position()) || !Finite(root.rotation()))
            return Fail(Name(p) + ": its root is at " + Text(root.position()) + ", not a finite pose");
        if (const GameObject* body = p.playerMovement.get();
            body && (!Finite(body->position()) || !Finite(body->rotation())))
            return Fail(Name(p) + ": its body is at " + Text(body->position()) + ", not a finite pose");
        return true;
    }

    // A character at rest stands on its current tile and nowhere else.
    bool Standing(const Player& p) {
        const WaypointGlobals* tile = TileOf(p.currentWaypoint.get());
        const WaypointGlobals* master = TileOf(p.master.get());
        // Compared before the null test below, so a master tile without a current tile, or the
        // reverse, is also a failure. Only when both are missing does the rule pass without
        // looking further.
        if (master != tile)
            return Fail(Name(p) + " at rest stands on " + Name(tile) + " but rides " + Name(master));
        if (!tile) return true;
        const int occupant = tile->playerUsing;
        const Player* below = party_.GetPlayer(occupant);
        // If tile T names character 1 and boosted character 3 is also on T, character 3 counts as
        // stacked as long as character 1's current tile is T. An unoccupied tile gives occupant 0,
        // for which GetPlayer returns null, so nobody can be stacked there.
        const bool stacked =
            p.boostedMode && below && below != &p && TileOf(below->currentWaypoint.get()) == tile;
        if (occupant != p.playerNumber && !stacked)
            return Fail(Name(p) + " at rest stands on " + Name(tile) + ", whose occupant is " +
                        std::to_string(occupant));
        if (const GameObject* body = p.playerMovement.get()) {
            // Sideways and vertical distance are judged apart, since stacking only relaxes the
            // upper height limit. An offset of (0.03, 1.2, 0.04) is 0.05 across: it passes for a
            // stacked character (1.2 is under 1.5) and fails for one standing on the tile itself
            // (over 0.1).
            const glm::vec3 offset = body->position() - p.currentWaypoint->position();
            const float across = std::hypot(offset.x, offset.z);
            const float up = offset.y;
            const bool onTile =
                across <= kOnTile && up >= -kOnTile && up <= (stacked ? kStackHeight : kOnTile);
            if (!onTile)
                return Fail(Name(p) + " at rest stands between tiles: its body is at " +
                            Text(body->position()) + ", its " + Name(tile) + " at " +
                            Text(p.currentWaypoint->position()));
        }
        return true;
    }

    // A tile names as its occupant only a character on it, when that one is at rest.
    bool Occupancy(const WaypointGlobals& tile) {
        // Zero means no occupant; any other number must lead to a character of the party.
        if (tile.playerUsing == 0) return true;
        const Player* p = party_.GetPlayer(tile.playerUsing);
        if (!p) return Fail(Name(&tile) + " names " + std::to_string(tile.playerUsing) + ", not a character");
        // While the named character moves, its current tile may differ from this one, so the match
        // is only demanded at rest.
        if (!AtRest(*p)) return true;
        const WaypointGlobals* standing = TileOf(p->currentWaypoint.get());
        if (standing != &tile)
            return Fail(Name(&tile) + " names " + Name(*p) + " as occupant, but it is at rest on " +
                        Name(standing));
        return true;
    }

    // A reserved tile lies on its character's path, or is the tile a walking character stands on.
    bool Reservation(const WaypointGlobals& tile) {
        if (tile.playerPathUsing == 0) return true;
        const Player* p = party_.GetPlayer(tile.playerPathUsing);
        if (!p)
            return Fail(Name(&tile) + " is reserved by " + std::to_string(tile.playerPathUsing) +
                        ", not a character");
        if (p->PathHolds(&tile)) return true;
        // A character that is not at rest may also hold the tile under it when its path does not
        // list that tile. Once it rests, this allowance ends and only the path can justify a
        // reservation.
        if (!AtRest(*p) && TileOf(p->currentWaypoint.get()) == &tile) return true;
        return Fail(Name(&tile) + " is reserved by " + Name(*p) + ", whose path " +
                    (p->thePath.empty() ? std::string("is empty") : "does not hold it") +
                    (AtRest(*p) ? " (at rest)" : ""));
    }

    // A path waiting to start begins on its character's tile, and every tile a
    // path has still to reach, past the one being approached, is reserved by its walker.
    bool PathReserved(const Player& p) {
        if (!p.thePath.empty() && p.moveStartedSetOnce) {
            const WaypointGlobals* first = TileOf(p.thePath.front().get());
            const WaypointGlobals* standing = TileOf(p.currentWaypoint.get());
            if (first != standing)
                return Fail(Name(p) + "'s path waits to start from " + Name(first) + ", but it stands on " +
                            Name(standing));
        }
        // Entry 0 is skipped as the tile being approached or started from. A path of four options
        // has entries 1, 2 and 3 tested, and a path of none or one has nothing to test. Options
        // without a tile record are passed over.
        for (size_t i = 1; i < p.thePath.size(); ++i) {
            const WaypointGlobals* tile = TileOf(p.thePath[i].get());
            if (tile && tile->playerPathUsing != p.playerNumber)
                return Fail(Name(p) + "'s path holds " + Name(tile) + ", reserved by " +
                            std::to_string(tile->playerPathUsing));
        }
        return true;
    }

    const PlayerManager& party_;
    std::vector<WaypointGlobals*> tiles_;
    std::vector<const Player*> players_;
    std::string broken_;
};

}  // namespace

std::string FirstBrokenInvariant(const Engine& engine) {
    const PlayerManager* party = PlayerManager::Instance();
    if (!party) return {};
    return Check(engine, *party).Run();
}

}  // namespace trio
