/*
 * Builds the helicopter, the tank and two walking mechs entirely in code, as named templates that
 * later code looks up by string. Each vehicle root gets a Rigidbody and its drivable component,
 * then HeavyBody adds the parts they share, and the rest of the builder adds shapes, mount points
 * and references to its controller and gun templates. Those references are found by name, so the
 * parts must be registered under the same constants. BuildHeavyVehicles only records parking
 * spots; the vehicles themselves come out of the pool when the scene starts.
 */
#include "content/VehiclesHeavy.h"

#include <memory>
#include <string>
#include <vector>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Explosions.h"
#include "content/Tables.h"
#include "content/Vehicles.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/vehicles/Helicopter.h"
#include "game/vehicles/Mech.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/Projectile.h"

namespace content {

using assets::AddVisual;
using assets::Shape;
using engine::GameObject;
using engine::Vector3;
namespace H = HeavyVehicles;
namespace V = Game::Vehicles;

namespace {

// The layer is copied from the parent once, at creation. A builder must therefore set the root's
// layer before it adds children, as HeavyBody and BuildTankShape do; changing it afterwards would
// leave the existing children on the old layer.
GameObject* Child(GameObject& parent, const std::string& name, const Vector3& local,
                  const engine::Quaternion& rotation = engine::Quat::Identity()) {
    auto* go = GameObject::Create(name, parent.transform());
    go->SetLayer(parent.layer());
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalRotation(rotation);
    return go;
}

// Takes the bare clip name: "EngineIdle" is loaded as "Sounds/EngineIdle".
engine::AudioClipPtr Clip(const char* name) { return engine::Resources::LoadAudioClip(std::string("Sounds/") + name); }

// The source sits on a child of its own, so the sound comes from that point of the vehicle. A
// spatial blend of 1 makes it fully positional. No clip is set, and play on awake is off, so it
// stays silent until someone starts it.
engine::AudioSource* Source(GameObject& parent, const char* name, const Vector3& at, bool loop) {
    auto* source = Child(parent, name, at)->AddComponent<engine::AudioSource>();
    source->SetLoop(loop);
    source->SetSpatialBlend(1);
    source->SetMaxDistance(80);
    source->SetPlayOnAwake(false);
    return source;
}

// One bit per layer, joined with OR, since a mask holds bits and not layer numbers. BigDynamic,
// the layer of the vehicles themselves, is left out, so a query with this mask does not take a
// vehicle's own body for ground.
engine::LayerMask GroundMask() {
    return engine::LayerMask((1u << Layers::Terrain) | (1u << Layers::SimpleStaticObject) | (1u << Layers::ComplexStaticObject));
}

// The parts every heavy vehicle has: its body on the vehicle layer, the collider "Body" with the
// health and the source, the water sensor and the entry points.
struct HeavyLook {
    Vector3 size;       // the body box: width, height, length
    float bottom = 0;   // the box's lowest point above the origin
    float mass = 1000;
    Vector3 centerOfMass{0};
    float exitSide = 2;  // from the centre to the entry points at the sides
};

// The root must already have its Rigidbody, because it is fetched and used at once. Returns the
// status on "Body" so that a builder can adjust it afterwards; only the tank does, for its armour
// and health.
V::VehicleStatus* HeavyBody(GameObject& root, const HeavyLook& look, V::DrivableVehicle& vehicle) {
    root.SetLayer(Layers::BigDynamic);
    auto* rb = root.GetComponent<engine::Rigidbody>();
    rb->SetMass(look.mass);
    rb->SetCenterOfMass(look.centerOfMass);
    auto* body = Child(root, "Body", {0, 0, 0});
    auto* box = body->AddComponent<engine::BoxCollider>();
    // A box is placed by its centre, so half the height is added to the bottom. For the tank 0.5 +
    // 1.1 / 2 = 1.05, which makes the box reach from 0.5 to 1.6.
    box->SetCenter({0, look.bottom + look.size.y / 2, 0});
    box->SetSize(look.size);
    auto* status = body->AddComponent<V::VehicleStatus>();
    body->AddComponent<V::VehicleSource>();
    // Half a metre above the underside, so water has to rise past the bottom of the body before it
    // touches the sensor. The child inherits the vehicle layer and is moved to the sensor layer on
    // the next line.
    auto* sensor = Child(root, "WaterSensor", {0, look.bottom + 0.5f, 0});
    sensor->SetLayer(Layers::CollisionSensor);
    auto* trigger = sensor->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.3f);
    trigger->SetIsTrigger(true);
    vehicle.WaterSensor = sensor->AddComponent<Game::Sensors::WaterSensor>();
    auto* points = Child(root, "VehiclePoints", {0, 0, 0});
    const float side = look.exitSide;
    // This transform repeats the value given to the Rigidbody above. Both come from
    // look.centerOfMass, so change it there to keep them equal.
    vehicle.VehiclePoints.CenterOfMass = Child(*points, "CenterOfMass", look.centerOfMass)->transform();
    vehicle.VehiclePoints.DriverPosition = Child(*points, "DriverPosition", {0, look.bottom + 0.5f, 0.5f})->transform();
    // The same transform serves both drivers, so moving one position moves the other.
    vehicle.VehiclePoints.TrafficDriverPosition = vehicle.VehiclePoints.DriverPosition;
    // One metre further out than the entry point: with the helicopter's side of 1.8 it lies at x =
    // -2.8.
    vehicle.VehiclePoints.JumpOutPosition = Child(*points, "JumpOutPosition", {-side - 1, 0.5f, 0})->transform();
    // The yaw sets which way the person faces. On the left, 90 looks along +x towards the vehicle,
    // and on the right -90 looks back at it; the two exits on the left use -90 to face away. The
    // points are appended in this order, so reordering the rows changes their indices in
    // EnterFromPositions.
    for (auto [name, at, yaw] : {std::tuple{"EnterFromLeft", Vector3(-side, 0, 0.5f), 90.0f},
                                 std::tuple{"EnterFromRight", Vector3(side, 0, 0.5f), -90.0f},
                                 std::tuple{"ForcedExit", Vector3(-side - 0.3f, 0, 0), -90.0f},
                                 std::tuple{"ForcedEnter", Vector3(-side, 0, 0.5f), 90.0f},
                                 std::tuple{"DeadExit", Vector3(-side - 0.3f, 0, 0.5f), -90.0f}})
        vehicle.VehiclePoints.EnterFromPositions.emplace_back(Child(*points, name, at, engine::Quat::Euler(0, yaw, 0))->transform());
    // Measured from the centre: half the width plus a metre of room. The tank, 3 wide, gets 1.5 +
    // 1 = 2.5 at each side, and 1.1 + 1 = 2.1 upwards.
    vehicle.ExitLeftMinDistance = vehicle.ExitRightMinDistance = look.size.x / 2 + 1;
    vehicle.ExitUpMinDistance = look.size.y + 1;
    vehicle.DamagePerSpeed = 3;
    AddVehicleFire(root, true);
    return status;
}

// The rider skeleton of a cabin: the humanoid rig without its looks, seated.
void SeatedRig(GameObject& holder) {
    // The whole rig is built first and then its drawn objects are switched off, which leaves the
    // bones in place for the pose.
    BuildHumanoidRig(holder);
    for (auto* renderer : holder.GetComponentsInChildren<engine::Renderer>(true)) renderer->gameObject()->SetActive(false);
    // The true argument includes inactive objects. It matters because the loop above has just
    // deactivated some, and a bone among them would otherwise miss its pose.
    for (auto* t : holder.GetComponentsInChildren<engine::Transform>(true)) {
        const std::string& bone = t->gameObject()->name();
        // rfind with position 0 can match only at the start of the name, so this is a prefix test
        // and covers the bones of both sides whatever suffix they carry.
        if (bone.rfind("thigh", 0) == 0) t->SetLocalRotation(engine::Quat::Euler(-85, 0, 0));
        if (bone.rfind("shin", 0) == 0) t->SetLocalRotation(engine::Quat::Euler(80, 0, 0));
        if (bone.rfind("upper_arm", 0) == 0) t->SetLocalRotation(engine::Quat::Euler(-55, 0, 0));
    }
}

// One looping puff at its point, stopped until its owner plays it.
void BuildPuff(GameObject& root, const engine::Color& color, float rate, float size, float speed) {
    // The number of puffs alive at once settles at rate times lifetime. The heavy tank exhaust, at
    // 20 per second for 1.2 s, holds about 24, the normal one at 6 per second about 7.
    auto* puff = root.AddComponent<engine::ParticleSystem>();
    puff->main.loop = true;
    puff->main.duration = 1;
    puff->main.playOnAwake = false;
    puff->main.startLifetime = 1.2f;
    puff->main.startSpeed = speed;
    puff->main.startSize = size;
    puff->main.startColor = color;
    // In world space a puff stays where it was emitted, so a moving vehicle leaves a trail instead
    // of dragging its smoke along.
    puff->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    puff->emission.rateOverTime = rate;
    puff->shape.shapeType = engine::ParticleSystemShapeType::Cone;
    puff->shape.angle = 15;
    puff->shape.radius = 0.1f;
    puff->colorOverLifetime.enabled = true;
    // Both keys have the same red, green and blue, and only the alpha falls to 0, so the puff
    // fades out without changing colour.
    puff->colorOverLifetime.color.keys = {{0, color}, {1, engine::Color(color.r, color.g, color.b, 0)}};
}

// A vehicle gun: endless rounds, its muzzle a little ahead of where it is held.
template <class Gun>
Gun* VehicleGun(GameObject& root, const char* name, float damage, float delay, int cartridge, float reload,
                const char* sound) {
    // Gun may be any component type with these fields; the caller sets what belongs to its own
    // kind on the returned pointer.
    auto* gun = root.AddComponent<Gun>();
    gun->Name = name;
    gun->Damage = damage;
    gun->AttackDelay = delay;
    gun->AttackDistance = 300;
    gun->IsFiniteAmmo = false;
    // The gun starts with a full cartridge, and the next line gives it one more cartridge of the
    // same size in reserve.
    gun->AmmoCartridgeCapacity = gun->ammoInCartridgeCount = cartridge;
    gun->AmmoOutOfCartridgeCount = cartridge;
    gun->RechargeDelay = reload;
    gun->IgnoreMuzzleDirection = true;
    gun->SoundAttack = Clip(sound);
    Child(root, "Muzzle", {0, 0, 0.3f});
    return gun;
}

// The quick, light gun of the helicopter. The cylinder stands along y by default, so the 90 degree
// turn about x lays it along the firing direction z. With 0.08 s between shots, 100 rounds last
// about 8 s before the 1.5 s reload.
void BuildHeliMinigun(GameObject& root) {
    AddVisual(root, "Barrels", Shape::Cylinder, assets::Material("GunMetal", {0.12f, 0.12f, 0.14f, 1}), {0, 0, 0.2f},
              {0.15f, 0.3f, 0.15f}, engine::Quat::Euler(90, 0, 0));
    auto* gun = VehicleGun<Game::Weapons::RangedWeapon>(root, "HeliMinigun", 15, 0.08f, 100, 1.5f, "ShotgunShot");
    gun->ScatterAngle = 1;
}

// Shared by the helicopter's rockets, the tank's cannon and the mechs' missiles, which differ only
// in the arguments. All three therefore have the same tube, the same shot sound and explosion
// damage.
void BuildRocketGun(GameObject& root, const char* name, std::string_view projectile, float speed, float damage,
                    float delay, int cartridge, float reload) {
    AddVisual(root, "Tube", Shape::Cylinder, assets::Material("LauncherTube", {0.25f, 0.3f, 0.22f, 1}), {0, 0, 0.1f},
              {0.25f, 0.4f, 0.25f}, engine::Quat::Euler(90, 0, 0));
    auto* gun = VehicleGun<Game::Weapons::RangeWeaponProjectile>(root, name, damage, delay, cartridge, reload, "ShotgunShot");
    // The projectile is looked up by name while the gun is being built, so its template has to be
    // registered by then. This file registers guns but not the projectiles they fire.
    gun->Projectile = engine::Templates::Find(projectile);
    gun->ProjectileSpeedRate = speed;
    gun->RangedWeaponType = Game::Weapons::RangedWeaponType::RocketLauncher;
    gun->WeaponDamageType = Game::Damage::DamageType::Explosion;
}

// The same RangedWeapon type as the minigun, turned into a laser by its shot effect and damage
// type alone. Thirty shots at 0.25 s apart last 7.5 s.
void BuildMechLaser(GameObject& root) {
    AddVisual(root, "Emitter", Shape::Cylinder, assets::Material("MechLaser", {0.3f, 0.5f, 0.9f, 1}), {0, 0, 0.2f},
              {0.2f, 0.3f, 0.2f}, engine::Quat::Euler(90, 0, 0));
    auto* gun = VehicleGun<Game::Weapons::RangedWeapon>(root, "MechLaser", 20, 0.25f, 30, 1.5f, "LaserShot");
    gun->ShotSfx = Game::Weapons::ShotSFXType::Laser;
    gun->WeaponDamageType = Game::Damage::DamageType::Energy;
}

// ---------------------------------------------------------------- helicopter

void BuildHelicopterCabinDoors(engine::AnimatorController& c) {
    // "Open" starts the Opening state from wherever the door is. At the end of that one-second
    // state the exit time leads back to Closed without a second trigger, so one "Open" gives a
    // full cycle.
    c.AddBool("EnterIn").AddTrigger("Open");
    auto& base = c.AddLayer("Base Layer");
    base.AddState("Closed", 1).Loop();
    base.AddState("Opening", 1);
    base.AddAnyStateTransition("Opening").If("Open").Duration(0.05f);
    base.state("Opening").AddTransition("Closed").ExitTime(1).Duration(0.1f);
}

// The cabin is a template of its own, named in VehicleSpecificPrefab of the helicopter. Its
// positions use the same origin as the helicopter's body, so the door and the seat line up only
// while the cabin is placed at the vehicle's origin.
void BuildHelicopterCabin(GameObject& root) {
    auto* cabin = root.AddComponent<V::HelicopterSpecific>();
    cabin->Name = V::VehicleList::Helicopter;
    cabin->GetOutAnimationTime = 1;
    cabin->HasRadio = false;
    cabin->MaxLength = 5;
    cabin->MaxHeight = 2.6f;
    cabin->MaxWidth = 2.4f;
    // The door object is the hinge, not the middle of the door. Its panel is 1 long and shifted
    // back by 0.5, so it runs from z = 1.2 to 0.2 and turning the object swings it about its front
    // edge.
    auto* door = Child(root, "CabinDoor", {-1.2f, 1.4f, 1.2f});
    AddVisual(*door, "Panel", Shape::Cube, assets::Material("BodyHeli", {0.15f, 0.3f, 0.2f, 1}), {0, 0, -0.5f},
              {0.05f, 1, 1});
    auto* animator = door->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(std::string(H::CabinDoors)));
    cabin->CabinAnimator = animator;
    // The height works out to 0.9 - 0.95 + 0.4 = 0.35 for the root of the rig. Both skeleton
    // fields below refer to this one rig.
    auto* skeleton = Child(root, "PlayerSkeleton", {-0.4f, 0.9f - 0.95f + 0.4f, 1.0f});
    SeatedRig(*skeleton);
    cabin->PlayerOnlySkeleton = skeleton->transform();
    cabin->Skeleton = skeleton->transform();
    cabin->PlayerDriverStatusPosition = {-0.4f, 1.3f, 1.0f};
    cabin->ArrowPosOffset = {0, 4, 0};
}

