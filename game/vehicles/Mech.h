#pragma once
// Walking mechs. A mech moves only by its animator's root motion (the animator sits on the mech's
// root with its dynamic body, so the walk is the body's velocity: walls stop it, it falls).
// MechController feeds the player's input into MechAnimationController each physics step and
// plays the footsteps on the audio clock; MechBigfootController (two legs) adds the turn and
// back sounds and the side-rotation buttons, MechSpiderController keeps the body on the surface
// below it and turns its upper part toward the camera's aim. MechGunController fires two guns
// and a launcher.
//
// Sitting down disables the animator 2.8 s after the "Down" trigger (a deferred call by name);
// standing up cancels a pending one, so a mech entered again within those seconds stays alive.

#include <functional>
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/SlowUpdateProc.h"
#include "game/vehicles/VehicleController.h"

namespace Game {
namespace Weapons {
class RangedWeapon;
class RangeWeaponProjectile;
class Weapon;
}  // namespace Weapons
namespace Vehicles {

struct MechInputs {
    engine::Vector3 camMove{0};
    engine::Vector2 move{0, 0};  // x = turn, y = forward
    engine::Vector3 lookPos{0};
    bool right90 = false;
    bool left90 = false;
    bool rotate180 = false;
    bool fire = false;
};

class MechAnimationController : public engine::Behaviour {
public:
    static constexpr float DisableAnimatorDelay = 2.8f;

    bool isSpider = false;
    engine::LayerMask groundLayerMask{engine::AllLayers};
    bool OnGround = true;
    engine::Ptr<engine::Animator> animator;
    engine::Ptr<engine::Transform> target;
    engine::Ptr<DrivableMech> drivableMech;

    void Move(const MechInputs& inputs);
    void StandUp();
    void Down();
    void DisableAnimator();
    bool MakeShoot() const { return makeShoot; }
    bool ButtonsAvailableForUse() const { return buttonsAvailableForUse; }

    ENGINE_MESSAGES(engine::Behaviour, {"DisableAnimator", &MechAnimationController::DisableAnimator})

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void GroundCheck();

    std::unique_ptr<SlowUpdateProc> groundCheckProc;
    float forwardValue = 0;
    float turnLeftValue = 0;
    float turnRightValue = 0.5f;
    bool makeShoot = false;
    bool buttonsAvailableForUse = true;
};

class MechGunController;

class MechController : public VehicleController {
public:
    MechController() { VehicleType = Game::VehicleType::Mech; }

    engine::LayerMask GroundMask{engine::AllLayers};
    engine::AudioClipPtr FootStepsClip;
    engine::AudioClipPtr IdleClip;
    engine::AudioClipPtr StadUp;
    engine::AudioClipPtr SitDown;
    float IdlePitch = 0.8f;
    float minMovePitch = 0.4f;
    float maxMovePitch = 1.2f;
    float timerForSpecialSound = 0;

    Game::VehicleType GetVehicleType() const override { return Game::VehicleType::Mech; }
    void Init(Vehicles::DrivableVehicle* vehicle) override;
    void DeInit(std::function<void()> callbackAfterDeInit) override;
    // Slot after the controller's: the walking sounds of this step.
    virtual void Footsteps();

    const MechInputs& Inputs() const { return inputs; }
    // The footstep pitch for a move input (x turn, y forward).
    float FootstepPitch(const engine::Vector2& move) const;

protected:
    void FixedUpdate() override;
    void PlayPointClip(const engine::AudioClipPtr& clip);
    // Plays `clip` at `pitch` on the engine source, scheduled on the audio clock when idle.
    void Schedule(const engine::AudioClipPtr& clip, float pitch);

    engine::Ptr<DrivableMech> drivableMech;
    engine::Ptr<MechAnimationController> animationController;
    MechInputs inputs;
    float motorInput = 0;
    float steerInput = 0;
};

class MechBigfootController : public MechController {
public:
    engine::AudioClipPtr toSideRotation;
    engine::AudioClipPtr toBackRotation;

    void Init(Vehicles::DrivableVehicle* vehicle) override;
    void Footsteps() override;
};

class MechSpiderController : public MechController {
public:
    // Degrees per second the body turns toward the surface below it (the scene sets none).
    float StabilizationRate = 90;

    void Init(Vehicles::DrivableVehicle* vehicle) override;
    const engine::Quaternion& TargetRotation() const { return targetRotation; }

protected:
    void FixedUpdate() override;
    void Update() override;

private:
    void StabilizationOnSurface();
    void HorizontalRotateControl();

    engine::Ptr<engine::Transform> cameraTransform;
    engine::Quaternion targetRotation{1, 0, 0, 0};
};

class MechGunController : public engine::Behaviour {
public:
    bool LimitedShotDirections = false;
    int PermittedAngleForShooting = 45;
    engine::LayerMask WeaponLayerMask{engine::AllLayers};
    engine::LayerMask GroundLayerMask{engine::AllLayers};
    const engine::Template* RangedWeaponPrefab = nullptr;
    const engine::Template* LauncherPrefab = nullptr;

    void Init(DrivableMech* mech, Damage::HitEntity* driver);
    void DeInit();
    bool DirectionPermittedForShooting(const engine::Vector3& direction) const;

    Weapons::RangedWeapon* Gun(int index) const { return (index == 0 ? rangedWeapon1 : rangedWeapon2).get(); }
    Weapons::RangeWeaponProjectile* Launcher() const { return rangeWeaponProjectile.get(); }

protected:
    void Update() override;

private:
    void InitLauncher(engine::Transform* point);
    void InitRangedWeapons(engine::Transform* first, engine::Transform* second);
    void ShootFromRangedWeapons();
    void ShootFromRangeWeaponProjectile();
    void InflictDamageEvent(Weapons::Weapon* weapon, Damage::HitEntity* owner, Damage::HitEntity* victim,
                            const engine::Vector3& hitPos, const engine::Vector3& hitVector, float reduction);
    void OverallWeaponAttackEvent(Weapons::Weapon* weapon);
    void WeaponAttackEvent(Weapons::Weapon* weapon);

    engine::Ptr<engine::AudioSource> audioSource;
    engine::Ptr<Weapons::RangedWeapon> rangedWeapon1;
    engine::Ptr<Weapons::RangedWeapon> rangedWeapon2;
    engine::Ptr<Weapons::RangeWeaponProjectile> rangeWeaponProjectile;
    engine::Ptr<VehicleStatus> vehStatus;
    engine::Ptr<DrivableMech> currentMech;
    engine::Ptr<Damage::HitEntity> driver;
};

}  // namespace Vehicles
}  // namespace Game
