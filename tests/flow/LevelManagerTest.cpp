// The progress store: the catalogue's rules, the save file written and read
// back into a catalogue of another size, play time and the progress reset.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/store/SaveFile.h"
#include "engine/store/SavedData.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

using Level = LevelManager::Level;

class LevelManagerTest : public EngineTest {
  protected:
    // A game manager first, then a store over worlds of the given level counts,
    // each level with two collectables and two checkpoint stages.
    LevelManager& Store(std::vector<int> levels, GameModes mode = GameModes::Normal) {
        Engine::Construction construction(engine);
        if (!GameManager::Instance())
            GameObject::Create("GameManager").AddComponent<GameManager>().gameMode = mode;
        LevelManager& store = GameObject::Create("LevelManager").AddComponent<LevelManager>();
        for (int count : levels) {
            LevelManager::World& world = store.WorldList.emplace_back();
            for (int i = 0; i < count; ++i) {
                Level& level = world.LevelList.emplace_back();
                level.collectablesFound = {false, false};
                level.bestTime = {0, 0};
                level.bestMoveCount = {0, 0};
                level.undoCount = {-1, -1};
            }
        }
        return store;
    }
    SavedData File() const { return SaveFile::Load(DataFolder::Current()).data; }

    TempDataFolder data;
};

TEST_F(LevelManagerTest, TheReachedCheckpointOnlyRisesAndMinusOneClearsIt) {
    Level level;
    for (auto [written, stored] : {std::pair{3, 3}, {2, 3}, {4, 4}, {-1, 0}, {0, 0}}) {
        level.SetCheckpointReached(written);
        EXPECT_EQ(level.CheckpointReached(), stored) << written;
    }
}

TEST_F(LevelManagerTest, AWorldIsCompleteWhenItsPlayableLevelsAre) {
    LevelManager::World world;
    EXPECT_TRUE(world.Complete()) << "no levels";
    world.LevelList.resize(5);
    world.includeAllLevels = false;
    world.maxLevel = 2;
    EXPECT_EQ(world.MaxLevel(), 2);
    world.LevelList[0].complete = world.LevelList[1].complete = true;
    EXPECT_TRUE(world.Complete());
    world.includeAllLevels = true;
    EXPECT_EQ(world.MaxLevel(), 5);
    EXPECT_FALSE(world.Complete());
}

TEST_F(LevelManagerTest, TheFirstStartWritesTheFileAndProgressReadsBackIntoACatalogueOfAnotherSize) {
    LevelManager& store = Store({3});
    ASSERT_EQ(SaveFile::Load(DataFolder::Current()).state, SaveFile::State::Loaded) << "written at start";
    store.GetLevel(1, 1)->complete = true;
    store.GetLevel(1, 1)->SetCheckpointReached(2);
    store.GetLevel(1, 1)->collectablesFound = {true, false};
    store.GetLevel(1, 3)->bestMoveCount = {12, 0};
    store.GetLevel(1, 3)->bestTime = {31.5f, 0};
    store.GetLevel(1, 3)->undoCount = {0, -1};
    store.lastLevelOpened = 3;
    store.SaveData();
    engine.DestroyImmediate(store.gameObject());

    // A newer build: two worlds, the first with two levels of three collectables.
    LevelManager& next = Store({2, 1});
    next.GetLevel(1, 1)->collectablesFound = {false, false, true};
    next.LoadData();
    EXPECT_TRUE(next.GetLevel(1, 1)->complete);
    EXPECT_EQ(next.GetLevel(1, 1)->CheckpointReached(), 2);
    EXPECT_EQ(next.GetLevel(1, 1)->collectablesFound, (std::vector<bool>{true, false, true}))
        << "entries both have are copied; the authored third keeps its value";
    EXPECT_FALSE(next.GetLevel(2, 1)->complete) << "not in the file: authored values";
    EXPECT_EQ(next.lastLevelOpened, 3);
}