// Holds what flying needs apart from the helicopter body: the ground mask and a looping engine
// source, which is handed over without a clip.
void BuildHelicopterController(GameObject& root) {
    auto* flight = root.AddComponent<V::HelicopterController>();
    flight->GroundLayerMask = GroundMask();
    flight->EngineAudioSource = Source(root, "EngineSound", {0, 1.5f, 0}, true);
}

// The guns are kept as references to their templates; this builder creates neither of them. No
// field receives "GunSound", so it can be reached only through the hierarchy.
void BuildHelicopterGuns(GameObject& root) {
    auto* guns = root.AddComponent<V::HelicopterGunController>();
    guns->MinigunPrefab = engine::Templates::Find(H::HeliMinigun);
    guns->LauncherPrefab = engine::Templates::Find(H::HeliRockets);
    Source(root, "GunSound", {0, 1, 2}, false);
}

// The order matters: the Rigidbody comes first because HeavyBody fetches it, and HeavyBody comes
// before the other children so that they inherit the vehicle layer.
void BuildHelicopter(GameObject& root) {
    root.AddComponent<engine::Rigidbody>();
    auto* heli = root.AddComponent<V::DrivableHelicopter>();
    HeavyLook look{{2.4f, 2.4f, 5}, 0.05f, 1500, {0, 1, 0}, 1.8f};
    HeavyBody(root, look, *heli);
    heli->VehicleControllerPrefab = engine::Templates::Find(H::HelicopterController);
    heli->VehicleSpecificPrefab = engine::Templates::Find(H::HelicopterCabin);
    heli->GunController = engine::Templates::Find(H::HelicopterGuns);
    heli->MaxSpeed = 150;
    heli->SpeedForImpact = 10;
    auto body = assets::Material("BodyHeli", {0.15f, 0.3f, 0.2f, 1});
    auto rotor = assets::Material("Rotor", {0.1f, 0.1f, 0.1f, 1});
    auto* model = Child(root, "Model", {0, 0, 0});
    AddVisual(*model, "Fuselage", Shape::Sphere, body, {0, 1.4f, 0.5f}, {2.4f, 2.2f, 4});
    AddVisual(*model, "Tail", Shape::Cube, body, {0, 1.7f, -3.5f}, {0.35f, 0.35f, 4});
    // A skid is 0.1 thick and centred at 0.1, so its underside is at 0.05, level with the bottom
    // of the collision box. The sign of x also picks the name.
    for (float x : {-1.0f, 1.0f}) AddVisual(root, x < 0 ? "SkidL" : "SkidR", Shape::Cube, body, {x, 0.1f, 0.3f}, {0.1f, 0.1f, 3.5f});
    // The rotor is an empty pivot with the blade centred on it. The component gets the pivot, so
    // turning that transform spins the blade about its middle, 4.5 to each side. The tail rotor
    // below is made the same way.
    auto* big = Child(root, "BigBlade", {0, 2.8f, 0.3f});
    AddVisual(*big, "Blade", Shape::Cube, rotor, {0, 0, 0}, {0.3f, 0.05f, 9});
    auto* small = Child(root, "SmallBlade", {0.25f, 1.8f, -5.4f});
    AddVisual(*small, "Blade", Shape::Cube, rotor, {0, 0, 0}, {0.04f, 1.6f, 0.2f});
    heli->BigBlade = big->transform();
    heli->SmallBlade = small->transform();
    Source(root, "BladesSound", {0, 2.8f, 0}, true)->SetClip(Clip("EngineIdle"));
    heli->MinigunPoint = Child(root, "MinigunPoint", {0, 0.5f, 2.6f})->transform();
    heli->RocketsPoints = {Child(root, "RocketsPointL", {-1.7f, 0.9f, 1})->transform(),
                           Child(root, "RocketsPointR", {1.7f, 0.9f, 1})->transform()};
    auto* obstacles = Child(root, "AdditionalObstacles", {0, 0, 0});
    obstacles->SetActive(false);
    heli->AdditionalObstacles = obstacles;
}

