/*
 * Turns key and pad presses into a press of the Button or a flip of the Toggle on the same object.
 * Update asks the cheap questions first and raycasts through Uncovered last, so the raycast
 * happens only on a press.
 */
#include "engine/ui/KeyShortcut.h"

#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

bool KeyShortcut::PressedThisFrame() const {
    for (KeyCode k : Keys)
        if (Input::GetKeyDown(k)) return true;
    for (int pad = 0; pad < MaxPads; ++pad) {
        if (!Input::IsPadConnected(pad)) continue;
        for (PadButton b : PadButtons)
            if (Input::GetPadButtonDown(pad, b)) return true;
    }
    return false;
}

// Corners 0 and 2 are opposite, so their mean is the centre. Climbing the parents lets a hit on a
// child, such as a label, count as the element. With no rect, no event system or no hits, nothing
// can cover it and the answer is true.
bool KeyShortcut::Uncovered(Transform& element, RaycastResult* hit) {
    auto* rect = dynamic_cast<RectTransform*>(&element);
    EventSystem* events = EventSystem::current();
    if (!rect || !events) return true;
    const auto corners = rect->GetWorldCorners();
    PointerEventData at;
    at.position = {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    std::vector<RaycastResult> hits;
    events->RaycastAll(at, hits);
    if (hits.empty()) return true;
    for (const RaycastResult& h : hits) {
        GameObject* go = h.gameObject.get();
        if (!go) continue;
        for (Transform* t = go->transform(); t; t = t->parent())
            if (t == &element) {
                if (hit) *hit = h;
                return true;
            }
        if (!go->GetComponent<IPointerPassThrough>()) return false;
    }
    return true;
}

void KeyShortcut::Update() {
    if (!DevFeeder::enabled() || !PressedThisFrame()) return;
    // A switch's key flips it, as a click on it does.
    if (auto* toggle = GetComponent<Toggle>()) {
        // With a Toggle present, a Button on the same object is not tried, even if the flip is
        // refused.
        if (toggle->IsInteractable() && Uncovered()) toggle->SetIsOn(!toggle->isOn());
        return;
    }
    auto* button = GetComponent<Button>();
    if (!button || !button->IsInteractable() || !Uncovered()) return;
    button->Press();
}

}  // namespace engine
