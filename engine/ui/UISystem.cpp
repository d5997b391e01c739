#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"

namespace engine {

UISystem& UISystem::Get() { return World::Current().Get<UISystem>(); }

Vector2 UISystem::ScreenSize() {
    return {static_cast<float>(AppInfo::ScreenWidth()), static_cast<float>(AppInfo::ScreenHeight())};
}

void UISystem::InputStage() {
    UpdateCanvases();
    RebuildLayouts();
    EventSystem* es = EventSystem::current();
    if (!es) return;
    std::vector<PointerSample> samples;
    CollectSamples(samples);
    es->ProcessPointers(samples);
}

void UISystem::DrawStage() {
    UpdateCanvases();
    RebuildLayouts();
    RefreshSelectables();
}

void UISystem::RefreshSelectables() {
    for (Selectable* s : Live(selectables_))
        if (s->isActiveAndEnabled()) s->ApplyState();
}

// ---------------------------------------------------------------- registries

template <class T>
std::vector<T*> UISystem::Live(const std::vector<Ptr<T>>& list) {
    std::vector<T*> out;
    for (auto& p : list)
        if (T* t = p.get()) out.push_back(t);
    return out;
}

namespace {
template <class T>
void AddOnce(std::vector<Ptr<T>>& list, T* t) {
    std::erase_if(list, [](const Ptr<T>& p) { return !p; });
    for (auto& p : list)
        if (p.get() == t) return;
    list.emplace_back(t);
}
template <class T>
void RemoveFrom(std::vector<Ptr<T>>& list, T* t) {
    std::erase_if(list, [t](const Ptr<T>& p) { return !p || p.get() == t; });
}
}  // namespace

void UISystem::Add(Canvas* c) { AddOnce(canvases_, c); }
void UISystem::Remove(Canvas* c) { RemoveFrom(canvases_, c); }
void UISystem::Add(BaseRaycaster* r) { AddOnce(raycasters_, r); }
void UISystem::Remove(BaseRaycaster* r) { RemoveFrom(raycasters_, r); }
void UISystem::Add(EventSystem* e) { AddOnce(eventSystems_, e); }
void UISystem::Remove(EventSystem* e) { RemoveFrom(eventSystems_, e); }
void UISystem::Add(LayoutController* l) { AddOnce(layouts_, l); }
void UISystem::Remove(LayoutController* l) { RemoveFrom(layouts_, l); }
void UISystem::Add(Selectable* s) { AddOnce(selectables_, s); }
void UISystem::Remove(Selectable* s) { RemoveFrom(selectables_, s); }
std::vector<Canvas*> UISystem::canvases() const { return Live(canvases_); }
std::vector<BaseRaycaster*> UISystem::raycasters() const { return Live(raycasters_); }
std::vector<EventSystem*> UISystem::eventSystems() const { return Live(eventSystems_); }

void UISystem::MoveToFront(EventSystem* e) {
    RemoveFrom(eventSystems_, e);
    eventSystems_.insert(eventSystems_.begin(), Ptr<EventSystem>(e));
}

// ---------------------------------------------------------------- canvases and layout

void UISystem::UpdateCanvases() {
    Vector2 screen = ScreenSize();
    for (Canvas* c : canvases()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        auto* scaler = c->GetComponent<CanvasScaler>();
        if (scaler && scaler->isActiveAndEnabled())
            c->SetScaleFactor(scaler->ComputeScaleFactor(screen));
        else
            c->UpdateRootRect();
    }
}

void UISystem::RebuildLayouts() {
    std::vector<LayoutController*> list;
    for (LayoutController* l : Live(layouts_))
        if (l->isActiveAndEnabled()) list.push_back(l);
    LayoutRebuilder::Rebuild(std::move(list));
}

// ---------------------------------------------------------------- ordering

namespace {
Canvas* EnabledCanvas(GameObject* go) {
    for (auto* c : go->GetComponents<Canvas>())
        if (c->enabled()) return c;
    return nullptr;
}

// Scene load order, then sibling indices from the root: later is drawn on top.
std::vector<int> HierarchyPath(Transform* t) {
    std::vector<int> path;
    for (Transform* p = t; p; p = p->parent()) path.push_back(p->GetSiblingIndex());
    Scene* s = t->gameObject()->scene();
    int sceneIndex = 0;
    auto& scenes = World::Current().scenes();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].get() == s) sceneIndex = static_cast<int>(i);
    if (s && s->isPersistent()) sceneIndex = static_cast<int>(scenes.size());
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

Canvas* UISystem::SortingRoot(Canvas* c) {
    Canvas* cur = c;
    while (cur && !cur->overrideSorting() && !cur->isRootCanvas()) {
        Canvas* up = nullptr;
        for (Transform* p = cur->transform()->parent(); p && !up; p = p->parent()) up = EnabledCanvas(p->gameObject());
        if (!up) break;
        cur = up;
    }
    return cur;
}

std::vector<Canvas*> UISystem::SortingRoots() const {
    std::vector<std::pair<Canvas*, std::vector<int>>> roots;
    for (Canvas* c : Live(canvases_)) {
        if (!c->isActiveAndEnabled()) continue;
        if (!c->isRootCanvas() && !c->overrideSorting()) continue;
        roots.emplace_back(c, HierarchyPath(c->transform()));
    }
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        int sa = a.first->sortingOrder(), sb = b.first->sortingOrder();
        if (sa != sb) return sa < sb;
        return a.second < b.second;
    });
    std::vector<Canvas*> out;
    for (auto& r : roots) out.push_back(r.first);
    return out;
}

