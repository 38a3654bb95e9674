// The progress store: the catalogue's rules, the save file written and read
// back into a catalogue of another size, play time and the progress reset.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SaveFile.h"
#include "engine/store/SavedData.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

using Level = LevelManager::Level;

// Builds a LevelManager catalogue in code and checks it in memory and through save files in a
// temporary data folder. Outside exhibitor mode the store reads and writes its file as it starts,
// so a test that needs a prepared file saves it before calling Store(). File() then shows what
// reached the disk. GetLevel, GetWorld and LockOf count worlds and levels from 1, while WorldList
// and LevelList are indexed from 0, so level 1-2 is at(0) and at(1) in the file.
class LevelManagerTest : public EngineTest {
  protected:
    // A game manager first, then a store over worlds of the given level counts,
    // each level with two collectables and two checkpoint stages.
    LevelManager& Store(std::vector<int> levels, GameModes mode = GameModes::Normal) {
        // Holds back the start of the new components until this function returns, so the catalogue
        // is filled before the store reads its file and counts collectables. Without it the store
        // would start on an empty WorldList.
        Engine::Construction construction(engine);
        // A second Store() call in one test keeps the existing game manager, and its mode argument
        // then has no effect.
        if (!GameManager::Instance())
            GameObject::Create("GameManager").AddComponent<GameManager>().gameMode = mode;
        LevelManager& store = GameObject::Create("LevelManager").AddComponent<LevelManager>();
        for (int count : levels) {
            LevelManager::World& world = store.WorldList.emplace_back();
            for (int i = 0; i < count; ++i) {
                Level& level = world.LevelList.emplace_back();
                // The length of each list belongs to the catalogue: loading fills these two
                // entries but doesn't change how many there are.
                level.collectablesFound = {false, false};
                level.bestTime = {0, 0};
                level.bestMoveCount = {0, 0};
                level.undoCount = {-1, -1};
            }
        }
        return store;
    }
    // Goes to the disk on each call and never asks the store, so a value changed only in memory
    // doesn't show here.
    SavedData File() const { return SaveFile::Load(DataFolder::Current()).data; }

    TempDataFolder data;
};

TEST_F(LevelManagerTest, TheReachedCheckpointOnlyRisesAndMinusOneClearsIt) {
    Level level;
    // The cases share one level and depend on their order: 3 is stored, 2 is ignored below it, 4
    // raises it, -1 takes it to 0 and 0 leaves it there.
    for (auto [written, stored] : {std::pair{3, 3}, {2, 3}, {4, 4}, {-1, 0}, {0, 0}}) {
        level.SetCheckpointReached(written);
        EXPECT_EQ(level.CheckpointReached(), stored) << written;
    }
}

TEST_F(LevelManagerTest, AWorldIsCompleteWhenItsPlayableLevelsAre) {
    LevelManager::World world;
    EXPECT_TRUE(world.Complete()) << "no levels";
    // Five levels, of which maxLevel admits two while includeAllLevels is off, so levels 3 to 5
    // may stay unfinished. Once the flag is on, the cap is ignored and the same progress, two of
    // five, is no longer complete.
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
    // Level 1-3 has no place in the smaller catalogue below, so its record must be passed over on
    // loading without harm to the others.
    store.GetLevel(1, 3)->bestMoveCount = {12, 0};
    store.GetLevel(1, 3)->bestTime = {31.5f, 0};
    store.GetLevel(1, 3)->undoCount = {0, -1};
    store.lastLevelOpened = 3;
    store.SaveData();
    // Gone at once, so the next store can get these values only from the file.
    engine.DestroyImmediate(store.gameObject());

    // A newer build: two worlds, the first with two levels of three collectables.
    LevelManager& next = Store({2, 1});
    // The store has already loaded once at its start, with two entries here. The list is now
    // lengthened and loaded again by hand. The third entry is true because a load that replaced
    // the list or filled it up with false would then show.
    next.GetLevel(1, 1)->collectablesFound = {false, false, true};
    next.LoadData();
    EXPECT_TRUE(next.GetLevel(1, 1)->complete);
    EXPECT_EQ(next.GetLevel(1, 1)->CheckpointReached(), 2);
    EXPECT_EQ(next.GetLevel(1, 1)->collectablesFound, (std::vector<bool>{true, false, true}))
        << "entries both have are copied; the authored third keeps its value";
    EXPECT_FALSE(next.GetLevel(2, 1)->complete) << "not in the file: authored values";
    // Kept as saved, although world 1 now has only two levels. The number isn't fitted to the new
    // catalogue, so it can point past its end.
    EXPECT_EQ(next.lastLevelOpened, 3);
}

