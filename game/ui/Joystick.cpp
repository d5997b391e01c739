/*
 * Pointer events drive this stick directly, with no per-frame update. A drag runs CalcInput, which
 * places the thumb and returns its offset, and then UpdateVirtualAxes, which scales, shapes and
 * writes that offset. Nothing new is written between drag events, so a still finger leaves the
 * last values standing until Release writes zero.
 */
#include "game/ui/Joystick.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "game/core/GameManager.h"

namespace Game {

namespace {
std::string Pair(engine::Vector2 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f)", v.x, v.y);
    return text;
}
}  // namespace

void Joystick::Awake() {
    if (Thumb) thumbStart = Thumb->anchoredPosition();
    if (Base) baseStart = Base->anchoredPosition();
}

void Joystick::OnEnable() {
    axes.Register(axesToUse, horizontalAxisName, verticalAxisName);
    // Relies on Awake having stored the rest positions; until then both are zero.
    ResetParts();
}

void Joystick::OnDisable() {
    Release();
    axes.Remove();
}

void Joystick::ResetParts() {
    if (Thumb) Thumb->SetAnchoredPosition(thumbStart);
    if (Base) Base->SetAnchoredPosition(baseStart);
}

void Joystick::Release() {
    ResetParts();
    axes.Write(0, 0);
}

engine::Vector2 Joystick::CalcInput(engine::Vector2 touch) {
    if (!Thumb || !Base) return {0, 0};
    const engine::Vector3 base = Base->position();
    Thumb->SetPosition({UsesHorizontal(axesToUse) ? touch.x : base.x, UsesVertical(axesToUse) ? touch.y : base.y,
                        Thumb->position().z});
    engine::Vector3 offset = Thumb->localPosition() - Base->localPosition();
    offset.z = 0;
    // The clamp is on length, so a diagonal push reaches no further than a straight one: with
    // range 100, (300, 400) becomes (60, 80).
    offset = engine::Vec3::ClampMagnitude(offset, static_cast<float>(MovementRange));
    Thumb->SetLocalPosition(Base->localPosition() + offset);
    const float range = static_cast<float>(MovementRange);
    return {engine::Mathf::Clamp(offset.x, -range, range), engine::Mathf::Clamp(offset.y, -range, range)};
}

void Joystick::UpdateVirtualAxes(engine::Vector2 offset) {
    const float range = static_cast<float>(MovementRange);
    const engine::Vector2 v = range != 0 ? offset / range : engine::Vector2(0, 0);
    // Zero skips the curve, so a curve that starts above 0 cannot move a centred stick.
    auto shape = [this](float s) { return s == 0 ? 0.0f : engine::Mathf::Sign(s) * InputModefaer.Evaluate(std::fabs(s)); };
    const engine::Vector2 written(shape(v.x), shape(v.y));
    axes.Write(written.x, written.y);
    if (DebugLog && GameManager::ShowDebugs) engine::Debug::Log("Input: " + Pair(v) + " -> " + Pair(written));
}

void Joystick::OnPointerDown(engine::PointerEventData& data) {
    if (StaticPosition) {
        UpdateVirtualAxes(CalcInput(data.position));
        return;
    }
    // Thumb and base land on the same point, so the offset is zero and nothing needs writing until
    // the first drag.
    if (Thumb) Thumb->SetPosition({data.position.x, data.position.y, Thumb->position().z});
    if (Base) Base->SetPosition({data.position.x, data.position.y, Base->position().z});
}

void Joystick::OnDrag(engine::PointerEventData& data) { UpdateVirtualAxes(CalcInput(data.position)); }

void Joystick::OnPointerUp(engine::PointerEventData&) { Release(); }

void Joystick::OnEndDrag(engine::PointerEventData&) { Release(); }

}  // namespace Game
