#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/base/Log.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace engine {

namespace handles {
void Invalidate(Object& o);
}

namespace {
std::unique_ptr<World> g_owner;

// A program may end with its world still up (a return from main without a reset). Torn down
// among the static destructors, the world would run its hooks and subsystems' teardown against
// statics already gone, in whatever order they came. The exit handlers destroy the main thread's
// thread-locals before any static, so this guard tears the world down first, while everything
// its teardown reaches is still there. Only the main thread's: a worker that made a world must
// not take it along when it ends.
const std::thread::id g_mainThread = std::this_thread::get_id();
struct ExitTeardown {
    ~ExitTeardown() { World::Reset(); }
};

std::function<void(World&)>& DefaultSubsystems() {
    static std::function<void(World&)> install;
    return install;
}

// Runs fn on go and its subtree, parents before children. Every fn here only collects or marks
// and runs no hook, so no child list changes under the walk and none is copied.
template <class Fn>
void PreOrder(GameObject& go, Fn&& fn) {
    fn(go);
    for (Transform* ch : go.transform()->children()) PreOrder(*ch->gameObject(), fn);
}
}  // namespace

World* World::current_ = nullptr;

World& World::MakeCurrent() {
    if (std::this_thread::get_id() == g_mainThread) {
        thread_local ExitTeardown atExit;
        (void)atExit;
    }
    g_owner = std::make_unique<World>();
    current_ = g_owner.get();
    // After it is current: subsystems may reach the world while they are made.
    if (DefaultSubsystems()) DefaultSubsystems()(*current_);
    return *current_;
}

void World::Reset() {
    // Subsystems own the per-run state (devices, registries, queues): it goes with the world.
    if (g_owner) {
        auto old = std::move(g_owner);
        old.reset();  // current_ still names it while it tears down
    }
    current_ = nullptr;
}

void World::SetDefaultSubsystems(std::function<void(World&)> install) { DefaultSubsystems() = std::move(install); }

World::World() : clock_(std::make_unique<Clock>()), scheduler_(std::make_unique<Scheduler>()) {}

World::~World() {
    // Hooks first, while every subsystem still exists.
    std::vector<GameObject*> roots;
    for (auto& s : scenes_)
        for (Transform* t : s->roots_) roots.push_back(t->gameObject());
    if (persistent_)
        for (Transform* t : persistent_->roots_) roots.push_back(t->gameObject());
    for (GameObject* r : roots)
        if (!r->dead_) TearDown(*r, true);
    if (hidden_)
        for (Transform* t : std::vector<Transform*>(hidden_->roots_)) TearDown(*t->gameObject(), false);
    scheduler_.reset();
    objects_.clear();
    graveyardObjects_.clear();
    graveyardComponents_.clear();
    for (auto& list : stages_) list.clear();
    // Last made, first gone; one made while another goes is taken down too.
    while (!subsystems_.empty()) {
        Owned o = std::move(subsystems_.back());
        subsystems_.pop_back();
        slots_[o.slot] = nullptr;
        o.subsystem.reset();
    }
}

std::size_t World::NextSlot() {
    static std::size_t next = 0;
    return next++;
}

void World::AddSubsystem(std::size_t slot, std::unique_ptr<Subsystem> s) {
    Subsystem* raw = s.get();
    if (slots_.size() <= slot) slots_.resize(slot + 1, nullptr);
    slots_[slot] = raw;
    subsystems_.push_back({slot, std::move(s)});
    raw->JoinStages(*this);
}

void World::JoinStage(Stage stage, Subsystem& s, void (Subsystem::*method)()) {
    stages_[static_cast<std::size_t>(stage)].push_back({&s, method});
}

std::vector<Subsystem*> World::SubsystemsSnapshot() const {
    std::vector<Subsystem*> out;
    SubsystemsSnapshot(out);
    return out;
}

void World::SubsystemsSnapshot(std::vector<Subsystem*>& out) const {
    out.clear();
    for (const Owned& o : subsystems_) out.push_back(o.subsystem.get());
}

Scene* World::persistentScene() {
    if (!persistent_) {
        persistent_ = std::make_unique<Scene>();
        persistent_->name_ = "DontDestroyOnLoad";
        persistent_->persistent_ = true;
        persistent_->loaded_ = true;
    }
    return persistent_.get();
}

