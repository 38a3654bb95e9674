// The player's progress on the game's own path: the progress store made with
// the global services over the registered levels, the level a scene stands
// for, and the save file a solved section writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "content/WorldsFile.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SaveFile.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "mechanisms/Checkpoint.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// A start, one rune section and the door's pads: two stages.
constexpr const char* kTwoStages = R"({
    "floor": {"rows": ["000000", "000000", "000000"]},
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["0,1", "1,1", "2,1"], "runeTargets": [[0, 3, 4], [1, 3, 4], [2, 3, 4]]},
        {"tiles": ["3,2", "4,2", "5,2"]}
    ]
})";

// The levels of world 1 the content ships (Level1_1, Level1_2, ...).
size_t ContentLevelsOfWorldOne() {
    size_t count = 0;
    // Counts the files on disk, so the tests hold for however many levels the content has. The
    // underscore in the prefix keeps a name such as Level10_1 out of world 1.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRIO_CONTENT_DIR) + "/levels"))
        if (entry.path().stem().string().starts_with("Level1_")) ++count;
    return count;
}

// The highest world of the content's numbered levels.
size_t ContentWorlds() {
    size_t worlds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRIO_CONTENT_DIR) + "/levels")) {
        const std::string name = entry.path().stem().string();
        // The size is tested before name[5], the character after the five letters of "Level":
        // Level2_1 gives 2, and a name without a digit there is passed over. The cast is needed
        // because isdigit is undefined for negative char values.
        if (name.starts_with("Level") && name.size() > 5 && std::isdigit(static_cast<unsigned char>(name[5])))
            worlds = std::max<size_t>(worlds, static_cast<size_t>(name[5] - '0'));
    }
    return worlds;
}

// Start stands in for the launch of the game and has to come before Walk or any look at the
// services; the worlds file's test takes the same steps itself. Level and worlds files go to
// `folder`, while the save file is read through DataFolder.
class ProgressTest : public EngineTest {
  protected:
    // The layers are reached through the class and not through `engine`, so they are reset here
    // after each test.
    ~ProgressTest() override { Layers::Reset(); }

    // The game's start: its content, these levels in place of any of their names, the global services.
    void Start(std::initializer_list<const char*> levels) {
        std::string error;
        // An ASSERT leaves only the function it stands in, which must return void. After a failure
        // here the test itself goes on, with `game` still null.
        ASSERT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        for (const char* name : levels) {
            // Has to come after the content, so that a level here takes the place of a shipped one
            // with its name, and before the services, whose store catalogues the levels registered
            // by then.
            engine.System<LevelRegistry>().AddFile(folder.Write(std::string(name) + ".json", kTwoStages));
        }
        game = &CreateGlobalServices();
    }

    WaypointGlobals& TileAt(const std::string& id) {
        for (WaypointGlobals* tile : engine.FindObjectsOfType<WaypointGlobals>(true))
            if (tile->gameObject().name() == id) return *tile;
        ADD_FAILURE() << "no tile " << id;
        // ADD_FAILURE marks the test as failed but does not leave the function, and a reference
        // has to refer to something, so some other tile is returned.
        return *engine.FindObjectOfType<WaypointGlobals>(true);
    }
    // Makes character n the active one and sends it to a tile. The first Run lets the switch
    // settle before the path is asked for, the second lets the walk end, so calls can follow one
    // another. n is used as an index into party.player as it stands.
    void Walk(int n, const char* tile) {
        PlayerManager& party = *PlayerManager::Instance();
        party.SwitchPlayer(n, true, true);
        Run(0.5);
        party.player[static_cast<size_t>(n)]->PathRequest(TileAt(tile).gameObject().GetComponent<Waypoint>(),
                                                          true);
        Run(2.0);
    }

    // No test names this member. It works by being there for the length of the test, while the
    // save file is reached through DataFolder::Current().
    TempDataFolder data;
    TempFolder folder;
    // Set by Start, so it stays null in the test that makes the services itself.
    GameManager* game = nullptr;
};

