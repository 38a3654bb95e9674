/*
 * Keeps the progress of each world and level in memory, moves it to and from the save file, and
 * answers from it which levels are open, which song belongs to one and when a progress achievement
 * is due. On waking, the file is laid over the authored catalogue, whose lists are widened first
 * so that nothing saved is cut off. Callers pass 1-based numbers, which GetWorld and GetLevel turn
 * into indices or a null answer. collectablesFound is a running total beside the per-level flags;
 * Awake and ResetProgress count it afresh from them. Play time gathers in TimeSinceLastSave until
 * SaveData moves it into the saved total.
 */
#include "flow/LevelManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SaveFile.h"
#include "engine/store/SavedData.h"
#include "flow/GameManager.h"
#include "services/AchievementManager.h"

namespace trio {

namespace {

// ResetProgress loads the menu by its place in the scene list, not by name, so this number has to
// follow if that list is reordered.
constexpr int kMainMenuBuildIndex = 1;
// Levels complete without an undo in any stage that earn Pathfinder.
constexpr int kPathfinderLevels = 12;
// The last collectable's reward lands after the pot's own moment.
constexpr float kScavengerDelay = 1.0f;
// The world whose first level waits for world 1 to be Complete.
constexpr int kGatedWorld = 3;

// Entry by entry, for the indices both have.
template <class To, class From>
void CopyShared(std::vector<To>& to, const std::vector<From>& from) {
    // The shorter list sets the limit: with 4 entries here and 6 saved, 4 are copied; with 2
    // saved, entries 2 and 3 keep the values they had.
    const size_t n = std::min(to.size(), from.size());
    for (size_t i = 0; i < n; ++i) to[i] = static_cast<To>(from[i]);
}

// Only lengthens, so a list that is longer than the save keeps its authored entries.
template <class T>
void GrowTo(std::vector<T>& list, size_t size, const T& fill) {
    if (list.size() < size) list.resize(size, fill);
}

// Room for every entry of the save, so a save made with more levels than the
// catalogue holds keeps their progress when it is written back.
void WidenToSave(std::vector<LevelManager::World>& worlds, const SavedData& saved) {
    // An added world has includeAllLevels set, so its MaxLevel follows whatever LevelList grows to
    // below.
    GrowTo(worlds, saved.WorldList.size(), LevelManager::World{});
    for (size_t w = 0; w < saved.WorldList.size(); ++w) {
        // A null world is passed over but keeps its place in the grown list, so the worlds after
        // it stay at their numbers.
        if (!saved.WorldList[w]) continue;
        const std::vector<std::optional<SavedLevelData>>& levels = saved.WorldList[w]->LevelList;
        std::vector<LevelManager::Level>& records = worlds[w].LevelList;
        GrowTo(records, levels.size(), LevelManager::Level{});
        for (size_t l = 0; l < levels.size(); ++l) {
            if (!levels[l]) continue;
            const SavedLevelData& level = *levels[l];
            LevelManager::Level& record = records[l];
            if (level.collectablesFound)
                GrowTo(record.collectablesFound, level.collectablesFound->size(), false);
            // The fill values mean "none yet". For undos that has to be -1, because 0 would read
            // as a stage solved without an undo in CheckForPathfinderAchievement.
            if (level.bestTime) GrowTo(record.bestTime, level.bestTime->size(), 0.0f);
            if (level.bestMoveCount) GrowTo(record.bestMoveCount, level.bestMoveCount->size(), 0);
            if (level.undoCount) GrowTo(record.undoCount, level.undoCount->size(), -1);
        }
    }
}

}  // namespace

void LevelManager::Level::SetCheckpointReached(int value) {
    if (value == -1)
        checkpointReached = 0;
    else if (value > checkpointReached)
        checkpointReached = value;
}

void LevelManager::Level::Describe(Fields& f) {
    f("LevelSprite", LevelSprite);
    f("complete", complete);
    f("checkpointReached", checkpointReached);
    f("totalCheckpoints", totalCheckpoints);
    f("collectablesFound", collectablesFound);
    f("requiresCoins", requiresCoins);
    f("alwaysUnlocked", alwaysUnlocked);
    f("coinsRequired", coinsRequired);
    f("music", music);
    f("bestTime", bestTime);
    f("bestMoveCount", bestMoveCount);
    f("undoCount", undoCount);
}

// With includeAllLevels set, maxLevel is ignored: 8 levels and a maxLevel of 3 give 8, and 3 once
// the flag is off.
int LevelManager::World::MaxLevel() const {
    return includeAllLevels ? static_cast<int>(LevelList.size()) : maxLevel;
}

// A playable level that LevelList does not hold counts as not complete, so a maxLevel of 5 over 4
// levels keeps the world from ever being Complete.
bool LevelManager::World::Complete() const {
    const int playable = MaxLevel();
    // A world with nothing to play must not hold up GameComplete or the search for the first open
    // world.
    if (playable <= 0) return true;
    for (int i = 0; i < playable; ++i)
        if (i >= static_cast<int>(LevelList.size()) || !LevelList[static_cast<size_t>(i)].complete)
            return false;
    return true;
}

void LevelManager::World::Describe(Fields& f) {
    f("worldName", worldName);
    f("includeAllLevels", includeAllLevels);
    f("maxLevel", maxLevel);
    f("LevelList", LevelList);
}

void LevelManager::Awake() {
    // A duplicate leaves here, before it can write its fresh values over the save file.
    if (!ClaimSingleton()) return;
    // Hands out a lookup, not this object's address, so each request gets whichever instance is
    // live at that time.
    LevelSongs::Provide([]() -> LevelSongs* { return LevelManager::Instance(); });
    GameManager* game = GameManager::Instance();
    // Exhibitor mode starts from the authored values and leaves the file alone here. Without a
    // game manager the file is used as in normal play.
    if (!game || game->gameMode != GameModes::Exhibitor) {
        SaveFile::LoadResult loaded = SaveFile::Load(DataFolder::Current());
        if (loaded.state == SaveFile::State::Loaded) {
            // Has to come before ApplySavedData, which stops at the shorter list. Without it, the
            // tenth level of a save would be dropped from a world of eight, and the SaveData below
            // would then write the file without it.
            WidenToSave(WorldList, loaded.data);
            ApplySavedData(loaded.data);
        }
        // Runs whether or not anything was loaded, so a first start writes the authored values
        // out.
        SaveData();
    }
    // Comes last because both the widened lists and the loaded flags change the totals.
    CountCollectables();
}

// Starts from zero, so it can be run again at any time. Each flag is one collectable in the game
// and each true flag one found: {true, false, false} and {true, false} give 5 in the game and 2
// found.
void LevelManager::CountCollectables() {
    collectablesFound = 0;
    collectablesInGame = 0;
    for (const World& world : WorldList)
        for (const Level& level : world.LevelList) {
            collectablesInGame += static_cast<int>(level.collectablesFound.size());
            collectablesFound += static_cast<int>(
                std::count(level.collectablesFound.begin(), level.collectablesFound.end(), true));
        }
}

void LevelManager::Update() {
    TimeSinceLastSave += Time::deltaTime();
}

// The collectable totals and play times are left out: the totals are counted from the flags, and
// the saved time arrives through ApplySavedData.
void LevelManager::Describe(Fields& f) {
    f("WorldList", WorldList);
    f("lastLevelOpened", lastLevelOpened);
    f("lastWorldOpened", lastWorldOpened);
}

// The pointer leads into WorldList itself, so it must not be kept across a change of that list's
// size.
LevelManager::World* LevelManager::GetWorld(int number) {
    if (number < 1 || number > static_cast<int>(WorldList.size())) return nullptr;
    return &WorldList[static_cast<size_t>(number - 1)];
}

LevelManager::Level* LevelManager::GetLevel(int world, int level) {
    World* w = GetWorld(world);
    if (!w || level < 1 || level > static_cast<int>(w->LevelList.size())) return nullptr;
    return &w->LevelList[static_cast<size_t>(level - 1)];
}

LevelManager::Level* LevelManager::CurrentLevel() {
    GameManager* game = GameManager::Instance();
    return game ? GetLevel(game->loadedWorld, game->loadedLevel) : nullptr;
}

// Changes only the running total. The level's own flag, which is what gets saved and recounted, is
// not set here.
void LevelManager::IncrementCollectableCount() {
    ++collectablesFound;
    AchievementManager* achievements = AchievementManager::Instance();
    if (collectablesFound == collectablesInGame && achievements &&
        !achievements->AchievementUnlocked(AchievementTypes::Scavenger))
        achievements->UnlockAchievement(static_cast<int>(AchievementTypes::Scavenger), kScavengerDelay);
}

// Looks past maxLevel, unlike UnlockedLevelInt. If world 1 has 3 levels, a maxLevel of 2 and its
// first two complete, this answers its level 3, while UnlockedLevelInt moves on to the next world.
LevelManager::Level* LevelManager::UnlockedLevel() {
    for (World& world : WorldList)
        for (Level& level : world.LevelList)
            if (!level.complete) return &level;
    return GetLevel(1, 1);
}

LevelManager::Level* LevelManager::LastLevel() {
    return GetLevel(lastWorldOpened, lastLevelOpened);
}

int LevelManager::UnlockedWorldInt() const {
    for (size_t w = 0; w < WorldList.size(); ++w)
        if (!WorldList[w].Complete()) return static_cast<int>(w) + 1;
    return 1;
}

int LevelManager::UnlockedLevelInt() const {
    for (const World& world : WorldList) {
        if (world.Complete()) continue;
        for (size_t l = 0; l < world.LevelList.size(); ++l)
            if (!world.LevelList[l].complete) return static_cast<int>(l) + 1;
        // Reached when every listed level is complete but the world is not, which happens when
        // maxLevel is greater than the list.
        return 1;
    }
    return 1;
}

bool LevelManager::GameComplete() const {
    return std::all_of(WorldList.begin(), WorldList.end(), [](const World& w) { return w.Complete(); });
}

bool LevelManager::Authenticated() const {
    const AchievementManager* achievements = AchievementManager::Instance();
    return achievements && achievements->Authenticated();
}

// The tests run in order and the first that applies decides, so a coin gate wins over
// alwaysUnlocked on a level that has both. Numbers outside the catalogue come back locked.
LevelManager::LevelLock LevelManager::LockOf(int world, int level) const {
    const int i = level - 1;
    if (world < 1 || world > static_cast<int>(WorldList.size())) return {true, false};
    const std::vector<Level>& levels = WorldList[static_cast<size_t>(world - 1)].LevelList;
    if (i < 0 || i >= static_cast<int>(levels.size())) return {true, false};
    const Level& record = levels[static_cast<size_t>(i)];
    // The level before is not asked here. With coinsRequired at 10, 9 found sets coinsNeeded and
    // 10 opens the level.
    if (record.requiresCoins) return {false, collectablesFound < record.coinsRequired};
    if (record.alwaysUnlocked) return {};
    if (i > 0) {
        const GameManager* game = GameManager::Instance();
        // i is the 0-based index, so a cap of 5 lets i run from 1 to 4, which are levels 2 to 5.
        const bool underBoothCap =
            game && game->GameMode() == GameModes::Exhibitor && world == 1 && i < game->MaxExpoLevel();
        return {!levels[static_cast<size_t>(i - 1)].complete && !underBoothCap, false};
    }
    // Entry 0 exists at this point, since world has already been checked against the size of
    // WorldList.
    return {world == kGatedWorld && !WorldList[0].Complete(), false};
}

std::string LevelManager::CurrentLevelMusic() {
    const Level* level = CurrentLevel();
    return level ? level->music : std::string();
}

std::string LevelManager::LevelMusic(int world, int level) {
    const Level* record = GetLevel(world, level);
    return record ? record->music : std::string();
}

std::string LevelManager::UnlockedLevelMusic() {
    const Level* level = UnlockedLevel();
    return level ? level->music : std::string();
}

// Counts afresh on each call. Undo counts {0, 0} make a perfect level; {0, 2} does not, nor does
// {0, -1}, where one stage has no result yet.
void LevelManager::CheckForPathfinderAchievement() {
    int perfect = 0;
    for (const World& world : WorldList)
        for (const Level& level : world.LevelList)
            if (level.complete && std::all_of(level.undoCount.begin(), level.undoCount.end(),
                                              [](int undos) { return undos == 0; }))
                ++perfect;
    AchievementManager* achievements = AchievementManager::Instance();
    if (perfect >= kPathfinderLevels && achievements)
        achievements->UnlockAchievement(AchievementTypes::Pathfinder);
}

SavedData LevelManager::ToSavedData() const {
    SavedData data;
    for (const World& world : WorldList) {
        // The first call adds an empty entry and the second fills it, so every world, and below
        // every level, is written as present and not as null.
        SavedWorldData& saved = data.WorldList.emplace_back().emplace();
        for (const Level& level : world.LevelList) {
            SavedLevelData& record = saved.LevelList.emplace_back().emplace();
            record.complete = level.complete;
            record.checkpointReached = level.checkpointReached;
            record.collectablesFound = level.collectablesFound;
            record.bestTime = level.bestTime;
            record.bestMoveCount = level.bestMoveCount;
            record.undoCount = level.undoCount;
        }
    }
    data.LastLevelOpened = lastLevelOpened;
    data.LastWorldOpened = lastWorldOpened;
    // Takes the total without the time since the last save, which is why SaveData adds that before
    // it calls this.
    data.TimePlayed = TimeAtLastSave;
    return data;
}

void LevelManager::ApplySavedData(const SavedData& data) {
    // A world or level that the file holds as null keeps its authored, fresh values.
    for (size_t w = 0; w < data.WorldList.size() && w < WorldList.size(); ++w) {
        if (!data.WorldList[w]) continue;
        const std::vector<std::optional<SavedLevelData>>& savedLevels = data.WorldList[w]->LevelList;
        std::vector<Level>& levels = WorldList[w].LevelList;
        for (size_t l = 0; l < savedLevels.size() && l < levels.size(); ++l) {
            if (!savedLevels[l]) continue;
            const SavedLevelData& saved = *savedLevels[l];
            Level& level = levels[l];
            level.complete = saved.complete;
            // Goes through the setter, so a saved 1 does not lower a 3 already in memory, whereas
            // complete is simply overwritten.
            level.SetCheckpointReached(saved.checkpointReached);
            if (saved.collectablesFound) CopyShared(level.collectablesFound, *saved.collectablesFound);
            // The three statistics are taken together: without saved move counts, the times and
            // undo counts here stay as they are too.
            if (saved.bestMoveCount) {
                CopyShared(level.bestMoveCount, *saved.bestMoveCount);
                if (saved.bestTime) CopyShared(level.bestTime, *saved.bestTime);
                if (saved.undoCount) CopyShared(level.undoCount, *saved.undoCount);
            }
        }
    }
    lastLevelOpened = data.LastLevelOpened;
    lastWorldOpened = data.LastWorldOpened;
    TimeAtLastSave = data.TimePlayed;
}

void LevelManager::SaveData() {
    // Adding and then clearing keeps time from being counted twice: 100 s saved and 30 s since
    // give 130 and 0, and a second save adds nothing.
    TimeAtLastSave += TimeSinceLastSave;
    TimeSinceLastSave = 0;
    SaveFile::Save(DataFolder::Current(), ToSavedData());
}

// Works on lists of their present length without widening them, so saved entries past their ends
// are passed over.
void LevelManager::LoadData() {
    SaveFile::LoadResult loaded = SaveFile::Load(DataFolder::Current());
    if (loaded.state == SaveFile::State::Loaded) ApplySavedData(loaded.data);
}

// Since memory is untouched, the next SaveData writes the same progress to a new file.
void LevelManager::DeleteSaveFiles() {
    const DataFolder& folder = DataFolder::Current();
    Log::Line("Deleting: " + folder.PathOf(SaveFile::kName).string());
    if (folder.Exists(SaveFile::kName)) folder.Delete(SaveFile::kName);
    Log::Line("All Savefiles cleared");
}

void LevelManager::ResetProgress() {
    for (World& world : WorldList)
        for (Level& level : world.LevelList) {
            level.complete = false;
            level.checkpointReached = 0;
            // Clears the flags but keeps their number, so collectablesInGame comes out the same
            // when counted again.
            std::fill(level.collectablesFound.begin(), level.collectablesFound.end(), false);
        }
    lastLevelOpened = 1;
    lastWorldOpened = 1;
    // The coin gates count from nothing again, not from the total before the reset.
    CountCollectables();
    // Saved before the menu is loaded, so the reset is on its way to the file even if that scene
    // cannot be found.
    SaveData();
    if (!gameObject().engine().scenes().LoadScene(kMainMenuBuildIndex))
        Log::Line("No main-menu scene at build index 1 to load");
}

}  // namespace trio
