#include "game/npc_traffic/TrafficLight.h"

#include <cmath>

#include "engine/physics/PhysicsAll.h"
#include "engine/render/DebugDraw.h"
#include "engine/time/Time.h"
#include "game/core/Layers.h"

namespace Game {
namespace Traffic {

using Color = TrafficLight::TrafficLightColor;

void TrafficLight::Awake() {
    if (created) return;
    created = true;
    colorsByType = {{Color::Red, engine::Color::red()}, {Color::Yellow, engine::Color::yellow()},
                    {Color::Green, engine::Color::green()}};
    if (!LightAndObjects.empty()) {
        LightAndObjects.front().ActiveTime /= 2;
        LightAndObjects.back().ActiveTime /= 2;
        // A single entry is both ends: halved once.
        if (LightAndObjects.size() == 1) LightAndObjects.front().ActiveTime *= 2;
    }
    cycleTime = 0;
    for (const auto& entry : LightAndObjects) cycleTime += entry.ActiveTime;
    for (const auto& entry : LightAndObjects) SetObjects(entry, false);
}

TrafficLight::Phase TrafficLight::PhaseAt(float t) const {
    Phase out;
    // Without a positive cycle there is no phase to find (and nothing to divide by).
    if (LightAndObjects.empty() || !(cycleTime > 0)) return out;
    const double clock = t, cycle = cycleTime;
    const double n = std::floor(clock / cycle);
    const double phase = clock - n * cycle;
    const bool odd = std::fmod(std::fabs(n), 2.0) == 1.0;
    out.redPhase = RedFirst != odd;
    const int count = static_cast<int>(LightAndObjects.size());
    double sum = 0;
    for (int k = 0; k < count; ++k) {
        const int index = out.redPhase ? k : count - 1 - k;
        const double length = LightAndObjects[static_cast<std::size_t>(index)].ActiveTime;
        // The last entry takes what rounding leaves at the cycle's end.
        if (phase < sum + length || k == count - 1) {
            out.color = static_cast<Color>(index);
            out.remaining = static_cast<float>(std::max(0.0, length - (phase - sum)));
            return out;
        }
        sum += length;
    }
    return out;
}

void TrafficLight::OnEnable() {
    const float now = engine::Time::time();
    const Phase p = PhaseAt(now);
    if (p.color == Color::None) return;
    redPhase = p.redPhase;
    ActivateColor(p.color, now);
    currentSignalLength = p.remaining;
}

void TrafficLight::FixedUpdate() {
    if (IsDebug) DrawDebug();
    if (currentTrafficLight == Color::None) return;
    const float now = engine::Time::time();
    if (now >= lastSignalChangeTime + currentSignalLength) NextSignal(now);
}

void TrafficLight::NextSignal(float now) {
    // The switch belongs to the moment it was due, not to the step that saw it: otherwise every
    // switch lags by up to a step and a light that keeps running drifts from the clock (and from
    // a light that was switched on later and read its place from the clock).
    const float due = std::min(now, lastSignalChangeTime + currentSignalLength);
    const int next = static_cast<int>(currentTrafficLight) + (redPhase ? 1 : -1);
    if (next >= 0 && next < static_cast<int>(LightAndObjects.size())) {
        ActivateColor(static_cast<Color>(next), due);
        return;
    }
    // An end of the walk: turn round and hold the end colour for its (halved) time again. A light
    // switched on in the first half held only what was left of it, so the length is the entry's.
    redPhase = !redPhase;
    if (currentTrafficLight != Color::None && static_cast<std::size_t>(currentTrafficLight) < LightAndObjects.size())
        currentSignalLength = LightAndObjects[static_cast<std::size_t>(currentTrafficLight)].ActiveTime;
    lastSignalChangeTime = due;
}

void TrafficLight::ActivateColor(Color color, float now) {
    const auto index = static_cast<std::size_t>(color);
    if (currentTrafficLight != Color::None && static_cast<std::size_t>(currentTrafficLight) < LightAndObjects.size())
        SetObjects(LightAndObjects[static_cast<std::size_t>(currentTrafficLight)], false);
    SetObjects(LightAndObjects[index], true);
    currentSignalLength = LightAndObjects[index].ActiveTime;
    currentTrafficLight = color;
    lastSignalChangeTime = now;
}

void TrafficLight::SetObjects(const LightObjects& entry, bool on) {
    for (const auto& object : entry.Objects)
        if (object) object->SetActive(on);
}

void TrafficLight::DrawDebug() const {
    const auto it = colorsByType.find(currentTrafficLight);
    const engine::Color color = it != colorsByType.end() ? it->second : (RedFirst ? engine::Color::red() : engine::Color::green());
    const int layer = Layers::Number(Layer::TrafficPseudoObstacles);
    for (auto* box : gameObject()->GetComponentsInChildren<engine::BoxCollider>(true)) {
        if (box->gameObject()->layer() != layer) continue;
        const engine::Transform* t = box->transform();
        const engine::Vector3 h = box->size() * 0.5f;
        engine::Vector3 corners[8];
        for (int c = 0; c < 8; ++c)
            corners[c] = t->TransformPoint(box->center() + engine::Vector3(c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z));
        for (int a = 0; a < 8; ++a)
            for (int bit : {1, 2, 4})
                if (!(a & bit)) engine::DebugDraw::Line(corners[a], corners[a | bit], color);
    }
}

}  // namespace Traffic
}  // namespace Game