Scene& World::hiddenScene() {
    if (!hidden_) {
        hidden_ = std::make_unique<Scene>();
        hidden_->name_ = "Templates";
        hidden_->hidden_ = true;
    }
    return *hidden_;
}

// ---------------------------------------------------------------- objects

GameObject* World::NewObject(std::string name, Transform* parent, Scene* scene) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name_ = std::move(name);
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    auto t = std::make_unique<Transform>();
    raw->transform_ = t.get();
    t->gameObject_ = raw;
    t->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    raw->ComponentsChanged();
    if (buildDepth_ > 0) {
        raw->building_ = true;
        builtObjects_.push_back(raw);
    }
    if (parent) {
        raw->scene_ = parent->gameObject()->scene_;
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        if (!scene) scene = buildScene_ ? buildScene_ : activeScene_;
        if (!scene) {
            // Objects made before any scene loaded land in an unnamed scene that becomes active.
            auto s = std::make_unique<Scene>();
            s->loaded_ = true;
            scene = s.get();
            scenes_.push_back(std::move(s));
            activeScene_ = scene;
        }
        raw->scene_ = scene;
        scene->roots_.push_back(raw->transform_);
        raw->activeInHierarchy_ = !scene->hidden_;
    }
    return raw;
}

void World::RegisterComponent(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        b->seq_ = ++nextSeq_;
        b->order_ = b->ExecutionOrder();
        b->worldSlot_ = behaviours_.size();
        behaviours_.push_back(b);
    }
    GameObject* go = c.gameObject_;
    if (go->activeInHierarchy_ && !go->building_) ActivateComponent(c);
}

void World::CallSafely(Component& c, void (Component::*hook)()) {
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

void World::ActivateComponent(Component& c) {
    GameObject* go = c.gameObject_;
    // Nothing wakes on an object whose teardown has begun: its hooks would go unpaired.
    if (c.dead_ || c.tearingDown_ || go->tearingDown_ || !go->activeInHierarchy_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        CallSafely(c, &Component::Awake);
    }
    if (c.dead_ || c.tearingDown_ || go->tearingDown_ || !go->activeInHierarchy_) return;
    if (c.IsEnabledFlag() && !c.enabledActive_) {
        c.enabledActive_ = true;
        auto* b = dynamic_cast<Behaviour*>(&c);
        if (b) {
            b->enabledPass_ = passId_;
            AddToPassLists(*b);
            if (!b->started_ && !b->inPendingStart_) {
                b->inPendingStart_ = true;
                pendingStart_.push_back(b);
            }
        }
        CallSafely(c, &Component::OnEnable);
    }
}

void World::CollectActivation(GameObject& root, std::vector<Component*>& out) {
    PreOrder(root, [&](GameObject& go) {
        if (!go.activeInHierarchy_ || go.dead_) return;
        for (auto& c : go.components_)
            if (!c->dead_ && (!c->awoken_ || (c->IsEnabledFlag() && !c->enabledActive_))) out.push_back(c.get());
    });
}

// Destroy asked for without a delay: the object or component gets no more per-frame hooks.
static inline bool Doomed(const Behaviour& b) { return b.destroyRequested() || b.gameObject()->destroyRequested(); }

void World::ActivateInOrder(const std::vector<Component*>& list) {
    // Execution order, then hierarchy order; each order is read once, not in every comparison.
    // The place in the list breaks ties, so a plain sort keeps hierarchy order without the
    // buffer a stable sort takes. The list is borrowed: a hook may activate another tree.
    auto ordered = activationOrder_.Borrow();
    ordered->reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(list[i]);
        ordered->push_back({b ? b->orderValue() : 0, i, Ptr<Component>(list[i])});
    }
    std::sort(ordered->begin(), ordered->end(), [](const OrderedActivation& a, const OrderedActivation& b) {
        return a.order != b.order ? a.order < b.order : a.place < b.place;
    });
    for (OrderedActivation& a : *ordered)
        if (Component* c = a.component.get()) ActivateComponent(*c);
}

void World::ActivateTree(GameObject& root) {
    auto list = activationList_.Borrow();
    CollectActivation(root, *list);
    ActivateInOrder(*list);
}

