#pragma once
// The world: every loaded scene, the frame loop, the clocks, the scheduler of timed sequences and
// deferred calls, and the engine subsystems (physics, animation, UI, ...) that join the frame.
// The frame is the ordered list of named stages in engine/scene/Stages.h: the physics steps as
// the accumulated scaled time allows, then the frame's stages from input to the scene load.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/ReusedList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stages.h"

namespace engine {

class World;

// An engine area with state of its own that may join the frame's stages. Created on first use
// through World::Get<T>() and destroyed with its world, so its state lasts one run of the world.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // Called once when the world adds it: join the stages it works in (World::Join).
    virtual void JoinStages(World& world) {}
    // Notifications, to every subsystem in the order they were created.
    virtual void OnObjectDeactivated(GameObject& go) {}
    virtual void OnSceneUnloaded(Scene& s) {}
    virtual void OnPause(bool paused) {}
    virtual void OnQuit() {}
};

class World {
public:
    // The world (made, with the default subsystems, at the first call after a reset).
    static World& Current() { return current_ ? *current_ : MakeCurrent(); }
    // Tears down every scene, subsystem, sequence and deferred call and starts the clocks anew.
    // Registered scenes, templates and layer names stay.
    static void Reset();

    // One frame with the given real frame delta in seconds.
    void Step(float realDelta);
    void StepFrames(int frames, float realDelta);
    void StepSeconds(float seconds, float realDelta);
    bool inFrame() const { return inFrame_; }

    // Subsystems: one per type, made on first use. A lookup is an index into a table.
    template <class T>
    T& Get() {
        const std::size_t slot = SlotOf<T>();
        if (slot < slots_.size() && slots_[slot]) return static_cast<T&>(*slots_[slot]);
        auto s = std::make_unique<T>();
        T& ref = *s;
        AddSubsystem(slot, std::move(s));
        return ref;
    }
    template <class T>
    T* Find() const {
        const std::size_t slot = SlotOf<T>();
        return slot < slots_.size() ? static_cast<T*>(slots_[slot]) : nullptr;
    }
    // Joins a subsystem's method to a stage of the frame (from its JoinStages).
    template <class T>
    void Join(Stage stage, T& subsystem, void (T::*method)()) {
        static_assert(std::is_base_of_v<Subsystem, T>);
        JoinStage(stage, subsystem, static_cast<void (Subsystem::*)()>(method));
    }
    // The subsystems every new world starts with (the areas a build installs: app/ and content/
    // set it, tests set it too). Registered once; survives Reset.
    static void SetDefaultSubsystems(std::function<void(World&)> install);

    // The immediate-mode GUI hooks of every enabled behaviour, in execution order.
    void RunGuiHooks();
    // Start of every behaviour enabled since the last pass began. Every pass begins with it; the
    // physics step calls it before sending callbacks, so Start precedes every other hook.
    void RunPendingStarts() {
        if (!pendingStart_.empty()) RunPendingStartsNow();
    }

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
    static std::size_t NextSlot();
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }
    void AddSubsystem(std::size_t slot, std::unique_ptr<Subsystem> s);
    void JoinStage(Stage stage, Subsystem& s, void (Subsystem::*method)());
    void RunStage(Stage stage);
    void RunWorldStage(Stage stage);
    std::vector<Subsystem*> SubsystemsSnapshot() const;
    void SubsystemsSnapshot(std::vector<Subsystem*>& out) const;
    template <class Fn>
    void RunPass(unsigned char hookBit, Fn&& hook);
    void RunPendingStartsNow();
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
    std::vector<Behaviour*> BehavioursInOrder() const;
    static World& MakeCurrent();
    static World* current_;
    static bool RunsBefore(const Behaviour* a, const Behaviour* b);  // by (order, creation)

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::vector<std::unique_ptr<Scene>> unloadedScenes_;
    Scene* activeScene_ = nullptr;
    Scene* buildScene_ = nullptr;  // where new root objects go while a scene builds
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> hidden_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    // Every live behaviour, in no order (a dead one leaves by swapping in the last); the rare
    // walks over all of them (pause, quit) sort a copy.
    std::vector<Behaviour*> behaviours_;
    bool behaviourDied_ = false;  // since the last purge
    // Per pass (step, frame, late frame, GUI), by (order, creation): every behaviour enabled on an
    // active object and not known to lack its hook, each put in its place when it is enabled.
    // One disabled or found without the hook since stays until its pass next walks past it; the
    // dead leave before their memory goes.
    std::vector<Behaviour*> passLists_[4];
    ReusedList<Behaviour*> passWalk_;
    void AddToPassLists(Behaviour& b);
    void DropBehaviour(Behaviour& b);
    // Scratch of switching objects on and off, reused so that taking a pooled copy or putting
    // it back allocates nothing.
    struct OrderedActivation {
        int order;
        std::size_t place;
        Ptr<Component> component;
    };
    ReusedList<OrderedActivation> activationOrder_;
    ReusedList<Component*> activationList_;
    ReusedList<Ptr<Component>> deactivationList_;
    ReusedList<Ptr<GameObject>> deactivationObjects_;
    ReusedList<Subsystem*> subsystemWalk_;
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

    struct Owned {
        std::size_t slot;
        std::unique_ptr<Subsystem> subsystem;
    };
    std::vector<Owned> subsystems_;  // in creation order
    std::vector<Subsystem*> slots_;  // by type slot
    struct Joined {
        Subsystem* subsystem;
        void (Subsystem::*method)();
    };
    std::vector<Joined> stages_[static_cast<std::size_t>(Stage::Count)];
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Scheduler> scheduler_;
};

}  // namespace engine
