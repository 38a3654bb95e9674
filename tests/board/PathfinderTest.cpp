// The path search: routes, the move method of every step, the neighbour rules
// (reservations, portals, door buttons, laser bridges, stacks), the step
// cost, the search for a free tile and the retrace guard.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "mechanisms/Moveable.h"
#include "support/BoardTest.h"

namespace trio::test {
namespace {

using PS = PlayerStates;
using V = std::vector<PS>;

// Each test lays out a small board, asks the pathfinder for a route and compares the positions and
// move methods that come back. The larger tests are tables whose rows build their own board in a
// lambda. That board has to be gone before the next row runs, because rows reuse the same
// coordinates. Tile state such as occupant, reservation and parent is set by hand through the
// tile's globals, so no character has to walk there first.
class PathfinderTest : public BoardTest {
  protected:
    // The moveable gets its own game object and nothing but its type. Tiles refer to it through
    // their design, so passing the same one to two tiles makes them parts of one platform.
    Moveable& MakeMoveable(MoveableTypes type) {
        Moveable& m = GameObject::Create("Moveable").AddComponent<Moveable>();
        m.moveableType = type;
        return m;
    }
    Waypoint& OnMoveable(float x, float y, float z, Moveable& m) {
        Design design;
        design.moveable = &m;
        return Tile(x, y, z, design);
    }
    // A doorway tile whose only option will be its portal doorway.
    WaypointGlobals& Doorway(float x, float y, float z) {
        // The options are emptied so that the portal pair linked later supplies the tile's first
        // option; a test reads it with waypointOptions.front().
        Design design;
        design.options = {};
        return board.Tile({x, y, z}, design);
    }
};

// The rows fit 10 * |dx - dz| + 20 * (height of A - height of B), with 20 more for leaving an
// elevator and 30 more when A is occupied. From (3, 0, -3) to the origin that is 10 * |3 + 3| =
// 60, while (3, 0, 3) gives 10 * |3 - 3| = 0. The result can be negative, so it is no true
// distance.
TEST_F(PathfinderTest, StepCost) {
    struct Case {
        glm::vec3 a, b;
        TileType kindA;
        int occupantA;
        int cost;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, TileType::Generic, 0, 10},
        {{0, 0, 0}, {0, 0, 1}, TileType::Generic, 0, 10},
        {{3, 0, 3}, {0, 0, 0}, TileType::Generic, 0, 0},     // equal offsets, same sign
        {{3, 0, -3}, {0, 0, 0}, TileType::Generic, 0, 60},   // equal offsets, opposite sign
        {{0, 0, 0}, {0, 1, 0}, TileType::Generic, 0, -20},   // a step up lowers the cost
        {{0, 2, 0}, {0, 0, 0}, TileType::Generic, 0, 40},    // a step down raises it
        {{0, 0, 0}, {1, 0, 0}, TileType::Elevator, 0, 30},   // leaving an elevator
        {{0, 0, 0}, {1, 0, 0}, TileType::Generic, 1, 40},    // anyone on A, the searcher too
        {{0.5f, 0, 0}, {0, 0, 0}, TileType::Generic, 0, 0},  // halves round to even
        {{1.5f, 0, 0}, {0, 0, 0}, TileType::Generic, 0, 20},
        {{2.5f, 0, 0}, {0, 0, 0}, TileType::Generic, 0, 20},
        {{0, 0.4f, 0}, {0, 0, 0}, TileType::Generic, 0, 0},
    };
    for (const Case& c : cases) {
        // Both tiles are shifted by the same 100 along z, which cancels out in the difference, so
        // the costs in the table hold for the unshifted positions.
        Waypoint& a = Tile(c.a.x, c.a.y, c.a.z + 100, c.kindA);
        Waypoint& b = Tile(c.b.x, c.b.y, c.b.z + 100);
        Occupy(a, c.occupantA);
        EXPECT_EQ(Pathfinder::GetDistance(a, b), c.cost) << "from " << c.a.x << "," << c.a.y << "," << c.a.z
                                                         << " to " << c.b.x << "," << c.b.y << "," << c.b.z;
        // Rows share coordinates, so a tile left standing would lie under the next row's tile.
        engine.DestroyImmediate(a.gameObject());
        engine.DestroyImmediate(b.gameObject());
    }
}

TEST_F(PathfinderTest, EndsOfARoute) {
    Floor(3, 1);
    Tile(5, 0, 0);  // two units away: no neighbour
    Waypoint& start = At(0, 0, 0);
    // When start and target are the same tile, the route is that single tile and not an empty
    // list; an empty list means that no route exists.
    EXPECT_EQ(Positions(pathfinder->FindPath(&start, &start, 1)), (std::vector<glm::vec3>{{0, 0, 0}}));
    WaypointList path = pathfinder->FindPath(&start, &At(2, 0, 0), 1);
    EXPECT_EQ(Positions(path), (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    // There is one method per step, so a route of three tiles has two.
    EXPECT_EQ(Methods(path), (V{PS::Walking, PS::Walking}));
    // The value is the step that led to the tile, here from x = 1 to x = 2, and not the position
    // of a tile.
    EXPECT_EQ(path[2]->nextTilePosition, glm::vec3(1, 0, 0));
    // The route is also kept in the pathfinder's own Path member, so a later search replaces what
    // is read there.
    EXPECT_EQ(pathfinder->Path.size(), 3u);

    EXPECT_TRUE(pathfinder->FindPath(&start, &At(5, 0, 0), 1).empty());
    EXPECT_FALSE(pathfinder->PathPossible(&start, &At(5, 0, 0), 1));
    // A null start or target is answered with an empty route, the same result as an unreachable
    // tile.
    EXPECT_TRUE(pathfinder->FindPath(&start, nullptr, 1).empty());
    EXPECT_TRUE(pathfinder->FindPath(nullptr, &start, 1).empty());
}

TEST_F(PathfinderTest, ABlockerBetweenTwoTilesSendsTheRouteAround) {
    Floor(2, 2);
    // The wall closes just the direct edge. The two tiles are still neighbours by position, so the
    // route of four tiles shows that the blocker is tested between the pair.
    Wall({0, 0, 0}, {1, 0, 0});
    WaypointList path = pathfinder->FindPath(&At(0, 0, 0), &At(1, 0, 0), 1);
    EXPECT_EQ(Positions(path), (std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}));
}

TEST_F(PathfinderTest, EqualCandidatesGoInTheOrderTheyWereFoundRightLeftForwardBack) {
    // From one corner of a square to the other two routes cost the same; the
    // neighbour found first (along the tile's own right axis) is expanded first.
    struct Case {
        float yaw;
        glm::vec3 via;
    };
    // At yaw 0 and 180 the tile's right-left axis lies along x, so (1, 0, 0) is found before (0,
    // 0, 1); at 90 and 270 it lies along z and the order flips. Since the square has no tiles
    // beyond its corner, one of the two sides on that axis is empty, and the four turns cover both
    // right and left.
    for (const Case& c :
         {Case{0, {1, 0, 0}}, Case{90, {0, 0, 1}}, Case{180, {1, 0, 0}}, Case{270, {0, 0, 1}}}) {
        for (int x = 0; x < 2; ++x)
            for (int z = 0; z < 2; ++z) {
                Design design;
                design.yaw = c.yaw;
                Tile(static_cast<float>(x), 0, static_cast<float>(z), design);
            }
        WaypointList path = pathfinder->FindPath(&At(0, 0, 0), &At(1, 0, 1), 1);
        // This has to stop the test on failure, because the next line indexes into the route.
        ASSERT_EQ(path.size(), 3u) << "yaw " << c.yaw;
        EXPECT_EQ(path[1]->position(), c.via) << "yaw " << c.yaw;
        // The next yaw builds the same four positions again, so the old tiles must be destroyed
        // first.
        for (Waypoint* w : engine.FindObjectsOfType<Waypoint>()) engine.DestroyImmediate(w->gameObject());
    }
}

TEST_F(PathfinderTest, MoveMethodOfEveryStep) {
    // The ends are pointers to particular options of a tile, because a tile can hold several, such
    // as a floor and a ladder end. The searcher is character 1 unless a row says otherwise.
    struct Ends {
        Waypoint* start;
        Waypoint* target;
        int pNum = 1;
    };
    // The builder is stored as a function and not run here, so that a row's tiles come into being
    // just before its own search. The rows come in groups: hops on the level, moveables, ladders,
    // climbs off a stack, drops, portals, then tiles that refuse the searcher.
    struct Case {
        const char* what;
        std::function<Ends()> build;
        V methods;  // empty: no route
    };
    auto line = [this](int n) {
        for (int x = 0; x < n; ++x) Tile(static_cast<float>(x), 0, 0);
    };
    // Returns the foot and top options that the ladder links, not the tiles. Routes that start or
    // end on the ladder must use these pointers.
    auto ladder = [this](glm::vec3 foot, glm::vec3 top) {
        WaypointGlobals& f = board.Tile(foot);
        WaypointGlobals& t = board.Tile(top);
        return board.Ladder(f, t);
    };
    const Case cases[] = {
        {"plain steps",
         [&] {
             line(3);
             return Ends{&At(0, 0, 0), &At(2, 0, 0)};
         },
         {PS::Walking, PS::Walking}},
        {"onto a character",
         [&] {
             line(2);
             // The occupant is 2 while the searcher is 1, so the target holds somebody else and
             // the step has to go up onto that character.
             Occupy(At(1, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::HopUp}},
        {"onto a raised lever",
         [&] {
             Tile(0, 0, 0);
             // A raised lever counts like a character standing on the tile: it is something to hop
             // up onto. Once activated, as in the next row, the same step is a walk.
             Tile(1, 0, 0, TileType::Lever);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::HopUp}},
        {"onto a pulled lever",
         [&] {
             Tile(0, 0, 0);
             Tile(1, 0, 0, TileType::Lever).activated = true;
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::Walking}},
        {"off the top of a stack",
         [&] {
             line(2);
             // A start tile that names another character as its occupant means that the searcher
             // stands on top of that character. The later rows use the same convention for a
             // stack.
             Occupy(At(0, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::HopDown}},
        {"from a stack onto a character",
         [&] {
             line(2);
             Occupy(At(0, 0, 0), 2);
             // With both tiles occupied by others, the searcher goes from the top of one to the
             // top of the other, so neither HopUp nor HopDown fits.
             Occupy(At(1, 0, 0), 3);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::JumpToNext}},
        {"from a stack onto a raised lever",
         [&] {
             Tile(0, 0, 0);
             Tile(1, 0, 0, TileType::Lever);
             Occupy(At(0, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::JumpToNext}},
        {"onto a character from a tile without boost out",
         [&] {
             Design design;
             // Boosting out is a property of the tile being left. Without it the step up onto a
             // character is dropped altogether, and as there is no other way round, the route is
             // empty.
             design.canBoostOut = false;
             Tile(0, 0, 0, design);
             Tile(1, 0, 0);
             Occupy(At(1, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {}},
        {"onto a character on a tile without boost in",
         [&] {
             Design design;
             // The counterpart on the receiving side: the target tile refuses to have a character
             // climbed on.
             design.canBoostIn = false;
             Tile(0, 0, 0);
             Tile(1, 0, 0, design);
             Occupy(At(1, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {}},
        {"onto a weighted platform",
         [&] {
             Tile(0, 0, 0);
             OnMoveable(1, 0, 0, MakeMoveable(MoveableTypes::WeightedPlatform));
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::HopOver}},
        {"off a weighted platform",
         [&] {
             OnMoveable(0, 0, 0, MakeMoveable(MoveableTypes::WeightedPlatform));
             Tile(1, 0, 0);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::HopOver}},
        {"onto and off a sled",
         [&] {
             Tile(0, 0, 0);
             // The sled lies in the middle so that one route covers both stepping on and stepping
             // off.
             OnMoveable(1, 0, 0, MakeMoveable(MoveableTypes::Sled));
             Tile(2, 0, 0);
             return Ends{&At(0, 0, 0), &At(2, 0, 0)};
         },
         {PS::HopOver, PS::HopOver}},
        {"within one weighted platform",
         [&] {
             // Both tiles share one moveable. The method depends on whether the step crosses the
             // platform's edge, not on whether the tiles are on a platform.
             Moveable& m = MakeMoveable(MoveableTypes::WeightedPlatform);
             OnMoveable(0, 0, 0, m);
             OnMoveable(1, 0, 0, m);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::Walking}},
        {"onto and off a slider",
         [&] {
             Tile(0, 0, 0);
             OnMoveable(1, 0, 0, MakeMoveable(MoveableTypes::Mover));
             Tile(2, 0, 0);
             return Ends{&At(0, 0, 0), &At(2, 0, 0)};
         },
         {PS::Walking, PS::Walking}},
        {"from a weighted platform onto a slider: the slider decides",
         [&] {
             // When the two tiles belong to different moveables, the type of the one being entered
             // picks the method. Here that is a Mover, which is walked onto; the next row turns to
             // a Sled and gets HopOver. With a moveable on one side only, as in the rows above,
             // that one decides.
             OnMoveable(0, 0, 0, MakeMoveable(MoveableTypes::WeightedPlatform));
             OnMoveable(1, 0, 0, MakeMoveable(MoveableTypes::Mover));
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::Walking}},
        {"from a slider onto a sled",
         [&] {
             OnMoveable(0, 0, 0, MakeMoveable(MoveableTypes::Mover));
             OnMoveable(1, 0, 0, MakeMoveable(MoveableTypes::Sled));
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::HopOver}},
        {"one level up a ladder",
         [&] {
             // The height difference selects the method: from y = 0 to y = 1 is LadderUp1, while
             // the later row from 0 to 2 is LadderUp2.
             auto [foot, top] = ladder({0, 0, 0}, {0, 1, 1});
             return Ends{foot, top};
         },
         {PS::LadderUp1}},
        {"onto a ladder foot that is also a floor, and up",
         [&] {
             Tile(-1, 0, 0);
             // The start is a plain tile beside the foot, so the ladder foot must be both
             // enterable on foot and a valid place to begin the climb.
             auto [foot, top] = board.Ladder(glm::vec3(0, 0, 0), glm::vec3(0, 1, 1));
             return Ends{&At(-1, 0, 0), top};
         },
         {PS::Walking, PS::LadderUp1}},
        {"two levels up a ladder",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 2, 1});
             return Ends{foot, top};
         },
         {PS::LadderUp2}},
        {"up a ladder onto a character",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 1, 1});
             Occupy(*top, 2);
             return Ends{foot, top};
         },
         {PS::LadderUp1_IntoBoosted}},
        {"two levels up onto a raised lever",
         [&] {
             // This ladder is put together by hand because its upper end has to be the lever
             // option itself. The lever is the tile's single option, so front() returns it, and
             // Link joins it to the foot. Being raised, it gives the same method as a character at
             // the top would.
             WaypointGlobals& f = board.Tile({0, 0, 0});
             Design design;
             design.options = {TileType::Lever};
             Waypoint& lever = *board.Tile({0, 2, 1}, design).waypointOptions.front();
             Waypoint& foot = board.AddOption(f, TileType::LadderBottom);
             BoardBuilder::Link(foot, lever);
             return Ends{&foot, &lever};
         },
         {PS::LadderUp2_IntoBoosted}},
        {"one level down a ladder",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 1, 1});
             return Ends{top, foot};
         },
         {PS::LadderDown1}},
        {"two levels down a ladder",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 2, 1});
             return Ends{top, foot};
         },
         {PS::LadderDown2}},
        {"one level down a ladder onto a character",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 1, 1});
             // With somebody at the foot, a descent of one level ends on that character and
             // becomes a BoostDown, not a ladder move. From two levels up, in the next row, the
             // ladder is still used and the method is the ladder's own variant.
             Occupy(*foot, 2);
             return Ends{top, foot};
         },
         {PS::BoostDown}},
        {"two levels down a ladder onto a character",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 2, 1});
             Occupy(*foot, 2);
             return Ends{top, foot};
         },
         {PS::LadderDown2_IntoBoosted}},
        {"a one-level ladder from the top of a stack",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 1, 1});
             // The occupant of the foot means that the searcher is already one character up, so a
             // single level is climbed as a boost and not by the ladder.
             Occupy(*foot, 2);
             return Ends{foot, top};
         },
         {PS::BoostUp}},
        {"a one-level ladder from a stack onto a character",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 1, 1});
             Occupy(*foot, 2);
             Occupy(*top, 3);
             return Ends{foot, top};
         },
         {PS::BoostUp_IntoBoosted}},
        {"a two-level ladder from the top of a stack",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 2, 1});
             // A stack does not shorten a climb of two levels: the method is the same LadderUp2 as
             // from the ground.
             Occupy(*foot, 2);
             return Ends{foot, top};
         },
         {PS::LadderUp2}},
        {"climbing off a stack to a free tile one level up",
         [&] {
             Tile(0, 0, 0);
             Tile(1, 1, 0);
             // No ladder links these tiles. The stack alone makes the tile one level higher and
             // one unit to the side reachable.
             Occupy(At(0, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 1, 0)};
         },
         {PS::BoostUp}},
        {"climbing off a stack onto a character one level up",
         [&] {
             Tile(0, 0, 0);
             // The target lies towards negative z, so the climb is tried in a second direction
             // besides the x axis of the row above.
             Tile(0, 1, -1);
             Occupy(At(0, 0, 0), 2);
             Occupy(At(0, 1, -1), 3);
             return Ends{&At(0, 0, 0), &At(0, 1, -1)};
         },
         {PS::BoostUp_IntoBoosted}},
        {"no climb with a tile right above the stack",
         [&] {
             Tile(0, 0, 0);
             Tile(1, 1, 0);
             // A tile directly over the stack blocks the climb even though the target itself is
             // free and in reach.
             Tile(0, 1, 0);
             Occupy(At(0, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 1, 0)};
         },
         {}},
        {"no climb from a tile without boost out",
         [&] {
             Design design;
             design.canBoostOut = false;
             Tile(0, 0, 0, design);
             Tile(1, 1, 0);
             Occupy(At(0, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 1, 0)};
         },
         {}},
        {"no climb to a tile without boost in",
         [&] {
             Design design;
             design.canBoostIn = false;
             Tile(0, 0, 0);
             Tile(1, 1, 0, design);
             Occupy(At(0, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 1, 0)};
         },
         {}},
        {"no climb through a wall",
         [&] {
             Tile(0, 0, 0);
             Tile(1, 1, 0);
             // The wall stands at the upper level, between the space above the stack and the
             // target, because that is the edge the climb crosses.
             Wall({0, 1, 0}, {1, 1, 0});
             Occupy(At(0, 0, 0), 2);
             return Ends{&At(0, 0, 0), &At(1, 1, 0)};
         },
         {}},
        {"down one level onto a character",
         [&] {
             Tile(0, 1, 0);
             Tile(0, 0, 1);
             // The character below is what makes the drop possible. The same two tiles with nobody
             // on the lower one give no route, as a later row shows.
             Occupy(At(0, 0, 1), 2);
             return Ends{&At(0, 1, 0), &At(0, 0, 1)};
         },
         {PS::BoostDown}},
        {"no drop onto a character from an elevator",
         [&] {
             // Apart from the elevator at the start, the board equals the one in the row above, so
             // the tile type alone causes the refusal.
             Tile(0, 1, 0, TileType::Elevator);
             Tile(0, 0, 1);
             Occupy(At(0, 0, 1), 2);
             return Ends{&At(0, 1, 0), &At(0, 0, 1)};
         },
         {}},
        {"no drop onto an empty tile",
         [&] {
             Tile(0, 1, 0);
             Tile(0, 0, 1);
             return Ends{&At(0, 1, 0), &At(0, 0, 1)};
         },
         {}},
        {"no drop past a tile at the same level",
         [&] {
             Tile(0, 1, 0);
             // This tile lies at the height of the start and straight above the target, so it
             // closes the way down in that direction.
             Tile(0, 1, 1);
             Tile(0, 0, 1);
             Occupy(At(0, 0, 1), 2);
             return Ends{&At(0, 1, 0), &At(0, 0, 1)};
         },
         {}},
        {"no drop onto a character on a tile without boost in",
         [&] {
             Design design;
             design.canBoostIn = false;
             Tile(0, 1, 0);
             Tile(0, 0, 1, design);
             Occupy(At(0, 0, 1), 2);
             return Ends{&At(0, 1, 0), &At(0, 0, 1)};
         },
         {}},
        {"through a portal pair",
         [&] {
             Tile(-1, 0, 0);
             WaypointGlobals& a = Doorway(0, 0, 0);
             WaypointGlobals& b = Doorway(5, 0, 0);
             // Linking the pair gives both tiles their portal options. Five stops make four steps:
             // onto the doorway, from it into the portal on the same tile, through to the other
             // side, and off to the tile at x = 6.
             board.Portals(a, b);
             Tile(6, 0, 0);
             return Ends{&At(-1, 0, 0), &At(6, 0, 0)};
         },
         {PS::Walking, PS::Walking, PS::Teleport, PS::Walking}},
        {"through a portal pair, hopping off a stack into the doorway's portal",
         [&] {
             WaypointGlobals& a = Doorway(0, 0, 0);
             WaypointGlobals& b = Doorway(5, 0, 0);
             board.Portals(a, b);
             Tile(6, 0, 0);
             // The occupant is written to the tile's globals, which its options share. The search
             // starts on the doorway option, so the step into the portal on the same tile is the
             // one that becomes a HopDown.
             a.playerUsing = 2;
             return Ends{a.waypointOptions.front().get(), &At(6, 0, 0)};
         },
         {PS::HopDown, PS::Teleport, PS::Walking}},
        {"not through a switched-off portal pair",
         [&] {
             Tile(-1, 0, 0);
             WaypointGlobals& a = Doorway(0, 0, 0);
             WaypointGlobals& b = Doorway(5, 0, 0);
             // The last argument switches the pair off. The tiles at x = 0 and x = 5 are too far
             // apart to be neighbours, so without the link nothing joins the two sides.
             board.Portals(a, b, false);
             Tile(6, 0, 0);
             return Ends{&At(-1, 0, 0), &At(6, 0, 0)};
         },
         {}},
        {"a portal is no ordinary neighbour",
         [&] {
             Tile(0, 0, 0);
             // The portal lies right beside the start but is not entered from an ordinary tile; it
             // takes a doorway, as in the rows above.
             Tile(1, 0, 0, TileType::Portal);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {}},
        {"out of a portal onto a raised lever",
         [&] {
             Waypoint& portal = Tile(0, 0, 0, TileType::Portal);
             Waypoint& lever = Tile(3, 0, 0, TileType::Lever);
             // The link is made by hand and in one direction. The lever is three units away, so
             // the link is the one way to reach it, and its raised state decides the method.
             portal.offMeshLink = portal.linkActive = true;
             portal.linkedWaypoint = &lever;
             return Ends{&portal, &lever};
         },
         {PS::HopUp}},
        {"onto a free door button",
         [&] {
             Tile(0, 0, 0);
             Tile(1, 0, 0, TileType::DoorButton);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::Walking}},
        {"a door button with anyone on it is no neighbour",
         [&] {
             Tile(0, 0, 0);
             Tile(1, 0, 0, TileType::DoorButton);
             // The occupant is the searcher itself, which shows that the rule for door buttons
             // does not look at who is standing there. An ordinary occupied tile would be hopped
             // onto.
             Occupy(At(1, 0, 0), 1);
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {}},
        {"a laser bridge admits its own character",
         [&] {
             Design design;
             design.options = {TileType::LaserBridge};
             // The number is compared with the searcher's: this row searches for character 2 and
             // passes, the next for character 3 and finds nothing.
             design.playerSpecificTile = 2;
             Tile(0, 0, 0);
             Tile(1, 0, 0, design);
             return Ends{&At(0, 0, 0), &At(1, 0, 0), 2};
         },
         {PS::Walking}},
        {"a laser bridge refuses the others",
         [&] {
             Design design;
             design.options = {TileType::LaserBridge};
             design.playerSpecificTile = 2;
             Tile(0, 0, 0);
             Tile(1, 0, 0, design);
             return Ends{&At(0, 0, 0), &At(1, 0, 0), 3};
         },
         {}},
        {"an unwalkable tile is left out",
         [&] {
             line(2);
             G(At(1, 0, 0)).walkable = false;
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {}},
        {"a tile reserved by the searcher itself",
         [&] {
             line(2);
             // A reservation blocks other characters but not its owner, so a character can search
             // again while its old path is still reserved. The rows after this one repeat the
             // refusal for each kind of step, since ladders, climbs and drops must honour it as
             // well.
             G(At(1, 0, 0)).playerPathUsing = 1;
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {PS::Walking}},
        {"a tile reserved by another: ordinary step",
         [&] {
             line(2);
             G(At(1, 0, 0)).playerPathUsing = 2;
             return Ends{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {}},
        {"a tile reserved by another: ladder",
         [&] {
             auto [foot, top] = ladder({0, 0, 0}, {0, 1, 1});
             G(*top).playerPathUsing = 3;
             return Ends{foot, top};
         },
         {}},
        {"a tile reserved by another: climb off a stack",
         [&] {
             Tile(0, 0, 0);
             Tile(1, 1, 0);
             Occupy(At(0, 0, 0), 2);
             G(At(1, 1, 0)).playerPathUsing = 3;
             return Ends{&At(0, 0, 0), &At(1, 1, 0)};
         },
         {}},
        {"a tile reserved by another: drop onto a character",
         [&] {
             Tile(0, 1, 0);
             Tile(0, 0, 1);
             Occupy(At(0, 0, 1), 2);
             // Without this reservation the same board gives BoostDown, so the occupant by itself
             // does not block the drop but the reservation does.
             G(At(0, 0, 1)).playerPathUsing = 2;
             return Ends{&At(0, 1, 0), &At(0, 0, 1)};
         },
         {}},
    };
    for (const Case& c : cases) {
        Ends ends = c.build();
        WaypointList path = pathfinder->FindPath(ends.start, ends.target, ends.pNum);
        if (c.methods.empty()) {
            EXPECT_TRUE(path.empty()) << c.what;
        } else {
            // front() and back() on an empty list are undefined, so a missing route has to end the
            // test here.
            ASSERT_FALSE(path.empty()) << c.what;
            EXPECT_EQ(path.front().get(), ends.start) << c.what;
            // Pointers are compared, not positions: two options of one tile share a position, and
            // the route must end on the one asked for.
            EXPECT_EQ(path.back().get(), ends.target) << c.what;
            EXPECT_EQ(Methods(path), c.methods) << c.what;
        }
        // Clears tiles, occupants and reservations together, so no row can influence the next.
        ClearBoard();
    }
}

TEST_F(PathfinderTest, FindPathToEmptyTileNeverEndsOnTheStart) {
    // Here the builder returns just the start, since the search picks the target itself; the
    // expected positions therefore matter as much as the methods.
    struct Case {
        const char* what;
        std::function<Waypoint*()> build;
        std::vector<glm::vec3> route;  // empty: none
        V methods;
    };
    const Case cases[] = {
        {"from its own tile to the next free one",
         [&] {
             Floor(3, 1);
             Occupy(At(0, 0, 0), 1);
             return &At(0, 0, 0);
         },
         {{0, 0, 0}, {1, 0, 0}},
         {PS::Walking}},
        {"a free start is still left",
         [&] {
             // Nobody stands on the start, yet it does not count as the free tile, and the route
             // still takes one step.
             Floor(2, 1);
             return &At(0, 0, 0);
         },
         {{0, 0, 0}, {1, 0, 0}},
         {PS::Walking}},
        {"over a character to the free tile beyond",
         [&] {
             Floor(3, 1);
             Occupy(At(0, 0, 0), 1);
             // Occupied tiles can be crossed but not chosen as the end: tile 1 holds character 2,
             // so the route climbs over it and ends on tile 2.
             Occupy(At(1, 0, 0), 2);
             return &At(0, 0, 0);
         },
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         {PS::HopUp, PS::HopDown}},
        {"off a stack, onto a weighted platform without a hop over",
         [&] {
             Tile(0, 0, 0);
             OnMoveable(1, 0, 0, MakeMoveable(MoveableTypes::WeightedPlatform));
             // Two rules meet here: leaving a stack would give HopDown, entering the platform
             // HopOver. In this search the stack wins.
             Occupy(At(0, 0, 0), 2);
             return &At(0, 0, 0);
         },
         {{0, 0, 0}, {1, 0, 0}},
         {PS::HopDown}},
        {"out of a portal the lever state is not consulted",
         [&] {
             Waypoint& portal = Tile(0, 0, 0, TileType::Portal);
             Waypoint& lever = Tile(3, 0, 0, TileType::Lever);
             portal.offMeshLink = portal.linkActive = true;
             // The same board as in the portal row for FindPath, where the raised lever gives
             // HopUp. This search reports Walking, so the two do not agree on the method and
             // should not be swapped for each other.
             portal.linkedWaypoint = &lever;
             return &portal;
         },
         {{0, 0, 0}, {3, 0, 0}},
         {PS::Walking}},
        {"every tile taken",
         [&] {
             Floor(2, 1);
             Occupy(At(0, 0, 0), 1);
             // With no free tile left the result is an empty route, although tile 1 could be
             // reached.
             Occupy(At(1, 0, 0), 2);
             return &At(0, 0, 0);
         },
         {},
         {}},
    };
    for (const Case& c : cases) {
        Waypoint* start = c.build();
        WaypointList path = pathfinder->FindPathToEmptyTile(start, 1);
        // An empty route yields empty positions and methods, so these two comparisons also cover
        // the row without a route and no indexing is needed.
        EXPECT_EQ(Positions(path), c.route) << c.what;
        EXPECT_EQ(Methods(path), c.methods) << c.what;
        ClearBoard();
    }
}

TEST_F(PathfinderTest, ARetraceWhoseParentsGoRoundInACircleGivesNoPath) {
    Floor(3, 1);
    Waypoint& a = At(0, 0, 0);
    Waypoint& b = At(1, 0, 0);
    Waypoint& c = At(2, 0, 0);
    LogCapture log;
    // RetracePath follows the parents back from the end. Here c leads to b and b back to c, so the
    // walk would go on forever without ever meeting a.
    G(c).parent = &b;
    G(b).parent = &c;
    EXPECT_TRUE(pathfinder->RetracePath(&a, &c).empty());
    EXPECT_TRUE(pathfinder->Path.empty());
    // Now the chain breaks off at b instead of going round. It too fails to reach the start and
    // has to give an empty route.
    G(b).parent = nullptr;
    EXPECT_TRUE(pathfinder->RetracePath(&a, &c).empty());
    // One log line per failed retrace: the circle and the broken chain.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.Contains("does not lead back to")) << log.lines()[0];
}

TEST_F(PathfinderTest, AFloorOptionOfALadderTopIsReachedUpTheLadder) {
    // The ladder enters the top tile by its ladder option; its floor option is
    // then reached from a neighbour of the top, which overwrites the tile's
    // shared parent, so the shared chain goes round. The route follows the
    // options as they were reached: up, one step on, and back.
    Floor(2, 1);
    Tile(2, 1, 0);
    // This is the tile one step on: the floor option at (2, 1, 0) is entered from here, so the
    // route needs it in order to turn back.
    Tile(3, 1, 0);
    auto [foot, top] = board.Ladder(G(At(1, 0, 0)), G(At(2, 1, 0)));
    Waypoint& floor = At(2, 1, 0);
    // Guards the premise of the test: if the floor and the ladder top were the same option, the
    // route could simply end at the top of the ladder.
    ASSERT_NE(&floor, top);
    WaypointList path = pathfinder->FindPath(&At(0, 0, 0), &floor, 1);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back().get(), &floor);
    EXPECT_EQ(Positions(path),
              (std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {2, 1, 0}}));
    // The third and fifth stops share a position but are different options: the ladder top first,
    // the floor last.
    EXPECT_EQ(path[2].get(), top);
    // The step from x = 2 to x = 3 is +1, and the way back is -1. Since both are offsets between
    // neighbouring stops, they also show that the two visits to one tile are kept apart.
    EXPECT_EQ(path[3]->nextTilePosition, glm::vec3(1, 0, 0));
    EXPECT_EQ(path[4]->nextTilePosition, glm::vec3(-1, 0, 0));
}

TEST_F(PathfinderTest, ASecondPathfinderDestroysItself) {
    Engine::Construction construction(engine);
    GameObject& second = GameObject::Create("Another");
    second.AddComponent<Pathfinder>();
    // The pathfinder from the fixture must remain the instance after a second one has been added.
    EXPECT_EQ(Pathfinder::Instance(), pathfinder);
}

}  // namespace
}  // namespace trio::test
