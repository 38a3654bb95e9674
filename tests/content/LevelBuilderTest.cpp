// Building levels: the objects a blueprint becomes, the start of play, and the
// scene registry that loads levels by name and survives a broken one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/Pathfinder.h"
#include "board/Player.h"
#include "board/PlayerAppearance.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/GroundButton.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

using TileType = Waypoint::TileType;

// A small level: a floor with a one-level ladder up to a ledge, a portal pair,
// a wall, and two checkpoints.
constexpr const char* kLevel = R"({
    "floor": {"rows": ["1111", "0000", "0000"]},
    "ladders": [["0,1", "0,2"]],
    "portals": [["3,0", "3,2"]],
    "blockers": [{"between": ["1,0", "2,0"]}],
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"mode": "basic", "tiles": ["1,2", "2,2", "2,1"]}
    ]
})";

// Each test writes a level to a temporary file, registers it and loads it by scene name, so it
// runs through the registry, the loader and the builder together. Game content and the global
// services are set up first, in the constructor, before a level is loaded.
class LevelBuilderTest : public EngineTest {
  protected:
    LevelBuilderTest() {
        std::string error;
        // EXPECT is used because a fatal googletest assertion returns from the function and so
        // cannot stand in a constructor. Tests therefore still run after a content failure, with
        // this message as the first clue.
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
        game->gameState = GameStates::InGame;
    }
    // Layers is reached through static calls rather than through the engine, so it is reset here
    // to keep one test's layers from reaching the next.
    ~LevelBuilderTest() override { Layers::Reset(); }

    // Writes a level file and registers it; returns its scene name.
    std::string AddLevel(const std::string& name, const std::string& text) {
        // The registry is given a path, not the text. The same name may be used again with new
        // text, as the damaged-level test does for each of its variants.
        return engine.System<LevelRegistry>().AddFile(folder.Write(name + ".json", text));
    }

    // The builder names a tile's object after its blueprint id, and that name is what is matched.
    // An unknown id records a failure and hands back some other tile, because a reference must be
    // returned; the scene therefore needs at least one tile.
    WaypointGlobals& TileAt(const std::string& id) {
        for (WaypointGlobals* tile : engine.FindObjectsOfType<WaypointGlobals>(true))
            if (tile->gameObject().name() == id) return *tile;
        ADD_FAILURE() << "no tile " << id;
        return *engine.FindObjectOfType<WaypointGlobals>(true);
    }
    // A tile has one WaypointGlobals but may have several Waypoints on the same object, one for
    // each way of using it. Their order matters to callers: a ladder's option is at the front and
    // the tile's own kind at the back.
    static std::vector<Waypoint*> Options(WaypointGlobals& tile) {
        return tile.gameObject().GetComponents<Waypoint>();
    }

    // Set from the reference that CreateGlobalServices returns and not owned here. Tests write
    // CurrentCheckpoint through it before a load to choose the stage at which the level opens.
    GameManager* game = nullptr;
    TempFolder folder;
};

