// LevelManager: the progress store — the catalogue of worlds and levels with
// the player's progress in each, and the save file it survives in.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Singleton.h"
#include "services/LevelProgress.h"

namespace trio {

struct SavedData;

// One global object, created after the game manager (it reads the mode). World
// and level numbers are 1-based outside it; level n of world w is
// WorldList[w - 1].LevelList[n - 1]. The sound service reads the levels' songs
// through LevelSongs.
class LevelManager : public Component, public Singleton<LevelManager>, public LevelSongs {
  public:
    struct Level {
        // The picture on the level's button once the level is open; empty: none.
        std::string LevelSprite;
        bool complete = false;
        // Highest checkpoint reached, 0 none; written through SetCheckpointReached.
        int checkpointReached = 0;
        int totalCheckpoints = 4;
        std::vector<bool> collectablesFound;
        bool requiresCoins = false;
        bool alwaysUnlocked = false;
        int coinsRequired = 0;
        std::string music = "event:/Music/World1_4";
        // Per checkpoint stage: a time or move count of 0 or less and an undo count below 0 mean none yet.
        std::vector<float> bestTime;
        std::vector<int> bestMoveCount;
        std::vector<int> undoCount;

        int CheckpointReached() const { return checkpointReached; }
        // -1 clears it to 0, a greater value raises it, a smaller one changes nothing.
        void SetCheckpointReached(int value);
        void Describe(Fields& f);
    };

    struct World {
        std::string worldName;
        bool includeAllLevels = true;
        int maxLevel = 1;
        std::vector<Level> LevelList;

        // The playable levels: all of LevelList, or the first maxLevel.
        int MaxLevel() const;
        // Every playable level is complete (also with none).
        bool Complete() const;
        void Describe(Fields& f);
    };

    // The marks of a level's button in the level list: it opens only when neither is set.
    struct LevelLock {
        bool locked = false;
        bool coinsNeeded = false;
    };

    int collectablesFound = 0;
    int collectablesInGame = 0;
    float TimeAtLastSave = 0;
    float TimeSinceLastSave = 0;
    std::vector<World> WorldList;
    int lastLevelOpened = 1;
    int lastWorldOpened = 1;

    // Becomes the instance (a duplicate destroys its object); outside Exhibitor
    // mode loads the save file, with room made for the worlds, levels and
    // entries it holds beyond the catalogue so that their progress is kept,
    // and writes it back; counts the collectables.
    void Awake() override;
    // Counts play time (game time, so paused time does not count).
    void Update() override;
    void Describe(Fields& f) override;

    // World `number` (1-based); none outside the catalogue.
    World* GetWorld(int number);
    // Level `level` of world `world` (1-based); none outside the catalogue.
    Level* GetLevel(int world, int level);
    // The level the game manager has loaded; none without a game manager or outside the catalogue.
    Level* CurrentLevel();
    // The first level not complete, scanning the worlds in order and each
    // world's whole LevelList; the first level of the first world when every
    // one is complete; none with an empty catalogue.
    Level* UnlockedLevel();
    // The level opened or finished last (lastWorldOpened, lastLevelOpened); none outside the catalogue.
    Level* LastLevel();
    // The number of the first world not Complete; 1 when all are.
    int UnlockedWorldInt() const;
    // Within the first world not Complete, the number of its first level not
    // complete; 1 when there is none.
    int UnlockedLevelInt() const;
    // Every world is Complete (also with an empty catalogue).
    bool GameComplete() const;
    // The player is signed in to the platform's game service.
    bool Authenticated() const;
    // Whether level `level` (1-based) of world `world` is locked or waits for
    // collectables: a coin gate counts the collectables found; an always-unlocked
    // level is open; a later level opens once the one before it is complete (in
    // Exhibitor mode world 1's levels below the booth's cap are open too); a
    // world's first level is open, but world 3's only once world 1 is Complete.
    LevelLock LockOf(int world, int level) const;

    std::string CurrentLevelMusic() override;
    std::string LevelMusic(int world, int level) override;
    std::string UnlockedLevelMusic() override;

    // A pot has yielded a collectable for the first time: counts it, and unlocks
    // Scavenger (after 1 s) with the last collectable of the game.
    void IncrementCollectableCount();
    // Unlocks Pathfinder (after 0.5 s) once 12 or more levels are complete
    // with every stage solved without an undo (an empty list counts); nothing
    // without the achievement service or when it is unlocked already.
    void CheckForPathfinderAchievement();
    // Writes the progress to the save file. A write that fails is logged and the file keeps its old contents.
    void SaveData();
    // Reads the save file into the catalogue: "No files to be found" when there
    // is none; a damaged file is kept aside (logged) and the authored values stand.
    void LoadData();
    // Back to a new game: no level complete, no checkpoint reached, no
    // collectable found, level 1 of world 1 last opened; saves and loads the
    // main menu. The statistics stay; the collectable totals are counted again.
    void ResetProgress();
    // Deletes the save file ("Deleting: " and its path, then "All Savefiles
    // cleared" in the log); the progress in memory stays as it is.
    void DeleteSaveFiles();

    // The save record of the catalogue and the store's last opened level and world.
    SavedData ToSavedData() const;
    // Takes the saved progress into the catalogue; saved entries beyond it are ignored.
    void ApplySavedData(const SavedData& data);
    // collectablesInGame and collectablesFound from the levels' collectable flags.
    void CountCollectables();
};

}  // namespace trio
