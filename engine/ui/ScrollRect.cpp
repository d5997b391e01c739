/*
 * Scrolls by changing the content's anchored position, and works out where it stands by comparing
 * the content's bounds with the view's rect, both in the viewport's local space. Drags, the wheel
 * and the per-frame check in LateUpdate go through MoveContent, which holds locked axes and
 * clamps; SetNormalizedPosition writes the position directly. LateUpdate then compares the
 * normalized position with the last one seen and raises onValueChanged, so listeners hear of a
 * change there and not at the moment of the move.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

namespace {
bool Left(const PointerEventData& e) { return e.button == PointerEventData::InputButton::Left; }
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = viewport();
    return v ? v->rect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v) return Rect();
    // Going through world space lets the content sit at any depth and be scaled or rotated; the
    // result is the box around its four corners.
    auto corners = c->GetWorldCorners();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& w : corners) {
        Vector3 p = v->InverseTransformPoint(w);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect cb = ContentBounds(), vb = ViewBounds();
    auto axisValue = [&](int a) {
        float cmin = a == 0 ? cb.x : cb.y, vmin = a == 0 ? vb.x : vb.y;
        float csize = a == 0 ? cb.width : cb.height, vsize = a == 0 ? vb.width : vb.height;
        // Content that fits has nothing to scroll, and dividing would hit zero or flip the sign,
        // so only 0 or 1 is reported. Otherwise, content from -500 to 500 in a view from -200 to
        // 200 gives 300 / 600 = 0.5.
        if (csize <= vsize) return vmin > cmin ? 1.0f : 0.0f;
        return (vmin - cmin) / (csize - vsize);
    };
    return {axisValue(0), axisValue(1)};
}

// A viewport-space offset as a change of the content's anchored position.
static Vector2 ViewportToContentParent(RectTransform* view, RectTransform* content, Vector2 d) {
    Transform* p = content->parent();
    // A direct child of the view already has its position in view space. Otherwise the offset is
    // converted as a vector, so scale and rotation count but translation does not.
    if (p == view || !p) return d;
    Vector3 w = view->TransformVector(Vector3(d, 0));
    Vector3 l = p->InverseTransformVector(w);
    return {l.x, l.y};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v) return;
    Rect cb = ContentBounds(), vb = ViewBounds();
    Vector2 d(0, 0);
    for (int a = 0; a < 2; ++a) {
        float cmin = a == 0 ? cb.x : cb.y, vmin = a == 0 ? vb.x : vb.y;
        float hidden = (a == 0 ? cb.width - vb.width : cb.height - vb.height);
        // The inverse of normalizedPosition: with view minimum -200, 600 hidden and p 0.5, the
        // content's minimum edge belongs at -500.
        float target = vmin - p[a] * hidden;
        d[a] = target - cmin;
    }
    c->SetAnchoredPosition(c->anchoredPosition() + ViewportToContentParent(v, c, d));
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

Vector2 ScrollRect::ClampOffset(Vector2 anchored) const {
    RectTransform* c = content_.get();
    RectTransform* v = viewport();
    if (!c || !v || movementType == MovementType::Unrestricted) return anchored;
    Vector2 was = c->anchoredPosition();
    // The candidate position is applied for real so that the bounds can be measured, then undone.
    // Nothing may return between the two calls, or the content would stay moved.
    c->SetAnchoredPosition(anchored);
    Rect cb = ContentBounds(), vb = ViewBounds();
    c->SetAnchoredPosition(was);
    Vector2 off(0, 0);
    Vector2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        float cmin = a == 0 ? cb.x : cb.y, csize = a == 0 ? cb.width : cb.height;
        float vmin = a == 0 ? vb.x : vb.y, vsize = a == 0 ? vb.width : vb.height;
        // With a y pivot of 1 the bounds grow downward only, so content 300 high in a view 500
        // high rests against the top; a pivot of 0.5 centres it.
        if (csize < vsize) {
            // Smaller content sits inside the view as if it were as large, around its pivot.
            cmin -= (vsize - csize) * pivot[a];
            csize = vsize;
        }
        // A negative minOffset is a gap at the left or bottom, a positive maxOffset one at the
        // right or top. View -200 to 200 with content -150 to 850 gives -50, which closes the gap.
        // Since csize is at least vsize here, both cannot occur at once. The small tolerance
        // ignores rounding noise.
        float minOffset = vmin - cmin;
        float maxOffset = (vmin + vsize) - (cmin + csize);
        if (minOffset < -0.001f) off[a] = minOffset;
        else if (maxOffset > 0.001f) off[a] = maxOffset;
    }
    return anchored + ViewportToContentParent(v, c, off);
}

void ScrollRect::MoveContent(Vector2 anchored) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // A locked axis keeps its current value, whatever the drag or wheel asked for.
    if (!horizontal) anchored.x = cur.x;
    if (!vertical) anchored.y = cur.y;
    c->SetAnchoredPosition(ClampOffset(anchored));
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = viewport();
    if (!Left(e) || !isActiveAndEnabled() || !content_ || !v) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(v, e.position, local)) return;
    pointerStart_ = local;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = viewport();
    if (!dragging_ || !Left(e) || !isActiveAndEnabled() || !content_ || !v) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(v, e.position, local)) return;
    Vector2 d = ViewportToContentParent(v, content_.get(), local - pointerStart_);
    // Worked out from the start of the drag, not added up per event, so pointer travel beyond the
    // clamp leaves no lasting offset.
    MoveContent(contentStart_ + d);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // Does not check that the component is enabled, so a drag can still end after it was disabled.
    if (Left(e)) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    Vector2 d = e.scrollDelta;
    d.y *= -1;  // wheel up moves the content down
    if (vertical && !horizontal) {
        // With one axis enabled, the larger wheel component drives it: a scroll of (3, 1) moves a
        // vertical view by 3.
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    MoveContent(content_->anchoredPosition() + d * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    if (!content_) return;
    // Clamps again while no drag is active, since the content or the view may have changed size.
    if (!dragging_ && movementType != MovementType::Unrestricted) MoveContent(content_->anchoredPosition());
    Vector2 n = normalizedPosition();
    if (!haveNormalized_ || n != lastNormalized_) {
        bool first = !haveNormalized_;
        haveNormalized_ = true;
        lastNormalized_ = n;
        // The first reading only sets the baseline and raises no event.
        if (!first) onValueChanged.Invoke(n);
    }
}

}  // namespace engine