// Follows one small blueprint into the scene, part by part, and ends with a path search, which
// shows that the built links work and not just that they exist.
TEST_F(LevelBuilderTest, TheBlueprintBecomesTilesLinksBlockersAndCheckpoints) {
    ASSERT_TRUE(engine.scenes().LoadNow(AddLevel("Small", kLevel))) << engine.scenes().lastError();

    WaypointGlobals& ledge = TileAt("1,2");
    // The first of the three rows is the farthest, so "1111" lies at z 2, and its digit puts the
    // tile at height 1.
    EXPECT_EQ(ledge.gameObject().position(), glm::vec3(1, 1, 2));
    EXPECT_EQ(ledge.gameObject().layer(), Layers::NameToLayer("Tiles"));
    EXPECT_NE(ledge.gameObject().GetComponent<BoxCollider>(), nullptr);

    // A ladder's options come first on its tiles, linked both ways; the tile's own kind follows.
    std::vector<Waypoint*> foot = Options(TileAt("0,1"));
    std::vector<Waypoint*> top = Options(TileAt("0,2"));
    ASSERT_EQ(foot.size(), 2u);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(foot[0]->tileOption, TileType::LadderBottom);
    EXPECT_EQ(top[0]->tileOption, TileType::LadderTop);
    EXPECT_EQ(foot[1]->tileOption, TileType::Generic);
    // Compared as pointers: the link must lead to the ladder option of the other tile, not to that
    // tile's Generic option, which sits on the same object.
    EXPECT_EQ(foot[0]->linkedWaypoint.get(), top[0]);
    EXPECT_EQ(top[0]->linkedWaypoint.get(), foot[0]);
    EXPECT_TRUE(foot[0]->offMeshLink && foot[0]->linkActive);

    // A portal's own option sits on the doorway's first child, named after the doorway.
    WaypointGlobals& doorway = TileAt("3,0");
    // ASSERT guards the GetChild call that follows. The doorway keeps a PortalDoor option of its
    // own, while the option that links to the other side belongs to the child.
    ASSERT_GE(doorway.gameObject().childCount(), 1);
    GameObject& portal = *doorway.gameObject().GetChild(0);
    EXPECT_EQ(portal.name(), "3,0.portal");
    Waypoint* portalOption = portal.GetComponent<Waypoint>();
    ASSERT_NE(portalOption, nullptr);
    EXPECT_EQ(portalOption->tileOption, TileType::Portal);
    ASSERT_TRUE(portalOption->linkedWaypoint);
    EXPECT_EQ(portalOption->linkedWaypoint->gameObject().name(), "3,2.portal");
    EXPECT_EQ(Options(doorway).back()->tileOption, TileType::PortalDoor);

    GameObject* blockers = engine.Find("Blockers");
    ASSERT_NE(blockers, nullptr);
    ASSERT_EQ(blockers->childCount(), 1);
    EXPECT_EQ(blockers->GetChild(0)->layer(), Layers::NameToLayer("Blockers"));
    // The wall lies between x 1 and x 2 on tiles of height 0, so its centre is at 1.5 and, being
    // one high, at 0.5.
    EXPECT_EQ(blockers->GetChild(0)->position(), glm::vec3(1.5f, 0.5f, 0));

    // Each checkpoint tile carries its character's pad.
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    ASSERT_NE(checkpoints, nullptr);
    ASSERT_EQ(checkpoints->checkpoints.size(), 2u);
    // The last checkpoint would be the exit door's by default; the mode written in the level takes
    // precedence.
    EXPECT_EQ(checkpoints->checkpoints[1]->checkpointMode, Checkpoint::CheckpointModes::basic);
    EXPECT_EQ(checkpoints->checkpoints[1]->checkpointIndex, 1);
    // Listed in the blueprint's order, which assigns the tiles to characters 1, 2 and 3. The loop
    // counts from 0 for the checkpoint's waypoints and adds 1 for character numbers.
    const char* ids[] = {"1,2", "2,2", "2,1"};
    for (int n = 0; n < 3; ++n) {
        WaypointGlobals& tile = TileAt(ids[n]);
        EXPECT_EQ(tile.playerSpecificTile, n + 1) << ids[n];
        // The tile holds its button by a more general type, so the cast also checks the kind of
        // pad: it gives null for any other button, and for none.
        auto* pad = dynamic_cast<GroundButtonCheckpoint*>(tile.myButton.get());
        ASSERT_NE(pad, nullptr) << ids[n];
        EXPECT_EQ(pad->player, n + 1);
        EXPECT_EQ(checkpoints->checkpoints[1]->waypoints[static_cast<size_t>(n)]->globals.get(), &tile);
    }

    // The search climbs the ladder by its options.
    WaypointList path = Pathfinder::Instance()->FindPath(foot[0], top[0], 2);
    // The path includes the option it starts from, so climbing one ladder takes two entries, and
    // the way of moving is stored on the one arrived at.
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[1]->gameObject().name(), "0,2");
    EXPECT_EQ(path[1]->moveMethod, MoveMethod(PlayerStates::LadderUp1));
}

