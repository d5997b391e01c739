#pragma once
// Scenes are named builders registered by content, each with a build index. Loading a scene in
// single mode replaces every loaded scene except the persistent one; an additive load keeps them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Event.h"

namespace engine {

class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    bool isPersistent() const { return persistent_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<class Transform*>& roots() const { return roots_; }

private:
    friend class World;
    friend class Transform;
    friend class GameObject;
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    bool persistent_ = false;
    bool hidden_ = false;  // the holder of template prototypes: never searched
    std::vector<class Transform*> roots_;
};

// A background operation the game can poll or wait on from a sequence.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false, a background scene load stops at progress 0.9 and does not activate.
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;

private:
    friend class World;
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Content registers its scenes once; the registry survives world resets.
    static void Register(std::string name, int buildIndex, SceneBuilder builder);
    static bool Exists(std::string_view name);
    static int sceneCountInBuildSettings();

    // Inside a frame the load is queued and done at the end of the frame; outside a frame
    // (tests, start-up) it happens at once. An unknown scene logs an error and does nothing.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* s);
    static Scene* GetSceneByName(std::string_view name);
    static int sceneCount();  // loaded scenes, the persistent one excluded
    static Scene* GetSceneAt(int i);

    // Raised after a scene's objects got their creation and enable hooks.
    static Event<Scene&, LoadSceneMode>& sceneLoaded();
    // Raised after an unloaded scene's objects got their disable and destroy hooks.
    static Event<Scene&>& sceneUnloaded();
    static Event<Scene*, Scene*>& activeSceneChanged();
};

}  // namespace engine
