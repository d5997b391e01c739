/*
 * Builds the motorcycle and the pedal bicycle as object templates: a parked body for each, the
 * controllers that drive them, and for the motorcycle a cabin model shown while it is ridden. The
 * measures travel in a TwoWheelLook, filled in once per vehicle and handed to shared helpers that
 * add the wheels, stand, colliders, sensor and entry points. A vehicle does not hold its
 * controller or cabin but finds their templates by name, so those names have to be registered as
 * well. Within a builder the order matters: layer and rigid body first, then the shared body, then
 * the parts that look up children by name.
 */
#include "content/VehiclesTwoWheel.h"

#include <memory>
#include <string>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Explosions.h"
#include "content/Tables.h"
#include "content/Vehicles.h"
#include "content/world/CityLayout.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "game/damage/RealFixedJoint.h"
#include "game/damage/SurfaceSensor.h"
#include "game/vehicles/BikeController.h"
#include "game/vehicles/MotorcycleController.h"
#include "game/vehicles/TwoWheelParts.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"

namespace content {

using assets::AddVisual;
using assets::Shape;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
namespace Quat = engine::Quat;

namespace {

// The layer is copied from the parent at the moment of creation, which is why the two vehicle
// builders set the root's layer before they add any part. A part that needs another layer, such as
// the water sensor, sets it afterwards.
GameObject* Child(GameObject& parent, const std::string& name, const Vector3& local,
                  const engine::Quaternion& rotation = Quat::Identity()) {
    auto* go = GameObject::Create(name, parent.transform());
    go->SetLayer(parent.layer());
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalRotation(rotation);
    return go;
}

// Searches the whole rig below the holder by name. Callers use the result directly, so the name
// has to be one that BuildHumanoidRig gives, side suffix included ("upper_arm.R").
Transform* Bone(GameObject& rigHolder, std::string_view name) { return rigHolder.transform()->FindDeep(std::string(name)); }

// A two-wheeler's measures: wheel radius and centres, the frame's box above them.
struct TwoWheelLook {
    // The defaults are the motorcycle's own figures: MotorcycleLook changes just the paint and the
    // top speed. Editing a default therefore reshapes the motorcycle, while the bicycle follows
    // only where BikeLook leaves a field alone.
    float wheelRadius = 0.33f;
    float wheelBase = 1.4f;        // front to rear axle
    float tyreWidth = 0.12f;
    Vector3 frameCenter{0, 0.8f, 0};
    Vector3 frameSize{0.45f, 0.55f, 1.8f};
    float seatHeight = 0.85f;
    float seatZ = -0.25f;
    float barHeight = 1.05f;
    float barZ = 0.55f;
    float maxSpeed = 100;
    // Neither look sets this, so both vehicles weigh 500. The wheels' spring is tuned to that
    // weight and has to change with it.
    float mass = 500;
    // Empty until MotorcycleLook or BikeLook fills it in; the visuals of one vehicle then share
    // the one material.
    std::shared_ptr<engine::Material> paint;
};

// The wheels under "Wheels" (front first, steered), each a ray-cast wheel that keeps its model
// (the first child) on its pose; the kick stand that carries the parked bike, with the parked
// look of the wheels on it.
void AddWheelsAndStand(GameObject& root, const TwoWheelLook& look) {
    auto tyre = assets::Material("Tyre", {0.05f, 0.05f, 0.05f, 1});
    auto* wheels = Child(root, "Wheels", {0, 0, 0});
    auto* steering = wheels->AddComponent<Game::Vehicles::SteeringWheels>();
    // The sign of z tells front from rear here and in the loop for the stand, so the wheel base
    // must be above zero. The motorcycle's 1.4 gives axles at +0.7 and -0.7.
    for (float z : {look.wheelBase / 2, -look.wheelBase / 2}) {
        // Mounted above the radius by 0.1, half of the suspension's travel: with a radius of 0.33
        // the hub is at 0.43, and a wheel hanging halfway down has its centre at 0.33, its tyre
        // just reaching the root's own height.
        auto* wheel = Child(*wheels, z > 0 ? "FrontWheel" : "RearWheel", {0, look.wheelRadius + 0.1f, z});
        auto* wc = wheel->AddComponent<engine::WheelCollider>();
        wc->SetRadius(look.wheelRadius);
        // The travel has to be longer than the sag: 500 kg is about 4900 N, so 2450 N per wheel,
        // and over a spring of 30000 that is 0.08 m of these 0.2.
        wc->SetSuspensionDistance(0.2f);
        wc->SetMass(15);
        // About 0.08 m of sag under half the bike's weight each.
        wc->SetSuspensionSpring({30000, 3500, 0.5f});
        auto* model = Child(*wheel, "Model", {0, 0, 0});
        // The cylinder's axis is its Y, so the tyre's width goes into the Y scale and the diameter
        // into X and Z; the turn of 90 degrees about Z then lays the axis along the axle.
        AddVisual(*model, "Tyre", Shape::Cylinder, tyre, {0, 0, 0}, {look.wheelRadius * 2, look.tyreWidth, look.wheelRadius * 2},
                  Quat::Euler(0, 0, 90));
        auto* controller = wheel->AddComponent<Game::Vehicles::SimpleWheelController>();
        controller->IsBikeWheel = true;
        // Just the front collider joins the list, so the rear wheel never steers.
        if (z > 0) steering->Wheels.emplace_back(wc);
    }
    // Wheels and stand are two ways of holding the bike up. It starts parked, so the wheels are
    // off and the stand below is left on.
    wheels->SetActive(false);
    // Parked, the bike stands on a wide flat foot under its wheels, which shows them too.
    auto* stand = Child(root, "VehicleSubstrateColider", {0, 0, 0});
    // The foot is 0.1 high with its centre at 0.05, so its underside lies exactly at the root's
    // height. Its 0.9 of width, against tyres of 0.12 or 0.05, is what keeps a parked bike from
    // tipping over.
    auto* foot = stand->AddComponent<engine::BoxCollider>();
    foot->SetCenter({0, 0.05f, 0});
    foot->SetSize({0.9f, 0.1f, look.wheelBase});
    for (float z : {look.wheelBase / 2, -look.wheelBase / 2})
        AddVisual(*stand, z > 0 ? "FrontTyre" : "RearTyre", Shape::Cylinder, tyre, {0, look.wheelRadius, z},
                  {look.wheelRadius * 2, look.tyreWidth, look.wheelRadius * 2}, Quat::Euler(0, 0, 90));
}

// The body, health, source, fall-off volume, water sensor and points every two-wheeler has.
void BuildTwoWheelBody(GameObject& root, Game::Vehicles::DrivableVehicle& vehicle, const TwoWheelLook& look) {
    using namespace Game::Vehicles;
    // The root must already carry its rigid body: both vehicle builders add it before calling
    // this.
    auto* rb = root.GetComponent<engine::Rigidbody>();
    rb->SetMass(look.mass);
    rb->SetDrag(0.1f);
    // Well below the frame's centre at 0.8, which makes the bike harder to tip. The CenterOfMass
    // point further down repeats the same position, so move the two together.
    rb->SetCenterOfMass({0, 0.5f, 0});
    auto* frame = Child(root, "Body", {0, 0, 0});
    auto* box = frame->AddComponent<engine::BoxCollider>();
    box->SetCenter(look.frameCenter);
    box->SetSize(look.frameSize);
    frame->AddComponent<VehicleStatus>();
    frame->AddComponent<VehicleSource>();
    AddWheelsAndStand(root, look);
    // Both children are made by AddWheelsAndStand just above and are found by name, so that call
    // has to come first and the names have to match.
    vehicle.Wheels = root.transform()->Find("Wheels")->gameObject();
    vehicle.VehicleSubstrateColider = root.transform()->Find("VehicleSubstrateColider")->gameObject();
    vehicle.MaxSpeed = look.maxSpeed;
    vehicle.Acceleration = 1;
    vehicle.DamagePerSpeed = 3;
    vehicle.ExitLeftMinDistance = 1.2f;
    vehicle.ExitRightMinDistance = 1.2f;
    vehicle.ExitUpMinDistance = 2;
    // With a radius of 0.3 around a height of 0.6 the sensor covers 0.3 to 0.9 above the root, so
    // shallow water passes beneath it.
    auto* sensorObject = Child(root, "WaterSensor", {0, 0.6f, 0});
    sensorObject->SetLayer(Layers::CollisionSensor);
    auto* water = sensorObject->AddComponent<engine::SphereCollider>();
    water->SetRadius(0.3f);
    water->SetIsTrigger(true);
    vehicle.WaterSensor = sensorObject->AddComponent<Game::Sensors::WaterSensor>();
    // Points: the body walks to either side of the seat; thrown off, it lands beside the bike.
    auto* points = Child(root, "VehiclePoints", {0, 0, 0});
    // Positions are relative to the root, as the holder sits at its origin. A yaw of 90 faces +X
    // and -90 faces -X: someone at x = -0.7 with yaw 90 looks at the bike, and at x = -1.0 with
    // yaw -90 looks away from it.
    auto point = [&](const char* name, const Vector3& at, float yaw = 0) {
        return Child(*points, name, at, Quat::Euler(0, yaw, 0))->transform();
    };
    vehicle.VehiclePoints.CenterOfMass = point("CenterOfMass", {0, 0.5f, 0});
    vehicle.VehiclePoints.DriverPosition = point("DriverPosition", {0, look.seatHeight, look.seatZ});
    vehicle.VehiclePoints.TrafficDriverPosition = point("TrafficDriverPosition", {0, look.seatHeight, look.seatZ});
    vehicle.VehiclePoints.JumpOutPosition = point("JumpOutPosition", {-1.5f, 0.5f, 0});
    // The two entry points flank the seat and face it. The forced ones both use the left side: the
    // entry shares the spot of the ordinary left one, while the exit is 0.3 farther out and faces
    // away, so the body ends clear of the frame.
    vehicle.VehiclePoints.EnterFromPositions = {point("EnterFromLeft", {-0.7f, 0, look.seatZ}, 90),
                                                point("EnterFromRight", {0.7f, 0, look.seatZ}, -90),
                                                point("ForcedExit", {-1.0f, 0, look.seatZ}, -90),
                                                point("ForcedEnter", {-0.7f, 0, look.seatZ}, 90),
                                                point("DeadExit", {-1.0f, 0, 0}, -90)};
}

// The volume above the frame: whatever gets into it (a wall met head-on, the ground once the bike
// lies down) throws the rider off. Off until the bike is ridden.
Game::Vehicles::BikeTrigger* AddFallOffVolume(GameObject& root, const TwoWheelLook& look) {
    auto* volume = Child(root, "BikeTrigger", {0, 0, 0});
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    // For the motorcycle this gives a centre at height 1.15 and z 0.95, so the box spans 0.9 to
    // 1.4 upwards and 0.7 to 1.2 forwards. It begins at the front axle and stays 0.9 above the
    // ground while the bike is upright, so level riding does not set it off.
    box->SetCenter({0, look.frameCenter.y + 0.35f, look.wheelBase / 2 + 0.25f});
    box->SetSize({0.9f, 0.5f, 0.5f});
    auto* trigger = volume->AddComponent<Game::Vehicles::BikeTrigger>();
    trigger->SetEnabled(false);
    return trigger;
}

// A rider skeleton: the humanoid rig with its limbs hidden, seated astride with the hands
// forward on the bar.
void AstrideRig(GameObject& holder, float armsForward) {
    // The rig has to exist before the rest can run, since the poses below look its bones up by
    // name. Objects that carry a renderer are then switched off, the inactive ones included in the
    // search, and the bones are posed as usual.
    BuildHumanoidRig(holder);
    for (auto* renderer : holder.GetComponentsInChildren<engine::Renderer>(true)) renderer->gameObject()->SetActive(false);
    for (const char* side : {".R", ".L"}) {
        const std::string s = side;
        // A negative turn about X swings a hanging limb forward. The thigh goes 70 degrees forward
        // and the shin bends 75 back, which leaves the shin 5 degrees off vertical with the foot
        // under the knee.
        Bone(holder, "thigh" + s)->SetLocalRotation(Quat::Euler(-70, 0, 0));
        Bone(holder, "shin" + s)->SetLocalRotation(Quat::Euler(75, 0, 0));
        // With 60 passed in, the upper arm rises 60 degrees ahead and the forearm adds 20, so the
        // lower arm points 80 degrees forward of hanging, measured from the chest.
        Bone(holder, "upper_arm" + s)->SetLocalRotation(Quat::Euler(-armsForward, 0, 0));
        Bone(holder, "forearm" + s)->SetLocalRotation(Quat::Euler(-20, 0, 0));
    }
    Bone(holder, "spine")->SetLocalRotation(Quat::Euler(20, 0, 0));
}

void AddSounds(GameObject& root, Game::Vehicles::VehicleController& controller) {
    // The engine's sound loops, as it has to last as long as the engine runs; the brake's source
    // is left without a loop. A spatial blend of 1 makes both fully positional, the engine
    // carrying to 60 and the brake to 40. No clip is set on either source here.
    auto* engineSound = Child(root, "EngineSound", {0, 0.5f, 0.3f})->AddComponent<engine::AudioSource>();
    engineSound->SetLoop(true);
    engineSound->SetSpatialBlend(1);
    engineSound->SetMaxDistance(60);
    controller.EngineAudioSource = engineSound;
    auto* brakeSound = Child(root, "BrakeSound", {0, 0.3f, 0})->AddComponent<engine::AudioSource>();
    brakeSound->SetSpatialBlend(1);
    brakeSound->SetMaxDistance(40);
    controller.BrakeAudioSource = brakeSound;
}

// Seven entries are made from three recordings by repeating the pointers. The parked vehicle's
// sounds and the cabin both take this list, so they stay in step.
std::vector<engine::AudioClipPtr> MotorcycleClips() {
    auto idle = engine::Resources::LoadAudioClip("Sounds/EngineIdle");
    auto low = engine::Resources::LoadAudioClip("Sounds/EngineLow");
    auto high = engine::Resources::LoadAudioClip("Sounds/EngineHigh");
    return {idle, low, low, high, high, high, high};
}

// ---------------------------------------------------------------- motorcycle

TwoWheelLook MotorcycleLook() {
    // Called by the vehicle's builder and again by the cabin's, so the parked and the ridden model
    // get the same seat, bar and wheel positions.
    TwoWheelLook look;
    look.paint = assets::Material("BodyMoto", {0.9f, 0.5f, 0.05f, 1});
    look.maxSpeed = 120;
    return look;
}

// The frame, tank and seat; the handlebar and fork belong to the cabin while ridden.
void MotorcycleFrameLook(GameObject& parent, const TwoWheelLook& look) {
    // Both callers look up the child named "Tank" right afterwards to list its renderer for
    // repainting, so that name is relied on outside this function.
    auto seat = assets::Material("Seat", {0.1f, 0.1f, 0.1f, 1});
    AddVisual(parent, "Tank", Shape::Cube, look.paint, {0, 0.85f, 0.15f}, {0.35f, 0.3f, 0.8f});
    AddVisual(parent, "Frame", Shape::Cube, look.paint, {0, 0.6f, 0}, {0.2f, 0.25f, 1.1f});
    AddVisual(parent, "Seat", Shape::Cube, seat, {0, look.seatHeight, look.seatZ}, {0.3f, 0.1f, 0.55f});
}

// The body is assembled from the root down: layer, rigid body and vehicle component first, because
// BuildTwoWheelBody needs all three. The controller and cabin are left as references to templates.
void BuildMotorcycle(GameObject& root) {
    using namespace Game::Vehicles;
    root.SetLayer(Layers::BigDynamic);
    root.AddComponent<engine::Rigidbody>();
    auto* bike = root.AddComponent<DrivableMotorcycle>();
    const TwoWheelLook look = MotorcycleLook();
    BuildTwoWheelBody(root, *bike, look);
    bike->Trigger = AddFallOffVolume(root, look);
    // The parked look is gathered under one child, so that a single reference stands for the whole
    // of it. Its handlebar is fixed, unlike the cabin's, which hangs on a turning helm.
    auto* simple = Child(root, "SimpleModel", {0, 0, 0});
    MotorcycleFrameLook(*simple, look);
    AddVisual(*simple, "Handlebar", Shape::Cube, look.paint, {0, look.barHeight, look.barZ}, {0.7f, 0.05f, 0.05f});
    bike->SimpleModel = simple;
    if (auto* renderer = simple->transform()->Find("Tank")->GetComponent<engine::Renderer>())
        bike->BodyRenderers.emplace_back(renderer);
    bike->VehicleControllerPrefab = engine::Templates::Find(TwoWheelTemplates::MotorcycleController);
    bike->VehicleSpecificPrefab = engine::Templates::Find(TwoWheelTemplates::MotorcycleCabin);
    // The sounds sit on the vehicle itself, so the field takes this very component and no template
    // has to be found for it.
    auto* sounds = root.AddComponent<VehicleSound>();
    sounds->EngineSounds = MotorcycleClips();
    sounds->GearShiftSound = engine::Resources::LoadAudioClip("Sounds/GearShift");
    bike->SoundsPrefab = sounds;
    AddVehicleFire(root, false);
}

// The ridden motorcycle's model: the frame, the handlebar turning about its own Z (which points
// up the steering column), the fork's point the front wheel follows, the seated rider skeleton
// and its arms following the bar.
void BuildMotorcycleCabin(GameObject& root) {
    using namespace Game::Vehicles;
    const TwoWheelLook look = MotorcycleLook();
    auto* cabin = root.AddComponent<MotorcycleSpecific>();
    cabin->Name = VehicleList::MotoCrosser;
    cabin->MaxLength = 2.1f;
    cabin->MaxHeight = 1.3f;
    cabin->MaxWidth = 0.8f;
    cabin->HasRadio = false;
    cabin->GetOutAnimationTime = 0.5f;
    cabin->forceGetOutAnimationLength = 1;
    MotorcycleFrameLook(root, look);
    if (auto* renderer = root.transform()->Find("Tank")->GetComponent<engine::Renderer>())
        cabin->BodyRenderers.emplace_back(renderer);
    // The column leans back 10 degrees; its Z runs up it.
    auto* helm = Child(root, "Helm", {0, look.barHeight, look.barZ}, Quat::Euler(-80, 0, 0));
    AddVisual(*helm, "Bar", Shape::Cube, look.paint, {0, 0, 0}, {0.7f, 0.05f, 0.05f});
    AddVisual(*helm, "Fork", Shape::Cube, look.paint, {0, 0.05f, look.barHeight * 0.5f}, {0.08f, 0.08f, look.barHeight * 0.9f});
    cabin->Helm = helm->transform();
    cabin->HelmAngle = 40;
    cabin->MaxLeanAngle = 35;
    // At the motorcycle's measures this is (0, 0.33, 0.7), the same centre as the front tyre shown
    // on the stand, so the wheel does not jump between the parked and the ridden look.
    cabin->FrontWheelPoint = Child(root, "FrontWheelPoint", {0, look.wheelRadius, look.wheelBase / 2})->transform();
    auto* light = AddVisual(root, "Taillight", Shape::Cube, assets::Material("Taillight", {1, 0.05f, 0.05f, 1}),
                            {0, 0.8f, -0.6f}, {0.15f, 0.08f, 0.04f});
    light->SetActive(false);
    cabin->Taillights.emplace_back(light);
    cabin->EngineSounds = MotorcycleClips();
    cabin->GearShiftSound = engine::Resources::LoadAudioClip("Sounds/GearShift");
    cabin->BrakeSound = engine::Resources::LoadAudioClip("Sounds/Brake");
    // The rider: hips on the seat, hands on the bar.
    auto* driver = Child(root, "DriverModel", {0, look.seatHeight + 0.05f - 0.95f, look.seatZ});
    auto* skeleton = Child(*driver, "PlayerSkeleton", {0, 0, 0});
    // Has to come before the arms are set up below, because they record the seated rotations as
    // their straight-ahead state.
    AstrideRig(*skeleton, 60);
    cabin->DriverModel = driver;
    cabin->PlayerOnlySkeleton = skeleton->transform();
    cabin->Skeleton = skeleton->transform();
    cabin->PlayerDriverStatusPosition = {0, look.seatHeight + 0.2f, look.seatZ};
    cabin->DriverStatusPosition = {0, 0.1f, 0};
    cabin->ArrowPosOffset = {0, 2.5f, 0};
    // The arms follow the bar: straight is the seated pose, full lock swings the shoulders round.
    auto* handsObject = Child(root, "HandsController", {0, 0, 0});
    auto* hands = handsObject->AddComponent<MotorcicleHandsPositionController>();
    hands->SteeringWheel = helm->transform();
    // Taken from the helm's own limit of 40, so the arms reach their turned state just when the
    // bar reaches its lock.
    hands->MaxSteeringAngle = cabin->HelmAngle;
    hands->ZeroSteeringAngle = 0;
    auto arm = [&](MotorcicleHandsPositionController::Arm& a, const char* side, float sign) {
        const std::string s = side;
        a.Upperarm.Bone = Bone(*skeleton, "upper_arm" + s);
        a.Forearm.Bone = Bone(*skeleton, "forearm" + s);
        for (auto* b : {&a.Upperarm, &a.Forearm}) {
            // The bone's present rotation is the seated pose, and the two extremes are built on
            // it. For the right upper arm, seated at -60 about X, a left turn gives -75 and a
            // right turn -45; the left arm has the opposite sign and gets them the other way
            // round.
            b->MiddleState = b->Bone->localRotation();
            // Turning left the right hand reaches forward and the left one comes back.
            b->TurnLeftState = b->MiddleState * Quat::Euler(-15 * sign, 0, 0);
            b->TurnRightState = b->MiddleState * Quat::Euler(15 * sign, 0, 0);
        }
    };
    arm(hands->LeftArm, ".L", -1);
    arm(hands->RightArm, ".R", 1);
    hands->spine.ChestBone = Bone(*skeleton, "chest");
    hands->spine.ChestZeroRotation = hands->spine.ChestBone->localRotation();
    // The chest adds up to 12 degrees of yaw to the rotation just recorded. The zero rotation is
    // read through a dereference, so it has to be assigned first.
    hands->spine.ChestMaxRotation = *hands->spine.ChestZeroRotation * Quat::Euler(0, -12, 0);
    cabin->HandsController = handsObject;
}

void BuildMotorcycleController(GameObject& root) {
    auto* controller = root.AddComponent<Game::Vehicles::MotorcycleController>();
    controller->VehicleType = Game::VehicleType::Motorbike;
    controller->ConfigName = "Bike";
    AddSounds(root, *controller);
    // Two separate materials, so that changing the friction of one leaves the other as it was.
    controller->standartFrictionMaterial = std::make_shared<engine::PhysicMaterial>();
    controller->minFrictionMaterial = std::make_shared<engine::PhysicMaterial>();
    controller->ScratchParticles = engine::Templates::Find(VehicleTemplates::ScratchSparks);
}

// ---------------------------------------------------------------- bicycle

TwoWheelLook BikeLook() {
    // Starts from the motorcycle's defaults, so a measure not set below, such as the mass, stays
    // the same for both.
    TwoWheelLook look;
    look.wheelRadius = 0.35f;
    look.wheelBase = 1.1f;
    look.tyreWidth = 0.05f;
    look.frameCenter = {0, 0.8f, 0};
    look.frameSize = {0.3f, 0.4f, 1.3f};
    look.seatHeight = 0.95f;
    look.seatZ = -0.3f;
    // The bar within the rider's reach: the arm joint holds the left hand on it.
    look.barHeight = 1.25f;
    look.barZ = 0.15f;
    look.maxSpeed = 35;
    look.paint = assets::Material("BodyBike", {0.1f, 0.6f, 0.3f, 1});
    return look;
}

// Unlike the motorcycle, the bicycle has no cabin: frame, bar and rider are children of the
// vehicle itself and are there whether it is parked or ridden.
void BuildBike(GameObject& root) {
    using namespace Game::Vehicles;
    root.SetLayer(Layers::BigDynamic);
    root.AddComponent<engine::Rigidbody>();
    auto* bike = root.AddComponent<DrivableBike>();
    const TwoWheelLook look = BikeLook();
    BuildTwoWheelBody(root, *bike, look);
    bike->Trigger = AddFallOffVolume(root, look);
    AddVisual(root, "Frame", Shape::Cube, look.paint, {0, 0.65f, 0}, {0.05f, 0.05f, 0.9f}, Quat::Euler(-15, 0, 0));
    AddVisual(root, "Seat", Shape::Cube, look.paint, {0, look.seatHeight, look.seatZ}, {0.12f, 0.05f, 0.25f});
    if (auto* renderer = root.transform()->Find("Frame")->GetComponent<engine::Renderer>())
        bike->BodyRenderers.emplace_back(renderer);
    // The bar is an object of its own with the grips beneath it, so they move with it if it turns.
    // The grips at 0.22 lie just inside the ends of a bar 0.55 wide, and BikeGripPath in the
    // header names the left one by this same path.
    auto* bar = Child(root, "Handlebar", {0, look.barHeight, look.barZ});
    AddVisual(*bar, "Bar", Shape::Cube, look.paint, {0, 0, 0}, {0.55f, 0.04f, 0.04f});
    auto* grip = Child(*bar, "GripL", {-0.22f, 0, 0});
    Child(*bar, "GripR", {0.22f, 0, 0});
    bike->VehicleControllerPrefab = engine::Templates::Find(TwoWheelTemplates::BikeController);
    // The rider model: the rig the player's own bones take the place of while riding, on the
    // rider animator.
    auto* rider = Child(root, "Rider", {0, look.seatHeight + 0.05f - 0.95f, look.seatZ});
    AstrideRig(*rider, 50);
    auto* animator = rider->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(std::string(TwoWheelTemplates::BikeRiderAnimator)));
    // Starts disabled, so until something enables it the rig keeps the pose that AstrideRig gave
    // it.
    animator->SetEnabled(false);
    // Its left hand held on the bar's grip by an arm joint, whatever the animation does.
    auto* joint = Bone(*rider, "upper_arm.L")->gameObject()->AddComponent<Game::Damage::RealFixedJoint>();
    joint->Forearm = Bone(*rider, "forearm.L");
    joint->Hand = Bone(*rider, "hand.L");
    joint->Target = grip->transform();
    joint->RooTransform = Child(*rider, "JointRoot", {0, 0, 0})->transform();
    joint->OfsetRotation = joint->ForearmOfsetRotation = joint->HandOfsetRotation = {0, 0, 0};
    joint->Transition = 1;
}

void BuildBikeController(GameObject& root) {
    auto* controller = root.AddComponent<Game::Vehicles::BikeController>();
    controller->VehicleType = Game::VehicleType::Bicycle;
    controller->ConfigName = "Bike";
    // Pedals: a little torque, a top speed the bicycle's own.
    controller->EngineTorque = 400;
    auto* seat = root.AddComponent<Game::Vehicles::BikeAnimatorController>();
    // Equal to the length of the "Enter" state in BuildBikeRiderAnimator; change the two together,
    // or the rider is seated before or after the animation ends.
    seat->TimeToSit = 0.4f;
}

void BuildBikeRiderAnimator(engine::AnimatorController& c) {
    // The conditions below refer to these parameters by their text, so a name has to be spelt the
    // same here, in the transitions and in the code that sets it.
    c.AddBool("Enter").AddBool("Sit").AddBool("Revers").AddFloat("Steer", 0.5f).AddFloat("Speed").AddInt("Direction");
    auto& base = c.AddLayer("Base Layer");
    base.AddState("Stand", 1).Loop();
    base.AddState("Enter", 0.4f);
    base.AddState("Ride", 1).Loop();
    base.AddState("Pedal", 0.8f).Loop();
    base.state("Stand").AddTransition("Enter").If("Enter").Duration(0.1f);
    base.state("Enter").AddTransition("Ride").If("Sit").Duration(0.1f);
    // The pair of rules shares the threshold of 0.05 and both comparisons are strict: at 0.2 the
    // rider pedals, at 0 he coasts, and at exactly 0.05 he stays in whichever state he is in.
    base.state("Ride").AddTransition("Pedal").Greater("Speed", 0.05f).Duration(0.2f);
    base.state("Pedal").AddTransition("Ride").Less("Speed", 0.05f).Duration(0.2f);
}

}  // namespace