// ---------------------------------------------------------------- tank

void BuildTankController(GameObject& root) {
    // The torque curve below is a straight line from 3 at rest to 1 at TankMaxSpeed, so at half
    // that speed, 20, it gives 2. It follows the constant, and a new top speed stretches the curve
    // with it.
    auto* drive = root.AddComponent<V::TankController>();
    auto* engineSound = Source(root, "EngineSound", {0, 1, -2}, true);
    // Both fields share one source, so a clip, pitch or volume set through one is heard through
    // the other too.
    drive->EngineRunningAudioSource = engineSound;
    drive->EngineAudioSource = engineSound;
    drive->EngineRunningAudioClip = Clip("EngineLow");
    // Full torque from rest, a third of it at the top speed.
    drive->EngineTorqueCurve = engine::AnimationCurve::Linear(0, 3, H::TankMaxSpeed, 1);
    drive->TrackOffset = 0.05f;
    drive->NormalExhaustGas = engine::Templates::Find(H::TankExhaust);
    drive->HeavyExhaustGas = engine::Templates::Find(H::TankHeavyExhaust);
    drive->WheelSlipPrefab = engine::Templates::Find(H::TankWheelDust);
}

// The tank has a launcher only, with no second gun as the helicopter and the mechs have.
void BuildTankGuns(GameObject& root) {
    root.AddComponent<V::TankGunController>()->LauncherPrefab = engine::Templates::Find(H::TankCannon);
}