TEST_F(ProgressTest, TheStoreCataloguesTheLevelsAndASceneSaysWhichIsLoaded) {
    Start({"Level1_2", "Level2_1", "Yard"});
    LevelManager* progress = LevelManager::Instance();
    ASSERT_NE(progress, nullptr) << "the game starts with a progress store";
    // Level2_1 makes sure of two worlds even if the content had one: the larger of 1 and 2 is 2,
    // while a content of 4 worlds gives 4.
    ASSERT_EQ(progress->WorldList.size(), std::max<size_t>(ContentWorlds(), 2))
        << "the content's worlds, Level2_1 among them";
    ASSERT_EQ(progress->WorldList[0].LevelList.size(), std::max<size_t>(ContentLevelsOfWorldOne(), 2))
        << "the content's levels of world 1, with Level1_2 in place of its own";
    // World and level numbers count from 1 and the lists from 0, so Level1_2 is entry 1 of entry
    // 0.
    const LevelManager::Level& second = progress->WorldList[0].LevelList[1];
    EXPECT_EQ(second.totalCheckpoints, 3);
    // The three checkpoints of kTwoStages have two stages between them, so each record holds two
    // values. An unplayed stage has 0 for time and moves but -1 for undos, because 0 is a real
    // result there: a stage solved without undo.
    EXPECT_EQ(second.bestTime, std::vector<float>({0, 0}));
    EXPECT_EQ(second.bestMoveCount, std::vector<int>({0, 0}));
    EXPECT_EQ(second.undoCount, std::vector<int>({-1, -1}));
    EXPECT_TRUE(DataFolder::Current().Exists(SaveFile::kName)) << "the first start writes the save file";

    struct Case {
        const char* scene;
        int world, level;  // 0, 0: a level outside the numbered ones, with no record
    };
    // Yard comes last on purpose of the check: it must set the numbers back to 0, 0 after Level1_2
    // left them at 1, 2.
    for (const Case& c : {Case{"Level2_1", 2, 1}, Case{"Level1_2", 1, 2}, Case{"Yard", 0, 0}}) {
        ASSERT_TRUE(engine.scenes().LoadNow(c.scene)) << engine.scenes().lastError();
        EXPECT_EQ(game->loadedWorld, c.world) << c.scene;
        EXPECT_EQ(game->loadedLevel, c.level) << c.scene;
        EXPECT_EQ(progress->CurrentLevel(), progress->GetLevel(c.world, c.level)) << c.scene;
    }
}

// The worlds file names each world and sets its levels' song, and each
// level's own gate, song and picture; the level files add their checkpoints
// and collectables, and a level file beyond the worlds file's levels takes
// its world's settings.
TEST_F(ProgressTest, TheWorldsFileSetsTheCatalogue) {
    // Does not use Start, because the worlds file has to be loaded between the content and the
    // services, which build the catalogue from it.
    std::string error;
    ASSERT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
    ASSERT_TRUE(engine.System<WorldsFile>().Load(folder.Write("worlds.json", R"({"worlds": [
        {"worldName": "Ruins", "levels": [{"sprite": "Ruins1"}, {"alwaysUnlocked": true,
                                                                 "music": "event:/Music/World3_4"}]},
        {"worldName": "Gold", "includeAllLevels": false, "maxLevel": 1, "music": "event:/Music/World2_4",
         "levels": [{"requiresCoins": true, "coinsRequired": 10}]}
    ]})")));
    for (const char* name : {"Level1_2", "Level2_1", "Level2_2"})
        engine.System<LevelRegistry>().AddFile(folder.Write(std::string(name) + ".json", kTwoStages));
    CreateGlobalServices();
    LevelManager& progress = *LevelManager::Instance();
    ASSERT_GE(progress.WorldList.size(), 2u);
    EXPECT_EQ(progress.WorldList[0].worldName, "Ruins");
    EXPECT_EQ(progress.GetLevel(1, 1)->LevelSprite, "Ruins1");
    // Level1_1 is not replaced in this test, so a change to the number of checkpoints in the
    // shipped file changes this 5.
    EXPECT_EQ(progress.GetLevel(1, 1)->totalCheckpoints, 5) << "Level1_1's own file";
    EXPECT_EQ(progress.GetLevel(1, 1)->music, "event:/Music/World1_4") << "the store's own song";
    EXPECT_TRUE(progress.GetLevel(1, 2)->alwaysUnlocked);
    EXPECT_EQ(progress.GetLevel(1, 2)->music, "event:/Music/World3_4");
    EXPECT_EQ(progress.GetLevel(1, 2)->totalCheckpoints, 3);
    const LevelManager::World& gold = progress.WorldList[1];
    EXPECT_EQ(gold.worldName, "Gold");
    // The limit comes from "maxLevel" and not from the list, which holds two levels or more.
    EXPECT_EQ(gold.MaxLevel(), 1);
    ASSERT_GE(gold.LevelList.size(), 2u) << "Level2_2 has a file of its own";
    EXPECT_TRUE(gold.LevelList[0].requiresCoins);
    EXPECT_EQ(gold.LevelList[0].coinsRequired, 10);
    EXPECT_EQ(gold.LevelList[0].music, "event:/Music/World2_4") << "the world's song";
    EXPECT_EQ(gold.LevelList[1].music, "event:/Music/World2_4") << "a level the file does not list";
    // The song passes from the world to a level that is not listed, but the coin gate of the first
    // level stays with that level.
    EXPECT_FALSE(gold.LevelList[1].requiresCoins);
}

