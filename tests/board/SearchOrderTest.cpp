// The search's sets are ordered lists whose order decides every tie; the
// implementation tests membership by marks, answers the selection rule by
// blocks and keeps what its ray casts found between searches. On generated
// boards, also boards that change between searches, its routes and scratch
// values must equal those of the search written with plain lists that casts
// its rays afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "board/PathfinderOpenList.h"
#include "mechanisms/Lever.h"
#include "support/BoardTest.h"

namespace trio::test {
namespace {

// The working values a search leaves on a tile. The parent is compared by identity, so two runs
// agree only if they came to the tile from the very same option.
struct Scratch {
    int g = 0, h = 0;
    Waypoint* parent = nullptr;
    friend bool operator==(const Scratch&, const Scratch&) = default;
};

// GenerateBoard builds a random board, ListSearch runs the plain reference search on it, and
// Compare sets the pathfinder's result against it. Costs and parent are stored per tile while a
// search moves between options, so the options of one tile overwrite each other's values. The
// reference reproduces that effect instead of avoiding it.
class SearchOrderTest : public BoardTest {
  protected:
    // Counts how often the selection met its awkward cases. The counts affect no result; they let
    // a test prove that its boards were difficult enough.
    struct Stats {
        int lowerFNotLowerH = 0;  // a later candidate with a lower fCost that did not replace
        int equalTies = 0;        // a later candidate with the same fCost and hCost
    };

    // The route by the tiles' shared parents; none when that chain repeats itself.
    static std::optional<WaypointList> SharedChain(Waypoint* start, Waypoint* goal) {
        // Built backwards from the goal and reversed at the end. When start and goal are the same
        // option, the loop does not run and the route is that single element.
        WaypointList route{goal};
        for (Waypoint* node = goal; node != start; node = node->globals->parent.get()) {
            // A chain that goes round never meets the start, so the length limit ends it. A
            // missing parent also gives none.
            if (route.size() > 10000 || !node->globals->parent) return std::nullopt;
            if (node != goal) route.emplace_back(node);
        }
        if (goal != start) route.emplace_back(start);
        std::reverse(route.begin(), route.end());
        for (size_t i = 0; i + 1 < route.size(); ++i)
            for (size_t j = i + 1; j < route.size(); ++j)
                if (route[i] == route[j]) return std::nullopt;
        return route;
    }

