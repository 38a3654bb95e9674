#include "content/GameContent.h"

#include <cstdlib>
#include <system_error>

#include "board/BoardBuilder.h"
#include "board/Pathfinder.h"
#include "board/PlayerManager.h"
#include "content/LevelRegistry.h"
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
#include "flow/GameManager.h"
#include "interface/InputHelper.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Lever.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The folder of the running binary; empty when it cannot be told.
std::filesystem::path BinaryFolder() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

template <class T>
T& Service(const char* name) {
    return GameObject::Create(name).AddComponent<T>();
}

}  // namespace

std::filesystem::path LocateContentFolder(const std::string& option, std::string& error) {
    if (!option.empty()) {
        if (IsFolder(option)) return option;
        error = "--content " + option + ": no such folder";
        return {};
    }
    if (const char* variable = std::getenv("TRIO_CONTENT_DIR"); variable && *variable) {
        if (IsFolder(variable)) return variable;
        error = std::string("TRIO_CONTENT_DIR=") + variable + ": no such folder";
        return {};
    }
    // An installed game reads the content installed with it, before the
    // source tree it was built from.
    std::filesystem::path beside = BinaryFolder();
    if (!beside.empty()) {
        std::filesystem::path installed = (beside / ".." / "share" / "trio" / "content").lexically_normal();
        if (IsFolder(installed)) return installed;
    }
    if (IsFolder(TRIO_CONTENT_DIR)) return TRIO_CONTENT_DIR;
    error = std::string("no content folder: give --content DIR or set TRIO_CONTENT_DIR (tried ") +
            "../share/trio/content beside the binary and " + TRIO_CONTENT_DIR + ")";
    return {};
}

bool LoadGameContent(const std::filesystem::path& folder, std::string& error) {
    RegisterPhysicsComponents();
    RegisterCameraComponents();
    RegisterBoardComponents();
    RegisterCheckpointComponents();
    RegisterButtonComponents();
    RegisterLeverComponents();

    const std::filesystem::path layers = folder / "physics" / "layers.json";
    if (!Layers::Load(layers.string(), error)) return false;

    Engine& engine = Engine::Current();
    engine.System<AnimatorSystem>().SetFolder((folder / "animation").string());
    const std::filesystem::path bindings = folder / "input" / "bindings.json";
    if (!engine.System<InputSystem>().LoadBindings(bindings.string()))
        Log::Line("Content: the input bindings in " + bindings.string() + " did not load");
    const std::filesystem::path bank = folder / "audio" / "bank.json";
    if (!engine.System<AudioSystem>().LoadBank(bank))
        Log::Line("Content: the sound bank in " + bank.string() + " did not load");
    engine.System<LevelRegistry>().AddFolder(folder / "levels");
    return true;
}

GameManager& CreateGlobalServices(bool systemPointer) {
    {
        Engine::Construction construction(Engine::Current());
        if (!GameManager::Instance()) Service<GameManager>("GameManager").useDefaultCursor = systemPointer;
        if (!AudioManager::Instance()) Service<AudioManager>("AudioManager");
        if (!AchievementManager::Instance()) Service<AchievementManager>("AchievementManager");
        if (!InputHelper::Instance()) BuildInputHelper();
        BoardBuilder board;
        board.CreatePathfinder();
        board.CreatePlayerManager();
    }
    return *GameManager::Instance();
}

}  // namespace trio
