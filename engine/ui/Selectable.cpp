/*
 * Turns pointer events and calls from code into widget state, and that state into what the
 * graphics show. The pointer handlers set two flags, and ApplyState picks a tint from them, from
 * the widget's own switch and from the canvas groups. Toggles and sliders pass value changes
 * through a private Set, which settles the value, updates the visuals and only then invokes the
 * widget's own listeners. Enabling a widget adds it to the UI system and disabling removes it.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace engine {

// ---------------------------------------------------------------- Selectable

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    ApplyState();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    ApplyState();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    ApplyState();
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic_.get()); }

Selectable::SelectionState Selectable::currentSelectionState() const { return StateFor(IsInteractable()); }

// The order of the tests is the priority. Leaving the widget clears only the hover flag, so a
// button held down while the pointer slides off stays Pressed until the release.
Selectable::SelectionState Selectable::StateFor(bool interactable) const {
    if (!interactable) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState() { ApplyState(CanvasGroup::NewPass()); }

void Selectable::ApplyState(std::uint64_t groupPass) {
    // Only the ColorTint transition touches the graphic; with another transition the state is
    // still tracked but not drawn here.
    if (!targetGraphic_ || transition != Transition::ColorTint || !gameObject()) return;
    Color c = colors_.normalColor;
    switch (StateFor(interactable_ && CanvasGroup::AllowsInteraction(gameObject(), groupPass))) {
        case SelectionState::Normal: c = colors_.normalColor; break;
        case SelectionState::Highlighted: c = colors_.highlightedColor; break;
        case SelectionState::Pressed: c = colors_.pressedColor; break;
        case SelectionState::Selected: c = colors_.selectedColor; break;
        case SelectionState::Disabled: c = colors_.disabledColor; break;
    }
    targetGraphic_->CrossFadeColor(c * colors_.colorMultiplier, colors_.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState();
}

void Selectable::Awake() {
    // A graphic assigned before Awake is kept; the lookup only fills the gap.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UISystem::Get().Add(this);
    ApplyState();
}

void Selectable::OnDisable() {
    UISystem::Get().Remove(this);
    // The up or exit event may not arrive while the widget is disabled, and a stale flag would
    // show it as Pressed or Highlighted on the next enable.
    pointerDown_ = false;
    pointerInside_ = false;
    // Fading to white over zero seconds takes the tint off, so the graphic doesn't keep the last
    // state's colour.
    if (Graphic* g = targetGraphic_.get(); g && transition == Transition::ColorTint)
        g->CrossFadeColor(Color::white(), 0, true, true);
}

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::Press() {
    // The test sits here rather than in OnPointerClick, so clicks and calls from code obey the
    // same rule.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---------------------------------------------------------------- Toggle and ToggleGroup

void ToggleGroup::RegisterToggle(Toggle* t) {
    // Entries whose toggle is gone are dropped on the way. The search below keeps a toggle from
    // being listed twice, since both SetGroup and OnEnable register it.
    std::erase_if(toggles_, [](const Ptr<Toggle>& p) { return !p; });
    for (auto& p : toggles_)
        if (p.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(toggles_, [t](const Ptr<Toggle>& p) { return !p || p.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    // Loops over a copy, because Set can run listeners that enable, disable or regroup toggles,
    // and changing toggles_ would invalidate the iterators. The caller sets its own isOn_ first:
    // otherwise the last toggle switched off here would find none on and turn itself back on.
    auto list = toggles_;
    for (auto& p : list)
        if (Toggle* t = p.get(); t && t != on && t->isOn()) t->Set(false, sendCallback);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& p : toggles_)
        if (Toggle* t = p.get(); t && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& p : toggles_)
        if (Toggle* t = p.get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Lifts the rule for the loop, or Toggle::Set would switch the last toggle back on. Listeners
    // called meanwhile see allowSwitchOff as true.
    allowSwitchOff = true;
    auto list = toggles_;
    for (auto& p : list)
        if (Toggle* t = p.get()) t->Set(false, sendCallback);
    allowSwitchOff = old;
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool sendCallback) {
    bool before = isOn_;
    if (before == on) return;
    isOn_ = on;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Switching A on while B is on enters here and turns B off. Switching A off when it is the
        // only one on also enters, unless allowSwitchOff is set: isOn_ goes back to true, equals
        // `before` again, and no event is sent.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    UpdateGraphic();
    if (sendCallback && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    UpdateGraphic();
}

void Toggle::SetGroup(ToggleGroup* g) {
    // Leaves the old group before joining the new one. A toggle that isn't active only stores the
    // group; OnEnable registers it later.
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0, true);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

// ---------------------------------------------------------------- Slider

float Slider::ClampValue(float v) const {
    // min wins over max when they cross, as the plain comparison chain does.
    if (v < min_) v = min_;
    else if (v > max_) v = max_;
    if (whole_) v = std::round(v);
    return v;
}

float Slider::value() const { return whole_ ? std::round(value_) : value_; }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool sendCallback) {
    // NaN fails both comparisons in ClampValue and equals nothing, so without this test it would
    // be stored and sent to the listeners.
    if (std::isnan(v)) return;
    float c = ClampValue(v);
    if (c == value_) return;
    value_ = c;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(c);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    // Set returns early when the value still fits, yet the handle must move because the range did.
    // With range 0 to 10 and value 5 the handle is at 0.5; raising the minimum to 4 keeps the
    // value but puts it at 1/6. Hence the separate UpdateVisuals.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // A range of no width has no position to report, and dividing by it must be avoided.
    if (Mathf::Approximately(min_, max_)) return 0;
    return Mathf::InverseLerp(min_, max_, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(min_, max_, v)); }

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* f = fillRect_.get()) {
        auto* img = f->GetComponent<Image>();
        if (img && img->type() == Image::Type::Filled) {
            img->SetFillAmount(n);
        } else {
            // Anchors are fractions of the parent, and the other axis keeps its full 0 to 1 span.
            // At n = 0.25, LeftToRight fills 0 to 0.25 with the handle at 0.25; RightToLeft fills
            // 0.75 to 1 with the handle at 0.75.
            Vector2 mn(0, 0), mx(1, 1);
            if (reversed()) mn[a] = 1 - n;
            else mx[a] = n;
            f->SetAnchors(mn, mx);
        }
    }
    if (RectTransform* h = handleRect_.get()) {
        Vector2 mn(0, 0), mx(1, 1);
        mn[a] = mx[a] = reversed() ? 1 - n : n;
        h->SetAnchors(mn, mx);
    }
}

void Slider::UpdateFromPointer(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // The handle's parent comes first because the handle's anchors are fractions of it, so the
    // handle lands under the pointer. The fill's parent and then the slider's own rect stand in
    // when it is missing.
    if (RectTransform* h = handleRect_.get()) area = dynamic_cast<RectTransform*>(h->parent());
    if (!area)
        if (RectTransform* f = fillRect_.get()) area = dynamic_cast<RectTransform*>(f->parent());
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    if (!area) return;
    Rect r = area->rect();
    float size = axis() == 0 ? r.width : r.height;
    if (size <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, local)) return;
    // Measures from the rect's low edge, as local coordinates needn't start there. With r.x =
    // -100, width 200 and local.x = -50, pos is 50 and v is 0.25, or 0.75 when reversed.
    float pos = axis() == 0 ? local.x - r.x : local.y - r.y;
    float v = Mathf::Clamp01(pos / size);
    SetNormalizedValue(reversed() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateFromPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value into the limits without telling listeners; the visuals are then
    // refreshed even if it didn't change.
    Set(value_, false);
    UpdateVisuals();
}

}  // namespace engine
