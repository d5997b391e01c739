/*
 * Tracks water from two sources: trigger callbacks count the water volumes around the collider,
 * and CheckSurface turns that count into the InWater flag on each physics step. SurfaceSensor adds
 * a downward ray, which may set the water height only while the body is out of water.
 * CharacterWaterSensor instead compares the height with its entity's position on a slower job, to
 * drown it and place the splash.
 */
#include "game/damage/SurfaceSensor.h"

#include <algorithm>
#include <span>

#include "engine/render/ParticleSystem.h"
#include "game/core/GameManager.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Sensors {

void WaterSensor::Awake() {
    waterHeight = NoWater;
    if (!sensorCollider) sensorCollider = GetComponent<engine::Collider>();
}

void WaterSensor::Start() { gameIsStarted = true; }

void WaterSensor::OnEnable() {
    if (DebugLog && GameManager::ShowDebugs) engine::Debug::Log("Сенсор воды проснулся.");
}

void WaterSensor::Init() { CheckSurface(); }

void WaterSensor::Reset() {
    waterTriggersCount = 0;
    lastEnteredTrigger.reset();
    currSurfaceStatePack.SetTypePack(false, false, false);
    waterHeight = NoWater;
}

void WaterSensor::FixedUpdate() { CheckSurface(); }

void WaterSensor::CheckSurface() { currSurfaceStatePack.InWater = waterTriggersCount > 0; }

void WaterSensor::OnTriggerEnter(engine::Collider* other) {
    if (!other || other->gameObject()->layer() != WaterLayer()) return;
    // A repeated enter of the latest volume must not be counted twice, as one exit would then
    // leave the body in water.
    if (lastEnteredTrigger.get() == other) return;
    waterHeight = other->transform()->position().y;
    lastEnteredTrigger = other;
    ++waterTriggersCount;
    if (DebugLog)
        engine::Debug::Log("Вошел в триггер: {0} {1}", waterTriggersCount, other->gameObject()->name());
}

void WaterSensor::OnTriggerExit(engine::Collider* other) {
    if (!other || other->gameObject()->layer() != WaterLayer()) return;
    // Forgotten so that entering the same volume again counts.
    if (lastEnteredTrigger.get() == other) lastEnteredTrigger.reset();
    // An exit without a counted enter, such as after Reset inside a volume, stays at 0. At -1 the
    // next enter would only reach 0 and InWater would stay off.
    waterTriggersCount = std::max(0, waterTriggersCount - 1);
    if (DebugLog && GameManager::ShowDebugs) engine::Debug::Log("Вышел из триггера: {0}", waterTriggersCount);
}

void SurfaceSensor::CheckSurface() {
    // Must come first: InWater decides below whether the ray may write the water height.
    WaterSensor::CheckSurface();
    const engine::Vector3 origin = transform()->position() + TransformPositionOffset;
    const int count = engine::Physics::RaycastNonAlloc(origin, engine::Vec3::down, std::span<engine::RaycastHit>(hits),
                                                       CheckingRayLenght, SurfaceLayerMask);
    currSurfaceStatePack.AboveGround = false;
    currSurfaceStatePack.AboveWater = false;
    bool groundSeen = false, waterSeen = false;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = hits[static_cast<std::size_t>(i)];
        const float y = hit.point.y;
        if (hit.gameObject && hit.gameObject->layer() == WaterLayer()) {
            currSurfaceStatePack.AboveWater = true;
            if (!InWater()) {
                // The pass's first water hit replaces the old height and later ones can only raise
                // it, so hit order doesn't matter: an old 9 with hits at 3 and 5 gives 5.
                waterHeight = waterSeen ? std::max(waterHeight, y) : y;
                waterSeen = true;
            }
        } else {
            currSurfaceStatePack.AboveGround = true;
            groundHeight = groundSeen ? std::max(groundHeight, y) : y;
            groundSeen = true;
        }
    }
    if (InWater()) currSurfaceStatePack.AboveWater = false;
}

void CharacterWaterSensor::Awake() {
    WaterSensor::Awake();
    if (auto* effect = WaterEffect.get()) effect->Stop(true);
    job.emplace([this] { CheckDrowning(); }, CheckPeriod);
}

void CharacterWaterSensor::Init(Damage::HitEntity* hitEntity) {
    Reset();
    // Named with its class because a plain Init() would call this overload again without end.
    WaterSensor::Init();
    currentHitEntity = hitEntity;
}

void CharacterWaterSensor::FixedUpdate() {
    WaterSensor::FixedUpdate();
    if (job) job->ProceedOnFixedUpdate();
}

void CharacterWaterSensor::CheckDrowning() {
    Damage::HitEntity* entity = currentHitEntity.get();
    if (!entity) return;
    const float height = entity->transform()->position().y;
    // With a depth of 1.6 and water at 10, a body at 8 drowns (9.6) and one at 9 doesn't (10.6).
    // The level passed on is 8.4, the height at which drowning begins.
    if (height + DepthForDrowning <= waterHeight) {
        if (CWS_DebugLog && GameManager::ShowDebugs) engine::Debug::Log("Drowning {0}", entity->gameObject()->name());
        entity->Drowning(waterHeight - DepthForDrowning, 1);
    } else {
        entity->IsInWater = false;
    }
    WaterEffects();
}

void CharacterWaterSensor::WaterEffects() {
    engine::ParticleSystem* effect = WaterEffect.get();
    Damage::HitEntity* entity = currentHitEntity.get();
    if (!effect || !entity) return;
    // The splash needs the surface at least 0.2 above the entity's position.
    if (waterHeight < entity->transform()->position().y + 0.2f) {
        effect->Stop(true);
        return;
    }
    const engine::Vector3 at = transform()->position();
    effect->transform()->SetPosition({at.x, waterHeight, at.z});
    // Checked every period, so a running effect is left to run on.
    if (!effect->isPlaying()) effect->Play(true);
}

}  // namespace Sensors
}  // namespace Game