TEST_F(LevelBuilderTest, TheLevelStartsWithThePartyOnTheCurrentCheckpoint) {
    struct Case {
        int entry;  // GameManager.CurrentCheckpoint when the level loads
        const char* tiles[3];
    };
    // The stage is counted from 1, while the checkpoint list is counted from 0. Stage 0 opens at
    // the first checkpoint just as stage 1 does, and stage 2 opens at the second.
    const Case cases[] = {{0, {"0,0", "1,0", "2,0"}}, {1, {"0,0", "1,0", "2,0"}}, {2, {"1,2", "2,2", "2,1"}}};
    const std::string name = AddLevel("Small", kLevel);
    for (const Case& c : cases) {
        // Has to be set before the load, because the party is placed according to it when the
        // level starts.
        game->CurrentCheckpoint = c.entry;
        ASSERT_TRUE(engine.scenes().LoadNow(name)) << engine.scenes().lastError();
        Step();
        // Fetched anew in each round, since the load above has built the scene again and a pointer
        // from the round before would belong to the old one.
        PlayerManager* party = PlayerManager::Instance();
        ASSERT_NE(party, nullptr);
        EXPECT_EQ(party->activePlayer, 2) << "entry " << c.entry;
        EXPECT_EQ(party->playersMoving, 0) << "entry " << c.entry;
        for (int n = 1; n <= 3; ++n) {
            // The party's list is indexed by character number, so these loops run from 1 to 3, and
            // the tile names, counted from 0, need n - 1.
            Player* player = party->player[static_cast<size_t>(n)].get();
            ASSERT_NE(player, nullptr);
            EXPECT_EQ(player->currentWaypoint->gameObject().name(), c.tiles[n - 1]) << "entry " << c.entry;
            // Being on a tile is recorded on both sides: the player points to the waypoint, and
            // the tile's shared part holds the player's number. Both must agree from the first
            // frame.
            EXPECT_EQ(player->currentWaypoint->globals->playerUsing, n) << "entry " << c.entry;
            Collider* body = player->playerMovement->GetComponent<Collider>();
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->gameObject().layer(), Layers::NameToLayer("Characters"));
        }
        Checkpoint* current = CheckpointManager::Instance()->CurrentCheckpoint();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->restorePoints.size(), 1u) << "entry " << c.entry;
        ASSERT_NE(Camera::main(), nullptr);
        EXPECT_EQ(party->camera.get(), Camera::main());
    }
}

TEST_F(LevelBuilderTest, ALevelsCharactersStepToTheirBodysAnimation) {
    ASSERT_TRUE(engine.scenes().LoadNow(AddLevel("Small", kLevel))) << engine.scenes().lastError();
    Run(6.0);  // past the entry clips and the opening input window
    AudioSystem& audio = engine.System<AudioSystem>();
    // Drops what was logged while the level opened, so that the count below covers this walk
    // alone.
    audio.ClearEventLog();
    Player& blue = *PlayerManager::Instance()->player[2];
    blue.PathRequest(Options(TileAt("1,1")).front(), true);
    Run(1.5);
    int footsteps = 0;
    // Counts starts only, so other entries for the same sound add nothing. The path is matched by
    // its beginning, which lets variants of the footstep event count as well.
    for (const AudioLogEntry& entry : audio.eventLog())
        if (entry.kind == AudioLogEntry::Kind::Start && entry.path.starts_with("event:/SFX/InGame/Footstep"))
            ++footsteps;
    EXPECT_GT(footsteps, 0) << "a walk in a level plays the footsteps its animation asks for";
}

