// The tile record and its links: link switches, portal switches, occupancy
// with tile achievements, options sharing one record.
#include <gtest/gtest.h>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Fields.h"
#include "engine/scene/Template.h"
#include "services/AchievementManager.h"
#include "support/BoardTest.h"

namespace trio::test {
namespace {

using TileGraphTest = BoardTest;

TEST_F(TileGraphTest, SetLinkStatesOnALadderTopAlsoSwitchesTheFootsLadderOptionsOnly) {
    // The foot carries a floor option, a ladder foot and a second ladder foot; the
    // top a floor and the ladder top.
    WaypointGlobals& foot = board.Tile({0, 0, 0});
    WaypointGlobals& top = board.Tile({0, 2, 1});
    auto [bottom, upper] = board.Ladder(foot, top);
    Waypoint& secondBottom = board.AddOption(foot, TileType::LadderBottom);
    Waypoint& floor = *foot.waypointOptions[0];
    // Set by hand so that the first row's expected true comes from a known start. The three ladder
    // options need no setup, because the first row writes all of them.
    floor.linkActive = true;

    struct Case {
        const char* what;
        Waypoint* on;
        bool state;
        bool upper, bottom, secondBottom, floor;
    };
    // The rows run in order on the same four options with no reset between them, so each
    // expectation includes what earlier rows left behind. The last row switches only the floor,
    // yet expects the first foot to be off, because the third row turned it off. Reordering or
    // inserting rows means working out the later expectations again.
    const Case cases[] = {
        {"ladder top off", upper, false, false, false, false, true},
        {"ladder top on", upper, true, true, true, true, true},
        {"ladder foot off", bottom, false, true, false, true, true},
        {"floor off", &floor, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        c.on->SetLinkStates(c.state, 0);
        EXPECT_EQ(upper->linkActive, c.upper) << c.what;
        EXPECT_EQ(bottom->linkActive, c.bottom) << c.what;
        EXPECT_EQ(secondBottom.linkActive, c.secondBottom) << c.what;
        EXPECT_EQ(floor.linkActive, c.floor) << c.what;
    }
}

TEST_F(TileGraphTest, EnablePortalsOnADoorwaySwitchesTheChildPortalAndItsPartnerNotTheDoorway) {
    // The design has no options of its own, so neither tile gets a plain floor option. The
    // assertion on doorA checks that the last option really is a doorway before anything is
    // concluded from it.
    Design doorway;
    doorway.options = {};
    WaypointGlobals& a = board.Tile({0, 0, 0}, doorway);
    WaypointGlobals& b = board.Tile({4, 0, 0}, doorway);
    auto [portalA, portalB] = board.Portals(a, b);
    Waypoint& doorA = *a.waypointOptions.back();
    ASSERT_EQ(doorA.tileOption, TileType::PortalDoor);

    // Called on the doorway, which passes the switch on to the portal and its partner while its
    // own link stays on. The second call starts from portal B instead, showing that the pair is
    // switched together from either side.
    doorA.EnablePortals(false);
    EXPECT_FALSE(portalA->linkActive);
    EXPECT_FALSE(portalB->linkActive);
    EXPECT_TRUE(doorA.linkActive);

    portalB->EnablePortals(true);
    EXPECT_TRUE(portalA->linkActive);
    EXPECT_TRUE(portalB->linkActive);

    Waypoint& plain = Tile(8, 0, 0);
    // Switched on first, so that a portal call wrongly touching an option without a portal would
    // show up as false.
    plain.linkActive = true;
    plain.EnablePortals(false);
    EXPECT_TRUE(plain.linkActive);
}

TEST_F(TileGraphTest, WritingTheOccupantUnlocksATileAchievementOnlyForItsCharacterAndOnlyOnce) {
    AchievementManager* achievements = nullptr;
    {
        Engine::Construction construction(engine);
        achievements = &GameObject::Create("Achievements").AddComponent<AchievementManager>();
    }
    const int id = static_cast<int>(AchievementTypes::AllAboard);
    struct Case {
        const char* what;
        bool triggers;
        // Zero accepts any character, while another number must equal the written occupant. With 3
        // required, writing 3 unlocks and writing 2 does not. A written 0 means that nobody stands
        // there, and it unlocks nothing even when any character would do.
        int required;
        bool alreadyUnlocked;
        int written;
        bool unlocked;
    };
    const Case cases[] = {
        {"any character steps on", true, 0, false, 2, true},
        {"the required character", true, 3, false, 3, true},
        {"another character than the required one", true, 3, false, 2, false},
        {"nobody", true, 0, false, 0, false},
        {"a tile that triggers nothing", false, 0, false, 1, false},
        {"already unlocked", true, 0, true, 1, true},
    };
    for (const Case& c : cases) {
        WaypointGlobals& tile = board.Tile({0, 0, 0});
        tile.triggersAchievement = c.triggers;
        tile.achievement = AchievementTypes::AllAboard;
        tile.playerRequiredForAchievement = c.required;
        // The manager outlives the rows, so its flag is set afresh each time. Otherwise the unlock
        // from the first row would still be there in the third, which expects the achievement to
        // stay locked.
        achievements->Achievements[static_cast<size_t>(id)].Unlocked = c.alreadyUnlocked;
        // The occupant goes through the setter because the achievement check happens on that
        // write. The trigger, the achievement and the required character must therefore be set
        // beforehand.
        tile.SetPlayerUsing(c.written);
        EXPECT_EQ(tile.PlayerUsing(), c.written) << c.what;
        EXPECT_EQ(achievements->AchievementUnlocked(id), c.unlocked) << c.what;
        // Each row builds its tile at the same position, so the old one has to go at once.
        engine.DestroyImmediate(tile.gameObject());
    }
}

TEST_F(TileGraphTest, AnUnknownAchievementIsReportedAndNeverUnlocked) {
    AchievementManager* achievements = nullptr;
    {
        Engine::Construction construction(engine);
        achievements = &GameObject::Create("Achievements").AddComponent<AchievementManager>();
    }
    // The capture starts after the manager is built, so the exact list below holds just what the
    // two calls report: one line from the query with 17 and one from the unlock with -1.
    LogCapture log;
    EXPECT_FALSE(achievements->AchievementUnlocked(17));
    achievements->UnlockAchievement(-1, 0);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Achievement not found", "Achievement not found"}));
}

TEST_F(TileGraphTest, TheOptionsOfATileShareOneRecordAndSoShowTheSameCosts) {
    WaypointGlobals& tile = board.Tile({0, 0, 0});
    Waypoint& ladder = board.AddOption(tile, TileType::LadderBottom);
    Waypoint& floor = *tile.waypointOptions[0];
    EXPECT_EQ(floor.globals.get(), &tile);
    EXPECT_EQ(ladder.globals.get(), &tile);
    ASSERT_EQ(tile.waypointOptions.size(), 2u);
    // The costs are written once on the record and read through both options. The sum is 40 +
    // (-10) = 30, so a negative hCost lowers the total and is not clamped to zero.
    tile.gCost = 40;
    tile.hCost = -10;
    EXPECT_EQ(floor.globals->fCost(), 30);
    EXPECT_EQ(ladder.globals->fCost(), 30);
}

TEST_F(TileGraphTest, ActivateTileMirrorsTheStateOnTheAnimator) {
    // A plain option (a lever is pulled once and has its own rule).
    Waypoint& tile = Tile(0, 0, 0, TileType::Generic);
    Animator& animator = tile.gameObject().AddComponent<Animator>();
    animator.controller = "SampleLever";
    // The animator has to be attached before the first ActivateTile call, since that call is what
    // passes the state on. Both directions are tried, so a flag that is only ever set would fail.
    tile.activatedAnimator = &animator;
    tile.ActivateTile(true);
    EXPECT_TRUE(tile.activated);
    EXPECT_TRUE(animator.GetBool("Activate"));
    tile.ActivateTile(false);
    EXPECT_FALSE(tile.activated);
    EXPECT_FALSE(animator.GetBool("Activate"));
}

TEST_F(TileGraphTest, ATemplateCopyOfATileKeepsItsDesignerFields) {
    Design design;
    design.options = {TileType::LaserBridge};
    design.playerSpecificTile = 3;
    design.canBoostIn = false;
    design.SurfaceType = WaypointGlobals::SurfaceTypes::Snow;
    WaypointGlobals& tile = board.Tile({0, 0, 0}, design);
    GameObject& copy = Instantiate(tile.gameObject(), glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    auto* globals = copy.GetComponent<WaypointGlobals>();
    auto* option = copy.GetComponent<Waypoint>();
    ASSERT_TRUE(globals && option);
    EXPECT_EQ(option->tileOption, TileType::LaserBridge);
    // The copy's option must point to the copy's own record. A link still leading to the source
    // tile would pass the value checks but fail here.
    EXPECT_EQ(option->globals.get(), globals);
    EXPECT_EQ(globals->playerSpecificTile, 3);
    EXPECT_FALSE(globals->canBoostIn);
    EXPECT_EQ(globals->SurfaceType, WaypointGlobals::SurfaceTypes::Snow);
    // Exactly one entry, and it is the copy's own option: the source's option has not been carried
    // along, nor has the new one been listed twice.
    ASSERT_EQ(globals->waypointOptions.size(), 1u);
    EXPECT_EQ(globals->waypointOptions[0].get(), option);
}

TEST_F(TileGraphTest, ContentMakesTilesByNameAndReportsBadFields) {
    RegisterBoardComponents();
    GameObject& object = GameObject::Create("Tile");
    PathResolver refs(engine);
    std::vector<std::string> errors;
    auto globals = ComponentTypes::Create("WaypointGlobals");
    ASSERT_TRUE(globals);
    EXPECT_TRUE(LoadFields(*globals, Json{{"SurfaceType", "Wood"}, {"canBoostIn", false}}, refs, errors));
    auto option = ComponentTypes::Create("Waypoint");
    ASSERT_TRUE(option);
    // An unknown enum name makes the load return false and adds one error naming the field. The
    // component stays usable, as the next load with a valid name succeeds on the same object.
    EXPECT_FALSE(LoadFields(*option, Json{{"tileOption", "Lava"}}, refs, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("tileOption"), std::string::npos) << errors[0];
    EXPECT_TRUE(LoadFields(*option, Json{{"tileOption", "LadderTop"}}, refs, errors));
    // The fields are loaded before the components join the object, and the record joins before the
    // option. AddComponent takes ownership, so the two smart pointers are empty afterwards and the
    // checks use the returned references. The casts rely on the type names passed to Create.
    auto& tile = static_cast<WaypointGlobals&>(object.AddComponent(std::move(globals)));
    auto& ladder = static_cast<Waypoint&>(object.AddComponent(std::move(option)));
    EXPECT_EQ(tile.SurfaceType, WaypointGlobals::SurfaceTypes::Wood);
    EXPECT_FALSE(tile.canBoostIn);
    EXPECT_EQ(ladder.tileOption, TileType::LadderTop);
    EXPECT_EQ(ladder.globals.get(), &tile);
    ASSERT_EQ(tile.waypointOptions.size(), 1u);
}

}  // namespace
}  // namespace trio::test