// The hull, the eight wheels and the tracks belong to the root body, while the turret is a second
// body joined by a hinge. As for the helicopter, the Rigidbody must exist before HeavyBody runs.
void BuildTank(GameObject& root) {
    root.AddComponent<engine::Rigidbody>();
    auto* tank = root.AddComponent<V::DrivableTank>();
    HeavyLook look{{3.0f, 1.1f, 6.2f}, 0.5f, H::TankMass, {0, 0.6f, 0}, 2.3f};
    auto* status = HeavyBody(root, look, *tank);
    // HeavyBody leaves the status at its defaults, so the armour and the health of 1500 have to be
    // set after it returns.
    status->IsArmored = true;
    status->Health.Setup(1500, 1500);
    tank->VehicleControllerPrefab = engine::Templates::Find(H::TankController);
    tank->GunController = engine::Templates::Find(H::TankGuns);
    tank->MaxSpeed = H::TankMaxSpeed;
    tank->SpeedForImpact = 2;
    auto paint = assets::Material("BodyTank", {0.35f, 0.4f, 0.25f, 1});
    auto tyre = assets::Material("Tyre", {0.05f, 0.05f, 0.05f, 1});
    AddVisual(root, "Hull", Shape::Cube, paint, {0, 1.05f, 0}, {3.0f, 1.1f, 6.2f});
    // Wheels: four a side, their colliders under "Wheels", their models and the track bones beside.
    auto* wheels = Child(root, "Wheels", {0, 0, 0});
    // Front to rear, 1.4 apart. Index 0 is the front wheel on both sides, and the names follow it,
    // from "WheelL0" to "WheelR3".
    const float zs[4] = {2.1f, 0.7f, -0.7f, -2.1f};
    for (int s = 0; s < 2; ++s) {
        const float x = s == 0 ? -1.3f : 1.3f;
        const char* side = s == 0 ? "L" : "R";
        for (int i = 0; i < 4; ++i) {
            // Each pass makes a collider, a model and a track bone at the same x and z and appends
            // them to their lists together. Entry i in the three lists of a side therefore means
            // the same wheel, so anything skipped or added must be done in all three.
            auto* w = Child(*wheels, std::string("Wheel") + side + std::to_string(i), {x, 0.45f, zs[i]});
            auto* wc = w->AddComponent<engine::WheelCollider>();
            wc->SetRadius(0.4f);
            wc->SetMass(50);
            wc->SetSuspensionDistance(0.2f);
            // Each wheel carries about an eighth of 3000 kg, roughly 3700 N, which presses a
            // spring of 60000 in by about 6 cm of the 20 cm travel. A much heavier tank needs a
            // stiffer spring.
            wc->SetSuspensionSpring({60000, 8000, 0.5f});
            // The curve is a copy, so the change takes effect only when it is written back.
            // Reading it first keeps its other values as they were.
            engine::WheelFrictionCurve sideways = wc->sidewaysFriction();
            sideways.stiffness = 0.5f;
            wc->SetSidewaysFriction(sideways);
            auto* model = Child(root, std::string("WheelModel") + side + std::to_string(i), {x, 0.45f, zs[i]});
            // The diameter of 0.8 matches the collider radius of 0.4, and the quarter turn about z
            // lays the cylinder's axis across the tank.
            AddVisual(*model, "Tyre", Shape::Cylinder, tyre, {0, 0, 0}, {0.8f, 0.3f, 0.8f}, engine::Quat::Euler(0, 0, 90));
            // The height 0.05 is the lowest point of the wheel, 0.45 - 0.4, where the track meets
            // the ground.
            auto* bone = Child(root, std::string("TrackBone") + side + std::to_string(i), {x, 0.05f, zs[i]});
            (s == 0 ? tank->WheelCollidersLeft : tank->WheelCollidersRight).emplace_back(wc);
            (s == 0 ? tank->WheelTransformLeft : tank->WheelTransformsRight).emplace_back(model->transform());
            (s == 0 ? tank->TrackBoneTransformsLeft : tank->TrackBoneTransformsRight).emplace_back(bone->transform());
        }
        // These gears are shapes without colliders, so they carry no weight. The front one is
        // added first and has index 0 on each side.
        for (float z : {2.9f, -2.9f}) {
            auto* gear = Child(root, std::string("Idler") + side + (z > 0 ? "Front" : "Rear"), {x, 0.7f, z});
            AddVisual(*gear, "Gear", Shape::Cylinder, paint, {0, 0, 0}, {0.5f, 0.25f, 0.5f}, engine::Quat::Euler(0, 0, 90));
            (s == 0 ? tank->UselessGearTransformsLeft : tank->UselessGearTransformsRight).emplace_back(gear->transform());
        }
        // The track: a textured band whose texture scrolls with the wheels.
        auto* track = AddVisual(root, std::string("Track") + side, Shape::Cube,
                                assets::TexturedMaterial("TankTrack", "Sidewalk", {0.25f, 0.25f, 0.25f, 1}), {x, 0.45f, 0},
                                {0.5f, 0.9f, 6.6f});
        (s == 0 ? tank->TrackObjectLeft : tank->TrackObjectRight) = track->GetComponent<engine::Renderer>();
    }
    // Yaw 180 faces the rear and pitch -60 tilts the point upwards, so the exhaust leaves behind
    // the tank and rises.
    tank->ExhaustGasPoint = Child(root, "ExhaustGasPoint", {0.9f, 1.5f, -3.2f}, engine::Quat::Euler(-60, 180, 0))->transform();
    // The turret: its own light body on a hinge about the hull's up axis.
    auto* tower = Child(root, "Tower", {0, 1.95f, -0.3f});
    // The box is 0.7 high and centred at 1.95, so its underside is at 1.6, exactly on top of the
    // hull's box.
    auto* towerBox = tower->AddComponent<engine::BoxCollider>();
    towerBox->SetSize({2.2f, 0.7f, 2.6f});
    auto* towerBody = tower->AddComponent<engine::Rigidbody>();
    towerBody->SetMass(H::TurretMass);
    // The joint needs a body at both ends: the turret's own, added just above, and the root's. The
    // axis is y, so the turret can turn sideways but not tip.
    auto* hinge = tower->AddComponent<engine::HingeJoint>();
    hinge->SetConnectedBody(root.GetComponent<engine::Rigidbody>());
    hinge->SetAxis({0, 1, 0});
    // The range covers 320 degrees and leaves an arc of 40 behind the tank that the turret cannot
    // enter, so it cannot go all the way round. The limits count only with SetUseLimits on.
    hinge->SetLimits({-160, 160});
    hinge->SetUseLimits(true);
    AddVisual(*tower, "TurretBody", Shape::Cube, paint, {0, 0, 0}, {2.2f, 0.7f, 2.6f});
    // The pivot lies on the turret's front face, at 2.6 / 2 = 1.3. The barrel is 3.2 long and
    // centred 1.6 ahead, so it begins at the pivot, and pitching this object raises it from its
    // root.
    auto* gun = Child(*tower, "MainGun", {0, 0.1f, 1.3f});
    AddVisual(*gun, "Barrel", Shape::Cube, paint, {0, 0, 1.6f}, {0.2f, 0.2f, 3.2f});
    // The camera and the aim pass through the turret too while the tank is driven.
    status->AdditionalColliders.emplace_back(towerBox);
    tank->Tower = tower->transform();
    tank->MainGun = gun->transform();
    // The barrel ends at 3.2, so shots start 0.1 beyond its tip.
    tank->MainGunOut = Child(*gun, "MainGunOut", {0, 0, 3.3f})->transform();
}

