/*
 * Keeps a process-wide registry of named scene builders and carries out scene loads and unloads
 * for the current world. The SceneManager load calls check the registry and pass the request to
 * World::QueueSceneLoad, which either runs DoLoadScene at once or appends to loads_ for
 * ProcessSceneLoads to work through. DoLoadScene looks the name up again, unloads the old scenes
 * in single mode, runs the builder between BeginBuild and EndBuild, then raises the notices.
 * UnloadScene runs disable hooks, then destroy hooks, then a second teardown pass before the scene
 * leaves scenes_.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <map>

#include "engine/base/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"

namespace engine {
namespace {

struct SceneEntry {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
};

// Built on the first call, so a registration made during static initialisation elsewhere finds a
// constructed vector. Entry pointers go stale when Register grows it.
std::vector<SceneEntry>& Registry() {
    static std::vector<SceneEntry> r;
    return r;
}

const SceneEntry* FindEntry(std::string_view name) {
    for (auto& e : Registry())
        if (e.name == name) return &e;
    return nullptr;
}

// Nothing keeps build indices unique; the entry nearest the front of the registry wins.
const SceneEntry* FindEntry(int index) {
    for (auto& e : Registry())
        if (e.buildIndex == index) return &e;
    return nullptr;
}

// Notices live as long as the process: listeners bound to objects drop out when those die.
Event<Scene&, LoadSceneMode>& LoadedEvent() {
    static Event<Scene&, LoadSceneMode> e;
    return e;
}
Event<Scene&>& UnloadedEvent() {
    static Event<Scene&> e;
    return e;
}
Event<Scene*, Scene*>& ActiveChangedEvent() {
    static Event<Scene*, Scene*> e;
    return e;
}

// Notices the engine raises at the end of a frame: a listener's exception is logged like any
// hook's and the load goes on.
template <class E, class... A>
void Notify(E& event, A&... args) {
    try {
        event.Invoke(args...);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

}  // namespace

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (Transform* t : roots_) out.push_back(t->gameObject());
    return out;
}

void SceneManager::Register(std::string name, int buildIndex, SceneBuilder builder) {
    auto& r = Registry();
    for (auto& e : r)
        if (e.name == name) {
            // Registering a known name replaces its entry in place, so it keeps its position in
            // the registry.
            e.buildIndex = buildIndex;
            e.builder = std::move(builder);
            return;
        }
    r.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool SceneManager::Exists(std::string_view name) { return FindEntry(name) != nullptr; }

int SceneManager::sceneCountInBuildSettings() {
    int n = 0;
    // A negative build index leaves a scene loadable by name but out of this count.
    for (auto& e : Registry())
        if (e.buildIndex >= 0) ++n;
    return n;
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!FindEntry(name)) {
        Debug::LogError("Scene '{0}' is not registered", name);
        return;
    }
    // The name is copied because the view may point into the registry, which a builder can grow
    // during the load. The null operation marks a plain load, which may run at once; one with an
    // operation is always queued.
    World::Current().QueueSceneLoad(std::string(name), mode, nullptr);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const SceneEntry* e = FindEntry(buildIndex);
    if (!e) {
        Debug::LogError("No scene has build index {0}", buildIndex);
        return;
    }
    LoadScene(e->name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!FindEntry(name)) {
        Debug::LogError("Scene '{0}' is not registered", name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    World::Current().QueueSceneLoad(std::string(name), mode, op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const SceneEntry* e = FindEntry(buildIndex);
    if (!e) {
        Debug::LogError("No scene has build index {0}", buildIndex);
        return nullptr;
    }
    return LoadSceneAsync(e->name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    Scene* s = GetSceneByName(name);
    if (!s) {
        Debug::LogError("Scene '{0}' is not loaded", name);
        return nullptr;
    }
    // The unload runs to its end right here, so the operation is returned already done.
    World::Current().UnloadScene(s);
    op->progress_ = 1;
    op->done_ = true;
    return op;
}

Scene* SceneManager::GetActiveScene() { return World::Current().activeScene(); }

bool SceneManager::SetActiveScene(Scene* s) {
    auto& w = World::Current();
    // A scene still in its builder or already being unloaded has loaded_ false and is refused too.
    if (!s || !s->isLoaded() || s->isPersistent()) return false;
    Scene* old = w.activeScene();
    if (old == s) return true;
    w.SetActiveSceneInternal(s);
    // Called directly rather than through Notify, so an exception leaving Invoke reaches the
    // caller, with the new scene already active.
    ActiveChangedEvent().Invoke(old, s);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : World::Current().scenes())
        if (s->name() == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(World::Current().scenes().size()); }

Scene* SceneManager::GetSceneAt(int i) {
    auto& s = World::Current().scenes();
    return i >= 0 && i < static_cast<int>(s.size()) ? s[i].get() : nullptr;
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return LoadedEvent(); }
Event<Scene&>& SceneManager::sceneUnloaded() { return UnloadedEvent(); }
Event<Scene*, Scene*>& SceneManager::activeSceneChanged() { return ActiveChangedEvent(); }

// ---------------------------------------------------------------- world side

void World::SetActiveSceneInternal(Scene* s) { activeScene_ = s; }

void World::QueueSceneLoad(const std::string& name, LoadSceneMode mode, std::shared_ptr<AsyncOperation> op) {
    // A load asked for from a hook of a teardown or load under way waits for the frame's end.
    if (!inFrame_ && !op && busy_ == 0) {
        DoLoadScene(name, mode);
        Purge();
        return;
    }
    loads_.push_back({name, mode, std::move(op), clock_->frameCount});
}

void World::ProcessSceneLoads() {
    std::vector<PendingLoad> keep;
    // Taken out first, so that hooks and builders run below can queue further loads without
    // disturbing this loop; those wait for the next call.
    auto pending = std::move(loads_);
    loads_.clear();
    for (auto& l : pending) {
        if (l.op) {
            // A background load reports 0.9 for a frame, then activates when allowed.
            if (l.requestFrame >= clock_->frameCount || !l.op->allowSceneActivation) {
                l.op->progress_ = 0.9f;
                keep.push_back(std::move(l));
                continue;
            }
        }
        DoLoadScene(l.name, l.mode);
        if (l.op) {
            // Set before the notice, so listeners already see the operation as done.
            l.op->progress_ = 1;
            l.op->done_ = true;
            Notify(l.op->completed, *l.op);
        }
    }
    for (auto& k : keep) loads_.push_back(std::move(k));
}

void World::UnloadScene(Scene* s) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == s; });
    // The search comes first, so a pointer that is not in scenes_ is compared but never
    // dereferenced.
    if (it == scenes_.end() || !s->loaded_) return;
    s->loaded_ = false;  // a hook asking to unload it again is ignored
    BusyScope busy(busy_);
    // Disable hooks of the whole scene, then destroy hooks, as one unload.
    std::vector<GameObject*> roots = s->GetRootGameObjects();
    // Handles rather than raw pointers, because a hook may destroy a component still waiting its
    // turn; the handle then reads null.
    std::vector<Ptr<Component>> active, awake;
    for (GameObject* r : roots) {
        std::vector<GameObject*> objs;
        std::vector<Transform*> stack{r->transform_};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            objs.push_back(t->gameObject());
            // Pushed in reverse so that siblings pop in order: for A with children B and C, the
            // visit is A, B, B's descendants, then C.
            for (auto c = t->children_.rbegin(); c != t->children_.rend(); ++c) stack.push_back(*c);
        }
        for (GameObject* go : objs) {
            // The whole hierarchy is flagged and its scheduled work stopped before the first
            // disable hook below runs.
            go->destroyRequested_ = true;
            go->tearingDown_ = true;
            scheduler_->StopAllOnObject(*go);
            for (auto& c : go->components_) {
                if (c->enabledActive_) active.emplace_back(c.get());
                if (c->awoken_) awake.emplace_back(c.get());
            }
        }
    }
    for (auto& h : active)
        if (Component* c = h.get(); c && c->enabledActive_) {
            // Cleared before the call, so the flag already reads false if the hook leads back
            // here; the test above skips components an earlier hook has disabled.
            c->enabledActive_ = false;
            CallSafely(*c, &Component::OnDisable);
        }
    // Components that never woke are not in this list, so OnDestroy pairs with an earlier wake-up.
    for (auto& h : awake)
        if (Component* c = h.get(); c && c->awoken_ && !c->dead_) {
            c->awoken_ = false;
            CallSafely(*c, &Component::OnDestroy);
        }
    // Hooks again: objects the hooks above made in this scene got theirs and must pair them.
    for (GameObject* r : s->GetRootGameObjects())
        if (!r->dead_) TearDown(*r, true);
    // Subsystems are told while the scene is still in scenes_.
    for (Subsystem* sub : SubsystemsSnapshot()) sub->OnSceneUnloaded(*s);
    // Searched again because hooks may have changed scenes_ and invalidated the first iterator.
    // The move leaves a null slot, which the next line erases.
    auto owned = std::move(*std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == s; }));
    std::erase_if(scenes_, [](auto& p) { return !p; });
    if (activeScene_ == s) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
    Notify(UnloadedEvent(), *owned);
    // Kept rather than freed here: DoLoadScene may still pass this scene to listeners as the old
    // active one.
    unloadedScenes_.push_back(std::move(owned));
}

void World::DoLoadScene(const std::string& name, LoadSceneMode mode) {
    const SceneEntry* e = FindEntry(name);
    if (!e) return;
    // Copied out because the builder may call Register, which can move the entries or replace this
    // one while it runs.
    SceneBuilder builder = e->builder;
    int index = e->buildIndex;
    Scene* oldActive = activeScene_;
    {
        BusyScope busy(busy_);
        if (mode == LoadSceneMode::Single) {
            std::vector<Scene*> old;
            // UnloadScene erases from scenes_, so the loop walks a copy, last loaded first.
            for (auto& sc : scenes_) old.push_back(sc.get());
            for (auto i = old.rbegin(); i != old.rend(); ++i) UnloadScene(*i);
        }
        auto s = std::make_unique<Scene>();
        s->name_ = name;
        s->buildIndex_ = index;
        Scene* raw = s.get();
        scenes_.push_back(std::move(s));
        // Set before the builder runs, so GetActiveScene already gives the new scene there. An
        // additive load takes over only when no scene is active.
        if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = raw;
        if (mode == LoadSceneMode::Single) clock_->levelLoadTime = clock_->time;
        Scene* prevBuild = buildScene_;
        buildScene_ = raw;
        BeginBuild();
        try {
            // An empty builder gives an empty scene. After a caught exception the load carries on
            // with whatever was built so far.
            if (builder) builder(*raw);
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        }
        buildScene_ = prevBuild;
        // Set before EndBuild and the notices, so code they run can make this scene active.
        raw->loaded_ = true;
        EndBuild();
        if (oldActive != activeScene_) Notify(ActiveChangedEvent(), oldActive, activeScene_);
        Notify(LoadedEvent(), *raw, mode);
    }
    // Outside the load, so a scene a hook loads replaces this one at once, before its first frame.
    if (!firstSceneLoaded_) {
        // Set before the hooks run, so a load started by one of them does not run them a second
        // time.
        firstSceneLoaded_ = true;
        Application::RunStartupHooks();
    }
}

}  // namespace engine
