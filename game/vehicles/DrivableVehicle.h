#pragma once
// The pooled vehicle entity of the city: traffic, police, parked and garage vehicles all carry one
// DrivableVehicle (or one of its kinds) at their root. It owns the rigid body, the authored points,
// the water check, collision damage and sounds and the driver inside. It does not drive itself:
// while the player drives, it owns a driving controller taken from the pool (VehicleController);
// the vehicle-entry hub calls Drive when the player has sat down and GetOut when the player leaves.

#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "game/core/IInitable.h"
#include "game/core/SlowUpdateProc.h"
#include "game/damage/HitEntity.h"
#include "game/core/VehicleType.h"

namespace engine {
class AudioSource;
class NavMeshObstacle;
class Renderer;
class Material;
}

namespace Game {
namespace Sensors {
class WaterSensor;
}
namespace Players {
class Player;
}

namespace Vehicles {

// Vehicle models, for the cabin models, the garage and the shop.
enum class VehicleList : int {
    None = 0, F80Guard = 1, Pregunta = 2, Alpine = 3, SteelSnake = 4, ZBird = 5, Arancione = 6, SkyRay = 7,
    Cervo = 8, Bike = 9, MamasCar = 10, Jeep = 11, Van = 12, Universal = 13, Ambulance = 14, Police = 15,
    Helicopter = 16, MotoCrosser = 17, ShadowFighter = 18, RateSpacer = 19, Avalanche = 20, Longcarr = 21,
    Hammster = 22, Taxi = 23, Bigfoot = 24, Spider = 25, Steam = 26, Skull = 27, NimbusOver9K = 28,
    HoneyBadger = 29,
};

constexpr auto EnumTableOf(VehicleList) {
    using T = VehicleList;
    return engine::MakeEnumTable<T>("Game.Vehicle.VehicleList", {
        {"None", T::None}, {"F80Guard", T::F80Guard}, {"Pregunta", T::Pregunta}, {"Alpine", T::Alpine},
        {"SteelSnake", T::SteelSnake}, {"ZBird", T::ZBird}, {"Arancione", T::Arancione}, {"SkyRay", T::SkyRay},
        {"Cervo", T::Cervo}, {"Bike", T::Bike}, {"MamasCar", T::MamasCar}, {"Jeep", T::Jeep}, {"Van", T::Van},
        {"Universal", T::Universal}, {"Ambulance", T::Ambulance}, {"Police", T::Police},
        {"Helicopter", T::Helicopter}, {"MotoCrosser", T::MotoCrosser}, {"ShadowFighter", T::ShadowFighter},
        {"RateSpacer", T::RateSpacer}, {"Avalanche", T::Avalanche}, {"Longcarr", T::Longcarr},
        {"Hammster", T::Hammster}, {"Taxi", T::Taxi}, {"Bigfoot", T::Bigfoot}, {"Spider", T::Spider},
        {"Steam", T::Steam}, {"Skull", T::Skull}, {"NimbusOver9K", T::NimbusOver9K},
        {"HoneyBadger", T::HoneyBadger},
    });
}

enum class VehicleDoor : int { LeftDoor = 0, RightDoor = 1 };

constexpr auto EnumTableOf(VehicleDoor) {
    return engine::MakeEnumTable<VehicleDoor>("Game.Vehicle.VehicleDoor", {
        {"LeftDoor", VehicleDoor::LeftDoor}, {"RightDoor", VehicleDoor::RightDoor},
    });
}

class DrivableVehicle;
class VehicleStatus;
class VehicleController;
class VehicleSpecific;
class VehicleSound;
class DriverStatus;
class DummyDriver;

// The vehicle's authored points (scene points below the vehicle).
struct VehiclePointsContainer {
    engine::Ptr<engine::Transform> CenterOfMass;
    engine::Ptr<engine::Transform> DriverPosition;
    engine::Ptr<engine::Transform> TrafficDriverPosition;
    // 0 left side, 1 right side; further points are the forced-entry and exit points.
    std::vector<engine::Ptr<engine::Transform>> EnterFromPositions;
    engine::Ptr<engine::Transform> JumpOutPosition;
};

// On a child of the vehicle: other parts find the vehicle of a collider through it.
class VehicleSource : public engine::Behaviour {
public:
    engine::Ptr<engine::BoxCollider> sourceCollider;
    engine::Ptr<DrivableVehicle> owner;