// ---------------------------------------------------------------- mechs

void MechLocomotion(engine::AnimatorController& c, bool spider) {
    // Both kinds declare the same parameters, though only the two-legged mech gets the states for
    // the quarter and half turns and for shooting.
    c.AddFloat("Forward").AddFloat("Turn").AddTrigger("Up").AddTrigger("Down");
    c.AddTrigger("Right90").AddTrigger("Left90").AddTrigger("Turn180").AddBool("MakeShoot");
    auto& base = c.AddLayer("Base Layer");
    base.AddState("Sit", 1).Loop();
    base.AddState("StandUp", 1.2f);
    // Forward and Turn scale the motion, so this one state covers standing, walking and turning.
    // Forward 0.5 gives 1.5 m/s, Turn -1 gives 45 degrees per second to the left, and with both at
    // 0 the mech stands still.
    base.AddState("Walk", 1.2f).Loop().Motion(
        {.velocity = {0, 0, H::MechWalkSpeed}, .scaleZ = "Forward", .turnRate = H::MechTurnRate, .scaleTurn = "Turn"});
    base.AddState("SitDown", 1.2f);
    base.state("Sit").AddTransition("StandUp").If("Up").Duration(0.1f);
    base.state("StandUp").AddTransition("Walk").ExitTime(1).Duration(0.1f);
    // Reached from any state, so the mech can sit down in the middle of a turn or while shooting.
    // Barring the transition to itself stops a repeated "Down" from restarting the movement.
    base.AddAnyStateTransition("SitDown").If("Down").CanTransitionToSelf(false).Duration(0.1f);
    base.state("SitDown").AddTransition("Sit").ExitTime(1).Duration(0.1f);
    // The spider stops here: it turns only through the Turn value of Walk.
    if (spider) return;
    // A quarter turn to either side in 1.5 s, a half turn in 2 s; shooting stands still.
    base.AddState("Right90", 1.5f).Motion({.turnRate = 60});
    // Rate and length belong together: 60 x 1.5 = 90 degrees, and for the half turn 90 x 2 = 180.
    // Changing one without the other changes the angle turned. No parameter scales these, and a
    // negative rate turns left.
    base.AddState("Left90", 1.5f).Motion({.turnRate = -60});
    base.AddState("Turn180", 2).Motion({.turnRate = 90});
    base.AddState("Shoot", 0.5f).Loop();
    // Each name serves as both the state and its trigger, so the two must be spelled alike. A turn
    // starts from Walk and returns there when it has played through.
    for (const char* turn : {"Right90", "Left90", "Turn180"}) {
        base.state("Walk").AddTransition(turn).If(turn).Duration(0.05f);
        base.state(turn).AddTransition("Walk").ExitTime(1).Duration(0.05f);
    }
    // A bool and not a trigger, so the mech stays in Shoot for as long as it is set. The way in is
    // from Walk alone, so a shot asked for during a turn waits until the turn has ended.
    base.state("Walk").AddTransition("Shoot").If("MakeShoot").Duration(0.1f);
    base.state("Shoot").AddTransition("Walk").IfNot("MakeShoot").Duration(0.1f);
}