TEST_F(ProgressTest, ASolvedSectionIsSavedAsTheLevelsProgress) {
    Start({"Level1_2"});
    ASSERT_TRUE(engine.scenes().LoadNow("Level1_2")) << engine.scenes().lastError();
    Run(7.0);  // the opening move has reached the rune section and input is open
    // The three tiles are the pads of checkpoints[1], the rune section, one for each character.
    Walk(1, "0,1");
    Walk(2, "1,1");
    Walk(3, "2,1");
    // Leaves time for the section to be completed and saved before the file is read.
    Run(6.0);
    ASSERT_EQ(CheckpointManager::Instance()->checkpoints[1]->checkpointState,
              Checkpoint::CheckpointStates::complete);

    SaveFile::LoadResult saved = SaveFile::Load(DataFolder::Current());
    ASSERT_EQ(saved.state, SaveFile::State::Loaded);
    ASSERT_EQ(saved.data.WorldList.size(), LevelManager::Instance()->WorldList.size());
    ASSERT_EQ(saved.data.WorldList[0]->LevelList.size(), std::max<size_t>(ContentLevelsOfWorldOne(), 2));
    const SavedLevelData& level = *saved.data.WorldList[0]->LevelList[1];
    EXPECT_EQ(level.checkpointReached, 2);
    // These fields can be absent from a save, so they are tested before the lines below
    // dereference them.
    ASSERT_TRUE(level.bestMoveCount && level.bestTime && level.undoCount);
    // Three walks of one move each make 3 for the first stage. The second has not been played and
    // keeps 0, and -1 for its undos.
    EXPECT_EQ(*level.bestMoveCount, std::vector<int>({3, 0}));
    EXPECT_EQ(*level.undoCount, std::vector<int>({0, -1}));
    EXPECT_GT(level.bestTime->front(), 0.0f);
}

TEST_F(ProgressTest, ProgressOfLevelsTheContentLacksSurvivesAStart) {
    // Level 4 of a world beyond the content's last.
    const size_t world = ContentWorlds() + 1;
    SavedData old;
    // The value is passed so that the new entries are filled: they are reached with -> like
    // optionals, and a plain resize would leave them empty.
    old.WorldList.resize(world, SavedWorldData{});
    old.WorldList[world - 1]->LevelList.resize(4, SavedLevelData{});
    // Refers into LevelList, so that list must not be resized after this.
    SavedLevelData& far = *old.WorldList[world - 1]->LevelList[3];
    far.complete = true;
    far.checkpointReached = 4;
    far.collectablesFound = std::vector<bool>{true, false};
    far.bestTime = std::vector<float>{12.5f, 3.0f, 8.0f};
    far.bestMoveCount = std::vector<int>{7, 2, 5};
    far.undoCount = std::vector<int>{0, 1, 0};
    old.LastLevelOpened = 4;
    old.LastWorldOpened = static_cast<int>(world);
    // The old save has to be on disk before Start, whose services read it.
    ASSERT_TRUE(SaveFile::Save(DataFolder::Current(), old));

    Start({});
    SaveFile::LoadResult saved = SaveFile::Load(DataFolder::Current());
    ASSERT_EQ(saved.state, SaveFile::State::Loaded);
    ASSERT_EQ(saved.data.WorldList.size(), world);
    ASSERT_EQ(saved.data.WorldList[world - 1]->LevelList.size(), 4u);
    // Compares the record as a whole, where a store that dropped what it has no level for would
    // lose it.
    EXPECT_EQ(saved.data.WorldList[world - 1]->LevelList[3], far);
    EXPECT_EQ(saved.data.LastWorldOpened, static_cast<int>(world));
    // Of {true, false} one is found, so the total counts levels the content does not have.
    EXPECT_EQ(LevelManager::Instance()->collectablesFound, 1);
}

}  // namespace
}  // namespace trio::test