void World::DeactivateTree(GameObject& root) {
    // Borrowed lists: a disable hook may switch off another tree.
    auto listBorrow = deactivationList_.Borrow();
    auto objectsBorrow = deactivationObjects_.Borrow();
    auto subsBorrow = subsystemWalk_.Borrow();
    std::vector<Ptr<Component>>& list = *listBorrow;
    std::vector<Ptr<GameObject>>& objects = *objectsBorrow;
    PreOrder(root, [&](GameObject& go) {
        objects.emplace_back(&go);
        for (auto& c : go.components_)
            if (c->enabledActive_) list.emplace_back(c.get());
    });
    for (auto& o : objects)
        if (GameObject* go = o.get()) scheduler_->StopAllOnObject(*go);
    for (auto& h : list) {
        Component* c = h.get();
        if (!c || !c->enabledActive_ || c->gameObject_->activeInHierarchy_) continue;
        c->enabledActive_ = false;
        CallSafely(*c, &Component::OnDisable);
    }
    // A copy: a subsystem made on first use inside a callback joins the list.
    std::vector<Subsystem*>& subs = *subsBorrow;
    SubsystemsSnapshot(subs);
    for (auto& o : objects)
        if (GameObject* go = o.get())
            for (Subsystem* s : subs) s->OnObjectDeactivated(*go);
}

void World::OnActiveChanged(GameObject& go, bool wasActive) {
    if (go.building_) return;
    if (go.activeInHierarchy_ && !wasActive)
        ActivateTree(go);
    else if (!go.activeInHierarchy_ && wasActive)
        DeactivateTree(go);
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
    GameObject* go = b.gameObject_;
    if (!go || go->building_ || !go->activeInHierarchy_ || b.dead_) return;
    if (b.enabled_) {
        ActivateComponent(b);
    } else if (b.enabledActive_) {
        b.enabledActive_ = false;
        CallSafely(b, &Component::OnDisable);
    }
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<Ptr<GameObject>> built(builtObjects_.begin(), builtObjects_.end());
    builtObjects_.clear();
    // The tops of the built subtrees: objects whose parent was not built in this scope. Read
    // from the flags before they clear, so the cost stays linear in the objects built.
    std::vector<Ptr<GameObject>> tops;
    for (auto& h : built) {
        GameObject* go = h.get();
        if (!go) continue;
        Transform* p = go->transform_->parent_;
        if (!p || !p->gameObject()->building_) tops.push_back(h);
    }
    for (auto& h : built)
        if (GameObject* go = h.get()) go->building_ = false;
    // Creation and enable hooks of everything built, in execution order, then hierarchy order.
    std::vector<Component*> list;
    for (auto& h : tops)
        if (GameObject* go = h.get()) CollectActivation(*go, list);
    ActivateInOrder(list);
}

// ---------------------------------------------------------------- destruction

void World::DestroyLater(Object* o, float delay) {
    if (!o || o->destroyRequested_) return;
    if (delay <= 0) o->destroyRequested_ = true;
    if (auto* go = dynamic_cast<GameObject*>(o); go && delay <= 0)
        PreOrder(*go, [](GameObject& g) { g.destroyRequested_ = true; });
    // Counted from the step's time when asked for inside a physics step.
    destroyQueue_.push_back({Ptr<Object>(o), Time::timeAsDouble() + std::max(delay, 0.0f)});
}