// The cast gives both branches of the conditional one common pointer type. The shared fields are
// then set through the base class.
void BuildMechController(GameObject& root, bool spider) {
    V::MechController* legs = spider ? static_cast<V::MechController*>(root.AddComponent<V::MechSpiderController>())
                                     : root.AddComponent<V::MechBigfootController>();
    legs->GroundMask = GroundMask();
    legs->EngineAudioSource = Source(root, "EngineSound", {0, 2, 0}, false);
    legs->FootStepsClip = Clip("EngineLow");
    legs->IdleClip = Clip("EngineIdle");
    legs->StadUp = Clip("GearShift");
    legs->SitDown = Clip("GearShift");
    // The cast yields null for a controller that is not a MechBigfootController, which then goes
    // without turning sounds, in keeping with the spider animator that has no turning states.
    if (auto* bigfoot = dynamic_cast<V::MechBigfootController*>(legs)) {
        bigfoot->toSideRotation = Clip("GearShift");
        bigfoot->toBackRotation = Clip("GearShift");
    }
}

// One template arms both kinds of mech; the differing heights of the guns come from the mount
// points in BuildMechKind.
void BuildMechGuns(GameObject& root) {
    auto* guns = root.AddComponent<V::MechGunController>();
    guns->RangedWeaponPrefab = engine::Templates::Find(H::MechLaser);
    guns->LauncherPrefab = engine::Templates::Find(H::MechMissiles);
    guns->GroundLayerMask = GroundMask();
    // Shots go where the camera aims; the permitted-direction rule stays off for these mechs.
    guns->LimitedShotDirections = false;
    guns->PermittedAngleForShooting = 45;
    Source(root, "GunSound", {0, 3, 1}, false);
}

