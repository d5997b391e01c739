/*
 * Works out the sizes of UI rectangles and places them inside their parents. LayoutUtility answers
 * how large an object wants to be, groups use the answers to place their children, and fitters set
 * the size of their own rectangle. Controllers register with UISystem while enabled.
 * LayoutRebuilder runs a set of them in two passes: sizes from the deepest object upwards, then
 * placement from the top down. Throughout, axis 0 is horizontal and axis 1 vertical.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Takes the first enabled one, so a disabled LayoutElement doesn't hide an enabled one after it.
const LayoutElement* ElementOf(const GameObject* go) {
    for (auto* e : go->GetComponents<LayoutElement>())
        if (e->enabled()) return e;
    return nullptr;
}
const LayoutGroup* GroupOf(const GameObject* go) {
    for (auto* g : go->GetComponents<LayoutGroup>())
        if (g->enabled()) return g;
    return nullptr;
}
float Pick(float w, float h, int axis) { return axis == 0 ? w : h; }
// Cells of `step` (cell plus spacing) that fit in `space`; at least 1, and finite when the step is
// zero or tiny.
int CellsThatFit(float space, float step) {
    constexpr float kMaxCells = 1000000;
    // Written as a negation so that a NaN step ends up here too, along with zero and negative
    // steps.
    if (!(step > 0)) return static_cast<int>(kMaxCells);
    // The small addition absorbs rounding: 329.9999 over a step of 110 still counts as 3 cells.
    // The limit below is applied before the cast, since converting a float too large for int is
    // undefined.
    float n = std::floor((space + 0.001f) / step);
    return static_cast<int>(std::clamp(std::isnan(n) ? 1.0f : n, 1.0f, kMaxCells));
}
int Depth(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
    return d;
}
}  // namespace

// ---------------------------------------------------------------- controllers

RectTransform* LayoutController::rectTransform() const { return RequireRectTransform(gameObject()); }
void LayoutController::OnEnable() { UISystem::Get().Add(this); }
void LayoutController::OnDisable() { UISystem::Get().Remove(this); }

namespace LayoutUtility {

// A negative value on the LayoutElement means not set and falls through. A group's minimum is its
// padding alone; its children are not asked.
float GetMinSize(const RectTransform* rect, int axis) {
    if (!rect) return 0;
    const GameObject* go = rect->gameObject();
    if (const LayoutElement* e = ElementOf(go)) {
        float v = Pick(e->minWidth, e->minHeight, axis);
        if (v >= 0) return v;
    }
    if (const LayoutGroup* g = GroupOf(go)) return static_cast<float>(axis == 0 ? g->padding.horizontal() : g->padding.vertical());
    return 0;
}

// Sources are tried in order: the LayoutElement, then a group, then the first enabled Graphic. A
// group asks its children through this same function, so the call can run down the whole subtree.
// The result is never below the minimum size.
float GetPreferredSize(const RectTransform* rect, int axis) {
    if (!rect) return 0;
    const GameObject* go = rect->gameObject();
    float v = -1;
    if (const LayoutElement* e = ElementOf(go)) v = Pick(e->preferredWidth, e->preferredHeight, axis);
    if (v < 0) {
        if (const LayoutGroup* g = GroupOf(go)) {
            v = g->preferredSize()[axis];
        } else {
            v = 0;
            for (auto* gr : go->GetComponents<Graphic>())
                if (gr->enabled()) {
                    v = gr->preferredSize()[axis];
                    break;
                }
        }
    }
    return std::max(v, GetMinSize(rect, axis));
}

// 0, also the answer when nothing is set, means the object claims no share of spare room.
float GetFlexibleSize(const RectTransform* rect, int axis) {
    if (!rect) return 0;
    if (const LayoutElement* e = ElementOf(rect->gameObject())) {
        float v = Pick(e->flexibleWidth, e->flexibleHeight, axis);
        if (v >= 0) return v;
    }
    return 0;
}

}  // namespace LayoutUtility

// ---------------------------------------------------------------- groups

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    // The order of the children in the hierarchy is the layout order. Those left out take up
    // neither a slot nor spacing.
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* r = dynamic_cast<RectTransform*>(t);
        if (!r || !r->gameObject()->activeInHierarchy()) continue;
        if (const LayoutElement* e = ElementOf(r->gameObject()); e && e->ignoreLayout) continue;
        out.push_back(r);
    }
    return out;
}

// pos is the distance from the parent's left or top edge and grows rightwards or downwards. Both
// anchors on the axis are set to that edge, which makes sizeDelta the size itself.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    Vector2 mn = child->anchorMin(), mx = child->anchorMax();
    mn[axis] = mx[axis] = axis == 0 ? 0.0f : 1.0f;
    if (mn != child->anchorMin() || mx != child->anchorMax()) child->SetAnchors(mn, mx);
    Vector2 sd = child->sizeDelta();
    if (sd[axis] != size) {
        sd[axis] = size;
        child->SetSizeDelta(sd);
    }
    Vector2 ap = child->anchoredPosition();
    Vector2 pv = child->pivot();
    // Anchored y grows upwards, hence the signs. With pos 10 and a pivot of 0.5, a width of 100
    // gives x = 60 and a height of 40 gives y = -30.
    ap[axis] = axis == 0 ? pos + size * pv.x : -pos - size * (1 - pv.y);
    child->SetAnchoredPosition(ap);
}

// Distance from the edge to the first cell, padding included. A width of 300 with padding 10 on
// each side and 200 required leaves 80; at a fraction of 0.5 the content starts at 10 + 40 = 50.
// Content that is too large makes the surplus negative and overflows by its alignment.
float LayoutGroup::StartOffset(int axis, float required) const {
    Rect r = rectTransform()->rect();
    float available = axis == 0 ? r.width : r.height;
    required += axis == 0 ? padding.horizontal() : padding.vertical();
    float surplus = available - required;
    float align = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
    return (axis == 0 ? padding.left : padding.top) + surplus * align;
}

// ---- grid

Vector2 GridLayoutGroup::preferredSize() const {
    int n = static_cast<int>(rectChildren().size());
    int cols, rows;
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else {
        // Without a constraint the preferred width assumes a roughly square grid, while the height
        // follows from the current width. Ten children ask for 4 columns of width, but if 3 fit
        // now, the height is for (10 + 2) / 3 = 4 rows.
        cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        float width = rectTransform()->rect().width;
        // The last cell has no spacing after it, so one spacing is added to the room: width 320
        // with cells of 100 and spacing 10 gives 330 / 110 = 3.
        int fit = CellsThatFit(width - padding.horizontal() + spacing.x, cellSize.x + spacing.x);
        rows = (n + fit - 1) / fit;
    }
    float w = padding.horizontal() + (cellSize.x + spacing.x) * cols - spacing.x;
    float h = padding.vertical() + (cellSize.y + spacing.y) * rows - spacing.y;
    // With no children the count can be 0 and the sum falls one spacing below the padding, so
    // padding is the floor.
    return {std::max(w, static_cast<float>(padding.horizontal())), std::max(h, static_cast<float>(padding.vertical()))};
}

void GridLayoutGroup::Arrange() {
    auto children = rectChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    Rect r = rectTransform()->rect();
    int countX = 1, countY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        countX = std::max(1, constraintCount);
        countY = (n + countX - 1) / countX;
    } else if (constraint == Constraint::FixedRowCount) {
        countY = std::max(1, constraintCount);
        countX = (n + countY - 1) / countY;
    } else {
        countX = CellsThatFit(r.width - padding.horizontal() + spacing.x, cellSize.x + spacing.x);
        countY = CellsThatFit(r.height - padding.vertical() + spacing.y, cellSize.y + spacing.y);
    }
    // Splits the enum's number: the remainder mirrors columns and the quotient mirrors rows, so
    // the order of the enumerators matters.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    // perMain is the length of a line along the start axis. The actual counts are the cells really
    // used, so alignment ignores empty ones: 2 children where 5 columns fit are centred as 2
    // columns.
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = countX;
        actualX = std::clamp(countX, 1, n);
        actualY = std::clamp(countY, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = countY;
        actualY = std::clamp(countY, 1, n);
        actualX = std::clamp(countX, 1, (n + perMain - 1) / perMain);
    }
    Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y);
    Vector2 start(StartOffset(0, required.x), StartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == Axis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // Mirrors within the used cells: with 3 columns, column 0 becomes 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// ---- rows and columns

Vector2 HorizontalOrVerticalLayoutGroup::preferredSize() const {
    auto children = rectChildren();
    Vector2 out(static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical()));
    bool control[2] = {childControlWidth, childControlHeight};
    float mainSum = 0, crossMax = 0;
    int cross = 1 - axis_;
    for (RectTransform* c : children) {
        // A child whose size this group doesn't control counts with the size it has now.
        float m = control[axis_] ? LayoutUtility::GetPreferredSize(c, axis_) : c->rect().size()[axis_];
        float x = control[cross] ? LayoutUtility::GetPreferredSize(c, cross) : c->rect().size()[cross];
        mainSum += m;
        crossMax = std::max(crossMax, x);
    }
    // The count is unsigned, so an empty list has to be kept away from the subtraction. Widths of
    // 50, 70 and 30 with spacing 10 and padding 20 in total make 190.
    if (!children.empty()) mainSum += spacing * (children.size() - 1);
    out[axis_] += mainSum;
    out[cross] += crossMax;
    return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    auto children = rectChildren();
    if (children.empty()) return;
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    int n = static_cast<int>(children.size());
    int cross = 1 - axis_;
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    Rect r = rectTransform()->rect();
    float available[2] = {r.width, r.height};
    float padStart[2] = {static_cast<float>(padding.left), static_cast<float>(padding.top)};
    float padTotal[2] = {static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical())};

    // Main axis.
    std::vector<float> size(n), flex(n);
    float total = padTotal[axis_] + spacing * (n - 1);
    float flexSum = 0;
    for (int i = 0; i < n; ++i) {
        size[i] = control[axis_] ? LayoutUtility::GetPreferredSize(children[i], axis_) : children[i]->rect().size()[axis_];
        flex[i] = LayoutUtility::GetFlexibleSize(children[i], axis_);
        // Forced expansion gives each child a weight of at least 1, so children that ask for
        // nothing share too.
        if (expand[axis_]) flex[i] = std::max(flex[i], 1.0f);
        flexSum += flex[i];
        total += size[i];
    }
    float surplus = available[axis_] - total;
    // slot is the room a child gets and size is how large it becomes. They differ when the group
    // may not resize the child, which is then aligned within its slot.
    std::vector<float> slot(size);
    if (surplus > 0 && flexSum > 0) {
        for (int i = 0; i < n; ++i) {
            // Shared by weight: a surplus of 100 with weights 1 and 3 gives 25 and 75.
            float extra = surplus * flex[i] / flexSum;
            slot[i] += extra;
            if (control[axis_]) size[i] += extra;
        }
        surplus = 0;
    }
    float align[2] = {HorizontalFraction(childAlignment), VerticalFractionFromTop(childAlignment)};
    // Children are not shrunk when they don't fit. The surplus counts as 0 then, and the row
    // starts at the padding and runs over the far end.
    float pos = padStart[axis_] + std::max(surplus, 0.0f) * align[axis_];
    for (int i = 0; i < n; ++i) {
        SetChildAlongAxis(children[i], axis_, pos + (slot[i] - size[i]) * align[axis_], size[i]);
        pos += slot[i] + spacing;
    }

    // Cross axis.
    float inner = available[cross] - padTotal[cross];
    for (int i = 0; i < n; ++i) {
        float s;
        // A controlled child fills the inner extent when expanding, and otherwise gets its
        // preferred size, cut to that extent.
        if (control[cross]) s = expand[cross] ? inner : std::min(LayoutUtility::GetPreferredSize(children[i], cross), inner);
        else s = children[i]->rect().size()[cross];
        SetChildAlongAxis(children[i], cross, padStart[cross] + (inner - s) * align[cross], s);
    }
}

// ---------------------------------------------------------------- fitters

void ContentSizeFitter::CalculateSize() {
    RectTransform* rt = rectTransform();
    FitMode fits[2] = {horizontalFit, verticalFit};
    for (int a = 0; a < 2; ++a) {
        if (fits[a] == FitMode::Unconstrained) continue;
        float s = fits[a] == FitMode::PreferredSize ? LayoutUtility::GetPreferredSize(rt, a) : LayoutUtility::GetMinSize(rt, a);
        // Differences from rounding alone are ignored, so a size that already fits isn't set
        // again.
        if (std::fabs(rt->rect().size()[a] - s) > 1e-4f)
            rt->SetSizeWithCurrentAnchors(a == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, s);
    }
}

void AspectRatioFitter::Arrange() {
    // The negated test also turns away a NaN ratio, and it protects the divisions below.
    if (aspectMode == AspectMode::None || !(aspectRatio > 0)) return;
    RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, r.width / aspectRatio);
            return;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, r.height * aspectRatio);
            return;
        default:
            break;
    }
    auto* parent = dynamic_cast<RectTransform*>(rt->parent());
    if (!parent) return;
    Vector2 ps = parent->rect().size();
    // Starts from the parent's full height and switches to its full width if that breaks the
    // mode's rule. In a 400 by 300 parent with ratio 2 the first try is 600 by 300: FitInParent
    // reduces it to 400 by 200, while the enveloping case keeps it.
    float h = ps.y, w = h * aspectRatio;
    bool fit = aspectMode == AspectMode::FitInParent;
    if (fit ? w > ps.x : w < ps.x) {
        w = ps.x;
        h = w / aspectRatio;
    }
    if (rt->anchorMin() != Vector2(0, 0) || rt->anchorMax() != Vector2(1, 1)) rt->SetAnchors({0, 0}, {1, 1});
    rt->SetAnchoredPosition({0, 0});
    // With the anchors on the parent's corners, sizeDelta is the difference from the parent's
    // size: 400 by 200 in 400 by 300 is (0, -100).
    Vector2 sd(w - ps.x, h - ps.y);
    if (rt->sizeDelta() != sd) rt->SetSizeDelta(sd);
}

// ---------------------------------------------------------------- rebuild

void LayoutRebuilder::Rebuild(std::vector<LayoutController*> list) {
    if (list.empty()) return;
    // Entries are held through Ptr and tested before each call, so one that has become null during
    // the passes is skipped.
    std::vector<std::pair<int, Ptr<LayoutController>>> byDepth;
    for (LayoutController* c : list) byDepth.emplace_back(Depth(c->transform()), c);
    // Deepest first, so a nested fitter has its size before an outer one measures it. The stable
    // sort keeps the list's order among controllers at equal depth.
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [d, c] : byDepth)
        if (c) c->CalculateSize();
    // Parents first, because a group sets its children's rectangles and a child has to arrange its
    // own content in the final one.
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [d, c] : byDepth)
        if (c) c->Arrange();
}

// Gathers the enabled controllers at and below root and lays them out before returning. Those
// above root are not run, so a change in root's own size doesn't reach its parent's layout here.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    std::vector<LayoutController*> list;
    for (auto* c : root->gameObject()->GetComponentsInChildren<LayoutController>())
        if (c->enabled()) list.push_back(c);
    Rebuild(std::move(list));
}

}  // namespace engine