TEST_F(LevelManagerTest, ASavedRecordWithoutStatisticsKeepsTheAuthoredOnes) {
    SavedData file;
    // emplace_back() adds an empty slot and emplace() fills it, which gives one world with one
    // level record. Only completion and collectables are set; the best move counts stay absent.
    SavedLevelData& saved = file.WorldList.emplace_back().emplace().LevelList.emplace_back().emplace();
    saved.complete = true;
    saved.collectablesFound = std::vector<bool>{true, true, true};
    ASSERT_TRUE(SaveFile::Save(DataFolder::Current(), file));
    // In exhibitor mode the start leaves the file alone, so the authored move counts can be set
    // first and the load then called by hand.
    LevelManager& store = Store({1}, GameModes::Exhibitor);
    EXPECT_FALSE(store.GetLevel(1, 1)->complete) << "a booth reads no file at start";
    store.GetLevel(1, 1)->bestMoveCount = {7, 9};
    store.LoadData();
    EXPECT_TRUE(store.GetLevel(1, 1)->complete);
    // The file holds three entries and the level two, so the third saved one is dropped.
    EXPECT_EQ(store.GetLevel(1, 1)->collectablesFound, (std::vector<bool>{true, true}));
    EXPECT_EQ(store.GetLevel(1, 1)->bestMoveCount, (std::vector<int>{7, 9}));
}

TEST_F(LevelManagerTest, AWorldOrLevelThatTheFileHoldsAsNullStaysFresh) {
    SavedData file;
    // World 1 stays null, and world 2 gets a null first level before a filled second one. Position
    // alone identifies a record, so a reader that closed up the gaps would put this progress on
    // the wrong level.
    file.WorldList.emplace_back();
    // Taken after the last world is added, since a vector that grows may move its elements and
    // leave earlier references dangling. The level record below follows the same rule.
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
    // Both come from level 2-2; the levels without a record add nothing.
    EXPECT_EQ(store.collectablesFound, 2);
    // Written back at start-up, every level has its record again.
    EXPECT_EQ(File().WorldList.size(), 2u);
    ASSERT_TRUE(File().WorldList.at(0));
    // Must stop the test on failure, because the next line dereferences this optional.
    ASSERT_TRUE(File().WorldList.at(1)->LevelList.at(0));
    EXPECT_FALSE(File().WorldList.at(1)->LevelList.at(0)->complete);
}

TEST_F(LevelManagerTest, SavingAddsThePlayTimeSinceTheLastSave) {
    LevelManager& store = Store({1});
    // The file gets 100 + 12 = 112. That sum becomes the new base and the counter returns to 0, so
    // the next save can't add the same 12 again.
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
    // Two levels of two collectables make 4, including level 2, which the file doesn't know. The
    // single find comes from level 1's record.
    EXPECT_EQ(store.collectablesInGame, 4);
    EXPECT_EQ(store.collectablesFound, 1);
}

TEST_F(LevelManagerTest, AResetClearsProgressButNotStatisticsAndSaves) {
    LevelManager& store = Store({2});
    // Held across the reset, which therefore has to change levels in place; a rebuilt LevelList
    // would leave this reference dangling.
    Level& level = *store.GetLevel(1, 2);
    level.complete = true;
    level.SetCheckpointReached(3);
    level.collectablesFound = {true, true};
    level.bestMoveCount = {5, 6};
    store.lastLevelOpened = 2;
    // The catalogue has one world; the value only has to differ from the 1 that the reset puts
    // back.
    store.lastWorldOpened = 2;
    store.ResetProgress();
    EXPECT_FALSE(level.complete);
    EXPECT_EQ(level.CheckpointReached(), 0);
    EXPECT_EQ(level.collectablesFound, (std::vector<bool>{false, false}));
    EXPECT_EQ(level.bestMoveCount, (std::vector<int>{5, 6}));
    EXPECT_EQ(store.lastLevelOpened, 1);
    EXPECT_EQ(store.lastWorldOpened, 1);
    // No SaveData() is called here, so these values show that the reset writes the file itself.
    EXPECT_EQ(File().WorldList.at(0)->LevelList.at(1)->bestMoveCount, (std::vector<int>{5, 6}));
    EXPECT_FALSE(File().WorldList.at(0)->LevelList.at(1)->complete);
}