// Builds both mechs with the same parts, and the flag picks the sizes, shapes, controller and
// animator. The spider's origin is in the middle of its body and the other's is between its feet,
// so heights of the two cannot be compared directly.
void BuildMechKind(GameObject& root, bool spider) {
    root.AddComponent<engine::Rigidbody>();
    auto* mech = root.AddComponent<V::DrivableMech>();
    // The spider stands on its legs below its origin; the two-legged mech on its feet at it.
    const float feet = spider ? -1.0f : 0.0f;
    // The spider's box reaches from -0.6 to 0.6 around its origin. The box of the two-legged mech
    // begins at 3.0, above the legs, and ends at 5.0.
    HeavyLook look = spider ? HeavyLook{{3.4f, 1.2f, 3.4f}, feet + 0.4f, 6000, {0, -0.3f, 0}, 2.5f}
                            : HeavyLook{{2.4f, 2.0f, 1.8f}, 3.0f, 8000, {0, 1.5f, 0}, 2.2f};
    HeavyBody(root, look, *mech);
    mech->VehicleControllerPrefab = engine::Templates::Find(spider ? H::SpiderController : H::MechController);
    mech->GunControllerPrefab = engine::Templates::Find(H::MechGuns);
    mech->MaxSpeed = 20;
    mech->SpeedForImpact = 6;
    // HeavyBody returns the status and not the object, so it is found again by name; renaming
    // "Body" there breaks this line. The leg colliders join the box on that same object, beside
    // the status.
    auto* body = root.transform()->Find("Body")->gameObject();
    // The legs: a capsule down to the ground and a wide foot plate; all of the mech slides
    // without friction, so its animation alone moves it.
    auto frictionless = std::make_shared<engine::PhysicMaterial>("MechFeet", 0.0f, 0.0f, 0.0f, engine::PhysicMaterialCombine::Minimum);
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(spider ? 1.0f : 0.9f);
    capsule->SetHeight(spider ? 2.0f : 4.0f);
    // Half the height is added to the feet so that the capsule ends at the ground: from -1 to 1
    // for the spider, where height 2 and radius 1 make it a ball, and from 0 to 4 for the other.
    capsule->SetCenter({0, feet + (spider ? 1.0f : 2.0f), 0});
    auto* plate = body->AddComponent<engine::BoxCollider>();
    plate->SetSize(spider ? Vector3(4, 0.4f, 4) : Vector3(2.6f, 0.4f, 2.2f));
    plate->SetCenter({0, feet + 0.2f, 0});
    // Runs after the box, the capsule and the plate are all in place; a collider added later would
    // keep its own friction and drag on the ground. Minimum takes the lower friction of the two
    // surfaces, which is the 0 of this material.
    for (auto* c : body->GetComponents<engine::Collider>()) c->SetSharedMaterial(frictionless);
    mech->mainCollider = capsule;
    auto paint = assets::Material(spider ? "BodySpider" : "BodyMech", spider ? engine::Color(0.45f, 0.2f, 0.2f, 1) : engine::Color(0.55f, 0.55f, 0.6f, 1));
    // What hangs on this part turns apart from the legs: the torso or turret and the gun points.
    // The legs and the camera targets hang on the root and do not follow it.
    auto* rotated = Child(root, "RotatedPart", {0, spider ? 0.4f : 3.9f, 0});
    mech->rotatedPart = rotated->transform();
    if (spider) {
        AddVisual(root, "Abdomen", Shape::Sphere, paint, {0, 0, -0.8f}, {2.6f, 1.2f, 2.6f});
        for (int i = 0; i < 4; ++i) {
            // The low bit of i picks the side and its half picks the end: 0 is front left, 1 front
            // right, 2 rear left, 3 rear right.
            const float x = i % 2 ? 1.6f : -1.6f, z = i < 2 ? 1.3f : -1.3f;
            AddVisual(root, "Leg" + std::to_string(i), Shape::Cube, paint, {x, -0.5f, z}, {0.3f, 1.2f, 0.3f});
        }
        AddVisual(*rotated, "Turret", Shape::Cube, paint, {0, 0.2f, 0.4f}, {1.6f, 0.6f, 1.6f});
    } else {
        AddVisual(*rotated, "Torso", Shape::Cube, paint, {0, 0, 0}, {2.4f, 1.6f, 1.8f});
        for (float x : {-0.8f, 0.8f}) {
            AddVisual(root, x < 0 ? "LegL" : "LegR", Shape::Cube, paint, {x, 1.5f, 0}, {0.6f, 3.0f, 0.7f});
            AddVisual(root, x < 0 ? "FootL" : "FootR", Shape::Cube, paint, {x, 0.15f, 0.2f}, {0.9f, 0.3f, 1.4f});
        }
    }
    // Relative to the rotated part, so its own height is added: 0.4 + 0.5 = 0.9 above the origin
    // for the spider, 3.9 + 0.1 = 4.0 for the other.
    const float gunY = spider ? 0.5f : 0.1f;
    mech->LasergunPoint1 = Child(*rotated, "LasergunPoint1", {-1.4f, gunY, 1.0f})->transform();
    mech->LasergunPoint2 = Child(*rotated, "LasergunPoint2", {1.4f, gunY, 1.0f})->transform();
    mech->LauncherPoint1 = Child(*rotated, "LauncherPoint1", {0, gunY + 0.9f, 0.6f})->transform();
    mech->mainTarget = Child(root, "MainTarget", {0, spider ? 0.5f : 3.5f, 0})->transform();
    mech->fixCameraTarget = Child(root, "FixCameraTarget", {0, spider ? 1.5f : 5, 0})->transform();
    mech->testObject = Child(root, "TestObject", {0, 0, 3})->transform();
    // The walk: the animator on the root, so its root motion moves the mech's body.
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(std::string(spider ? H::SpiderAnimator : H::MechAnimator)));
    // Comes after the targets, since it takes mech->mainTarget as it is at this moment. The mech
    // and this component keep pointers to each other.
    auto* legs = root.AddComponent<V::MechAnimationController>();
    legs->isSpider = spider;
    legs->animator = animator;
    legs->groundLayerMask = GroundMask();
    legs->target = mech->mainTarget;
    legs->drivableMech = mech;
    mech->AnimationController = legs;
}

// ---------------------------------------------------------------- parking

// Takes one of each from the pool where it parks, once the scene runs.
class ParkedHeavyVehicles : public engine::Behaviour {
public:
    // The model is a view and not a copy, so the text behind it must outlive the component. The
    // names in HeavyVehicles are constants and do.
    struct Spot {
        std::string_view model;
        Vector3 position;
    };
    // To be filled before Start runs; spots added later are not parked.
    std::vector<Spot> Spots;

protected:
    // Without a registered pool nothing is parked, and a spot whose template is unknown is passed
    // over while the others still go ahead. Neither case is reported.
    void Start() override {
        auto* pools = Game::PoolManager::Registered();
        if (!pools) return;
        for (const Spot& spot : Spots)
            if (const auto* prefab = engine::Templates::Find(spot.model))
                pools->GetFromPool(*prefab, spot.position, engine::Quat::Euler(0, H::ParkedYaw, 0));
    }
};

}  // namespace

