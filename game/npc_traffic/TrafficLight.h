#pragma once
// A crossing's traffic light: it switches groups of scene objects with its colour (the lamps,
// and the invisible blocks on the "TrafficPseudoObstacles" layer that stop traffic cars). Every
// light runs on the shared game clock, so a light switched on late (or again, when its sector
// comes back) finds its place in the cycle from the clock alone and switches at the same moments
// as every other light. Lights on crossing roads run mirrored (RedFirst).
//
// The cycle walks LightAndObjects forwards (Red -> Green) and back; the first and last entries'
// times are halved at creation and each end is held twice, so the ends show their full time:
// Red 10, Yellow 2, Green 10 gives Red 10, Yellow 2, Green 10, Yellow 2, Red 10, ...

#include <map>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Traffic {

class TrafficLight : public engine::Behaviour {
public:
    enum class TrafficLightColor { None = -1, Red = 0, Yellow = 1, Green = 2 };

    struct LightObjects {
        TrafficLightColor TrafficLight = TrafficLightColor::None;
        float ActiveTime = 0;
        std::vector<engine::Ptr<engine::GameObject>> Objects;  // shown while the colour is on
    };

    // Debug drawing of the blocking volumes in their current colour.
    static inline bool IsDebug = false;

    bool RedFirst = false;
    std::vector<LightObjects> LightAndObjects;

    // Run-time state.
    float lastSignalChangeTime = 0;
    TrafficLightColor currentTrafficLight = TrafficLightColor::None;
    float currentSignalLength = 0;
    bool redPhase = false;
    float cycleTime = 0;
    std::map<TrafficLightColor, engine::Color> colorsByType;

    // Where the cycle stands at clock time t: the colour, the seconds it has left, and the walk's
    // direction (true: forwards). Needs the halved times (after creation).
    struct Phase {
        TrafficLightColor color = TrafficLightColor::None;
        float remaining = 0;
        bool redPhase = false;
    };
    Phase PhaseAt(float t) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void ActivateColor(TrafficLightColor color, float now);
    void NextSignal(float now);
    void DrawDebug() const;
    static void SetObjects(const LightObjects& entry, bool on);

    bool created = false;
};

constexpr auto EnumTableOf(TrafficLight::TrafficLightColor) {
    using T = TrafficLight::TrafficLightColor;
    return engine::MakeEnumTable<T>("Game.Traffic.TrafficLight+TrafficLightColor", {
        {"None", T::None}, {"Red", T::Red}, {"Yellow", T::Yellow}, {"Green", T::Green},
    });
}

}  // namespace Traffic
}  // namespace Game
