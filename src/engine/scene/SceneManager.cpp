/*
 * Keeps a table of scene builders and replaces the active scene's objects with those of another.
 * LoadScene and LoadSceneAsync only fill a single pending slot, where a later request replaces an
 * earlier one, and ApplyPending acts on it; LoadNow goes straight to the same Load. Load clears
 * the old roots, runs the builder and then calls the loaded hooks, or on failure clears up and may
 * request the previous scene.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace trio {

void SceneManager::Register(const std::string& name, int buildIndex, Builder builder) {
    scenes_[name] = Scene{buildIndex, std::move(builder)};
}

std::vector<std::string> SceneManager::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, scene] : scenes_) names.push_back(name);
    return names;
}

std::string SceneManager::NameAt(int buildIndex) const {
    // The test for buildIndex >= 0 keeps NameAt(-1) from finding a scene left out of the build
    // list. When two scenes share an index, the name that sorts first is returned.
    for (const auto& [name, scene] : scenes_)
        if (scene.buildIndex == buildIndex && buildIndex >= 0) return name;
    return {};
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? -1 : it->second.buildIndex;
}

int SceneManager::sceneCountInBuildSettings() const {
    int count = 0;
    for (const auto& [name, scene] : scenes_)
        if (scene.buildIndex >= 0) ++count;
    return count;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        Log::Line("Scene '" + name + "' is not registered");
        return false;
    }
    pending_ = Request{name, nullptr};
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    std::string name = NameAt(buildIndex);
    if (name.empty()) {
        Log::Line("No scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!Has(name)) {
        Log::Line("Scene '" + name + "' is not registered");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    pending_ = Request{name, operation};
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    std::string name = NameAt(buildIndex);
    if (name.empty()) {
        Log::Line("No scene at build index " + std::to_string(buildIndex));
        return nullptr;
    }
    return LoadSceneAsync(name);
}

void SceneManager::ApplyPending() {
    if (!pending_) return;
    // A background load takes at least two calls: the first moves progress from 0 to 0.9, and a
    // later one loads once allowSceneActivation is true.
    if (pending_->operation) {
        AsyncOperation& op = *pending_->operation;
        // Building is quick; the wait for activation is what a caller sees.
        if (op.progress < 0.9f) {
            op.progress = 0.9f;
            return;
        }
        if (!op.allowSceneActivation) return;
    }
    Request request = std::move(*pending_);
    // The slot is emptied before Load, which may put a new request there; emptying it afterwards
    // would lose that one.
    pending_.reset();
    Load(request.name);
    if (request.operation) {
        request.operation->progress = 1;
        request.operation->isDone = true;
    }
}

bool SceneManager::LoadNow(const std::string& name) {
    if (!Has(name)) {
        Log::Line("Scene '" + name + "' is not registered");
        return false;
    }
    return Load(name);
}

void SceneManager::Unload() {
    // Gathers the roots first, so the walk over engine_.roots() has ended before DestroyImmediate
    // runs. Each Ref is tested again in case destroying one root has ended another.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* root : engine_.roots())
        if (!root->persistent()) roots.emplace_back(root);
    for (Ref<GameObject>& root : roots)
        if (root) engine_.DestroyImmediate(*root);
}

bool SceneManager::Load(const std::string& name) {
    std::string previous = active_;
    Unload();
    engine_.clock().LevelLoaded();
    active_ = name;
    std::string error;
    bool built = false;
    {
        // The block closes the construction before a failure is cleared up or the hooks are
        // called.
        Engine::Construction construction(engine_);
        built = scenes_.at(name).builder(error);
    }
    if (!built) {
        lastError_ = "Scene '" + name + "' failed to load: " + error;
        Log::Line(lastError_);
        Unload();
        // Back to where the player was, so a broken scene never strands them.
        if (!previous.empty() && previous != name) pending_ = Request{previous, nullptr};
        return false;
    }
    // Iterates over a copy, so a hook may add or remove hooks while it runs; the change counts
    // from the next load.
    auto hooks = hooks_;
    for (auto& [token, hook] : hooks) hook(name);
    return true;
}

int SceneManager::AddLoadedHook(LoadedHook hook) {
    int token = nextHook_++;
    hooks_.emplace(token, std::move(hook));
    return token;
}

void SceneManager::RemoveLoadedHook(int token) {
    hooks_.erase(token);
}

}  // namespace trio