    // The search as the behaviour states it: lists, linear membership tests.
    // Empty: no route; none: a route whose shared parents repeat themselves.
    std::optional<WaypointList> ListSearch(Waypoint* start, Waypoint* target, int pNum, bool emptyTile,
                                           Stats& stats) {
        // New options are appended and removal keeps the order, so the position in open is the
        // order of discovery, which decides ties.
        std::vector<Waypoint*> open{start}, closed;
        auto in = [](const std::vector<Waypoint*>& list, Waypoint* w) {
            return std::find(list.begin(), list.end(), w) != list.end();
        };
        // A search for an empty tile has no target, so the estimate is measured back to the start,
        // which favours tiles near it.
        Waypoint& goal = emptyTile ? *start : *target;
        while (!open.empty()) {
            Waypoint* current = open[0];
            // A later candidate wins only with a strictly lower hCost and an fCost that is no
            // higher. Against f = 10, h = 4 a candidate with f = 10, h = 3 wins, but one with f =
            // 8, h = 6 does not, although its total is lower. An exact tie leaves the earlier
            // entry in place.
            for (size_t i = 1; i < open.size(); ++i) {
                const WaypointGlobals& c = *open[i]->globals;
                const WaypointGlobals& b = *current->globals;
                if (c.fCost() <= b.fCost() && c.hCost < b.hCost)
                    current = open[i];
                else if (c.fCost() < b.fCost())
                    ++stats.lowerFNotLowerH;
                else if (c.fCost() == b.fCost() && c.hCost == b.hCost)
                    ++stats.equalTies;
            }
            open.erase(std::find(open.begin(), open.end(), current));
            closed.push_back(current);
            // The target has to be taken out of the open list itself; reaching another option on
            // the same tile does not end the search.
            if (!emptyTile && current == target) return SharedChain(start, target);
            if (emptyTile && current != start && current->globals->playerUsing == 0)
                return SharedChain(start, current);
            // The order of the four groups is part of the behaviour: it fixes the order in which
            // neighbours enter the open list and so the outcome of ties.
            for (int group = 0; group < 4; ++group) {
                if (group == 0) pathfinder->GetGenericNeighbours(*current, pNum);
                if (group == 1) pathfinder->GetLinkedNeighbours(*current, pNum);
                if (group == 2) pathfinder->GetBoostUpNeighbours(*current, pNum);
                if (group == 3) pathfinder->GetBoostDownNeighbours(*current, pNum);
                const std::vector<Waypoint*> neighbours = pathfinder->Neighbours;
                for (Waypoint* n : neighbours) {
                    WaypointGlobals& ng = *n->globals;
                    WaypointGlobals& cg = *current->globals;
                    // Walkability belongs to the tile, but the closed list holds options, so one
                    // option of a tile can be closed while another is still to be visited.
                    if (!ng.walkable || in(closed, n)) continue;
                    // The searching character's own number does not count as an obstacle.
                    const bool other = ng.playerUsing != 0 && ng.playerUsing != pNum;
                    // An ordinary step onto an occupied tile needs permission on both sides, to
                    // boost out here and to boost in there. A link asks just the far side, and the
                    // two boost groups have no occupancy test at this point.
                    if (group == 0 && other && !(cg.canBoostOut && ng.canBoostIn)) continue;
                    if (group == 1 && other && !ng.canBoostIn) continue;
                    int cost = cg.gCost + Pathfinder::GetDistance(*current, *n);
                    // An option not yet in the open list is written whatever its stored gCost
                    // says, since that may be left from an earlier search. One already in the list
                    // is changed only by a lower cost.
                    if (cost >= ng.gCost && in(open, n)) continue;
                    ng.gCost = cost;
                    ng.hCost = Pathfinder::GetDistance(*n, goal);
                    ng.parent = current;
                    if (!in(open, n)) open.push_back(n);
                }
            }
        }
        // An empty list, not none: no route is a definite result that the pathfinder has to match.
        return WaypointList{};
    }

    // Collected from the engine on each call, because tiles come and go between searches.
    std::map<WaypointGlobals*, Scratch> Snapshot() {
        std::map<WaypointGlobals*, Scratch> out;
        for (WaypointGlobals* g : engine.FindObjectsOfType<WaypointGlobals>())
            out[g] = {g->gCost, g->hCost, g->parent.get()};
        return out;
    }
    void Restore(const std::map<WaypointGlobals*, Scratch>& snapshot) {
        for (const auto& [g, s] : snapshot) {
            g->gCost = s.g;
            g->hCost = s.h;
            g->parent = s.parent;
        }
    }

    // What a generated board is made of, for searches and for changes.
    struct Generated {
        // Starts with the first option of each grid tile; ladder, platform and portal options are
        // appended later.
        std::vector<Waypoint*> tiles;  // options to search from and to
        std::vector<GameObject*> walls;
        std::vector<Waypoint*> ladderTops;
        std::vector<Lever*> levers;
        GameObject* platform = nullptr;  // two tiles on a moving part, east of the board
        std::vector<Waypoint*> portals;  // the inner options of a portal pair
    };

