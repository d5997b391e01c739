/*
 * Draws a gun's shots as jagged lines. The gun's after-attack event leads to ShootLaser, DrawLine
 * borrows a pooled line renderer and fills it from the gun's last hit data, and Update empties it
 * once lastLaserTime is older than LifeTime. Disabling hands the line back, so the next shot after
 * enabling takes one again.
 */
#include "game/weapons/LaserTracer.h"

#include "engine/base/Random.h"
#include "game/core/PoolManager.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Weapons {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

void LaserTracer::Awake() {
    currentRangedWeapon = GetComponent<RangedWeapon>();
    if (auto* gun = currentRangedWeapon.get()) gun->AfterAttackEvent.Add(this, &LaserTracer::AfterAttack);
}

void LaserTracer::AfterAttack(Weapon*) {
    ShootLaser();
    lastLaserTime = engine::Time::time();
}

void LaserTracer::ShootLaser() {
    // The event subscription outlives a disable, so without this test a shot could take a line
    // from the pool after OnDisable gave it back.
    if (!isActiveAndEnabled()) return;
    if (auto* gun = currentRangedWeapon.get()) DrawLine(currentLaser, gun->GetMuzzle());
}

void LaserTracer::DrawLine(engine::Ptr<engine::LineRenderer>& line, engine::Transform* muzzle) {
    RangedWeapon* gun = currentRangedWeapon.get();
    if (!gun || !muzzle) return;
    if (!line && LaserPrefab)
        if (engine::GameObject* taken = PoolManager::Instance()->GetFromPool(*LaserPrefab))
            line = taken->GetComponent<engine::LineRenderer>();
    engine::LineRenderer* laser = line.get();
    if (!laser) return;
    const Vector3 start = muzzle->position();
    const Vector3 direction = Vec3::Normalized(gun->LastHitDirectionVector);
    // A hit position of exactly zero stands for a miss.
    const float length = gun->LastHitPosition == Vec3::zero ? MissLength : Vec3::Distance(start, gun->LastHitPosition);
    const Vector3 right = muzzle->right(), up = muzzle->up();
    // The inner points: one per whole segment that ends short of the end point.
    int inner = 0;
    // With a length of 12 and segments of 5 the ratio is 2.4, so inner becomes 2 and the points
    // lie at 0, 5, 10 and 12. A length of 10 gives one inner point, since the end point already
    // sits at 10. A segment length of zero or less leaves a straight line.
    if (SegmentLength > 0)
        while (static_cast<float>(inner + 1) < length / SegmentLength) ++inner;
    laser->SetPositionCount(inner + 2);
    laser->SetPosition(0, start);
    for (int i = 1; i <= inner; ++i) {
        const float r1 = engine::Random::Range(-LaserScatter, LaserScatter);
        const float r2 = engine::Random::Range(-LaserScatter, LaserScatter);
        laser->SetPosition(i, start + direction * (static_cast<float>(i) * SegmentLength) + right * r1 + up * r2);
    }
    // The end point gets no scatter, so the jagged line still finishes at the measured length
    // along the shot.
    laser->SetPosition(inner + 1, start + direction * length);
}

void LaserTracer::Update() {
    if (engine::Time::time() - lastLaserTime > LifeTime)
        if (auto* laser = currentLaser.get(); laser && laser->positionCount() > 0) laser->SetPositionCount(0);
}

void LaserTracer::ReleaseLine(engine::Ptr<engine::LineRenderer>& line) {
    if (auto* laser = line.get()) {
        // Emptied before it goes back, so the next user of the pooled line does not start with
        // this shot's points.
        laser->SetPositionCount(0);
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(laser->gameObject());
    }
    line = nullptr;
}

void LaserTracer::OnDisable() { ReleaseLine(currentLaser); }

// ---------------------------------------------------------------- FireEyesTracer

void FireEyesTracer::ShootLaser() {
    LaserTracer::ShootLaser();
    if (!isActiveAndEnabled()) return;
    if (auto* eyes = dynamic_cast<FireEyes*>(currentRangedWeapon.get())) DrawLine(secondLaser, eyes->SecondMuzzle.get());
}

void FireEyesTracer::Update() {
    LaserTracer::Update();
    // The base class clears just its own line; both share lastLaserTime and so vanish in the same
    // frame.
    if (engine::Time::time() - lastLaserTime > LifeTime)
        if (auto* laser = secondLaser.get(); laser && laser->positionCount() > 0) laser->SetPositionCount(0);
}

void FireEyesTracer::OnDisable() {
    LaserTracer::OnDisable();
    ReleaseLine(secondLaser);
}

}  // namespace Weapons
}  // namespace Game
