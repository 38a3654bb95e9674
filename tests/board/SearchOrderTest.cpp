// The search's sets are ordered lists whose order decides every tie; the
// implementation tests membership by marks. On generated boards its routes
// and scratch values must equal those of the search written with plain lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "support/BoardTest.h"

namespace trio::test {
namespace {

struct Scratch {
    int g = 0, h = 0;
    Waypoint* parent = nullptr;
    friend bool operator==(const Scratch&, const Scratch&) = default;
};

class SearchOrderTest : public BoardTest {
  protected:
    struct Stats {
        int lowerFNotLowerH = 0;  // a later candidate with a lower fCost that did not replace
        int equalTies = 0;        // a later candidate with the same fCost and hCost
    };

    // The route by the tiles' shared parents; none when that chain repeats itself.
    static std::optional<WaypointList> SharedChain(Waypoint* start, Waypoint* goal) {
        WaypointList route{goal};
        for (Waypoint* node = goal; node != start; node = node->globals->parent.get()) {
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
        std::vector<Waypoint*> open{start}, closed;
        auto in = [](const std::vector<Waypoint*>& list, Waypoint* w) {
            return std::find(list.begin(), list.end(), w) != list.end();
        };
        Waypoint& goal = emptyTile ? *start : *target;
        while (!open.empty()) {
            Waypoint* current = open[0];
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
            if (!emptyTile && current == target) return SharedChain(start, target);
            if (emptyTile && current != start && current->globals->playerUsing == 0)
                return SharedChain(start, current);
            for (int group = 0; group < 4; ++group) {
                if (group == 0) pathfinder->GetGenericNeighbours(*current, pNum);
                if (group == 1) pathfinder->GetLinkedNeighbours(*current, pNum);
                if (group == 2) pathfinder->GetBoostUpNeighbours(*current, pNum);
                if (group == 3) pathfinder->GetBoostDownNeighbours(*current, pNum);
                const std::vector<Waypoint*> neighbours = pathfinder->Neighbours;
                for (Waypoint* n : neighbours) {
                    WaypointGlobals& ng = *n->globals;
                    WaypointGlobals& cg = *current->globals;
                    if (!ng.walkable || in(closed, n)) continue;
                    const bool other = ng.playerUsing != 0 && ng.playerUsing != pNum;
                    if (group == 0 && other && !(cg.canBoostOut && ng.canBoostIn)) continue;
                    if (group == 1 && other && !ng.canBoostIn) continue;
                    int cost = cg.gCost + Pathfinder::GetDistance(*current, *n);
                    if (cost >= ng.gCost && in(open, n)) continue;
                    ng.gCost = cost;
                    ng.hCost = Pathfinder::GetDistance(*n, goal);
                    ng.parent = current;
                    if (!in(open, n)) open.push_back(n);
                }
            }
        }
        return WaypointList{};
    }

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

    // A 7 by 7 board on two levels with gaps, walls, ladders, characters and awkward tiles.
    std::vector<Waypoint*> GenerateBoard(std::mt19937& random) {
        auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
        std::vector<Waypoint*> tiles;
        std::map<std::pair<int, int>, WaypointGlobals*> at;
        for (int x = 0; x < 7; ++x)
            for (int z = 0; z < 7; ++z) {
                if (chance(12)) continue;
                Design design;
                if (chance(6)) design.options = {TileType::Elevator};
                if (chance(5)) design.options = {TileType::Lever};
                design.canBoostIn = !chance(10);
                design.canBoostOut = !chance(10);
                float y = (x + z / 3) % 4 < 2 ? 0.0f : 1.0f;
                WaypointGlobals& g = board.Tile({static_cast<float>(x), y, static_cast<float>(z)}, design);
                if (chance(15)) g.playerUsing = 2 + static_cast<int>(random() % 2);
                if (chance(4)) g.walkable = false;
                at[{x, z}] = &g;
                tiles.push_back(g.waypointOptions.front().get());
            }
        for (int i = 0; i < 6; ++i) {
            int x = static_cast<int>(random() % 6), z = static_cast<int>(random() % 7);
            auto a = at.find({x, z}), b = at.find({x + 1, z});
            if (a == at.end() || b == at.end()) continue;
            WaypointGlobals* low = a->second->gameObject().position().y < b->second->gameObject().position().y
                                       ? a->second
                                       : b->second;
            WaypointGlobals* high = low == a->second ? b->second : a->second;
            if (low->gameObject().position().y == high->gameObject().position().y) continue;
            auto [foot, top] = board.Ladder(*low, *high);
            tiles.push_back(foot);
            tiles.push_back(top);
        }
        for (int i = 0; i < 5; ++i) {
            glm::vec3 a(static_cast<float>(random() % 6), 0, static_cast<float>(random() % 7));
            Wall(a, a + glm::vec3(1, 0, 0)).SetPosition(a + glm::vec3(0.5f, 0.5f, 0));
        }
        return tiles;
    }
};

TEST_F(SearchOrderTest, RoutesAndScratchEqualThoseOfTheListSearchOnGeneratedBoards) {
    std::mt19937 random(20261223);
    Stats stats;
    int routes = 0;
    int loops = 0;
    for (int boardIndex = 0; boardIndex < 40; ++boardIndex) {
        std::vector<Waypoint*> tiles = GenerateBoard(random);
        for (int search = 0; search < 12; ++search) {
            Waypoint* start = tiles[random() % tiles.size()];
            Waypoint* target = tiles[random() % tiles.size()];
            const bool emptyTile = search % 3 == 2;
            const auto before = Snapshot();

            std::optional<WaypointList> expected = ListSearch(start, target, 1, emptyTile, stats);
            const auto expectedScratch = Snapshot();
            Restore(before);
            WaypointList actual = emptyTile ? pathfinder->FindPathToEmptyTile(start, 1)
                                            : pathfinder->FindPath(start, target, 1);
            if (expected) {
                ASSERT_EQ(actual, *expected) << "board " << boardIndex << " search " << search;
            } else {
                // The shared parents go round: the route follows the options reached from.
                ++loops;
                ASSERT_FALSE(actual.empty());
                EXPECT_EQ(actual.front().get(), start);
                if (!emptyTile) {
                    EXPECT_EQ(actual.back().get(), target);
                }
            }
            ASSERT_TRUE(Snapshot() == expectedScratch) << "board " << boardIndex << " search " << search;
            if (!actual.empty()) ++routes;
        }
        ClearBoard();
    }
    // The boards exercise the selection rule's awkward cases.
    EXPECT_GT(stats.lowerFNotLowerH, 0);
    EXPECT_GT(stats.equalTies, 0);
    EXPECT_GT(routes, 100);
    EXPECT_GT(loops, 0);
}

}  // namespace
}  // namespace trio::test
