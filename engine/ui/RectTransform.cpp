/*
 * Turns anchors, sizeDelta and pivot into two cached values, the anchor reference point anchorRef_
 * and the rect size size_, and places the element by writing anchorRef_ plus the anchored position
 * into localPosition_. The anchored position itself is not stored: it is read back as
 * localPosition_ minus anchorRef_, so the two must change together. Layout flows from the top
 * down, because a child reads its parent's cached size, and a changed size is passed on to the
 * children. The screen helpers at the end work back from a pixel to the rect's local space.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
Vector2 XY(const Vector3& v) { return {v.x, v.y}; }
// Exact comparison, so even a tiny difference counts as a move or a resize.
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
}  // namespace

Rect RectTransform::ParentRect() const {
    // A root has a null parent_, for which the cast also gives null. Against the zero rect the
    // anchors add nothing and the size equals sizeDelta.
    if (auto* p = dynamic_cast<const RectTransform*>(parent_)) return p->rect();
    return Rect(0, 0, 0, 0);
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    Vector2 mn{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
    Vector2 mx{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
    // The pivot picks the point between the two anchor corners. In a parent rect from -400 to 400,
    // anchors 0 and 1 with pivot 0.5 give 0; with both anchors at 1 the result is 400 whatever the
    // pivot.
    return mn + (mx - mn) * pivot_;
}

Vector2 RectTransform::SizeFor(const Rect& pr) const {
    // Anchors that coincide leave sizeDelta as the whole size. Anchors 0 to 1 in a parent 800 wide
    // with a sizeDelta of -20 give 780.
    return (anchorMax_ - anchorMin_) * Vector2(pr.width, pr.height) + sizeDelta_;
}

Rect RectTransform::rect() const {
    Snapshot();
    return Rect(-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y);
}

void RectTransform::ChildrenRelayout() {
    // Only direct rect children are told. A rect below a plain transform sees a zero parent rect,
    // so this size does not affect it.
    for (Transform* ch : children_)
        if (auto* r = dynamic_cast<RectTransform*>(ch)) r->OnParentRectChanged();
}

void RectTransform::Relayout() {
    // The anchored position must be taken out with the old reference before that is overwritten.
    // With position 390 and reference 400 it is -10; if the reference moves to 500, the new
    // position is 490.
    Vector2 ap = XY(localPosition_) - anchorRef_;
    Rect pr = ParentRect();
    Vector2 oldSize = size_;
    anchorRef_ = AnchorReference(pr);
    size_ = SizeFor(pr);
    Vector2 now = anchorRef_ + ap;
    // Layout runs every frame; an object it leaves in place keeps its matrices.
    if (!Same(now, XY(localPosition_))) {
        localPosition_.x = now.x;
        localPosition_.y = now.y;
        Touch();
    }
    Snapshot();
    if (!Same(oldSize, size_)) ChildrenRelayout();
}

void RectTransform::OnParentRectChanged() { Relayout(); }

// Relayout stops at an unchanged size, so the children are told here in any case.
void RectTransform::ForceUpdateRectTransforms() {
    Relayout();
    ChildrenRelayout();
}

// ---- layout values

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) {
    anchorMin_ = mn;
    anchorMax_ = mx;
    Relayout();
}

Vector2 RectTransform::anchoredPosition() const {
    Snapshot();
    return XY(localPosition_) - anchorRef_;
}

// Relies on anchorRef_ being current, so callers that change anchors, pivot or parent refresh it
// first. The size does not depend on the position, so the children need no relayout.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    localPosition_.x = anchorRef_.x + v.x;
    localPosition_.y = anchorRef_.y + v.y;
    Touch();
    Snapshot();
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition_.z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    // Written before the call below, so that its Touch covers the new z as well.
    localPosition_.z = v.z;
    SetAnchoredPosition({v.x, v.y});
}

void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Vector2 old = size_;
    // The anchor reference does not depend on sizeDelta, so the pivot point stays put and the rect
    // grows or shrinks around it.
    size_ = SizeFor(ParentRect());
    Snapshot();
    if (!Same(old, size_)) ChildrenRelayout();
}

void RectTransform::SetPivot(Vector2 v) {
    // Read before the reference changes: with separated anchors the reference depends on the
    // pivot, and a later read would mix the old position with the new reference.
    Vector2 ap = anchoredPosition();
    pivot_ = v;
    anchorRef_ = AnchorReference(ParentRect());
    SetAnchoredPosition(ap);
    // The own rect moved around the pivot: children follow their anchors.
    ChildrenRelayout();
}

// Offsets run from the anchor corners to the rect's corners. With stretched anchors, anchored x
// 10, sizeDelta -20 and pivot 0.5, the left offset is 20 and the right one 0.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    Vector2 ap = anchoredPosition();
    SetSizeDelta(sizeDelta_ - d);
    // The size lost d, so moving the pivot point by d * (1 - pivot) holds the upper-right corner
    // still. SetOffsetMax mirrors this with d * pivot to hold the lower-left corner.
    SetAnchoredPosition(ap + d * (Vector2(1, 1) - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    Vector2 ap = anchoredPosition();
    SetSizeDelta(sizeDelta_ + d);
    SetAnchoredPosition(ap + d * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect pr = ParentRect();
    float parentSize = i == 0 ? pr.width : pr.height;
    Vector2 sd = sizeDelta_;
    // Solves the size formula for sizeDelta: a size of 300 in a parent 800 wide with anchors half
    // the parent apart needs 300 - 400 = -100.
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 mn = anchorMin_, mx = anchorMax_;
    mn[axis] = anchor;
    mx[axis] = anchor;
    SetAnchors(mn, mx);
    Vector2 sd = sizeDelta_;
    sd[axis] = size;
    SetSizeDelta(sd);
    Vector2 ap = anchoredPosition();
    // Measured from the edge to the pivot point, negative when it runs inward from the top or
    // right. Right edge, inset 10, size 100, pivot 0.5 gives -60, which puts the right side at
    // -10. The other axis keeps its value.
    ap[axis] = fromEnd ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    SetAnchoredPosition(ap);
}

// ---- corners

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    Matrix4x4 m = localToWorldMatrix();
    for (auto& p : c) p = Vector3(m * Vector4(p, 1.0f));
    return c;
}

void RectTransform::GetWorldCorners(Vector3* four) const {
    if (!four) return;
    auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i) four[i] = c[i];
}

// A rotated rect gets larger bounds than its own size: a 100 by 100 square turned 45 degrees
// yields about 141 each way.
Rect RectTransform::worldRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// ---- hierarchy

void RectTransform::SetParent(Transform* newParent, bool keepWorld) {
    Snapshot();
    Transform::SetParent(newParent, keepWorld);
}

void RectTransform::OnParentChanged(bool keepWorld) {
    if (!laidOut_) {
        // Just replaced a plain transform: its local x, y become the anchored position.
        laidOut_ = true;
        Vector2 ap = XY(localPosition_);
        Rect pr = ParentRect();
        anchorRef_ = AnchorReference(pr);
        size_ = SizeFor(pr);
        SetAnchoredPosition(ap);
        // Unconditional, because the children read a zero parent rect until now, while size_ may
        // still equal its starting value and show no change.
        ChildrenRelayout();
        return;
    }
    Rect pr = ParentRect();
    Vector2 oldSize = size_;
    if (keepWorld) {
        // The base kept the world pose; keep the rect size too.
        Vector2 span = anchorMax_ - anchorMin_;
        // Solves the size formula for the new parent: a width of 200 under a parent 800 wide with
        // anchors 0 to 1 becomes a sizeDelta of -600. localPosition_ is left alone, so the
        // anchored position comes out different.
        sizeDelta_ = oldSize - span * Vector2(pr.width, pr.height);
        anchorRef_ = AnchorReference(pr);
        size_ = SizeFor(pr);
        Snapshot();
    } else {
        Relayout();
    }
    if (!Same(oldSize, size_)) ChildrenRelayout();
}

RectTransform* RequireRectTransform(GameObject* go) {
    if (!go) return nullptr;
    if (auto* r = dynamic_cast<RectTransform*>(go->transform())) return r;
    return go->AddComponent<RectTransform>();
}

// ---- screen helpers

namespace RectTransformUtility {

bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector3& worldPoint) {
    if (!rect) return false;
    // The rect's plane through its pivot, spanned by its world x and y axes (from the kept
    // matrix, not a walk up the parents); the view looks along +z onto the screen.
    const Matrix4x4 m = rect->localToWorldMatrix();
    Vector3 normal = glm::cross(Vector3(m[0]), Vector3(m[1]));
    float len = glm::length(normal);
    // Written as a negation so that a NaN length is rejected too.
    if (!(len > 1e-20f)) return false;  // a rect scaled flat has no plane
    normal /= len;
    Vector3 origin(screenPoint.x, screenPoint.y, -1e6f);
    Vector3 dir(0, 0, 1);
    float denom = glm::dot(normal, dir);
    // A plane seen edge-on is parallel to the view ray and has no single hit point.
    if (std::fabs(denom) < 1e-6f) return false;
    // Distance along the ray to the plane through the pivot, m[3]. The ray runs straight along z,
    // so the hit keeps the screen point's x and y and only z is solved for.
    float t = glm::dot(Vector3(m[3]) - origin, normal) / denom;
    worldPoint = origin + dir * t;
    return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& localPoint) {
    Vector3 w;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, w)) return false;
    Vector3 l = rect->InverseTransformPoint(w);
    // Rejected before localPoint is written, so the caller's value stands on failure.
    if (std::isnan(l.x) || std::isnan(l.y)) return false;
    localPoint = {l.x, l.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
    Vector2 l;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, l)) return false;
    // Both the point and the rect are relative to the pivot in local space, so rotation and scale
    // are already accounted for.
    return rect->rect().Contains(l);
}

Vector2 WorldToScreenPoint(Vector3 worldPoint) { return {worldPoint.x, worldPoint.y}; }

}  // namespace RectTransformUtility

}  // namespace engine