void World::TearDown(GameObject& root, bool runHooks) {
    std::vector<GameObject*> objects;
    PreOrder(root, [&](GameObject& go) { objects.push_back(&go); });
    for (GameObject* go : objects) {
        go->destroyRequested_ = true;
        go->tearingDown_ = true;
        scheduler_->StopAllOnObject(*go);
    }
    if (runHooks) {
        // A snapshot: hooks may destroy or add components. Memory of destroyed ones stays until
        // Purge, which waits while a teardown is under way.
        BusyScope busy(busy_);
        std::vector<Component*> comps;
        for (GameObject* go : objects)
            for (auto& c : go->components_) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->enabledActive_ && !c->dead_) {
                c->enabledActive_ = false;
                CallSafely(*c, &Component::OnDisable);
            }
        for (Component* c : comps)
            if (c->awoken_ && !c->dead_) {
                c->awoken_ = false;  // no second destroy hook if the hook destroys again
                CallSafely(*c, &Component::OnDestroy);
            }
        // A hook may have torn down part of this subtree (or all of it) already.
        std::erase_if(objects, [](GameObject* g) { return g->dead_; });
        if (root.dead_) return;
    }
    // Detach the root from its parent or scene.
    auto& list = root.transform_->siblingList();
    std::erase(list, root.transform_);
    root.transform_->parent_ = nullptr;
    for (GameObject* go : objects) {
        for (auto& c : go->components_) {
            c->dead_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                scheduler_->DropOwner(*b);
                DropBehaviour(*b);
            }
            handles::Invalidate(*c);
        }
        go->dead_ = true;
        handles::Invalidate(*go);
    }
    // Memory goes at the end of the frame: passes may still hold these pointers.
    for (GameObject* go : objects) {
        std::size_t i = go->worldIndex_;
        std::unique_ptr<GameObject> owned = std::move(objects_[i]);
        if (i != objects_.size() - 1) {
            objects_[i] = std::move(objects_.back());
            objects_[i]->worldIndex_ = i;
        }
        objects_.pop_back();
        graveyardObjects_.push_back(std::move(owned));
    }
}

void World::TearDownComponent(Component& c, bool runHooks) {
    if (c.dead_) return;
    c.tearingDown_ = true;
    if (runHooks) {
        if (c.enabledActive_) {
            c.enabledActive_ = false;
            CallSafely(c, &Component::OnDisable);
        }
        if (c.awoken_ && !c.dead_) {
            c.awoken_ = false;
            CallSafely(c, &Component::OnDestroy);
        }
    }
    c.dead_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        scheduler_->DropOwner(*b);
        DropBehaviour(*b);
    }
    handles::Invalidate(c);
    GameObject* go = c.gameObject_;
    auto it = std::find_if(go->components_.begin(), go->components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != go->components_.end()) {
        graveyardComponents_.push_back(std::move(*it));
        go->components_.erase(it);
        go->ComponentsChanged();
    }
}

void World::DestroyNow(GameObject* go) {
    if (!go || go->dead_) return;
    TearDown(*go, true);
}

void World::DestroyNow(Component* c) {
    if (!c || c->dead_) return;
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("Destroying a transform is not allowed; destroy its object instead");
        return;
    }
    TearDownComponent(*c, true);
}

void World::ProcessDestroyQueue() {
    // Destroy hooks may destroy more: go on until the queue has nothing due.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<PendingDestroy> due, later;
        for (auto& d : destroyQueue_) (TimeReached(clock_->time, d.due) ? due : later).push_back(d);
        destroyQueue_ = std::move(later);
        if (due.empty()) return;
        for (auto& d : due) {
            Object* o = d.target.get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyNow(c);
        }
    }
}

void World::Purge() {
    if (busy_ > 0) return;  // a teardown or load further up still holds raw pointers
    if (behaviourDied_) {
        auto dead = [](Behaviour* b) { return b->dead_; };
        for (auto& list : passLists_) std::erase_if(list, dead);
        std::erase_if(pendingStart_, dead);
        behaviourDied_ = false;
    }
    graveyardComponents_.clear();
    graveyardObjects_.clear();
    std::erase_if(unloadedScenes_, [](const std::unique_ptr<Scene>&) { return true; });
}

void World::MoveToScene(GameObject* go, Scene* s) {
    if (go->dead_) return;  // already torn down: its memory goes at the frame's end
    Transform* root = go->transform_->root();
    GameObject* r = root->gameObject();
    if (r->scene_ == s) return;
    std::erase(root->siblingList(), root);
    r->scene_ = s;
    s->roots_.push_back(root);
    PreOrder(*r, [s](GameObject& g) { g.scene_ = s; });
}

// ---------------------------------------------------------------- passes

bool World::RunsBefore(const Behaviour* a, const Behaviour* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
}

// A behaviour's hooks found empty stay empty, so one is listed at most once per pass and only
// while its hook may exist. Its place follows (order, creation), which never changes.
void World::AddToPassLists(Behaviour& b) {
    for (int i = 0; i < 4; ++i) {
        const unsigned char bit = static_cast<unsigned char>(1u << i);
        if ((b.hookless_ & bit) || (b.passListed_ & bit)) continue;
        auto& list = passLists_[i];
        list.insert(std::upper_bound(list.begin(), list.end(), &b, RunsBefore), &b);
        b.passListed_ |= bit;
    }
}

