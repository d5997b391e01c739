#pragma once
// The look of a laser shot: after every pellet of its gun, a jagged line from the muzzle to where
// the shot ended, emptied again LifeTime seconds after the last shot. The line comes from the pool
// once and is kept while the tracer is enabled. A fire-eyes gun draws a second line from its
// second muzzle with the same shot.

#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Weapons {

class RangedWeapon;
class Weapon;

class LaserTracer : public engine::Behaviour {
public:
    // A line-drawing template (a LineRenderer in world space on its root).
    const engine::Template* LaserPrefab = nullptr;
    float SegmentLength = 5;
    // Metres each inner point may stray along the muzzle's right and up.
    float LaserScatter = 0.2f;
    float LifeTime = 0.5f;
    // The line's length when the shot ended nowhere.
    static constexpr float MissLength = 100;

    engine::LineRenderer* CurrentLaser() const { return currentLaser.get(); }

    virtual void ShootLaser();

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

    // Rebuilds `line` (taken from the pool when there is none) from `muzzle` to the gun's last hit.
    void DrawLine(engine::Ptr<engine::LineRenderer>& line, engine::Transform* muzzle);
    // Empties the line, returns it to its pool and drops it.
    static void ReleaseLine(engine::Ptr<engine::LineRenderer>& line);

    engine::Ptr<RangedWeapon> currentRangedWeapon;
    engine::Ptr<engine::LineRenderer> currentLaser;
    float lastLaserTime = 0;

private:
    void AfterAttack(Weapon* weapon);
};

class FireEyesTracer : public LaserTracer {
public:
    engine::LineRenderer* SecondLaser() const { return secondLaser.get(); }

    // The first line, and the second from the gun's SecondMuzzle when the gun is a FireEyes.
    void ShootLaser() override;

protected:
    void OnDisable() override;
    void Update() override;

    engine::Ptr<engine::LineRenderer> secondLaser;
};

}  // namespace Weapons
}  // namespace Game
