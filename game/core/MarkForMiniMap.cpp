/*
 * Draws world objects on the mini-map as sprites laid flat above the map plane. Awake takes the
 * plane, the visible radius and the parent from the map and makes the icon; Update then moves the
 * icon after its object, while a coroutine chooses at the end of each frame between the icon and
 * an arrow at the circle's edge. ShowIcon and HideIcon set the flag and alpha that both paths
 * share. Metro marks add a tap box to the icon and pass taps to one common handler.
 */
#include "game/core/MarkForMiniMap.h"

#include <functional>

#include "engine/physics/PhysicsAll.h"
#include "engine/render/Texture.h"
#include "game/core/Layers.h"

namespace Game {
namespace UI {

namespace {

// Giving both points the same height makes the distance between them a distance along the map.
engine::Vector3 Flat(const engine::Vector3& v, float y) { return {v.x, y, v.z}; }

int MapLayer() {
    const int layer = Layers::Number(Layer::MiniMap);
    // 21 stands in while no layer has the name.
    return layer >= 0 ? layer : 21;
}

std::function<void(MetroMarkForMiniMap&)>& TapHandler() {
    // A local static is made on first use, so setting the handler does not depend on the
    // initialization order of globals.
    static std::function<void(MetroMarkForMiniMap&)> handler;
    return handler;
}

}  // namespace

float MiniMapBase::CameraSize() const {
    if (auto* camera = MiniMapCamera.get()) return camera->orthographicSize;
    return MiniMapOrthographicSize;
}

// ---------------------------------------------------------------- the mark

void MarkForMiniMap::Awake() {
    MiniMapBase* m = MiniMapBase::Base();  // throws before the map exists
    map = m;
    parent = m->WorldSpace;
    // The radius stays 13 units inside the corner view's half-height: 120 gives 107. It is taken
    // once, so a later change of the map's size does not reach this mark.
    visibleRange = m->MiniMapOrthographicSize - 13;
    const float planeY = parent ? parent->position().y : 0.0f;
    // With the plane at height 0, SortLayer 0 lies at 1 and SortLayer 3 at 4; the added 1 keeps
    // the lowest marks off the plane.
    iconY = planeY + 1 + SortLayer;
    DrawIcon();
}

void MarkForMiniMap::DrawIcon() {
    if (icon) return;
    auto* go = engine::GameObject::Create("MapIcon");
    go->SetLayer(MapLayer());
    if (auto* p = parent.get()) go->transform()->SetParent(p, false);
    go->transform()->SetPosition(Flat(transform()->position(), iconY));
    go->transform()->SetRotation(engine::Quat::Euler(90, 0, 0));
    go->transform()->SetLocalScale(engine::Vector3(IconScale));
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = IconImage;
    // alpha is still 0 when Awake draws the icon; ShowIcon makes it opaque.
    renderer->color = engine::Color(Color.r, Color.g, Color.b, alpha);
    icon = go;
    iconRenderer = renderer;
    drawing = true;
}

// Shows the arrow in place of the icon, or the icon again when draw is false. The first call makes
// the arrow in either case.
void MarkForMiniMap::DrawArrow(const engine::Vector3& position, bool draw) {
    if (!arrow) {
        auto* go = engine::GameObject::Create("ArrowIcon");
        go->SetLayer(MapLayer());
        if (auto* p = parent.get()) go->transform()->SetParent(p, false);
        go->transform()->SetRotation(engine::Quat::Euler(-90, 0, 0));
        go->transform()->SetLocalScale(engine::Vector3(ArrowScale));
        auto* renderer = go->AddComponent<engine::SpriteRenderer>();
        renderer->sprite = ArrowImage;
        renderer->color = engine::Color(Color.r, Color.g, Color.b, alpha);
        arrow = go;
        arrowRenderer = renderer;
    }
    engine::Transform* t = arrow->transform();
    if (draw) {
        t->SetPosition(Flat(position, iconY));
        float heading = t->eulerAngles().y;
        if (RotateArrow) {
            const engine::Vector3 to = Flat(transform()->position(), iconY) - Flat(position, iconY);
            // Measured from +z towards +x: a mark 10 units along +x gives Atan2(10, 0), which is
            // 90 degrees. Coinciding points have no direction, so the old heading stays.
            if (to.x != 0 || to.z != 0) heading = engine::Mathf::Atan2(to.x, to.z) * engine::Mathf::Rad2Deg;
        }
        // Laid flat, keeping its heading: the sprite's top points along the heading.
        t->SetRotation(engine::Quat::Euler(90, heading, 0));
    }
    // While the mark is hidden, neither object's active state is switched.
    if (!drawing) return;
    arrow->SetActive(draw);
    if (icon) icon->SetActive(!draw);
}

void MarkForMiniMap::Update() {
    if (!drawing || !icon) return;
    engine::Transform* t = icon->transform();
    t->SetPosition(Flat(transform()->position(), iconY));
    t->SetLocalScale(engine::Vector3(ShownScale()));
}

float MarkForMiniMap::ShownScale() const {
    MiniMapBase* m = map.get();
    // On the full map with a camera size of 550, an IconScale of 20 becomes 20 + 68.75 = 88.75;
    // zooming in reduces the addition.
    return IconScale + (m && m->IsFullScreen ? m->CameraSize() / 8 : 0.0f);
}

void MarkForMiniMap::CheckVisibility() {
    if (!isActiveAndEnabled() || !ArrowImage) return;
    MiniMapBase* m = map.get();
    engine::GameObject* target = m ? m->Target.get() : nullptr;
    // Without a target nothing is measured: no arrow.
    if (!target) {
        // If no arrow was made, the icon was never switched off and there is nothing to undo.
        if (arrow) DrawArrow(engine::Vector3(0), false);
        return;
    }
    const engine::Vector3 from = Flat(target->transform()->position(), iconY);
    const engine::Vector3 to = Flat(transform()->position(), iconY);
    const float d = engine::Vec3::Distance(from, to);
    // At a radius of 107, a mark 150 away gets an arrow in the corner view. With FullMapArrow off
    // and NotFullMapVisibleRange at 130 it gets none, and its icon stays active.
    const bool draw = d > visibleRange && !m->IsFullScreen && (FullMapArrow || d < NotFullMapVisibleRange);
    if (draw)
        DrawArrow(from + engine::Vec3::Normalized(to - from) * visibleRange, true);
    else
        DrawArrow(engine::Vector3(0), false);
}

engine::Coroutine MarkForMiniMap::VisibilityLoop() {
    for (;;) {
        // Waiting for the end of the frame measures positions after that frame's updates.
        co_await engine::WaitForEndOfFrame();
        CheckVisibility();
    }
}

void MarkForMiniMap::OnEnable() {
    // The image is tested only here, so one assigned later has no effect until the mark is enabled
    // again.
    if (ArrowImage && !visibilityRunning) {
        visibility = StartCoroutine(VisibilityLoop());
        visibilityRunning = true;
    }
    ShowIcon();
}

void MarkForMiniMap::OnDisable() {
    HideIcon();
    if (visibilityRunning) StopCoroutine(visibility);
    visibilityRunning = false;
}

void MarkForMiniMap::OnDestroy() {
    // Both objects hang under the map's rectangle, not under this object, and would outlive it.
    if (auto* go = icon.get()) engine::Destroy(go);
    if (auto* go = arrow.get()) engine::Destroy(go);
}

void MarkForMiniMap::ApplyAlpha() {
    // Built from Color, so a tint given through SetIconColor is replaced here.
    const engine::Color c(Color.r, Color.g, Color.b, alpha);
    if (auto* r = iconRenderer.get()) r->color = c;
    if (auto* r = arrowRenderer.get()) r->color = c;
}

void MarkForMiniMap::ShowIcon() {
    drawing = true;
    alpha = 1;
    ApplyAlpha();
}

void MarkForMiniMap::HideIcon() {
    drawing = false;
    alpha = 0;
    ApplyAlpha();
}

void MarkForMiniMap::RotateIcon(const engine::Vector3& euler) {
    if (!icon) DrawIcon();
    // Lying flat on the map, turned to the heading given.
    if (auto* go = icon.get()) go->transform()->SetRotation(engine::Quat::Euler(90, euler.y, 0));
}

// ---------------------------------------------------------------- metro stations

void MetroMarkForMiniMap::DrawIcon() {
    // Read before the base call makes the icon, so that repeated calls add no second box or
    // button.
    const bool first = !icon;
    if (first) authoredScale = IconScale;
    MarkForMiniMap::DrawIcon();
    if (!first || !icon) return;
    // The full map's tap finds the station by a ray against this box.
    auto* box = icon->AddComponent<engine::BoxCollider>();
    engine::Vector3 size{1, 1, 0};
    if (IconImage) size = IconImage->bounds().size();
    // Twice the sprite on each side: 1.5 by 1 gives 3 by 2, and a near miss still hits. Without an
    // image the box is 2 by 2.
    box->SetSize(engine::Vector3(size.x * 2, size.y * 2, 0.01f));
    icon->AddComponent<MarkButton>()->mark = this;
}

void MetroMarkForMiniMap::SetMetroSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* r = iconRenderer.get()) r->sprite = std::move(sprite);
}

void MetroMarkForMiniMap::SetNormalSprite() {
    if (auto* r = iconRenderer.get()) r->sprite = IconImage;
    // The pulse moved IconScale: back to the scale the mark was made with.
    SetIconScale(authoredScale);
    SetIconColor(engine::Color::white());
}

void MetroMarkForMiniMap::SetIconScale(float scale) {
    IconScale = scale;
    // ShownScale keeps the full map's enlargement, which the bare scale would lose until the next
    // Update.
    if (icon) icon->transform()->SetLocalScale(engine::Vector3(ShownScale()));
}

engine::Color MetroMarkForMiniMap::IconColor() const {
    if (auto* r = iconRenderer.get()) return r->color;
    return Color;
}

void MetroMarkForMiniMap::SetIconColor(const engine::Color& color) {
    if (auto* r = iconRenderer.get()) r->color = color;
}

void MetroMarkForMiniMap::MarckOnClick() {
    // Calling an empty std::function would throw, so a tap without a handler does nothing.
    if (auto& handler = TapHandler()) handler(*this);
}

void MetroMarkForMiniMap::SetTapHandler(std::function<void(MetroMarkForMiniMap&)> handler) {
    TapHandler() = std::move(handler);
}

}  // namespace UI
}  // namespace Game
