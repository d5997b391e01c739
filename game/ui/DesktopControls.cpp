/*
 * Switches the touch controls between visible and invisible by the last kind of input seen. Update
 * settles the state each frame and calls Apply only when it changes; a frame without input keeps
 * it.
 */
#include "game/ui/DesktopControls.h"

#include <cmath>

#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"

namespace Game {

void DesktopControls::Awake() {
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    group_ = group;
    desk_ = engine::DevFeeder::enabled() && engine::Input::touchCount() == 0;
    // Applied here in any case, because Update writes the alpha only on a change.
    Apply();
}

bool DesktopControls::DeskInput() {
    using engine::Input;
    if (Input::anyKey()) return true;
    const engine::Vector2 look = Input::mouseDelta();
    // Mouse movement counts only while the cursor is captured, so moving a free pointer does not
    // hide the controls.
    if (engine::DevFeeder::cursorCaptured() && (look.x != 0 || look.y != 0)) return true;
    for (int pad = 0; pad < engine::MaxPads; ++pad) {
        if (!Input::IsPadConnected(pad)) continue;
        for (int b = 0; b < engine::PadButtonCount; ++b)
            if (Input::GetPadButtonDown(pad, static_cast<engine::PadButton>(b))) return true;
        for (auto axis : {engine::PadAxis::LeftX, engine::PadAxis::LeftY, engine::PadAxis::RightX, engine::PadAxis::RightY})
            if (std::fabs(Input::GetPadAxis(pad, axis)) > engine::DevFeeder::settings().padDeadZone) return true;
    }
    return false;
}

void DesktopControls::Update() {
    const bool before = desk_;
    // Touch is tested first and wins over a key pressed in the same frame.
    if (!engine::DevFeeder::enabled() || engine::Input::touchCount() > 0) desk_ = false;
    else if (DeskInput()) desk_ = true;
    if (desk_ != before) Apply();
}

void DesktopControls::Apply() {
    if (auto* group = group_.get()) group->SetAlpha(desk_ ? 0 : 1);
}

}  // namespace Game