// Has one box on the root, from the ground up to 2.2, and no Rigidbody, wheels or hinge. The
// turret parts have the same names as in BuildTank, so "Tower", "MainGun" and "MainGunOut" can be
// found in either.
void BuildTankShape(GameObject& root) {
    root.SetLayer(Layers::BigDynamic);
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetCenter({0, 1.1f, 0});
    box->SetSize({3.4f, 2.2f, 6.5f});
    auto body = assets::Material("BodyTank", {0.35f, 0.4f, 0.25f, 1});
    auto track = assets::Material("Track", {0.1f, 0.1f, 0.1f, 1});
    AddVisual(root, "Hull", Shape::Cube, body, {0, 1.0f, 0}, {3.0f, 1.0f, 6.2f});
    for (float x : {-1.5f, 1.5f}) AddVisual(root, x < 0 ? "TrackL" : "TrackR", Shape::Cube, track, {x, 0.5f, 0}, {0.6f, 1.0f, 6.5f});
    auto* turret = Child(root, "Tower", {0, 1.75f, -0.3f});
    AddVisual(*turret, "TurretBody", Shape::Cube, body, {0, 0, 0}, {2.2f, 0.7f, 2.6f});
    auto* gun = Child(*turret, "MainGun", {0, 0.1f, 1.3f});
    AddVisual(*gun, "Barrel", Shape::Cube, body, {0, 0, 1.6f}, {0.2f, 0.2f, 3.2f});
    Child(*gun, "MainGunOut", {0, 0, 3.3f});
}

// Parts are registered ahead of what looks them up: animators, guns and puffs first, then cabins
// and controllers, then the vehicle that names them. Keep a new part above its user, so that the
// lookup succeeds even if a template is built early.
void RegisterHeavyVehicleTemplates() {
    using engine::Templates;
    engine::AnimatorController::Register(std::string(H::CabinDoors), BuildHelicopterCabinDoors);
    // The lambda fixes the spider flag, because a registered builder receives only the object it
    // fills. The templates below that take extra arguments are wrapped for the same reason.
    engine::AnimatorController::Register(std::string(H::MechAnimator), [](engine::AnimatorController& c) { MechLocomotion(c, false); });
    engine::AnimatorController::Register(std::string(H::SpiderAnimator), [](engine::AnimatorController& c) { MechLocomotion(c, true); });
    Templates::Register(std::string(H::HeliMinigun), BuildHeliMinigun);
    Templates::Register(std::string(H::HeliRockets), [](GameObject& r) {
        BuildRocketGun(r, "HeliRockets", Blasts::RocketProjectile, 70, 60, 0.4f, 4, 3);
    });
    Templates::Register(std::string(H::TankCannon), [](GameObject& r) {
        BuildRocketGun(r, "TankCannon", Blasts::RocketProjectile, 90, 150, 0.5f, 1, 2.5f);
    });
    Templates::Register(std::string(H::MechLaser), BuildMechLaser);
    Templates::Register(std::string(H::MechMissiles), [](GameObject& r) {
        BuildRocketGun(r, "MechMissiles", Blasts::HomingRocket, 25, 80, 0.6f, 2, 3);
    });
    Templates::Register(std::string(H::TankExhaust), [](GameObject& r) { BuildPuff(r, {0.5f, 0.5f, 0.5f, 0.4f}, 6, 0.4f, 1); });
    Templates::Register(std::string(H::TankHeavyExhaust), [](GameObject& r) { BuildPuff(r, {0.15f, 0.15f, 0.15f, 0.7f}, 20, 0.7f, 2); });
    Templates::Register(std::string(H::TankWheelDust), [](GameObject& r) { BuildPuff(r, {0.55f, 0.5f, 0.4f, 0.5f}, 10, 0.5f, 1); });
    Templates::Register(std::string(H::HelicopterCabin), BuildHelicopterCabin);
    Templates::Register(std::string(H::HelicopterController), BuildHelicopterController);
    Templates::Register(std::string(H::HelicopterGuns), BuildHelicopterGuns);
    Templates::Register(std::string(H::Helicopter), BuildHelicopter);
    Templates::Register(std::string(H::TankController), BuildTankController);
    Templates::Register(std::string(H::TankGuns), BuildTankGuns);
    Templates::Register(std::string(H::Tank), BuildTank);
    Templates::Register(std::string(H::MechController), [](GameObject& r) { BuildMechController(r, false); });
    Templates::Register(std::string(H::SpiderController), [](GameObject& r) { BuildMechController(r, true); });
    Templates::Register(std::string(H::MechGuns), BuildMechGuns);
    Templates::Register(std::string(H::Mech), [](GameObject& r) { BuildMechKind(r, false); });
    Templates::Register(std::string(H::SpiderMech), [](GameObject& r) { BuildMechKind(r, true); });
}

// Only creates the object that does the parking, so no vehicle exists yet when this returns. The
// templates must be registered before its Start runs, or the spots are skipped.
void BuildHeavyVehicles(const Vector3& playerStart) {
    auto* parked = GameObject::Create("ParkedHeavyVehicles")->AddComponent<ParkedHeavyVehicles>();
    // The offsets are added to the player's start, so the whole row moves with it. The spider
    // alone is raised, by 1.05: its feet are 1 below its origin, which leaves them 0.05 above the
    // height of the start.
    parked->Spots = {{H::Helicopter, playerStart + H::HelicopterFromPlayerStart},
                     {H::Tank, playerStart + H::TankFromPlayerStart},
                     {H::Mech, playerStart + H::MechFromPlayerStart},
                     {H::SpiderMech, playerStart + H::SpiderFromPlayerStart + Vector3(0, 1.05f, 0)}};
}

}  // namespace content
