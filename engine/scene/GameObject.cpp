/*
 * Keeps a scene object's active flags, component list and transform consistent, delivers messages
 * by name and searches the loaded scenes. Each change is first made complete in the object's own
 * fields and then reported to the current world, which runs the hooks and takes over what is to be
 * destroyed. Searches start from the roots of the loaded scenes and return active objects only.
 * The component methods at the end mostly forward to the owning object.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <set>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Strings.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Current().NewObject(std::move(name), parent, nullptr);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on || dead_) return;
    activeSelf_ = on;
    // A root has no parent to ask, so its scene decides: in a hidden scene, or in none, it counts
    // as inactive.
    bool parentActive = transform_->parent_ ? transform_->parent_->gameObject()->activeInHierarchy_
                                            : (scene_ && !scene_->hidden_);
    bool was = activeInHierarchy_;
    bool now = on && parentActive;
    // Only the object's own flag changed, for example when a child is switched on under an
    // inactive parent. No descendant's state can differ then, so the walk and the hooks are
    // skipped.
    if (was == now) return;
    // Flags of the whole subtree first, then the hooks.
    // Kept between calls (the walk runs no hook, so it never nests): switching allocates nothing.
    // A static, not a thread-local: a world torn down at exit (among the main thread's
    // thread-locals) may still switch objects, and statics go after them.
    static std::vector<GameObject*> stack;
    stack.clear();
    stack.push_back(this);
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // A parent is popped before its children are pushed, so its flag is already up to date
        // here. Switching off A with a child B whose own flag is on gives A false, then B true &&
        // false = false.
        bool pa = g == this ? parentActive : g->transform_->parent_->gameObject()->activeInHierarchy_;
        g->activeInHierarchy_ = g->activeSelf_ && pa;
        for (Transform* ch : g->transform_->children_) stack.push_back(ch->gameObject());
    }
    World::Current().OnActiveChanged(*this, was);
}

void GameObject::SetLayer(int l) {
    if (l < 0 || l > 31) {
        Debug::LogError("A layer must be between 0 and 31, got {0}", l);
        return;
    }
    if (l != layer_ && physicsKnown) ++layerChanges_;
    layer_ = l;
}

// The back pointers are set before registering, because on an active object that call runs hooks
// which may already use gameObject() and transform().
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    components_.push_back(std::move(c));
    ComponentsChanged();
    World::Current().RegisterComponent(*raw);
}

// Swaps in another transform while keeping the local pose, the parent, the children and the place
// among the siblings, so the hierarchy looks unchanged from outside.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    Transform* nt = t.get();
    nt->gameObject_ = this;
    nt->localPosition_ = old->localPosition_;
    nt->localRotation_ = old->localRotation_;
    nt->localScale_ = old->localScale_;
    nt->parent_ = old->parent_;
    nt->children_ = std::move(old->children_);
    for (Transform* ch : nt->children_) ch->parent_ = nt;
    // The new transform starts stale; what the children kept goes with it.
    nt->Count();
    nt->MarkSubtreeStale();
    auto& list = old->siblingList();
    // Replaced in place rather than removed and appended, which would change the sibling order.
    std::replace(list.begin(), list.end(), old, nt);
    transform_ = nt;
    std::unique_ptr<Component> owned(t.release());
    for (auto& c : components_)
        if (c.get() == old) {
            // The old transform's memory waits for the end of the frame like any other.
            std::swap(c, owned);
            // After the swap the component slot owns the new transform and owned holds the old
            // one. Handles to the old one are invalidated before it is buried, so they stop
            // resolving although its memory still exists.
            ComponentsChanged();
            old->dead_ = true;
            handles::Invalidate(*old);
            World::Current().Bury(std::move(owned));
            break;
        }
    // Every component caches the transform pointer; without this pass they would keep reading the
    // buried one.
    for (auto& c : components_) c->transform_ = nt;
    old->transform_ = nt;
    nt->OnParentChanged(false);
}

namespace {
// The names already reported as without receiver, for this run of the world.
struct UnreceivedMessages : Subsystem {
    std::set<std::string, std::less<>> reported;
};
}  // namespace

int GameObject::SendMessage(std::string_view method, const MessageArg& arg, SendMessageOptions options) {
    // Receivers are gathered as handles first, since a called method may add or destroy
    // components. One destroyed midway reads null and is skipped; one added midway is not called.
    std::vector<Ptr<Component>> list;
    for (auto& c : components_)
        if (!c->dead_) list.emplace_back(c.get());
    int n = 0;
    for (auto& h : list) {
        Component* c = h.get();
        if (!c) continue;
        const MethodTable* t = c->Methods();
        const MethodTable::Fn* fn = t ? t->Find(method) : nullptr;
        if (!fn) continue;
        (*fn)(*c, arg);
        ++n;
    }
    if (n == 0 && options == SendMessageOptions::RequireReceiver) {
        // The line break keeps name and method apart: without it "ab" with "c" and "a" with "bc"
        // would share the key "abc", and the second warning would be lost.
        std::string key = name_ + '\n' + std::string(method);
        auto& reported = World::Current().Get<UnreceivedMessages>().reported;
        if (reported.insert(key).second)
            Debug::LogWarning("No component of '{0}' takes the message '{1}'", name_, method);
    }
    return n;
}

namespace scene_detail {
std::vector<GameObject*> AllRootObjects() {
    auto& w = World::Current();
    std::vector<GameObject*> out;
    for (auto& s : w.scenes())
        for (Transform* t : s->roots()) out.push_back(t->gameObject());
    Scene* p = w.persistentScene();
    for (Transform* t : p->roots()) out.push_back(t->gameObject());
    return out;
}
}  // namespace scene_detail

static GameObject* FindByNameIn(GameObject* go, std::string_view name) {
    // An inactive object has no active descendants, so its whole subtree can be skipped.
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (Transform* ch : go->transform()->children())
        if (GameObject* f = FindByNameIn(ch->gameObject(), name)) return f;
    return nullptr;
}

// A bare "A" matches at any depth, "/A" matches roots only, and "A/B" looks for B below a root
// named A.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    bool absolute = nameOrPath.front() == '/';
    if (absolute) nameOrPath.remove_prefix(1);
    auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos && !absolute) {
        for (GameObject* root : scene_detail::AllRootObjects())
            if (GameObject* f = FindByNameIn(root, nameOrPath)) return f;
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    // For "A/B" first is "A" and rest is "B"; for "/A" rest is empty and the root itself is the
    // result.
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    for (GameObject* root : scene_detail::AllRootObjects()) {
        if (root->name() != first) continue;
        Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
        // Roots may share a name, so a missing or inactive target moves on to the next root
        // instead of ending the search.
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    // Collects every match before taking the first, so it costs a full walk even when the first
    // root matches.
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack;
    for (GameObject* root : scene_detail::AllRootObjects()) {
        stack.push_back(root);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (!g->activeInHierarchy()) continue;
            if (g->tag() == tag) out.push_back(g);
            auto& ch = g->transform()->children();
            // Pushed in reverse so that the first child is popped first, giving the matches in
            // hierarchy order, parents before children.
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
        }
    }
    return out;
}

void Destroy(GameObject* go, float delay) {
    if (go) World::Current().DestroyLater(go, delay);
}
void Destroy(Component* c, float delay) {
    if (c) World::Current().DestroyLater(c, delay);
}
void DestroyImmediate(GameObject* go) { World::Current().DestroyNow(go); }
void DestroyImmediate(Component* c) { World::Current().DestroyNow(c); }

void DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    auto& w = World::Current();
    w.MoveToScene(go, w.persistentScene());
}

// ---------------------------------------------------------------- component

Component::~Component() = default;

// These forwards read gameObject_ unchecked, so they need an attached component; in a component's
// constructor it is still null.
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }
void Component::SendMessage(std::string_view method, const MessageArg& arg, SendMessageOptions options) const {
    gameObject_->SendMessage(method, arg, options);
}

std::string Component::TypeName() const {
    std::string n = DemangleTypeName(typeid(*this));
    // Keeps what follows the last "::", so "engine::Behaviour" becomes "Behaviour"; a name without
    // a namespace is returned whole.
    auto pos = n.rfind("::");
    return pos == std::string::npos ? n : n.substr(pos + 2);
}

std::string Component::ToString() const { return name() + " (" + TypeName() + ")"; }

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag is already switched when the world is told, so hooks run from there read the new
    // value.
    World::Current().OnBehaviourEnabledChanged(*this);
}

// Reports whether the enable hook has run without its disable hook, rather than combining the
// flags, which change before the hooks run.
bool Behaviour::isActiveAndEnabled() const { return enabledActive_; }

}  // namespace engine
