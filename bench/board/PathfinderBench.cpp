// The path search on generated boards, beside a textbook A* over the same graph.
#include <benchmark/benchmark.h>

#include <queue>
#include <unordered_map>
#include <vector>

#include "board/BoardBuilder.h"
#include "board/Pathfinder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Layers.h"

namespace trio {
namespace {

constexpr int kTileLayer = 1;
constexpr int kBlockerLayer = 2;

// A side by side board on three levels: columns 0-9 stand at height 0, 10-19
// at 1, 20-29 at 2 (for side 30), joined by ladders at three rows of each
// step; a few walls. Corner (0, 0) to corner (side-1, side-1) crosses it.
struct Board {
    std::vector<WaypointGlobals*> tiles;  // by x * side + z
    std::vector<std::pair<Waypoint*, Waypoint*>> ladders;
    std::vector<std::pair<int, int>> walls;  // edges between tiles x,z and x+1,z
    int side = 0;

    static float Height(int x, int side) { return static_cast<float>(x * 3 / side); }

    Board(int side_, bool levels) : side(side_) {
        Layers::SetName(kTileLayer, "Tiles");
        Layers::SetName(kBlockerLayer, "Blockers");
        BoardBuilder builder(kTileLayer, kBlockerLayer);
        builder.CreatePathfinder();
        tiles.resize(static_cast<size_t>(side * side));
        auto position = [&](int x, int z) {
            return glm::vec3(static_cast<float>(x), levels ? Height(x, side) : 0.0f, static_cast<float>(z));
        };
        if (levels)
            for (int x = 0; x + 1 < side; ++x) {
                if (Height(x, side) == Height(x + 1, side)) continue;
                for (int z : {side / 6, side / 2, side - 1 - side / 6}) {
                    auto ladder = builder.Ladder(position(x, z), position(x + 1, z));
                    ladders.push_back(ladder);
                    tiles[static_cast<size_t>(x * side + z)] = ladder.first->globals.get();
                    tiles[static_cast<size_t>((x + 1) * side + z)] = ladder.second->globals.get();
                }
            }
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z)
                if (!At(x, z)) tiles[static_cast<size_t>(x * side + z)] = &builder.Tile(position(x, z));
        for (int i = 1; i < side / 3; ++i) {
            int x = (i * 7) % (side - 1), z = (i * 11) % side;
            if (levels && Height(x, side) != Height(x + 1, side)) continue;
            walls.push_back({x, z});
            builder.Blocker({x + 0.5f, At(x, z)->gameObject().position().y + 0.5f, static_cast<float>(z)},
                            {0.1f, 1, 1});
        }
    }
    WaypointGlobals* At(int x, int z) const { return tiles[static_cast<size_t>(x * side + z)]; }
    Waypoint* Start() const { return At(0, 0)->waypointOptions.front().get(); }
    Waypoint* Target() const { return At(side - 1, side - 1)->waypointOptions.front().get(); }
};

// Corner to corner; with `moving`, a platform of three tiles off the route
// moves between two stops before every search, so each search finds the
// probes it kept out of date and casts them again.
void RunFindPath(benchmark::State& state, int side, bool levels, bool moving = false) {
    Log::SetEcho(false);
    Engine engine;
    Board board(side, levels);
    GameObject* platform = nullptr;
    if (moving) {
        BoardBuilder builder(kTileLayer, kBlockerLayer);
        Engine::Construction construction(engine);
        platform = &GameObject::Create("Platform");
        platform->SetPosition({-3, 0, 0});
        BoardBuilder::TileDesign design;
        design.parent = platform;
        for (int z = 0; z < 3; ++z) builder.Tile({-3, 0, static_cast<float>(z)}, design);
    }
    engine.Step(1.0 / 60);
    Pathfinder& pathfinder = *Pathfinder::Instance();
    size_t length = 0, expanded = 0;
    bool away = false;
    for (auto _ : state) {
        if (platform) {
            away = !away;
            platform->SetPosition({-3, 0, away ? 1.0f : 0.0f});
        }
        WaypointList path = pathfinder.FindPath(board.Start(), board.Target(), 1);
        length = path.size();
        expanded = pathfinder.ClosedSet.size();
        benchmark::DoNotOptimize(path.data());
    }
    if (length == 0) state.SkipWithError("no route");
    state.counters["route"] = static_cast<double>(length);
    state.counters["expanded"] = static_cast<double>(expanded);
    state.counters["ns_per_expanded"] =
        benchmark::Counter(static_cast<double>(expanded) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Layers::Reset();
}

// Corner to corner across a 30 by 30 board of 900 tiles on three levels.
void BM_FindPath900(benchmark::State& state) {
    RunFindPath(state, 30, true);
}
BENCHMARK(BM_FindPath900)->Unit(benchmark::kMicrosecond);

// The same across 70 by 70 tiles.
void BM_FindPath4900(benchmark::State& state) {
    RunFindPath(state, 70, true);
}
BENCHMARK(BM_FindPath4900)->Unit(benchmark::kMicrosecond);

// BM_FindPath900 with a platform moved before every search.
void BM_FindPathAfterChange900(benchmark::State& state) {
    RunFindPath(state, 30, true, true);
}
BENCHMARK(BM_FindPathAfterChange900)->Unit(benchmark::kMicrosecond);

// Corner to corner across a flat level of 100 tiles.
void BM_FindPath100(benchmark::State& state) {
    RunFindPath(state, 10, false);
}
BENCHMARK(BM_FindPath100)->Unit(benchmark::kMicrosecond);

// The same route on the same graph by a textbook A*: neighbours precomputed
// as index lists, unit step costs, a binary heap and a Manhattan estimate.
void RunAStarBaseline(benchmark::State& state, int side) {
    Log::SetEcho(false);
    Engine engine;
    Board board(side, true);
    const int n = side * side;
    std::vector<std::vector<int>> neighbours(static_cast<size_t>(n));
    auto blocked = [&](int x, int z) {
        for (auto [wx, wz] : board.walls)
            if (wx == x && wz == z) return true;
        return false;
    };
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) {
            auto& list = neighbours[static_cast<size_t>(x * side + z)];
            const float y = Board::Height(x, side);
            if (x + 1 < side && Board::Height(x + 1, side) == y && !blocked(x, z))
                list.push_back((x + 1) * side + z);
            if (x > 0 && Board::Height(x - 1, side) == y && !blocked(x - 1, z))
                list.push_back((x - 1) * side + z);
            if (z + 1 < side) list.push_back(x * side + z + 1);
            if (z > 0) list.push_back(x * side + z - 1);
        }
    for (auto [bottom, top] : board.ladders) {
        glm::vec3 a = bottom->position(), b = top->position();
        int ia = static_cast<int>(a.x) * side + static_cast<int>(a.z);
        int ib = static_cast<int>(b.x) * side + static_cast<int>(b.z);
        neighbours[static_cast<size_t>(ia)].push_back(ib);
        neighbours[static_cast<size_t>(ib)].push_back(ia);
    }
    const int goal = n - 1;
    auto estimate = [&](int i) { return (side - 1 - i / side) + (side - 1 - i % side); };

    std::vector<int> g(static_cast<size_t>(n)), parent(static_cast<size_t>(n));
    std::vector<char> closed(static_cast<size_t>(n));
    size_t length = 0, expanded = 0;
    for (auto _ : state) {
        expanded = 0;
        std::fill(g.begin(), g.end(), 1 << 30);
        std::fill(closed.begin(), closed.end(), 0);
        using Entry = std::pair<int, int>;  // f, node
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        g[0] = 0;
        open.push({estimate(0), 0});
        while (!open.empty()) {
            int node = open.top().second;
            open.pop();
            if (closed[static_cast<size_t>(node)]) continue;
            closed[static_cast<size_t>(node)] = 1;
            ++expanded;
            if (node == goal) break;
            for (int next : neighbours[static_cast<size_t>(node)]) {
                int cost = g[static_cast<size_t>(node)] + 1;
                if (cost < g[static_cast<size_t>(next)]) {
                    g[static_cast<size_t>(next)] = cost;
                    parent[static_cast<size_t>(next)] = node;
                    open.push({cost + estimate(next), next});
                }
            }
        }
        length = 1;
        for (int node = goal; node != 0; node = parent[static_cast<size_t>(node)]) ++length;
        benchmark::DoNotOptimize(length);
    }
    state.counters["route"] = static_cast<double>(length);
    state.counters["ns_per_expanded"] =
        benchmark::Counter(static_cast<double>(expanded) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Layers::Reset();
}

void BM_AStarBaseline900(benchmark::State& state) {
    RunAStarBaseline(state, 30);
}
BENCHMARK(BM_AStarBaseline900)->Unit(benchmark::kMicrosecond);

void BM_AStarBaseline4900(benchmark::State& state) {
    RunAStarBaseline(state, 70);
}
BENCHMARK(BM_AStarBaseline4900)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trio