TEST_F(LevelBuilderTest, OnlyTheSelectedCharacterOfALevelIsShownUnfaded) {
    ASSERT_TRUE(engine.scenes().LoadNow(AddLevel("Small", kLevel))) << engine.scenes().lastError();
    Run(6.0);  // past the opening fade of the unselected characters
    PlayerManager& party = *PlayerManager::Instance();
    // Character 2 is the one selected at the start, so the first round checks that choosing it
    // again changes nothing, and the second that the fade moves over to the others.
    for (int selected : {2, 1}) {
        party.SwitchPlayer(selected, true, false);
        Run(0.5);
        for (int n = 1; n <= 3; ++n) {
            PlayerAppearance* look = party.player[static_cast<size_t>(n)]->playerAppearance.get();
            ASSERT_NE(look, nullptr) << "character " << n << " has no appearance";
            EXPECT_EQ(look->selected, n == selected) << "character " << n << ", " << selected << " selected";
            // The selected character must have reached 0 and the others their own unselected
            // amount; the half second before this gives the fade time to finish.
            EXPECT_FLOAT_EQ(look->current_FadeValue, n == selected ? 0.0f : look->unselectedFadeAmount)
                << "character " << n << ", " << selected << " selected";
        }
    }
}

// A rune section with green's laser bridge, then the door's pads.
constexpr const char* kSounding = R"({
    "floor": {"rows": ["000000", "000000", "000000"]},
    "tiles": [{"id": "5,1", "kind": "LaserBridge", "playerSpecificTile": 1}],
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["0,1", "1,1", "2,1"], "runeTargets": [[0, 3, 4], [1, 3, 4], [2, 3, 4]]},
        {"tiles": ["3,2", "4,2", "5,2"]}
    ]
})";

// Plays through the level in order, as each stage needs the one before: the bridge first, then the
// three rune pads, whose completion opens the door section, then a door pad.
TEST_F(LevelBuilderTest, ALevelsMechanismsSoundAsTheyAct) {
    ASSERT_TRUE(engine.scenes().LoadNow(AddLevel("Sounding", kSounding))) << engine.scenes().lastError();
    Run(7.0);  // the opening move has reached the rune section and input is open
    PlayerManager& party = *PlayerManager::Instance();
    AudioSystem& audio = engine.System<AudioSystem>();
    audio.ClearEventLog();
    // Searches everything logged since the log was cleared, which happens once. Each check
    // therefore asks for a sound that no earlier step has been checked for.
    auto played = [&](const std::string& path) {
        for (const AudioLogEntry& entry : audio.eventLog())
            if (entry.kind == AudioLogEntry::Kind::Start && entry.path == path) return true;
        return false;
    };
    // Selects a character, waits for the switch, then sends it to a tile and allows two seconds
    // for the walk. It presses no pad itself; that follows from where the character ends up.
    auto walk = [&](int n, const char* tile) {
        party.SwitchPlayer(n, true, true);
        Run(0.5);
        party.player[static_cast<size_t>(n)]->PathRequest(Options(TileAt(tile)).front(), true);
        Run(2.0);
    };

    // The bridge tile names character 1, so selecting that character is enough to open it, and no
    // one has to walk.
    party.SwitchPlayer(1, true, false);
    Run(0.5);
    EXPECT_TRUE(played("event:/SFX/InGame/Laser Open")) << "green's bridge opens for green";
    party.SwitchPlayer(2, true, false);
    Run(0.5);
    EXPECT_TRUE(played("event:/SFX/InGame/Laser Close")) << "and closes when another is selected";

    // Each character goes to its own tile of the second checkpoint, in the order the blueprint
    // lists them. All three pads are needed to set off the runes.
    walk(1, "0,1");
    walk(2, "1,1");
    walk(3, "2,1");
    Run(6.0);
    EXPECT_TRUE(played("event:/SFX/InGame/Checkpoint Complete")) << "the runes set off";
    EXPECT_TRUE(played("event:/SFX/InGame/Rune Hit")) << "a rune lands in the wall";
    // ASSERT, because the door pads tried next belong to this checkpoint and the steps below make
    // sense only once it is active.
    ASSERT_EQ(CheckpointManager::Instance()->checkpoints[2]->checkpointState,
              Checkpoint::CheckpointStates::active);

    // This is one of the three door pads. With the other two left empty the section does not
    // complete, so the character can step off again to the plain tile beside it.
    walk(1, "3,2");
    EXPECT_TRUE(played("event:/SFX/InGame/Pad On")) << "a door pad is pressed";
    walk(1, "3,1");
    Run(1.0);
    EXPECT_TRUE(played("event:/SFX/InGame/Pad Off")) << "and let go";
}