    // A 7 by 7 board on two levels with gaps, walls, ladders, characters and
    // awkward tiles; with a platform and a portal pair besides when asked.
    Generated GenerateBoard(std::mt19937& random, bool platform = false) {
        auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
        Generated out;
        std::map<std::pair<int, int>, WaypointGlobals*> at;
        for (int x = 0; x < 7; ++x)
            for (int z = 0; z < 7; ++z) {
                // A gap gets no entry in the map, which is how the ladder code below recognises
                // it.
                if (chance(12)) continue;
                Design design;
                if (chance(6)) design.options = {TileType::Elevator};
                if (chance(5)) design.options = {TileType::Lever};
                design.canBoostIn = !chance(10);
                design.canBoostOut = !chance(10);
                // Makes steps of height along both axes. At z = 0 the tiles x = 0 and 1 are low
                // and x = 2 and 3 are high; x = 1 turns high at z = 3, because 1 + 3 / 3 = 2.
                float y = (x + z / 3) % 4 < 2 ? 0.0f : 1.0f;
                WaypointGlobals& g = board.Tile({static_cast<float>(x), y, static_cast<float>(z)}, design);
                // Gives 2 or 3, never 1: the searches run for character 1, so these occupants are
                // strangers to it.
                if (chance(15)) g.playerUsing = 2 + static_cast<int>(random() % 2);
                if (chance(4)) g.walkable = false;
                at[{x, z}] = &g;
                out.tiles.push_back(g.waypointOptions.front().get());
                if (auto* lever = dynamic_cast<Lever*>(g.waypointOptions.front().get()))
                    out.levers.push_back(lever);
            }
        for (int i = 0; i < 6; ++i) {
            // x stops at 5 so that the neighbour at x + 1 still lies on the board.
            int x = static_cast<int>(random() % 6), z = static_cast<int>(random() % 7);
            auto a = at.find({x, z}), b = at.find({x + 1, z});
            if (a == at.end() || b == at.end()) continue;
            WaypointGlobals* low = a->second->gameObject().position().y < b->second->gameObject().position().y
                                       ? a->second
                                       : b->second;
            WaypointGlobals* high = low == a->second ? b->second : a->second;
            // A ladder needs a difference in height. Pairs on one level are dropped, so a board
            // may end up with fewer than six ladders.
            if (low->gameObject().position().y == high->gameObject().position().y) continue;
            auto [foot, top] = board.Ladder(*low, *high);
            out.tiles.push_back(foot);
            out.tiles.push_back(top);
            out.ladderTops.push_back(top);
        }
        for (int i = 0; i < 5; ++i) {
            glm::vec3 a(static_cast<float>(random() % 6), 0, static_cast<float>(random() % 7));
            GameObject& wall = Wall(a, a + glm::vec3(1, 0, 0));
            wall.SetPosition(a + glm::vec3(0.5f, 0.5f, 0));
            out.walls.push_back(&wall);
        }
        if (platform) {
            {
                Engine::Construction construction(engine);
                out.platform = &GameObject::Create("Platform");
                out.platform->SetPosition(kPlatformStop);
            }
            Design design;
            design.parent = out.platform;
            // The two tiles stand at x = 7, z = 2 and z = 3, right beside the board's last column
            // at x = 6.
            for (float z : {0.0f, 1.0f})
                out.tiles.push_back(
                    board.Tile(kPlatformStop + glm::vec3(0, 0, z), design).waypointOptions.front().get());
            // The two ends are drawn from separate ranges of the list, entries 0 to 9 and 10 to
            // 19, so that the pair joins different tiles.
            WaypointGlobals* a = out.tiles[random() % 10]->globals.get();
            WaypointGlobals* b = out.tiles[10 + random() % 10]->globals.get();
            auto [one, other] = board.Portals(*a, *b);
            for (Waypoint* portal : {one, other}) {
                out.portals.push_back(portal);
                out.tiles.push_back(portal);
            }
        }
        return out;
    }
    static constexpr glm::vec3 kPlatformStop{7, 0, 2};