// On the sidewalk by the kerb, clear of the cars' lane.
engine::Vector3 ParkedMotorcycle(const engine::Vector3& playerStart) {
    // Just the start's z counts; x is fixed at one metre outside the road's edge. South is towards
    // lower z, so a start at z = 100 parks it at 78. The extra 0.05 lets it settle onto the kerb
    // rather than begin inside it.
    return {-city::RoadHalfWidth - 1.0f, city::KerbHeight + 0.05f, playerStart.z - ParkedMotorcycleAhead};
}

engine::Vector3 ParkedBike(const engine::Vector3& playerStart) {
    // The same line as the motorcycle but 18 instead of 22 from the start, which leaves 4 metres
    // between the two.
    return {-city::RoadHalfWidth - 1.0f, city::KerbHeight + 0.05f, playerStart.z - ParkedBikeAhead};
}

void RegisterTwoWheelTemplates() {
    using namespace ActorTemplates;
    // The names that the vehicle builders look up are registered ahead of the vehicles: the
    // rider's animator, both controllers and the cabin.
    engine::AnimatorController::Register(std::string(TwoWheelTemplates::BikeRiderAnimator), BuildBikeRiderAnimator);
    engine::Templates::Register(std::string(TwoWheelTemplates::MotorcycleController), BuildMotorcycleController);
    engine::Templates::Register(std::string(TwoWheelTemplates::MotorcycleCabin), BuildMotorcycleCabin);
    engine::Templates::Register(std::string(TwoWheelTemplates::BikeController), BuildBikeController);
    engine::Templates::Register(std::string(Motorcycle), BuildMotorcycle);
    engine::Templates::Register(std::string(Bike), BuildBike);
}

}  // namespace content