// A level entered at a later stage than its camera positions cover still
// shows its party: every stage has a view.
TEST_F(LevelBuilderTest, ALevelEnteredAtAStageWithoutItsOwnCameraPositionShowsTheParty) {
    const std::string withoutCameras = AddLevel("Small", kLevel);
    std::string oneCamera = kLevel;
    // Inserts at the last brace, the one that closes the level, and replaces no characters; the
    // text begins with a comma because it follows the checkpoints.
    oneCamera.replace(oneCamera.rfind('}'), 0, R"(, "cameras": [{"at": [1.5, 0, 1], "distance": 14}])");
    const std::string withOne = AddLevel("OneCamera", oneCamera);
    for (const std::string& name : {withoutCameras, withOne})
        for (int entry : {1, 2}) {
            // With one camera in the file, stage 1 has a position of its own and stage 2 has none;
            // the other level has none for either.
            game->CurrentCheckpoint = entry;
            ASSERT_TRUE(engine.scenes().LoadNow(name)) << engine.scenes().lastError();
            Run(1.0);
            Camera* camera = Camera::main();
            ASSERT_NE(camera, nullptr);
            for (int n = 1; n <= 3; ++n) {
                const glm::vec3 at = camera->WorldToScreenPoint(
                    PlayerManager::Instance()->player[static_cast<size_t>(n)]->playerMovement->position());
                // A positive z means the point is in front of the camera. Without that test a
                // point behind it could still give x and y within the screen.
                EXPECT_TRUE(at.z > 0 && at.x >= 0 && at.y >= 0 &&
                            at.x < static_cast<float>(Screen::width()) &&
                            at.y < static_cast<float>(Screen::height()))
                    << name << " entered at " << entry << ": character " << n << " at (" << at.x << ", "
                    << at.y << ", " << at.z << ")";
            }
        }
}

TEST_F(LevelBuilderTest, TheTileWithEntryClip2NamesTheFirstSelection) {
    std::string text = kLevel;
    // The new list goes in just before the "ladders" key. Tile "2,0" is third in the first
    // checkpoint, so it is character 3's, and the selection moves from the usual 2 to 3.
    text.replace(text.find("\"ladders\""), 0, R"("tiles": [{"id": "2,0", "animClip": 2}], )");
    ASSERT_TRUE(engine.scenes().LoadNow(AddLevel("Clip", text))) << engine.scenes().lastError();
    Step();
    EXPECT_EQ(PlayerManager::Instance()->activePlayer, 3);
}

TEST_F(LevelBuilderTest, ABrokenLevelReturnsToTheSceneBeforeWithItsProblem) {
    const std::string good = AddLevel("Good", kLevel);
    const std::string bad =
        AddLevel("Bad", R"({"floor": {"rows": ["000"]}, "tiles": [{"id": "x", "kind": "lava"}]})");
    ASSERT_TRUE(engine.scenes().LoadNow(good));
    // Created after the sound level has loaded, so that it captures what the broken one logs.
    LogCapture log;
    // Succeeds although the level is broken, because the file is not read until the next Step.
    // That Step sets the error, and the scene before is back after the second one.
    ASSERT_TRUE(engine.scenes().LoadScene(bad));
    Step();
    // The scene manager's error is searched for the first problem and the log for the second,
    // which shows that the checkpoint mistake is reported along with the bad tile.
    EXPECT_NE(engine.scenes().lastError().find("Bad.json /tiles/0/kind: unknown \"lava\""), std::string::npos)
        << engine.scenes().lastError();
    EXPECT_TRUE(log.Contains("Bad.json /checkpoints: a level needs at least one checkpoint"));
    Step();
    EXPECT_EQ(engine.scenes().activeScene(), good);
    EXPECT_NE(engine.Find("Tiles"), nullptr);
}