    // One search both ways, compared: the route (or, where the shared parents
    // go round, its ends) and the scratch values left on every tile.
    void Compare(Waypoint* start, Waypoint* target, bool emptyTile, Stats& stats, int& routes, int& loops) {
        // The stored costs are input as well as output: the list search never resets the start's
        // gCost, so old values flow into the new ones. Both searches must therefore begin from the
        // same values, hence the snapshot first and the restore between them.
        const auto before = Snapshot();
        std::optional<WaypointList> expected = ListSearch(start, target, 1, emptyTile, stats);
        const auto expectedScratch = Snapshot();
        Restore(before);
        WaypointList actual =
            emptyTile ? pathfinder->FindPathToEmptyTile(start, 1) : pathfinder->FindPath(start, target, 1);
        // An empty expected list also takes this branch, and then the pathfinder must find no
        // route either.
        if (expected) {
            ASSERT_EQ(actual, *expected);
        } else {
            // The shared parents go round: the route follows the options reached from.
            ++loops;
            ASSERT_FALSE(actual.empty());
            EXPECT_EQ(actual.front().get(), start);
            if (!emptyTile) {
                EXPECT_EQ(actual.back().get(), target);
            }
        }
        // Holds in all cases, also without a route and where the parents go round, so the visited
        // tiles must agree and not just the result.
        ASSERT_TRUE(Snapshot() == expectedScratch);
        if (!actual.empty()) ++routes;
    }
};

TEST_F(SearchOrderTest, RoutesAndScratchEqualThoseOfTheListSearchOnGeneratedBoards) {
    std::mt19937 random(20261223);
    Stats stats;
    int routes = 0;
    int loops = 0;
    for (int boardIndex = 0; boardIndex < 40; ++boardIndex) {
        std::vector<Waypoint*> tiles = GenerateBoard(random).tiles;
        for (int search = 0; search < 12; ++search) {
            // Start and target are drawn independently and may be the same option.
            Waypoint* start = tiles[random() % tiles.size()];
            Waypoint* target = tiles[random() % tiles.size()];
            SCOPED_TRACE("board " + std::to_string(boardIndex) + " search " + std::to_string(search));
            // Every third search looks for an empty tile: 4 of the 12 on each board.
            Compare(start, target, search % 3 == 2, stats, routes, loops);
            // A fatal check inside Compare leaves only Compare, so the failure has to be asked for
            // here to end the test.
            if (HasFatalFailure()) return;
        }
        ClearBoard();
    }
    // The boards exercise the selection rule's awkward cases.
    EXPECT_GT(stats.lowerFNotLowerH, 0);
    EXPECT_GT(stats.equalTies, 0);
    EXPECT_GT(routes, 100);
    // Without boards whose shared parents go round, that branch of Compare would pass untested.
    EXPECT_GT(loops, 0);
}

// The search keeps what its ray casts found from one search to the next; the
// list search casts afresh every time. Between searches the board changes in
// the ways a level changes it, and in ways only an editor would.
TEST_F(SearchOrderTest, RoutesAndScratchStayEqualWhenTheBoardChangesBetweenSearches) {
    std::mt19937 random(20270105);
    auto pick = [&](auto& list) { return list[random() % list.size()]; };
    auto tileOf = [](Waypoint* option) { return option->globals.get(); };
    // Offsets from the platform's first place, not from its last one. The board's edge beside it
    // is at height 1, so the offset (0, 1, 0) brings the platform level with it, while (3, 0, 0)
    // takes it out of reach.
    const glm::vec3 platformStops[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {3, 0, 0}};
    struct Change {
        const char* what;
        std::function<bool(Generated&)> apply;  // false: nothing to change on this board
    };
    const Change changes[] = {
        {"a platform moved",
         [&](Generated& g) {
             g.platform->SetPosition(kPlatformStop + platformStops[random() % std::size(platformStops)]);
             return true;
         }},
        {"a lever pulled",
         [&](Generated& g) {
             // Pulls the first lever not yet activated; once all are pulled, or on a board without
             // levers, there is nothing to change.
             for (Lever* lever : g.levers)
                 if (!lever->activated) return lever->ActivateTile(true), true;
             return false;
         }},
        {"a wall put up or taken down",
         [&](Generated& g) {
             GameObject* wall = pick(g.walls);
             wall->SetActive(!wall->activeSelf());
             return true;
         }},
        {"a ladder switched",
         [&](Generated& g) {
             if (g.ladderTops.empty()) return false;
             Waypoint* top = pick(g.ladderTops);
             top->SetLinkStates(!top->linkActive, 0);
             return true;
         }},
        {"a tile turned",
         [&](Generated& g) {
             pick(g.tiles)->gameObject().SetEulerAngles({0, 90.0f * static_cast<float>(random() % 4), 0});
             return true;
         }},
        {"walkability switched",
         [&](Generated& g) {
             WaypointGlobals* tile = tileOf(pick(g.tiles));
             tile->walkable = !tile->walkable;
             return true;
         }},
        {"someone stepped on or off",
         [&](Generated& g) {
             // Gives 0 to 3, so the tile may also be marked with the searching character's own
             // number 1.
             tileOf(pick(g.tiles))->playerUsing = static_cast<int>(random() % 4);
             return true;
         }},
        {"a path reserved or freed",
         [&](Generated& g) {
             tileOf(pick(g.tiles))->playerPathUsing = static_cast<int>(random() % 3);
             return true;
         }},
        {"a tile removed",
         [&](Generated& g) {
             // Keeps enough options on the board for the searches that follow.
             if (g.tiles.size() < 8) return false;
             GameObject& gone = pick(g.tiles)->gameObject();
             if (gone.parent()) return false;  // the platform keeps its tiles
             // The lists hold plain pointers, so the entries of this tile are removed before it is
             // destroyed, while their game objects can still be asked for.
             std::erase_if(g.tiles, [&](Waypoint* w) { return &w->gameObject() == &gone; });
             std::erase_if(g.ladderTops, [&](Waypoint* w) { return &w->gameObject() == &gone; });
             std::erase_if(g.levers, [&](Lever* w) { return &w->gameObject() == &gone; });
             engine.DestroyImmediate(gone);
             return true;
         }},
        {"a portal's inner part moved",
         [&](Generated& g) {
             const auto step = [&] { return static_cast<float>(static_cast<int>(random() % 3) - 1); };
             // Sets the local position to -1, 0 or 1 on each axis. Repeated changes do not add up,
             // so the part stays near its tile.
             pick(g.portals)->gameObject().SetLocalPosition({step(), 0, step()});
             return true;
         }},
        {"an option added",
         [&](Generated& g) {
             const TileType kinds[] = {TileType::Generic, TileType::Elevator, TileType::DoorButton,
                                       TileType::LaserBridge};
             g.tiles.push_back(&board.AddOption(*tileOf(pick(g.tiles)), kinds[random() % std::size(kinds)]));
             return true;
         }},
        {"an option removed",
         [&](Generated& g) {
             Waypoint* gone = pick(g.tiles);
             // A tile keeps at least one option. Portals are left alone because g.portals would go
             // on listing them.
             if (tileOf(gone)->waypointOptions.size() < 2 || gone->Is(TileType::Portal)) return false;
             for (auto* list : {&g.tiles, &g.ladderTops}) std::erase(*list, gone);
             std::erase(g.levers, gone);
             Destroy(*gone);
             // Unlike the immediate destruction of a tile above, this one is given a frame before
             // the next search.
             Step();
             return true;
         }},
        {"a tile added",
         [&](Generated& g) {
             const float x = static_cast<float>(random() % 7), z = static_cast<float>(random() % 7);
             // Height 2 is above both levels of the generated board.
             g.tiles.push_back(&Tile(x, 2, z));
             return true;
         }},
    };

    Stats stats;
    int routes = 0;
    int loops = 0;
    std::map<std::string, int> made;
    for (int boardIndex = 0; boardIndex < 24; ++boardIndex) {
        Generated g = GenerateBoard(random, true);
        for (int search = 0; search < 30; ++search) {
            const Change& change = changes[random() % std::size(changes)];
            // A change that could not be made is not counted, but the search still runs.
            if (change.apply(g)) ++made[change.what];
            // Drawn after the change, so that an option just removed cannot be picked.
            Waypoint* start = pick(g.tiles);
            Waypoint* target = pick(g.tiles);
            SCOPED_TRACE("board " + std::to_string(boardIndex) + " search " + std::to_string(search) +
                         " after " + change.what);
            Compare(start, target, search % 4 == 3, stats, routes, loops);
            if (HasFatalFailure()) return;
        }
        ClearBoard();
    }
    // Each kind of change must have been made at least once; a kind that never applied has a count
    // of 0 and fails here by name.
    for (const Change& change : changes) EXPECT_GT(made[change.what], 0) << change.what;
    EXPECT_GT(routes, 200);
}

// The open set alone, through the ways the search uses it: long lists with
// many gaps, keys on both sides of zero, keys lowered and raised; every node
// taken out is the one a scan of a plain list selects.
TEST(PathfinderOpenListTest, TakesOutWhatAScanOfAPlainListSelects) {
    struct Entry {
        uint32_t node;
        int f, h;
    };
    // The selection rule of ListSearch again, on bare keys: first in the list, replaced only by a
    // lower h with an f no higher.
    auto scan = [](const std::vector<Entry>& list) {
        if (list.empty()) return PathfinderOpenList::kNone;
        const Entry* best = &list.front();
        for (const Entry& e : list)
            if (e.f <= best->f && e.h < best->h) best = &e;
        return best->node;
    };
    std::mt19937 random(20261225);
    PathfinderOpenList open;
    for (int round = 0; round < 30; ++round) {
        // One object serves all rounds and node numbers start at 0 again, so anything left over
        // from the last round would show up here.
        open.Clear();
        std::vector<Entry> list;
        uint32_t nextNode = 0;
        const int spread = round % 3 == 0 ? 4 : 200;  // few distinct keys: many ties
        // With a spread of 4 the keys run from -1 to 2, with 200 from -50 to 149, so both kinds of
        // round have negative keys.
        auto key = [&] { return static_cast<int>(random() % spread) - spread / 4; };
        for (int step = 0; step < 600; ++step) {
            // Of ten rolls five push, two change keys and three pop. The list grows by about one
            // entry in five steps, to roughly 120 after 600.
            const int roll = static_cast<int>(random() % 10);
            if (roll < 5 || list.empty()) {
                const Entry e{nextNode++, key(), key()};
                open.Push(e.node, e.f, e.h);
                list.push_back(e);
            } else if (roll < 7) {
                // The entry is changed where it stands. A new key must not move a node in the
                // order of insertion, or later ties would go to another node.
                Entry& e = list[random() % list.size()];
                e.f = key();
                e.h = key();
                open.Set(e.node, e.f, e.h);
            } else {
                const uint32_t expected = scan(list);
                ASSERT_EQ(open.Pop(), expected) << "round " << round << " step " << step;
                std::erase_if(list, [&](const Entry& e) { return e.node == expected; });
            }
        }
        // Empties the list without new pushes, which tests the selection while the gaps grow and
        // few nodes remain.
        while (!list.empty()) {
            const uint32_t expected = scan(list);
            ASSERT_EQ(open.Pop(), expected) << "round " << round << " emptying";
            std::erase_if(list, [&](const Entry& e) { return e.node == expected; });
        }
        // Taking from an empty set is allowed and gives kNone.
        EXPECT_EQ(open.Pop(), PathfinderOpenList::kNone);
    }
}

}  // namespace
}  // namespace trio::test
