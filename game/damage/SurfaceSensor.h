#pragma once
// Whether a body stands in water, how high the water surface is and whether ground is below it.
// WaterSensor counts the water trigger volumes its collider is inside; SurfaceSensor adds a short
// downward ray for the ground and the water surface: it is the locomotion's sensor (ground and
// water flags, ground height) and the one the underwater camera look reads.
//
// The sensor's collider is a trigger on a child of the body, so the body's rigid body carries it
// into the water volumes; the volumes' origins lie at their surfaces.

#include <array>
#include <optional>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/Layers.h"
#include "game/core/SlowUpdateProc.h"

namespace engine {
class ParticleSystem;
}

namespace Game {
namespace Damage {
class HitEntity;
}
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

    bool DebugLog = false;
    // Its own collider when not set.
    engine::Ptr<engine::Collider> sensorCollider;
    float waterHeight = NoWater;
    SurfaceStatePack currSurfaceStatePack;
    int waterTriggersCount = 0;
    engine::Ptr<engine::Collider> lastEnteredTrigger;
    bool gameIsStarted = false;

    bool InWater() const { return currSurfaceStatePack.InWater; }
    bool AboveWater() const { return currSurfaceStatePack.AboveWater; }
    float CurrWaterSurfaceHeight() const { return waterHeight; }

    // The layer "Water" (-1 while no layer has the name).
    static int WaterLayer() { return Layers::Water(); }

    // = CheckSurface.
    virtual void Init();
    // No volume counted, no last volume, all flags off, no water known.
    virtual void Reset();
    // Here: InWater while a volume is counted.
    virtual void CheckSurface();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
};

class SurfaceSensor : public WaterSensor {
public:
    static constexpr int MaxHits = 10;

    bool PSS_DebugLog = false;
    engine::LayerMask SurfaceLayerMask;
    engine::Vector3 TransformPositionOffset{0, 0, 0};
    float CheckingRayLenght = 3;
    float groundHeight = NoWater;

    bool AboveGround() const { return currSurfaceStatePack.AboveGround; }
    void SetAboveGround(bool on) { currSurfaceStatePack.AboveGround = on; }
    float CurrGroundSurfaceHeight() const { return groundHeight; }
    const SurfaceStatePack& CurrSurfaceStatePack() const { return currSurfaceStatePack; }

    // InWater from the count; then the ray down from the sensor (plus the offset), at most ten
    // hits: water hits set AboveWater and, out of water, the water height (the highest of this
    // step); other hits set AboveGround and the ground height (the highest of this step). In
    // water AboveWater is off.
    void CheckSurface() override;

private:
    std::array<engine::RaycastHit, MaxHits> hits{};
};

// The NPC and ragdoll sensor: drowns its entity once the water stands DepthForDrowning above the
// entity's position, and keeps a splash at the surface while the body is in it. Checked every
// 0.25 s on the physics step.
//
// Bodies and ragdolls are pooled: deactivation sends no trigger exit, so Init starts from Reset
// and a reused body never drowns in an earlier use's water.
class CharacterWaterSensor : public WaterSensor {
public:
    static constexpr float CheckPeriod = 0.25f;

    bool CWS_DebugLog = false;
    engine::Ptr<engine::ParticleSystem> WaterEffect;
    float DepthForDrowning = 1.6f;
    int DrowningDamageMult = 1;
    engine::Ptr<Damage::HitEntity> currentHitEntity;

    void Init() override { Init(currentHitEntity.get()); }
    // From a clean count, then the surface checked; the entity is the one drowned.
    void Init(Damage::HitEntity* hitEntity);
    // The periodic check (also run by the job).
    void CheckDrowning();

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void WaterEffects();

    std::optional<SlowUpdateProc> job;
};

}  // namespace Sensors
}  // namespace Game
