#pragma once
// The world: every loaded scene, the frame loop, the clocks, the scheduler of timed sequences and
// deferred calls, and the engine subsystems (physics, animation, UI, ...) that hook into the frame.
//
// One frame, in order:
//  1. fixed steps as the accumulated scaled time allows: FixedUpdate, subsystems' fixed step
//     (physics-rate animators, simulation, contact callbacks), sequences waiting for the step;
//  2. input stage: subsystems poll devices, deliver host messages, dispatch UI pointer events;
//  3. Update (pending Start first), then sequences waiting for the next frame, seconds or a
//     condition, then due deferred calls;
//  4. animation stage;
//  5. LateUpdate;
//  6. drawing and the immediate-mode GUI pass;
//  7. end of frame: sequences waiting for it, deferred destroys, a queued scene load.

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// An engine area that hooks into the frame. Created on first use through World::Get<T>().
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Lower runs first within a stage.
    virtual int StageOrder() const { return 0; }
    // After every FixedUpdate of a step: physics-rate animators, simulation, contact callbacks.
    virtual void FixedStep() {}
    virtual void InputStage() {}
    virtual void AnimationStage() {}
    virtual void DrawStage() {}
    // The immediate-mode GUI pass: a GUI subsystem wraps World::RunGuiHooks() in its frame.
    virtual void GuiStage() {}
    virtual void EndOfFrame() {}
    virtual void OnObjectDeactivated(GameObject& go) {}
    virtual void OnSceneUnloaded(Scene& s) {}
    virtual void OnPause(bool paused) {}
    virtual void OnQuit() {}
};

class World {
public:
    static World& Current();
    // Tears down every scene, subsystem, sequence and deferred call and starts the clocks anew.
    // Registered scenes, templates and layer names stay.
    static void Reset();

    // One frame with the given real frame delta in seconds.
    void Step(float realDelta);
    void StepFrames(int frames, float realDelta);
    void StepSeconds(float seconds, float realDelta);
    bool inFrame() const { return inFrame_; }

    // Subsystems.
    template <class T>
    T& Get() {
        auto it = subsystems_.find(std::type_index(typeid(T)));
        if (it != subsystems_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>();
        T& ref = *s;
        AddSubsystem(std::type_index(typeid(T)), std::move(s));
        return ref;
    }
    template <class T>
    T* Find() {
        auto it = subsystems_.find(std::type_index(typeid(T)));
        return it == subsystems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // The immediate-mode GUI hooks of every enabled behaviour, in execution order.
    void RunGuiHooks();
    // Start of every behaviour enabled since the last pass began. Every pass begins with it; the
    // physics step calls it before sending callbacks, so Start precedes every other hook.
    void RunPendingStarts();

    // Application events.
    void SetApplicationPaused(bool paused);
    void RequestQuit();
    bool quitRequested() const { return quitRequested_; }
    // Quit hooks to every behaviour, subsystems' quit (the store flushes), then teardown.
    void Quit();

    // Scenes (SceneManager is the public face).
    Scene* activeScene() const { return activeScene_; }
    Scene* persistentScene();
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene& hiddenScene();

    // Internal: used by the scene and time code.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }
    GameObject* NewObject(std::string name, Transform* parent, Scene* scene);
    void OnActiveChanged(GameObject& go, bool wasActive);
    void OnBehaviourEnabledChanged(Behaviour& b);
    void RegisterComponent(Component& c);
    void ActivateComponent(Component& c);
    void DestroyLater(Object* o, float delay);
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    void MoveToScene(GameObject* root, Scene* s);
    void QueueSceneLoad(const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op);
    void UnloadScene(Scene* s);
    void SetActiveSceneInternal(Scene* s);
    void Bury(std::unique_ptr<Component> c) { graveyardComponents_.push_back(std::move(c)); }
    long long passId() const { return passId_; }

    struct Clock;
    Clock& clock() { return *clock_; }
    class Scheduler;
    Scheduler& scheduler() { return *scheduler_; }

    World();
    ~World();

private:
    void AddSubsystem(std::type_index t, std::unique_ptr<Subsystem> s);
    template <class Fn>
    void RunPass(Fn&& hook);
    void ActivateTree(GameObject& root);
    void ActivateInOrder(const std::vector<Component*>& list);
    void CollectActivation(GameObject& go, std::vector<Component*>& out);
    void DeactivateTree(GameObject& go);
    void TearDown(GameObject& go, bool runHooks);
    void TearDownComponent(Component& c, bool runHooks);
    void ProcessDestroyQueue();
    void ProcessSceneLoads();
    void DoLoadScene(const std::string& name, LoadSceneMode mode);
    void Purge();
    void CallSafely(Component& c, void (Component::*hook)());
    void SortBehaviours();

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> unloadedScenes_;
    Scene* activeScene_ = nullptr;
    Scene* buildScene_ = nullptr;  // where new root objects go while a scene builds
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> hidden_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    std::vector<Behaviour*> behaviours_;  // by (order, creation)
    bool behavioursDirty_ = false;
    std::vector<Behaviour*> pendingStart_;
    std::vector<GameObject*> builtObjects_;
    int buildDepth_ = 0;
    int busy_ = 0;  // teardowns and scene loads under way: loads asked for meanwhile are queued
    struct BusyScope {
        int& n;
        explicit BusyScope(int& c) : n(c) { ++n; }
        ~BusyScope() { --n; }
    };
    long long passId_ = 0;
    long long nextSeq_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool firstSceneLoaded_ = false;

    struct PendingDestroy {
        Ptr<Object> target;
        double due;
    };
    std::vector<PendingDestroy> destroyQueue_;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
        int requestFrame;
    };
    std::vector<PendingLoad> loads_;

    std::unordered_map<std::type_index, std::unique_ptr<Subsystem>> subsystems_;
    std::vector<Subsystem*> stageOrder_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Scheduler> scheduler_;
};

}  // namespace engine