int UISystem::SortingRank(Canvas* sortingRoot) const {
    auto roots = SortingRoots();
    auto it = std::find(roots.begin(), roots.end(), sortingRoot);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void UISystem::CollectGraphics(Canvas* root, std::vector<Graphic*>& out) {
    if (!root) return;
    std::vector<GameObject*> stack{root->gameObject()};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!go->activeInHierarchy()) continue;
        if (go != root->gameObject()) {
            Canvas* c = EnabledCanvas(go);
            if (c && c->overrideSorting()) continue;  // sorted on its own
        }
        for (auto* g : go->GetComponents<Graphic>())
            if (g->enabled()) out.push_back(g);
        auto& ch = go->transform()->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

std::vector<UIDrawItem> UISystem::BuildDrawList() {
    std::vector<UIDrawItem> items;
    for (Canvas* root : SortingRoots()) {
        std::vector<Graphic*> graphics;
        CollectGraphics(root, graphics);
        for (Graphic* g : graphics) {
            UIDrawItem it;
            it.graphic = g;
            it.corners = g->rectTransform()->GetWorldCorners();
            it.color = g->drawnColor();
            it.sortingOrder = root->sortingOrder();
            items.push_back(it);
        }
    }
    return items;
}

// ---------------------------------------------------------------- pointer samples

void UISystem::CollectSamples(std::vector<PointerSample>& out) {
    if (source_) {
        source_(out);
        return;
    }
    int n = Input::touchCount();
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            Touch t = Input::GetTouch(i);
            PointerSample s;
            s.id = t.fingerId;
            s.position = t.position;
            s.pressedThisFrame = t.phase == TouchPhase::Began;
            s.releasedThisFrame = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            s.down = !s.releasedThisFrame;
            out.push_back(s);
        }
        return;
    }
    Vector2 mp = Input::mousePosition();
    if (!mouseSeen_) {
        bool any = false;
        for (int b = 0; b < 3; ++b) any = any || Input::GetMouseButton(b) || Input::GetMouseButtonDown(b) || Input::GetMouseButtonUp(b);
        if (!any && mp == lastMouse_) return;
        mouseSeen_ = true;
    }
    lastMouse_ = mp;
    for (int b = 0; b < 3; ++b) {
        PointerSample s;
        s.id = -1 - b;
        s.button = b;
        s.position = mp;
        s.down = Input::GetMouseButton(b);
        s.pressedThisFrame = Input::GetMouseButtonDown(b);
        s.releasedThisFrame = Input::GetMouseButtonUp(b);
        if (b == 0) s.scrollDelta = Input::mouseScrollDelta();
        out.push_back(s);
    }
}

}  // namespace engine