    DrivableVehicle* RootVehicle();
    engine::BoxCollider* SourceCollider();
};

// On a robot car's template: the robot it turns into. Its presence marks a transformer vehicle.
// Made, it gives the car's health the robot's toughness: the robot template's health settings,
// defence and kill experience are copied into the car's own (the template is only read).
class CarTransformer : public engine::Behaviour {
public:
    const engine::Template* NPCRobotPrefab = nullptr;

protected:
    void Awake() override;
};

// The list of wheels that steer.
class SteeringWheels : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::WheelCollider>> Wheels;
};

// The light-object hit sound's timer, kept by the vehicle and by its car drive: it runs down at
// twice the step time and stops once at -1 or below. A light hit sounds only below 0 and sets it
// back to 1, so such hits sound at most every half second.
inline void RunDownHitTimer(float& hitTimer, float stepTime) {
    if (hitTimer > -1) hitTimer -= stepTime * 2;
}

class DrivableVehicle : public engine::Behaviour, public IInitable {
public:
    DrivableVehicle();

    bool DebugLog = false;
    engine::Ptr<engine::GameObject> VehicleSubstrateColider;
    engine::Ptr<engine::GameObject> Wheels;
    const engine::Template* VehicleControllerPrefab = nullptr;
    const engine::Template* VehicleSpecificPrefab = nullptr;
    engine::Ptr<VehicleSound> SoundsPrefab;
    engine::Ptr<engine::GameObject> SimpleModel;
    std::vector<engine::Ptr<engine::Renderer>> BodyRenderers;
    std::vector<std::shared_ptr<engine::Material>> BodyMaterials;
    bool Tuning = false;
    bool OnGround = false;
    float Acceleration = 1;
    float MaxSpeed = 100;  // km/h
    float DamagePerSpeed = 10;
    float SpeedForImpact = 7;  // m/s
    bool DamagingFromCollision = true;
    VehiclePointsContainer VehiclePoints;
    engine::Ptr<Sensors::WaterSensor> WaterSensor;
    float MaxAcceptableWaterHigh = 0.8f;
    float ToSitPositionLerpTic = 0.15f;
    engine::Ptr<DriverStatus> CurrentDriver;
    bool AnimateGetInOut = false;
    bool DeepInWater = false;
    engine::Ptr<Vehicles::DummyDriver> DummyDriver;
    float ExitRightMinDistance = 1.5f;
    float ExitLeftMinDistance = 1.5f;
    float ExitUpMinDistance = 3;

    // ---- virtual operations, in slot order
    void Init() override;
    void DeInit() override;
    virtual VehicleType GetVehicleType() const { return VehicleType::Car; }
    virtual bool HasExitAnimation() const { return true; }
    virtual bool HasEnterAnimation() const { return true; }
    // True: the vehicle's own animation drives the player's body.
    virtual bool IsControlsPlayerAnimations() const { return false; }
    virtual void ApplyStabilization(float force) { (void)force; }
    virtual void OnDriverStatusDamageEvent(float damage, Damage::HitEntity* owner) { (void)damage, (void)owner; }
    virtual void CheckLocationOnGround() { OnGround = true; }
    virtual void SetDummyDriver(Vehicles::DummyDriver* driver);
    virtual bool IsAbleToEnter();
    // True when the point lies on the vehicle's right-hand side (callers rely on that).
    virtual bool PointOnTheLeft(const engine::Vector3& point);
    virtual void ConstraintsSetup(bool isIn) { (void)isIn; }
    virtual void Drive(Damage::HitEntity* player);
    virtual void SteerStabilization(float steer) { (void)steer; }
    virtual void GetOut();
    virtual bool AddObstacle();
    virtual void RemoveObstacle();
    virtual void StopVehicle();
    virtual void OnCollisionSpecific(const engine::Collision& collision) { (void)collision; }
    virtual void OpenVehicleDoor(VehicleDoor door, bool isGettingIn) { (void)door, (void)isGettingIn; }
    // A child collider's collision counts as the vehicle's own.
    void CollisionFromChild(const engine::Collision& collision) { OnCollisionEnter(collision); }
    virtual bool IsDoorBlockedOffset(engine::LayerMask blockedLayerMask, Damage::HitEntity* driver,
                                     engine::Vector3& offset, bool horizontalCheckOnly);

    // ---- queries and helpers
    // Velocity along the forward axis in km/h, signed.
    float Speed();
    bool DriverIsVulnerable();
    VehicleStatus* GetVehicleStatus();
    VehicleSource* GetVehicleSource() { return vehicleSource.get(); }
    engine::Rigidbody* MainRigidbody();
    VehicleController* Controller() const;
    // The cabin model of the drive while driven, else the cabin template's (none without one).
    const VehicleSpecific* Cabin() const;
    bool IsTransformer() const { return isTransformer; }
    float WaterDepth() const { return waterDepth; }
    const std::shared_ptr<engine::Material>& GetBodyMaterial();
    void ChangeBodyColor(const std::vector<engine::Ptr<engine::Renderer>>& renderers);
    void ChangeSubstrate(bool isSubstrate);
    void ApplyCenterOfMass(engine::Transform* point);
    void CalculateInertiaTensor();
    void ResetDriver();
    // The traffic driver steering it, back to its pool (none: nothing).
    void ReturnTrafficDriver();
    // The water sensor, found among the children when not set.
    Sensors::WaterSensor* FindWaterSensor();

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void VerySlowUpdate();
    // A ray of the door check hits something on the mask other than the driver's own colliders.
    static bool DoorRayBlocked(const engine::Vector3& origin, const engine::Vector3& direction, float length,
                               engine::LayerMask mask, const Damage::HitEntity* driver);
    void DrowningDummyDriver();
    void PlayCollisionSound(const engine::Collision& collision);
    engine::Coroutine WaterCheck();