TEST_F(LevelManagerTest, AResetCountsTheCollectablesAgainSoCoinGatesCloseAgain) {
    LevelManager& store = Store({2});
    store.GetLevel(1, 1)->collectablesFound = {true, true};
    // Changing a level's flags doesn't update the store's total. The count of 2 is made first so
    // that the 0 after the reset proves a new count.
    store.CountCollectables();
    ASSERT_EQ(store.collectablesFound, 2);
    store.ResetProgress();
    EXPECT_EQ(store.collectablesFound, 0);
    EXPECT_EQ(store.collectablesInGame, 4);
}

// Each case: what the progress is, and the marks of one level's button.
TEST_F(LevelManagerTest, TheUnlockRules) {
    // The two marks are independent: a level short of coins has coinsNeeded set and locked clear.
    // An empty progress function leaves the fresh store as it is.
    struct Case {
        const char* what;
        std::function<void(LevelManager&, GameManager&)> progress;
        int world, level;
        bool locked, coinsNeeded;
    };
    // Writes the total directly instead of marking collectables, which lets the gate of 10 be
    // tried at exactly 9 and 10.
    auto coinGate = [](LevelManager& store, int found) {
        Level& gate = *store.GetLevel(2, 1);
        gate.requiresCoins = true;
        gate.coinsRequired = 10;
        store.collectablesFound = found;
    };
    const Case cases[] = {
        {"a fresh save opens world 1's first level", {}, 1, 1, false, false},
        {"a fresh save locks the second", {}, 1, 2, true, false},
        {"a fresh save opens world 2's first level", {}, 2, 1, false, false},
        {"world 3's first level waits for world 1", {}, 3, 1, true, false},
        {"a level complete opens the next",
         [](LevelManager& s, GameManager&) { s.GetLevel(1, 1)->complete = true; }, 1, 2, false, false},
        {"but not the one after", [](LevelManager& s, GameManager&) { s.GetLevel(1, 1)->complete = true; }, 1,
         3, true, false},
        {"world 1 complete opens world 3",
         [](LevelManager& s, GameManager&) {
             // World 2 stays unfinished, which shows that world 3 depends on world 1 and not on
             // the world just before it.
             for (Level& l : s.GetWorld(1)->LevelList) l.complete = true;
         },
         3, 1, false, false},
        {"a coin gate short by one", [&](LevelManager& s, GameManager&) { coinGate(s, 9); }, 2, 1, false,
         true},
        {"a coin gate met", [&](LevelManager& s, GameManager&) { coinGate(s, 10); }, 2, 1, false, false},
        {"a coin gate ignores the level before",
         [&](LevelManager& s, GameManager&) {
             coinGate(s, 10);
             // Level 2-1 is unfinished, which would lock an ordinary 2-2. With its own gate, only
             // the coins count, and 10 covers the 3 asked for.
             s.GetLevel(2, 2)->requiresCoins = true;
             s.GetLevel(2, 2)->coinsRequired = 3;
         },
         2, 2, false, false},
        {"always unlocked", [](LevelManager& s, GameManager&) { s.GetLevel(1, 3)->alwaysUnlocked = true; }, 1,
         3, false, false},
        {"a booth opens world 1 below its cap",
         [](LevelManager&, GameManager& g) {
             g.gameMode = GameModes::Exhibitor;
             // A cap of 2 opens level 2 although level 1 is unfinished; the next case finds level
             // 3 locked under the same cap.
             g.currentMaxExpoLevel = 2;
         },
         1, 2, false, false},
        {"but not at the cap",
         [](LevelManager&, GameManager& g) {
             g.gameMode = GameModes::Exhibitor;
             g.currentMaxExpoLevel = 2;
         },
         1, 3, true, false},
        {"nor in world 2",
         [](LevelManager&, GameManager& g) {
             g.gameMode = GameModes::Exhibitor;
             // A cap of 3 would admit level 2 in world 1, so here it is the world that keeps it
             // locked.
             g.currentMaxExpoLevel = 3;
         },
         2, 2, true, false},
        {"a level outside the catalogue", {}, 4, 1, true, false},
    };
    for (const Case& c : cases) {
        LevelManager& store = Store({3, 2, 2});
        GameManager& game = *GameManager::Instance();
        // The game manager outlives each case, so a booth mode would otherwise carry over. The
        // expo cap needs no reset, as each booth case sets its own.
        game.gameMode = GameModes::Normal;
        if (c.progress) c.progress(store, game);
        const LevelManager::LevelLock lock = store.LockOf(c.world, c.level);
        EXPECT_EQ(lock.locked, c.locked) << c.what;
        EXPECT_EQ(lock.coinsNeeded, c.coinsNeeded) << c.what;
        engine.DestroyImmediate(store.gameObject());
    }
}