TEST_F(LevelManagerTest, ASavedRecordWithoutStatisticsKeepsTheAuthoredOnes) {
    SavedData file;
    SavedLevelData& saved = file.WorldList.emplace_back().emplace().LevelList.emplace_back().emplace();
    saved.complete = true;
    saved.collectablesFound = std::vector<bool>{true, true, true};
    ASSERT_TRUE(SaveFile::Save(DataFolder::Current(), file));
    LevelManager& store = Store({1}, GameModes::Exhibitor);
    EXPECT_FALSE(store.GetLevel(1, 1)->complete) << "a booth reads no file at start";
    store.GetLevel(1, 1)->bestMoveCount = {7, 9};
    store.LoadData();
    EXPECT_TRUE(store.GetLevel(1, 1)->complete);
    EXPECT_EQ(store.GetLevel(1, 1)->collectablesFound, (std::vector<bool>{true, true}));
    EXPECT_EQ(store.GetLevel(1, 1)->bestMoveCount, (std::vector<int>{7, 9}));
}

TEST_F(LevelManagerTest, AWorldOrLevelThatTheFileHoldsAsNullStaysFresh) {
    SavedData file;
    file.WorldList.emplace_back();
    SavedWorldData& second = file.WorldList.emplace_back().emplace();
    second.LevelList.emplace_back();
    SavedLevelData& saved = second.LevelList.emplace_back().emplace();
    saved.complete = true;
    saved.collectablesFound = std::vector<bool>{true, true};
    ASSERT_TRUE(SaveFile::Save(DataFolder::Current(), file));
    LevelManager& store = Store({2, 2});
    for (auto [world, level] : {std::pair{1, 1}, {1, 2}, {2, 1}}) {
        EXPECT_FALSE(store.GetLevel(world, level)->complete) << world << "-" << level;
        EXPECT_EQ(store.GetLevel(world, level)->collectablesFound, (std::vector<bool>{false, false}));
    }
    EXPECT_TRUE(store.GetLevel(2, 2)->complete);
    EXPECT_EQ(store.collectablesFound, 2);
    // Written back at start-up, every level has its record again.
    EXPECT_EQ(File().WorldList.size(), 2u);
    ASSERT_TRUE(File().WorldList.at(0));
    ASSERT_TRUE(File().WorldList.at(1)->LevelList.at(0));
    EXPECT_FALSE(File().WorldList.at(1)->LevelList.at(0)->complete);
}

TEST_F(LevelManagerTest, SavingAddsThePlayTimeSinceTheLastSave) {
    LevelManager& store = Store({1});
    store.TimeAtLastSave = 100;
    store.TimeSinceLastSave = 12;
    store.SaveData();
    EXPECT_FLOAT_EQ(File().TimePlayed, 112);
    EXPECT_FLOAT_EQ(store.TimeAtLastSave, 112);
    EXPECT_FLOAT_EQ(store.TimeSinceLastSave, 0);
    Run(1);
    EXPECT_NEAR(store.TimeSinceLastSave, 1, 1e-3) << "game time counts";
}

TEST_F(LevelManagerTest, CollectablesAreCountedWhenTheStoreIsCreated) {
    SavedData file;
    SavedLevelData& saved = file.WorldList.emplace_back().emplace().LevelList.emplace_back().emplace();
    saved.collectablesFound = std::vector<bool>{true, false};
    ASSERT_TRUE(SaveFile::Save(DataFolder::Current(), file));
    LevelManager& store = Store({2});
    EXPECT_EQ(store.collectablesInGame, 4);
    EXPECT_EQ(store.collectablesFound, 1);
}

TEST_F(LevelManagerTest, AResetClearsProgressButNotStatisticsAndSaves) {
    LevelManager& store = Store({2});
    Level& level = *store.GetLevel(1, 2);
    level.complete = true;
    level.SetCheckpointReached(3);
    level.collectablesFound = {true, true};
    level.bestMoveCount = {5, 6};
    store.lastLevelOpened = 2;
    store.lastWorldOpened = 2;
    store.ResetProgress();
    EXPECT_FALSE(level.complete);
    EXPECT_EQ(level.CheckpointReached(), 0);
    EXPECT_EQ(level.collectablesFound, (std::vector<bool>{false, false}));
    EXPECT_EQ(level.bestMoveCount, (std::vector<int>{5, 6}));
    EXPECT_EQ(store.lastLevelOpened, 1);
    EXPECT_EQ(store.lastWorldOpened, 1);
    EXPECT_EQ(File().WorldList.at(0)->LevelList.at(1)->bestMoveCount, (std::vector<int>{5, 6}));
    EXPECT_FALSE(File().WorldList.at(0)->LevelList.at(1)->complete);
}

}  // namespace
}  // namespace trio::test