    engine::Ptr<engine::NavMeshObstacle> obstacle;
    engine::Ptr<engine::BoxCollider> boxSource;
    std::unique_ptr<SlowUpdateProc> verySlowUpdateProc;
    float waterDepth = -1000;
    float hitTimer = 1;
    bool isTransformer = false;
    engine::Ptr<VehicleSource> vehicleSource;
    engine::Ptr<VehicleController> controller;
    engine::Ptr<VehicleController> oldController;
    engine::Ptr<VehicleStatus> vehStatus;
    engine::Ptr<engine::Rigidbody> mainRigidbody;

private:
    int bodyMaterialIndex = -1;
};

class DrivableCar : public DrivableVehicle {
public:
    bool HasEnterAnim = true;
    bool HasExitAnim = true;

    bool HasExitAnimation() const override { return HasExitAnim; }
    bool HasEnterAnimation() const override { return HasEnterAnim; }
    void ApplyStabilization(float force) override;
    void CheckLocationOnGround() override;
    void OpenVehicleDoor(VehicleDoor door, bool isGettingIn) override;
    void Drive(Damage::HitEntity* player) override;
    void DeInit() override;
    bool IsAbleToEnter() override;

    bool WhileDoorOpenLock() const { return whileDoorOpenLock; }
    VehicleSpecific* OpenedCabin() const { return cabin.get(); }

protected:
    void Awake() override;

    engine::Ptr<SteeringWheels> steeringWheels;
    std::vector<engine::Ptr<engine::WheelCollider>> wheels;
    bool whileDoorOpenLock = false;
    engine::Ptr<VehicleSpecific> cabin;

private:
    void ReturnCabin();
    engine::Coroutine DoorSequence(float delay);
};

class DrivableCarForTransformer : public DrivableCar {
public:
    DrivableCarForTransformer() { HasEnterAnim = HasExitAnim = false; }
    bool IsControlsPlayerAnimations() const override { return true; }
    bool IsAbleToEnter() override { return true; }
    void Init() override;

protected:
    void FixedUpdate() override;
};

class BikeTrigger;

class DrivableMotorcycle : public DrivableVehicle {
public:
    engine::Ptr<BikeTrigger> Trigger;

    VehicleType GetVehicleType() const override { return VehicleType::Motorbike; }
    void Init() override;
    void StopVehicle() override;
    void Drive(Damage::HitEntity* player) override;
    void ConstraintsSetup(bool isIn) override;
    void SteerStabilization(float steer) override;
    void ApplyStabilization(float) override {}
    bool IsDoorBlockedOffset(engine::LayerMask blockedLayerMask, Damage::HitEntity* driver, engine::Vector3& offset,
                             bool horizontalCheckOnly) override;
    void SetDummyDriver(Vehicles::DummyDriver* driver) override;
    void OnDriverStatusDamageEvent(float damage, Damage::HitEntity* owner) override;
    void GetOut() override;
    bool IsAbleToEnter() override;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void FreeConstraintsAndInertia();
};

class DrivableBike : public DrivableVehicle {
public:
    engine::Ptr<BikeTrigger> Trigger;

    VehicleType GetVehicleType() const override { return VehicleType::Bicycle; }
    bool HasExitAnimation() const override { return false; }
    bool HasEnterAnimation() const override { return false; }
    bool IsControlsPlayerAnimations() const override { return true; }
    void Init() override {}
    void Drive(Damage::HitEntity* player) override;
    void GetOut() override;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class HelicopterGunController;
class TankGunController;
class MechGunController;
class MechAnimationController;

// The helicopter: rotor blades spun by the physics step, drag blended with the rotor speed, a
// gun controller while the player flies it (game/vehicles/Helicopter.cpp).
class DrivableHelicopter : public DrivableVehicle {
public:
    static constexpr const char* WaterLayerName = "Water";

    const engine::Template* GunController = nullptr;
    engine::Ptr<engine::Transform> MinigunPoint;
    std::vector<engine::Ptr<engine::Transform>> RocketsPoints;
    engine::Ptr<engine::Transform> BigBlade;
    engine::Ptr<engine::Transform> SmallBlade;
    engine::Ptr<engine::GameObject> AdditionalObstacles;
    float RigidbodyMaxDrag = 1;