void World::DropBehaviour(Behaviour& b) {
    Behaviour* last = behaviours_.back();
    behaviours_[b.worldSlot_] = last;
    last->worldSlot_ = b.worldSlot_;
    behaviours_.pop_back();
    // Still in the pass lists and the pending starts: they let go at the purge.
    behaviourDied_ = true;
}

std::vector<Behaviour*> World::BehavioursInOrder() const {
    std::vector<Behaviour*> list = behaviours_;
    std::sort(list.begin(), list.end(), RunsBefore);
    return list;
}

void World::RunPendingStartsNow() {
    while (!pendingStart_.empty()) {
        std::vector<Behaviour*> list;
        list.swap(pendingStart_);
        std::sort(list.begin(), list.end(), RunsBefore);
        std::vector<Ptr<Behaviour>> handles(list.begin(), list.end());
        for (auto& h : handles) {
            Behaviour* b = h.get();
            if (!b || b->dead_) continue;
            b->inPendingStart_ = false;
            // Disabled again before its first frame: it waits for its next enable. Doomed: it
            // never starts (its disable and destroy hooks still come).
            if (b->started_ || !b->enabledActive_ || Doomed(*b)) continue;
            b->started_ = true;
            try {
                b->Start();
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
    }
}

// Out of line, each pass its own frame: inlined, the four made one large frame for the stage
// switch, set up (and in a sanitized build poisoned) for every stage of every frame.
template <class Fn>
[[gnu::noinline]] void World::RunPass(unsigned char hookBit, Fn&& hook) {
    ++passId_;
    RunPendingStarts();
    const int index = hookBit == Behaviour::kFixedUpdateHook ? 0 : hookBit == Behaviour::kUpdateHook ? 1
                                                              : hookBit == Behaviour::kLateUpdateHook ? 2 : 3;
    auto snapshot = passWalk_.Borrow();  // a copy: hooks may change the lists
    snapshot->assign(passLists_[index].begin(), passLists_[index].end());
    bool stale = false;  // the list holds one that no longer belongs
    // Destroyed before or during this pass: no hooks in it (memory and handles last to the frame's end).
    for (Behaviour* b : *snapshot) {
        if (b->dead_ || !b->enabledActive_) {
            stale = true;
            continue;
        }
        if (!b->started_ || b->enabledPass_ == passId_ || Doomed(*b)) continue;
        try {
            hook(*b);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
        if (b->hookless_ & hookBit) stale = true;
    }
    if (!stale) return;
    // Read now, not during the walk: one disabled and enabled again inside it stays listed.
    std::erase_if(passLists_[index], [hookBit](Behaviour* b) {
        const bool drop = b->dead_ || !b->enabledActive_ || (b->hookless_ & hookBit);
        if (drop) b->passListed_ &= static_cast<unsigned char>(~hookBit);
        return drop;
    });
}

void World::RunGuiHooks() {
    RunPass(Behaviour::kGuiHook, [](Behaviour& b) { b.OnGUI(); });
}

void World::Step(float realDelta) {
    if (realDelta < 0 || std::isnan(realDelta)) realDelta = 0;
    inFrame_ = true;
    auto& c = *clock_;
    c.frameCount += 1;
    c.unscaledDeltaTime = realDelta;
    c.unscaledTime += realDelta;
    c.realtime += realDelta;
    float dt = std::min(realDelta, c.maximumDeltaTime) * c.timeScale;
    c.deltaTime = dt;
    c.time += dt;

    // Physics steps catch up with game time (by the time rule).
    while (TimeReached(c.time, c.fixedTime + c.fixedDeltaTime)) {
        c.fixedTime += c.fixedDeltaTime;
        c.inFixedStep = true;
        for (Stage s : kPhysicsStepStages) RunStage(s);
        c.inFixedStep = false;
    }
    // Fixed time never runs ahead of game time.
    if (c.fixedTime > c.time) c.fixedTime = c.time;

    for (Stage s : kFrameStages) RunStage(s);
    Purge();
}

void World::RunStage(Stage stage) {
    RunWorldStage(stage);
    // By index over the count at the start: a subsystem made during the stage joins from the
    // next one on, and the entry is copied before the call because the list may grow.
    auto& list = stages_[static_cast<std::size_t>(stage)];
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        Joined j = list[i];
        (j.subsystem->*j.method)();
    }
}

void World::RunWorldStage(Stage stage) {
    switch (stage) {
        case Stage::FixedUpdate: RunPass(Behaviour::kFixedUpdateHook, [](Behaviour& b) { b.FixedUpdate(); }); break;
        case Stage::FixedSequences: scheduler_->ResumeFixedStep(); break;
        case Stage::Update: RunPass(Behaviour::kUpdateHook, [](Behaviour& b) { b.Update(); }); break;
        case Stage::FrameSequences: scheduler_->ResumeFrame(); break;
        case Stage::DeferredCalls: scheduler_->RunDueInvokes(); break;
        case Stage::LateUpdate: RunPass(Behaviour::kLateUpdateHook, [](Behaviour& b) { b.LateUpdate(); }); break;
        case Stage::EndOfFrameSequences: scheduler_->ResumeEndOfFrame(); break;
        case Stage::Destroys: ProcessDestroyQueue(); break;
        case Stage::SceneLoads:
            inFrame_ = false;  // a load runs outside the frame
            ProcessSceneLoads();
            break;
        default: break;  // the stages of subsystems
    }
}

const char* StageName(Stage s) {
    switch (s) {
        case Stage::FixedUpdate: return "FixedUpdate";
        case Stage::PhysicsAnimation: return "PhysicsAnimation";
        case Stage::Simulation: return "Simulation";
        case Stage::FixedSequences: return "FixedSequences";
        case Stage::InputDevices: return "InputDevices";
        case Stage::HostMessages: return "HostMessages";
        case Stage::AudioPlayback: return "AudioPlayback";
        case Stage::PointerEvents: return "PointerEvents";
        case Stage::Update: return "Update";
        case Stage::FrameSequences: return "FrameSequences";
        case Stage::DeferredCalls: return "DeferredCalls";
        case Stage::Animation: return "Animation";
        case Stage::LateUpdate: return "LateUpdate";
        case Stage::Render: return "Render";
        case Stage::UiRefresh: return "UiRefresh";
        case Stage::Gui: return "Gui";
        case Stage::EndOfFrameSequences: return "EndOfFrameSequences";
        case Stage::Screenshots: return "Screenshots";
        case Stage::NavigationCarving: return "NavigationCarving";
        case Stage::AudioOutput: return "AudioOutput";
        case Stage::Destroys: return "Destroys";
        case Stage::SceneLoads: return "SceneLoads";
        case Stage::Count: break;
    }
    return "?";
}

void World::StepFrames(int frames, float realDelta) {
    for (int i = 0; i < frames; ++i) Step(realDelta);
}

void World::StepSeconds(float seconds, float realDelta) {
    if (realDelta <= 0) return;
    int frames = static_cast<int>(std::ceil(seconds / realDelta - 1e-6));
    StepFrames(frames, realDelta);
}

// ---------------------------------------------------------------- application

void World::SetApplicationPaused(bool paused) {
    const std::vector<Behaviour*> ordered = BehavioursInOrder();
    std::vector<Ptr<Behaviour>> list(ordered.begin(), ordered.end());
    for (auto& h : list)
        if (Behaviour* b = h.get(); b && b->gameObject_->activeInHierarchy_) {
            try {
                b->OnApplicationPause(paused);
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
    for (Subsystem* s : SubsystemsSnapshot()) s->OnPause(paused);
}

void World::RequestQuit() { quitRequested_ = true; }

void World::Quit() {
    const std::vector<Behaviour*> ordered = BehavioursInOrder();
    std::vector<Ptr<Behaviour>> list(ordered.begin(), ordered.end());
    for (auto& h : list)
        if (Behaviour* b = h.get(); b && b->gameObject_->activeInHierarchy_) {
            try {
                b->OnApplicationQuit();
            } catch (const std::exception& e) {
                Debug::LogException(e);
            }
        }
    for (Subsystem* s : SubsystemsSnapshot()) s->OnQuit();
}

}  // namespace engine