TEST_F(LevelManagerTest, TheFirstUnfinishedWorldAndLevelAndTheWholeGame) {
    LevelManager& store = Store({2, 2});
    EXPECT_EQ(store.UnlockedWorldInt(), 1);
    EXPECT_EQ(store.UnlockedLevelInt(), 1);
    EXPECT_FALSE(store.GameComplete());
    // Leaves 2-1 as the only gap. The search must stop there although 2-2, which comes after it,
    // is already complete.
    store.GetLevel(1, 1)->complete = store.GetLevel(1, 2)->complete = true;
    store.GetLevel(2, 2)->complete = true;
    EXPECT_EQ(store.UnlockedWorldInt(), 2);
    EXPECT_EQ(store.UnlockedLevelInt(), 1);
    EXPECT_EQ(store.UnlockedLevel(), store.GetLevel(2, 1));
    store.GetLevel(2, 1)->complete = true;
    EXPECT_TRUE(store.GameComplete());
    // With nothing unfinished to find, the search falls back to world 1, level 1, so this result
    // alone doesn't mean that the player is at the beginning.
    EXPECT_EQ(store.UnlockedWorldInt(), 1) << "all complete";
    EXPECT_EQ(store.UnlockedLevel(), store.GetLevel(1, 1));
    store.lastWorldOpened = 2;
    store.lastLevelOpened = 2;
    EXPECT_EQ(store.LastLevel(), store.GetLevel(2, 2));
    // World 2 has two levels. A number past the end gives null and not the nearest level, so
    // callers of LastLevel() have to check it.
    store.lastLevelOpened = 9;
    EXPECT_EQ(store.LastLevel(), nullptr);
    store.WorldList.clear();
    EXPECT_TRUE(store.GameComplete()) << "an empty catalogue";
}

TEST_F(LevelManagerTest, DeletingTheSaveFilesLeavesTheProgressInMemory) {
    LevelManager& store = Store({1});
    store.GetLevel(1, 1)->complete = true;
    ASSERT_TRUE(DataFolder::Current().Exists(SaveFile::kName));
    // Created after the store has started, so it holds only what the deletion logs.
    LogCapture log;
    store.DeleteSaveFiles();
    EXPECT_FALSE(DataFolder::Current().Exists(SaveFile::kName));
    // A later SaveData() would therefore write the old progress to disk again.
    EXPECT_TRUE(store.GetLevel(1, 1)->complete);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "Deleting: " + DataFolder::Current().PathOf(SaveFile::kName).string());
    EXPECT_EQ(log.lines()[1], "All Savefiles cleared");
    // With the file already gone, the call still logs two lines, which makes 2 + 2 = 4.
    store.DeleteSaveFiles();
    EXPECT_EQ(log.lines().size(), 4u) << "no file is no failure";
}

}  // namespace
}  // namespace trio::test