    VehicleType GetVehicleType() const override { return VehicleType::Copter; }
    void Init() override;
    void Drive(Damage::HitEntity* player) override;
    void GetOut() override;
    bool AddObstacle() override;
    void RemoveObstacle() override;
    bool IsGrounded() const;
    // Degrees per physics step.
    float CurrentBladesRotateSpeed() const { return bladesRotateSpeed; }
    void SetCurrentBladesRotateSpeed(float speed) { bladesRotateSpeed = speed; }
    float MaxBladeRotateSpeed() const { return maxBladeRotateSpeed; }
    HelicopterGunController* GunControllerLocal() const { return gunControllerLocal.get(); }
    // The tilt of a helicopter left in the air: 2.7 s later, and only while nobody flies it; it
    // stops when the helicopter is switched off or goes back to its pool.
    void StartEvacuationTilt(float delay);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerStay(engine::Collider* other) override;

private:
    engine::Coroutine EvacuationTilt(float delay);

    engine::CoroutineHandle evacuationRoutine;
    float bladesRotateSpeed = 0;
    float maxBladeRotateSpeed = 20;
    engine::Ptr<HelicopterGunController> gunControllerLocal;
    engine::Ptr<engine::AudioSource> bladesAudioSource;
};

// The tank: tracks on wheel sets, a turret body on a limited hinge and a cannon
// (game/vehicles/Tank.cpp).
class DrivableTank : public DrivableVehicle {
public:
    const engine::Template* GunController = nullptr;
    std::vector<engine::Ptr<engine::Transform>> WheelTransformLeft;
    std::vector<engine::Ptr<engine::Transform>> WheelTransformsRight;
    std::vector<engine::Ptr<engine::WheelCollider>> WheelCollidersLeft;
    std::vector<engine::Ptr<engine::WheelCollider>> WheelCollidersRight;
    std::vector<engine::Ptr<engine::Transform>> UselessGearTransformsLeft;
    std::vector<engine::Ptr<engine::Transform>> UselessGearTransformsRight;
    std::vector<engine::Ptr<engine::Transform>> TrackBoneTransformsLeft;
    std::vector<engine::Ptr<engine::Transform>> TrackBoneTransformsRight;
    engine::Ptr<engine::Renderer> TrackObjectLeft;
    engine::Ptr<engine::Renderer> TrackObjectRight;
    engine::Ptr<engine::Transform> ExhaustGasPoint;
    engine::Ptr<engine::Transform> Tower;
    engine::Ptr<engine::Transform> MainGun;
    engine::Ptr<engine::Transform> MainGunOut;
    engine::Ptr<TankGunController> gunControll;

    VehicleType GetVehicleType() const override { return VehicleType::Tank; }
    bool HasExitAnimation() const override { return false; }
    bool HasEnterAnimation() const override { return false; }
    void Drive(Damage::HitEntity* player) override;
    void GetOut() override;
    void DeInit() override;
    void OnCollisionSpecific(const engine::Collision& collision) override;

private:
    void ReturnGunController();
};

// The walking mech: moved by its animation's root motion, two guns and a launcher while driven
// (game/vehicles/Mech.cpp).
class DrivableMech : public DrivableVehicle {
public:
    const engine::Template* GunControllerPrefab = nullptr;
    engine::Ptr<MechAnimationController> AnimationController;
    engine::Ptr<engine::Transform> mainTarget;
    engine::Ptr<engine::CapsuleCollider> mainCollider;
    engine::Ptr<engine::Transform> rotatedPart;
    engine::Ptr<engine::Transform> fixCameraTarget;
    engine::Ptr<engine::Transform> LasergunPoint1;
    engine::Ptr<engine::Transform> LasergunPoint2;
    engine::Ptr<engine::Transform> LauncherPoint1;
    engine::Ptr<engine::Transform> testObject;
    engine::Ptr<MechGunController> gunControll;

    VehicleType GetVehicleType() const override { return VehicleType::Mech; }
    bool HasExitAnimation() const override { return false; }
    bool HasEnterAnimation() const override { return false; }
    void Init() override;
    void DeInit() override;
    void Drive(Damage::HitEntity* player) override;
    void GetOut() override;
    void FreezeRotation(bool freeze);

private:
    void ReturnGunController();
};

// The two-wheelers' fall-off volume: anything solid but a character that gets into it (the
// ground when the bike tips over, a wall it runs into) throws the rider off, while the player
// rides and the controller is active.
class BikeTrigger : public engine::Behaviour {
public:
    engine::Ptr<VehicleController> Controller;
    void Init(VehicleController* controller);

protected:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace Vehicles
}  // namespace Game
