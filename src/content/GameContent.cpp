/*
 * Finds the content folder, loads it into the running engine and makes the game-wide services. The
 * three public functions are used in that order: the folder found goes to LoadGameContent, which
 * fills engine systems such as the level registry and the worlds file, and CreateGlobalServices
 * reads those two to build the progress store's catalogue. A folder that is not found, or layers
 * that do not load, are reported to the caller as failures, while input bindings or a sound bank
 * that do not load are only logged.
 */
#include "content/GameContent.h"

#include <cstdlib>
#include <system_error>

#include "board/BoardBuilder.h"
#include "board/Pathfinder.h"
#include "board/PlayerManager.h"
#include "content/CharacterColors.h"
#include "content/LevelRegistry.h"
#include "content/StoryScenes.h"
#include "content/WorldsFile.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/ExhibitorBooth.h"
#include "interface/InputHelper.h"
#include "interface/ResetManager.h"
#include "look/DioramaShapes.h"
#include "look/ShapePose.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/SinkingWall.h"
#include "mechanisms/SmallMechanisms.h"
#include "mechanisms/WaterSpinner.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"
#include "services/ColorManager.h"
#include "services/LanguageManager.h"
#include "services/PlaySound.h"

namespace trio {

namespace {

// The error_code form reports failure without throwing, so a path that is missing or cannot be
// examined simply counts as no folder.
bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The folder of the running binary; empty when it cannot be told.
std::filesystem::path BinaryFolder() {
    // Where /proc cannot be read this fails, and LocateContentFolder then passes over the
    // installed content.
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// Returns the component, so that the caller can set a field in the same statement, as is done with
// useDefaultCursor and WorldList.
template <class T>
T& Service(const char* name) {
    return GameObject::Create(name).AddComponent<T>();
}

// World and level numbers beyond these are not played: such a level stays out of the catalogue.
constexpr int kMostWorlds = 99;
// The lists grow to the highest number met, so without these limits a single file named
// Level5000_1 would make five thousand worlds.
constexpr int kMostLevels = 99;

// Only lengthens: entries already there keep their values, and a list longer than size stays as it
// is.
template <class T>
void GrowTo(std::vector<T>& list, size_t size, const T& fill) {
    if (list.size() < size) list.resize(size, fill);
}

// A level's record, its statistics one entry per stage (each checkpoint after the start), none yet.
void SizeRecord(LevelManager::Level& record, const LevelBlueprint& level) {
    // The total counts the start, the stages do not: four checkpoints give a total of 4 and three
    // entries per statistic. The empty case is kept apart because size() - 1 would wrap round to a
    // huge unsigned number.
    record.totalCheckpoints = static_cast<int>(level.checkpoints.size());
    const size_t stages = level.checkpoints.empty() ? 0 : level.checkpoints.size() - 1;
    GrowTo(record.bestTime, stages, 0.0f);
    GrowTo(record.bestMoveCount, stages, 0);
    GrowTo(record.undoCount, stages, -1);
    GrowTo(record.collectablesFound, static_cast<size_t>(level.collectables), false);
}

// The worlds and levels the worlds file sets out.
std::vector<LevelManager::World> AuthoredWorlds(const WorldsFile& file) {
    std::vector<LevelManager::World> worlds;
    for (const WorldSettings& settings : file.worlds) {
        LevelManager::World& world = worlds.emplace_back();
        world.worldName = settings.worldName;
        world.includeAllLevels = settings.includeAllLevels;
        world.maxLevel = settings.maxLevel;
        // These are plain records for now; ApplyWorldSettings goes over them once the level files
        // have been counted in.
        world.LevelList.resize(settings.levels.size());
    }
    return worlds;
}

// The worlds file's settings on every level of its worlds, those it lists and
// those the level files add.
void ApplyWorldSettings(std::vector<LevelManager::World>& worlds, const WorldsFile& file) {
    // Stops at the shorter of the two world lists, so worlds that only level files bring are left
    // alone. l counts from 0 and can run past the levels the worlds file lists.
    for (size_t w = 0; w < worlds.size() && w < file.worlds.size(); ++w)
        for (size_t l = 0; l < worlds[w].LevelList.size(); ++l)
            file.worlds[w].ApplyTo(l, worlds[w].LevelList[l]);
}

// The progress store's catalogue: the worlds file's worlds and levels, and
// beyond them world w holds levels "Levelw_1" up to its highest numbered
// level file (a number without a file keeps a plain record).
std::vector<LevelManager::World> ProgressCatalogue(const LevelRegistry& levels, const WorldsFile& authored) {
    std::vector<LevelManager::World> worlds = AuthoredWorlds(authored);
    for (const std::string& name : levels.Names()) {
        int world = 0;
        int number = 0;
        if (!LevelNumbers(name, world, number) || world < 1 || number < 1) continue;
        if (world > kMostWorlds || number > kMostLevels) {
            Log::Line("Content: " + name + " is beyond world " + std::to_string(kMostWorlds) + ", level " +
                      std::to_string(kMostLevels) + "; its progress is not kept");
            continue;
        }
        // Level3_5 asks for at least three worlds and five records in the third. Growing the list
        // may move the worlds, so the reference to one world's records is taken only afterwards,
        // anew for each name.
        GrowTo(worlds, static_cast<size_t>(world), LevelManager::World{});
        std::vector<LevelManager::Level>& records = worlds[static_cast<size_t>(world - 1)].LevelList;
        GrowTo(records, static_cast<size_t>(number), LevelManager::Level{});
        // A level that does not load keeps its place as an unsized record, so the levels after it
        // keep their numbers.
        LevelLoad load = levels.Load(name);
        if (load.ok()) SizeRecord(records[static_cast<size_t>(number - 1)], load.level);
    }
    // This has to follow the loop: only now do the lists have their full length, and levels added
    // by files would otherwise miss their world's settings.
    ApplyWorldSettings(worlds, authored);
    for (size_t w = 0; w < worlds.size(); ++w)
        if (worlds[w].worldName.empty()) worlds[w].worldName = "World " + std::to_string(w + 1);
    return worlds;
}

}  // namespace

// A folder that was asked for by name and is missing ends the search rather than falling through
// to the next source. error is written only when the result is empty.
std::filesystem::path LocateContentFolder(const std::string& option, std::string& error) {
    if (!option.empty()) {
        if (IsFolder(option)) return option;
        error = "--content " + option + ": no such folder";
        return {};
    }
    // A variable that is set but empty counts as not set.
    if (const char* variable = std::getenv("TRIO_CONTENT_DIR"); variable && *variable) {
        if (IsFolder(variable)) return variable;
        error = std::string("TRIO_CONTENT_DIR=") + variable + ": no such folder";
        return {};
    }
    // An installed game reads the content installed with it, before the
    // source tree it was built from.
    std::filesystem::path beside = BinaryFolder();
    if (!beside.empty()) {
        // Worked out on the path's text alone: a binary in /usr/bin leads to
        // /usr/share/trio/content.
        std::filesystem::path installed = (beside / ".." / "share" / "trio" / "content").lexically_normal();
        if (IsFolder(installed)) return installed;
    }
    // Here the name is a path compiled into the program, not the environment variable of the same
    // name read above.
    if (IsFolder(TRIO_CONTENT_DIR)) return TRIO_CONTENT_DIR;
    error = std::string("no content folder: give --content DIR or set TRIO_CONTENT_DIR (tried ") +
            "../share/trio/content beside the binary and " + TRIO_CONTENT_DIR + ")";
    return {};
}

bool LoadGameContent(const std::filesystem::path& folder, std::string& error) {
    // The component names are registered before anything is read from the folder, so they remain
    // registered even when the layers fail below.
    RegisterPhysicsComponents();
    RegisterCameraComponents();
    RegisterBoardComponents();
    RegisterCheckpointComponents();
    RegisterResetComponents();
    RegisterButtonComponents();
    RegisterLeverComponents();
    RegisterDoorComponents();
    RegisterSmallMechanismComponents();
    RegisterMoveableComponents();
    RegisterSinkingWallComponents();
    RegisterWaterSpinnerComponents();
    RegisterLookComponents();
    RegisterDioramaShapes();
    RegisterAudioComponents();
    RegisterLanguageComponents();

    const std::filesystem::path layers = folder / "physics" / "layers.json";
    // Objects are put on layers by name, as the door's pieces and openings are, so this comes
    // before the rest of the content and is the one load that ends the function.
    if (!Layers::Load(layers.string(), error)) return false;

    Engine& engine = Engine::Current();
    engine.System<AnimatorSystem>().SetFolder((folder / "animation").string());
    const std::filesystem::path bindings = folder / "input" / "bindings.json";
    if (!engine.System<InputSystem>().LoadBindings(bindings.string()))
        Log::Line("Content: the input bindings in " + bindings.string() + " did not load");
    const std::filesystem::path bank = folder / "audio" / "bank.json";
    if (!engine.System<AudioSystem>().LoadBank(bank))
        Log::Line("Content: the sound bank in " + bank.string() + " did not load");
    engine.System<CharacterColors>().Load(folder / "colors.json");
    engine.System<LanguageLibrary>().Load(folder / "languages");
    engine.System<LevelRegistry>().AddFolder(folder / "levels");
    RegisterStoryScenes(engine.scenes());
    engine.System<WorldsFile>().Load(folder / WorldsFile::kName);
    return true;
}

// The Instance() checks leave a service that already exists as it is: on a second call the game
// manager is not replaced, and systemPointer has no effect on it.
GameManager& CreateGlobalServices(bool systemPointer) {
    // The services' first settings go to the file together.
    PlayerPrefs::Batch settings;
    // The game manager wakes first: the progress store reads the game mode when it wakes.
    if (!GameManager::Instance()) {
        Engine::Construction construction(Engine::Current());
        Service<GameManager>("GameManager").useDefaultCursor = systemPointer;
    }
    {
        // The booth test below and the return both dereference GameManager::Instance(), so the
        // game manager must be in place before this block starts.
        Engine::Construction construction(Engine::Current());
        // The right side of an assignment is evaluated first, so the catalogue, which loads the
        // numbered levels, is complete before the LevelManager is created.
        if (!LevelManager::Instance())
            Service<LevelManager>("LevelManager").WorldList = ProgressCatalogue(
                Engine::Current().System<LevelRegistry>(), Engine::Current().System<WorldsFile>());
        if (!AudioManager::Instance()) Service<AudioManager>("AudioManager");
        if (!LanguageManager::Instance()) BuildLanguageManager(Engine::Current().System<LanguageLibrary>());
        if (!ColorManager::Instance()) BuildColorManager(Engine::Current().System<CharacterColors>());
        if (!AchievementManager::Instance()) Service<AchievementManager>("AchievementManager");
        if (!InputHelper::Instance()) BuildInputHelper();
        // A booth runs its loop of demonstration and visitors.
        if (GameManager::Instance()->gameMode == GameModes::Exhibitor && !ExhibitorBooth::Instance())
            Service<ExhibitorBooth>("ExhibitorBooth");
        BoardBuilder board;
        board.CreatePathfinder();
        board.CreatePlayerManager();
    }
    return *GameManager::Instance();
}

}  // namespace trio
