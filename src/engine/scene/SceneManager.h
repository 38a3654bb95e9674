// Scenes: registered by name and build index, loaded at a documented point of
// the frame (step 3 of the frame after the request), also in the background
// with delayed activation. Persistent objects survive a load.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trio {

class Engine;

// A background load: progress reaches 0.9 while the scene waits for activation
// and 1 when it is loaded.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

class SceneManager {
  public:
    // Builds the scene's objects; false (with a message in error) when it cannot.
    using Builder = std::function<bool(std::string& error)>;
    using LoadedHook = std::function<void(const std::string& scene)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // Registers a scene; buildIndex -1 leaves it out of the build list.
    void Register(const std::string& name, int buildIndex, Builder builder);
    bool Has(const std::string& name) const { return scenes_.contains(name); }
    // Every registered name, sorted.
    std::vector<std::string> Names() const;
    // The registered name at a build index, or empty.
    std::string NameAt(int buildIndex) const;
    int BuildIndexOf(const std::string& name) const;
    int sceneCountInBuildSettings() const;

    // Requests a load at the next frame's scene step; false for an unknown scene.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    // Requests a background load; nullptr for an unknown scene.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    // Loads a scene now, outside the frame (start-up and tests).
    bool LoadNow(const std::string& name);
    // A load has been requested and waits for the next frame's scene step.
    bool loadPending() const { return pending_.has_value(); }

    const std::string& activeScene() const { return active_; }
    int activeBuildIndex() const { return BuildIndexOf(active_); }
    // The message of the last load that failed.
    const std::string& lastError() const { return lastError_; }

    // Called after a scene's objects exist and have woken, before they start.
    int AddLoadedHook(LoadedHook hook);
    void RemoveLoadedHook(int token);

    // The frame's scene step: performs a requested load.
    void ApplyPending();

  private:
    struct Scene {
        int buildIndex = -1;
        Builder builder;
    };
    struct Request {
        std::string name;
        std::shared_ptr<AsyncOperation> operation;  // null for a plain load
    };

    bool Load(const std::string& name);
    void Unload();

    Engine& engine_;
    std::map<std::string, Scene> scenes_;
    std::optional<Request> pending_;
    std::string active_;
    std::string lastError_;
    std::map<int, LoadedHook> hooks_;
    int nextHook_ = 1;
};

}  // namespace trio