// A level is read once, and again once its file has changed on disk (by its
// size or, at the same size, by its time), as the level watch saves it.
TEST_F(LevelBuilderTest, ALevelFileChangedOnDiskIsReadAgainAtItsNextLoad) {
    const std::string name = AddLevel("Yard", R"({"floor": {"rows": ["000"]}, "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]}]})");
    const std::filesystem::path file = engine.System<LevelRegistry>().FileOf(name);
    auto tiles = [&] { return engine.FindObjectsOfType<WaypointGlobals>(true).size(); };
    ASSERT_TRUE(engine.scenes().LoadNow(name)) << engine.scenes().lastError();
    EXPECT_EQ(tiles(), 3u);

    struct Case {
        const char* rows;
        size_t tiles;
    };
    // The first change adds a row, so the size differs and six tiles result. The second swaps a
    // '0' for a space, which keeps the size and leaves a gap at "2,1": five tiles, and the time
    // alone tells the files apart. The gap is in the far row, so the checkpoint's tiles remain.
    for (const Case& change : {Case{R"(["000", "000"])", 6}, Case{R"(["00 ", "000"])", 5}}) {
        const auto before = std::filesystem::last_write_time(file);
        // The stream is a temporary, closed at the end of this statement. The text is thus on disk
        // before the time is set below; a later flush would overwrite that time.
        std::ofstream(file) << R"({"floor": {"rows": )" << change.rows << R"(}, "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]}]})";
        // Moves the time on explicitly, since two writes in quick succession may get the same time
        // on a file system with coarse clocks.
        std::filesystem::last_write_time(file, before + std::chrono::seconds(2));
        ASSERT_TRUE(engine.scenes().LoadNow(name)) << engine.scenes().lastError();
        EXPECT_EQ(tiles(), change.tiles) << change.rows;
    }
}

// A damaged level that still validates builds and plays: the loader lets
// nothing through that the builder cannot take.
TEST_F(LevelBuilderTest, DamagedLevelsThatValidateBuildAndRun) {
    std::ifstream in(std::filesystem::path(TRIO_CONTENT_DIR) / "levels" / "Playground.json");
    std::stringstream file;
    file << in.rdbuf();
    const std::string text = file.str();
    size_t built = 0;
    for (size_t at = 0; at < text.size(); at += 5)
        for (char replacement : {'0', '9', '-', '.'}) {
            std::string damaged = text;
            damaged[at] = replacement;
            // Leaves out replacements that change nothing and texts the loader rejects, so what is
            // built below is damaged and still valid.
            if (damaged == text || !ParseLevel(damaged, "Damaged.json").ok()) continue;
            ASSERT_TRUE(engine.scenes().LoadNow(AddLevel("Damaged", damaged))) << engine.scenes().lastError();
            // A few frames are run because some of the level's objects do their work after the
            // load, not during it.
            Step(3);
            ++built;
        }
    // Guards against a run in which nearly all variants were rejected and the builder was hardly
    // tried.
    EXPECT_GT(built, 10u);
}

TEST_F(LevelBuilderTest, LevelsAreListedInPlayOrder) {
    LevelRegistry registry;
    // Added out of order on purpose. Numbers compare as numbers, so Level1_2 precedes Level1_10,
    // which plain text order would reverse; names without numbers follow in alphabetical order.
    // The files are never written here, as adding one needs just its path.
    for (const char* name : {"Level1_10", "Level2_1", "Playground", "Level1_2", "Level1_1", "Attic"})
        registry.AddFile(folder / (std::string(name) + ".json"));
    EXPECT_EQ(registry.Names(), (std::vector<std::string>{"Level1_1", "Level1_2", "Level1_10", "Level2_1",
                                                          "Attic", "Playground"}));
    // Adding to this separate registry also makes the level known to the engine's scene manager,
    // which is what lets it be loaded by name.
    EXPECT_TRUE(engine.scenes().Has("Level1_10"));
}

}  // namespace
}  // namespace trio::test
