#pragma once
// Whether a body stands in water, how high the water surface is and whether ground is below it.
// WaterSensor counts the water volumes it is inside; SurfaceSensor adds a short downward ray for
// the ground and the water surface (the locomotion's sensor).
//
// Built so far: the state the bodies read. The trigger counting and the ground ray come with the
// player body.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Sensors {

struct SurfaceStatePack {
    bool AboveGround = false;
    bool AboveWater = false;
    bool InWater = false;
    SurfaceStatePack() = default;
    SurfaceStatePack(bool aboveGround, bool aboveWater, bool inWater) { SetTypePack(aboveGround, aboveWater, inWater); }
    void SetTypePack(bool aboveGround, bool aboveWater, bool inWater) {
        AboveGround = aboveGround;
        AboveWater = aboveWater;
        InWater = inWater;
    }
};

class WaterSensor : public engine::Behaviour {
public:
    static constexpr float NoWater = -1000;

    float waterHeight = NoWater;
    SurfaceStatePack currSurfaceStatePack;
    int waterTriggersCount = 0;

    bool InWater() const { return currSurfaceStatePack.InWater; }
    bool AboveWater() const { return currSurfaceStatePack.AboveWater; }
    float CurrWaterSurfaceHeight() const { return waterHeight; }
};

class SurfaceSensor : public WaterSensor {
public:
    float groundHeight = NoWater;

    bool AboveGround() const { return currSurfaceStatePack.AboveGround; }
    void SetAboveGround(bool on) { currSurfaceStatePack.AboveGround = on; }
    float CurrGroundSurfaceHeight() const { return groundHeight; }
    const SurfaceStatePack& CurrSurfaceStatePack() const { return currSurfaceStatePack; }
};

}  // namespace Sensors
}  // namespace Game
