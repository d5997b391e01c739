/*
 * Builds the parts that make cars drivable. RegisterVehicleTemplates files builder functions under
 * names, and those builders assemble cabins, the driving controller, seat health, scrape sparks
 * and the door animator. MakeDrivableCar then looks up the controller and cabin by name and wires
 * them, with sounds, sensors and entry points, onto an existing car body. BuildGameVehicles places
 * the scene's spots and the entry hub; ParkedCars fills those spots from the pool as sectors
 * become active. ConnectVehicleButtons links the HUD to that hub, so both the hub and the HUD have
 * to exist before it runs.
 */
#include "content/Vehicles.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Tables.h"
#include "content/VehiclesAddOns.h"
#include "content/VehiclesHeavy.h"
#include "content/VehiclesTwoWheel.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "content/world/CityLayout.h"
#include "game/core/InGameLogManager.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerInteractionsManager.h"
#include "content/MiniMapContent.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"

namespace content {

using assets::AddVisual;
using assets::Shape;
using engine::GameObject;
using engine::Vector3;

namespace {

// The layer is copied from the parent once, at creation, so a later layer change on the parent has
// to be repeated on the child. A child that needs its own layer sets it afterwards, as the water
// sensor does.
GameObject* Child(GameObject& parent, const std::string& name, const Vector3& local,
                  const engine::Quaternion& rotation = engine::Quat::Identity()) {
    auto* go = GameObject::Create(name, parent.transform());
    go->SetLayer(parent.layer());
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalRotation(rotation);
    return go;
}

// The path is relative to the root and may go down several levels, as in "SimpleModel/Chassis".
// Callers here test the result for null, which makes each named part of a car body optional.
engine::Transform* Find(GameObject& root, std::string_view path) {
    return root.transform()->Find(std::string(path));
}

// Engine loops per gear: idle in neutral, the low loop in the first two gears, the high one above.
std::vector<engine::AudioClipPtr> EngineClipsPerGear() {
    auto idle = engine::Resources::LoadAudioClip("Sounds/EngineIdle");
    auto low = engine::Resources::LoadAudioClip("Sounds/EngineLow");
    auto high = engine::Resources::LoadAudioClip("Sounds/EngineHigh");
    // The index is the gear: 0 is neutral, 1 and 2 share the low loop, 3 to 6 share the high one.
    // The seven entries hold just three loaded clips between them.
    return {idle, low, low, high, high, high, high};
}

// The rider skeleton: the humanoid rig without its visible limbs, posed as a seated driver with
// the hands on the wheel.
void SeatedRig(GameObject& holder) {
    BuildHumanoidRig(holder);
    // The objects that carry a renderer are switched off rather than destroyed, so their
    // transforms remain in the hierarchy for the posing below.
    for (auto* renderer : holder.GetComponentsInChildren<engine::Renderer>(true)) renderer->gameObject()->SetActive(false);
    // Walks the whole hierarchy for each bone and turns each transform whose name matches exactly.
    // A name the rig lacks changes nothing and reports nothing, so renaming a bone in the rig
    // silently loses its pose.
    auto pose = [&](std::string_view bone, const Vector3& euler) {
        for (auto* t : holder.GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == bone) t->SetLocalRotation(engine::Quat::Euler(euler.x, euler.y, euler.z));
    };
    for (const char* side : {".R", ".L"}) {
        const std::string s = side;
        // These are local angles in degrees about the same axis, so they add up along a limb: -85
        // at the thigh and 80 at the shin leave the lower leg 5 degrees from where it hung. The
        // arm adds up to -85, which reaches forward.
        pose("thigh" + s, {-85, 0, 0});
        pose("shin" + s, {80, 0, 0});
        pose("upper_arm" + s, {-55, 0, 0});
        pose("forearm" + s, {-30, 0, 0});
    }
}

// Takes its sizes from a default CarParts, not from the parts given to MakeDrivableCar. A car
// built with other dimensions still gets a cabin 1.9 wide, 1.4 high and 4.4 long unless this is
// changed too.
void BuildCabin(GameObject& root, const engine::Color& paintColor, const char* paintName, Game::Vehicles::VehicleList model) {
    const CarParts parts;
    const float w = parts.width, h = parts.height, l = parts.length, g = parts.groundClear;
    auto* cabin = root.AddComponent<Game::Vehicles::CarSpecific>();
    cabin->Name = model;
    cabin->MaxLength = l;
    cabin->MaxHeight = h;
    cabin->MaxWidth = w;
    cabin->GetOutAnimationTime = 1.2f;
    cabin->forceGetOutAnimationLength = 2;
    cabin->PitchOffset = 0;
    auto paint = assets::Material(paintName, paintColor);
    auto glass = assets::Material("CarGlass", {0.25f, 0.35f, 0.45f, 1});
    // The two boxes meet without a gap. With h = 1.4 and g = 0.25 the chassis is centred at 0.67
    // and 0.84 high, so it spans 0.25 to 1.09; the glass is centred at 1.37 and 0.56 high, so it
    // spans 1.09 to 1.65.
    auto* chassis = AddVisual(root, "Chassis", Shape::Cube, paint, {0, g + h * 0.3f, 0}, {w, h * 0.6f, l});
    AddVisual(root, "Cabin", Shape::Cube, glass, {0, g + h * 0.8f, -l * 0.05f}, {w * 0.9f, h * 0.4f, l * 0.5f});
    // Just the painted chassis is listed as a body renderer; the glass stays out of that list.
    if (auto* r = chassis->GetComponent<engine::Renderer>()) cabin->BodyRenderers.emplace_back(r);
    // The doors swing about their front edge under the door animator.
    auto* doors = Child(root, "Doors", {0, 0, 0});
    for (float side : {-1.0f, 1.0f}) {
        // The door object is the hinge and the panel hangs behind it. The hinge is at z = 4.4 *
        // 0.15 = 0.66, and the panel, 1.1 long and centred 0.55 further back, runs from 0.66 to
        // -0.44. Moving the panel without keeping its offset at half its length would shift the
        // swing axis off the front edge.
        auto* door = Child(*doors, side < 0 ? "LeftDoor" : "RightDoor", {side * w / 2, g + h * 0.35f, l * 0.15f});
        AddVisual(*door, "Panel", Shape::Cube, paint, {side * 0.03f, 0, -0.55f}, {0.06f, h * 0.45f, 1.1f});
    }
    auto* animator = doors->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(std::string(CarDoorsController)));
    cabin->CarAnimator = animator;
    // Taillights light up while braking.
    auto red = assets::Material("Taillight", {1, 0.05f, 0.05f, 1});
    for (float side : {-1.0f, 1.0f}) {
        // The 0.04 deep box is centred 0.02 behind the rear face, so it sits flush on it: from z =
        // -2.20 to -2.24 for a 4.4 long car. Sideways it is centred 0.7 from the middle, inside
        // the half width of 0.95.
        auto* light = AddVisual(root, side < 0 ? "TaillightL" : "TaillightR", Shape::Cube, red,
                                {side * (w / 2 - 0.25f), g + h * 0.4f, -l / 2 - 0.02f}, {0.35f, 0.12f, 0.04f});
        // Starts dark; the cabin keeps the object in its taillight list so that it can be switched
        // on later.
        light->SetActive(false);
        cabin->Taillights.emplace_back(light);
    }
    cabin->EngineSounds = EngineClipsPerGear();
    cabin->GearShiftSound = engine::Resources::LoadAudioClip("Sounds/GearShift");
    cabin->BrakeSound = engine::Resources::LoadAudioClip("Sounds/Brake");
    // The rider skeleton sits in the driver's seat: its hips at the seat.
    auto* skeleton = Child(root, "PlayerSkeleton", {-w * 0.22f, g + 0.45f - 0.95f, 0.1f});
    SeatedRig(*skeleton);
    cabin->PlayerOnlySkeleton = skeleton->transform();
    cabin->Skeleton = skeleton->transform();
    cabin->PlayerDriverStatusPosition = {-w * 0.22f, g + 0.6f, 0.1f};
    cabin->DriverStatusPosition = {0, 0.1f, 0};
    cabin->ArrowPosOffset = {0, h + 1.5f, 0};
}

// Template for the component that drives a car, with its two audio sources on child objects placed
// where the sound comes from. The sparks template is looked up when this builder runs, not when it
// is registered, so it has to be registered by then.
void BuildCarController(GameObject& root) {
    auto* controller = root.AddComponent<Game::Vehicles::CarController>();
    controller->VehicleType = Game::VehicleType::Car;
    auto* engineSound = Child(root, "EngineSound", {0, 0.6f, 1.5f})->AddComponent<engine::AudioSource>();
    engineSound->SetLoop(true);
    engineSound->SetSpatialBlend(1);
    engineSound->SetMaxDistance(60);
    controller->EngineAudioSource = engineSound;
    // Unlike the engine source this one is not set to loop, and it carries less far: 40 against
    // 60.
    auto* brakeSound = Child(root, "BrakeSound", {0, 0.3f, 0})->AddComponent<engine::AudioSource>();
    brakeSound->SetSpatialBlend(1);
    brakeSound->SetMaxDistance(40);
    controller->BrakeAudioSource = brakeSound;
    controller->standartFrictionMaterial = std::make_shared<engine::PhysicMaterial>();
    controller->minFrictionMaterial = std::make_shared<engine::PhysicMaterial>();
    controller->ScratchParticles = engine::Templates::Find(VehicleTemplates::ScratchSparks);
}

// One burst of hot flecks sprayed along the scrape (the copy faces that way), falling as they
// fade; it plays each time the pool hands the copy out.
void BuildScratchSparks(GameObject& root) {
    auto* sparks = root.AddComponent<engine::ParticleSystem>();
    sparks->main.loop = false;
    sparks->main.duration = 0.3f;
    sparks->main.playOnAwake = true;
    sparks->main.startLifetime = 0.35f;
    sparks->main.startSpeed = 6;
    sparks->main.startSize = 0.08f;
    sparks->main.startColor = {1, 0.75f, 0.3f, 1};
    sparks->main.gravityModifier = 1;
    // In world space the flecks stay where they were thrown while the copy moves on; in local
    // space they would be dragged along with it.
    sparks->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // With no steady emission, the burst of 24 at time 0 is the sole source of flecks. They live
    // 0.35 s, slightly longer than the 0.3 s cycle.
    sparks->emission.rateOverTime = 0;
    sparks->emission.bursts.push_back({0, 24});
    sparks->shape.shapeType = engine::ParticleSystemShapeType::Cone;
    sparks->shape.angle = 25;
    sparks->shape.radius = 0.05f;
    sparks->colorOverLifetime.enabled = true;
    // Both keys are white, so just the alpha changes over a fleck's life, from 1 to 0, and the hot
    // start colour keeps its hue while fading.
    sparks->colorOverLifetime.color.keys = {{0, engine::Color::white()}, {1, engine::Color(1, 1, 1, 0)}};
}

void BuildPlayerDriverStatus(GameObject& root) { root.AddComponent<Game::Vehicles::DriverStatus>(); }

// Both doors share one layer, so one state plays at a time: firing "RightOpen" while the left door
// is still opening blends away from the left door's state. The parameter names are the ones listed
// beside CarDoorsController and must stay in step with the code that sets them.
void BuildDoorsController(engine::AnimatorController& c) {
    c.AddBool("EnterInCar").AddTrigger("LeftOpen").AddTrigger("RightOpen");
    auto& base = c.AddLayer("Base Layer");
    base.AddState("Closed", 1).Loop();
    base.AddState("LeftDoorOpen", 1.2f);
    base.AddState("RightDoorOpen", 1.2f);
    base.AddAnyStateTransition("LeftDoorOpen").If("LeftOpen").Duration(0.05f);
    base.AddAnyStateTransition("RightDoorOpen").If("RightOpen").Duration(0.05f);
    // An exit time of 1 lets the 1.2 s opening state play through once before the 0.1 s blend
    // back, so no closing trigger is needed.
    base.state("LeftDoorOpen").AddTransition("Closed").ExitTime(1).Duration(0.1f);
    base.state("RightDoorOpen").AddTransition("Closed").ExitTime(1).Duration(0.1f);
}

// Parks a car from the pool on each spot whose sector is active when the scene starts, and on
// each empty spot whose sector becomes active later (out of the player's sight, so no car appears
// in front of the player); a spot's car is its own until it goes back to the pool (driven away or
// not).
class ParkedCars : public engine::Behaviour {
public:
    // BuildGameVehicles fills this by position, so the order of the fields matters: a model can be
    // given only after an empty car. The model is a view that owns no text, so the name must
    // outlive the spot, as the template name constants do.
    struct Spot {
        Vector3 position;
        float yaw;
        engine::Ptr<GameObject> car;
        std::string_view model = ActorTemplates::Car;
    };
    std::vector<Spot> Spots;

protected:
    // Reads Spots, so the list has to be set before this runs. The first pass fills what is active
    // already, and the listener handles later activations; without a sector manager there is no
    // later pass.
    void Start() override {
        Fill({}, true);
        if (auto* sectors = Game::SectorManager::Registered())
            sectors->AddOnActivateListener([this](const std::vector<int>& activated) { Fill(activated, false); }, this);
    }

private:
    // At the start the spots in an active sector, later those in a sector just activated (the
    // manager's set changes after its listeners ran).
    void Fill(const std::vector<int>& activated, bool atStart) {
        // Without a pool no car can be taken, and the spots stay empty.
        auto* pools = Game::PoolManager::Registered();
        if (!pools) return;
        auto* sectors = Game::SectorManager::Registered();
        for (std::size_t i = 0; i < Spots.size(); ++i) {
            Spot& spot = Spots[i];
            const auto* car = engine::Templates::Find(spot.model);
            // An occupied spot is passed over, which keeps it to one car at a time, and so is a
            // spot whose template is not registered. Such an empty spot is tried again on a later
            // activation of its sector.
            if (spot.car || !car) continue;
            // Without a sector manager there is nothing to filter by, so each empty spot gets its
            // car at the start.
            if (sectors) {
                const bool justActivated =
                    std::find(activated.begin(), activated.end(), sectors->GetSector(spot.position)) != activated.end();
                // The activated list counts only for later passes. If it holds 4 and 7, an empty
                // spot in sector 7 is filled and one in sector 5 waits, even if sector 5 was
                // active all along.
                if (atStart ? !sectors->IsInActiveSector(spot.position) : !justActivated) continue;
            }
            GameObject* parked = pools->GetFromPool(*car, spot.position, engine::Quat::Euler(0, spot.yaw, 0));
            // The pool may hand out nothing; the spot then stays empty and open to a later pass.
            if (!parked) continue;
            spot.car = parked;
            engine::Ptr<ParkedCars> self(this);
            // Frees the spot just before its car returns to the pool, so a later activation can
            // fill it again. The event keeps an index instead of a reference, since the vector may
            // move its elements, and a checked pointer to the component, since the car may return
            // after the component is gone. The bounds test covers a list that has become shorter.
            pools->AddBeforeReturnEvent(parked, Game::PoolManager::PoolEvent([self, i](GameObject*) {
                if (auto* spots = self.get(); spots && i < spots->Spots.size()) spots->Spots[i].car.reset();
            }));
        }
    }
};

}  // namespace

// Only the z of the start counts; x is measured from the street's own line at 0. For a start at z
// = 100 the car stands at z = 88, since south is towards smaller z. The 0.05 sets it down slightly
// above the road.
engine::Vector3 ParkedNearStart(const engine::Vector3& playerStart) {
    // The street's kerb lane beside the sidewalk the player starts on, facing south (the yard
    // lies to the north).
    return {-city::LaneWidth * 1.5f, 0.05f, playerStart.z - ParkedNearStartAhead};
}

// Mirrors the near lane across x = 0, so the sign of x picks the side of the street. A start at z
// = 100 puts the taxi at z = 60.
engine::Vector3 ParkedTaxi(const engine::Vector3& playerStart) {
    // The far kerb lane, facing north, well south of the start.
    return {city::LaneWidth * 1.5f, 0.05f, playerStart.z - ParkedTaxiAhead};
}

// A fixed place that does not depend on the player start: 8 north of the quay edge, with the same
// 0.05 lift added on top of the kerb height.
engine::Vector3 ParkedByTheWater() { return {304, city::KerbHeight + 0.05f, city::QuayEdgeZ + 8}; }

// Yaw 180 faces south and 0 faces north, matching the lane each position function picks. The first
// two spots leave out the model and so get the ordinary car.
void BuildGameVehicles(const Vector3& playerStart) {
    auto* parked = GameObject::Create("ParkedCars")->AddComponent<ParkedCars>();
    parked->Spots = {{ParkedNearStart(playerStart), 180},
                     {ParkedByTheWater(), 180},
                     {ParkedTaxi(playerStart), 0, {}, ActorTemplates::Taxi},
                     {ParkedMotorcycle(playerStart), 180, {}, ActorTemplates::Motorcycle},
                     {ParkedBike(playerStart), 180, {}, ActorTemplates::Bike},
                     {ParkedRobotCar(playerStart), 0, {}, AddOnTemplates::RobotCar}};
    // ConnectVehicleButtons looks this hub up and wires nothing if it is absent.
    GameObject::Create("PlayerInteractionsManager")->AddComponent<Game::Players::PlayerInteractionsManager>();
    BuildHeavyVehicles(playerStart);
}

// Finds the body's parts by child name: "Wheels", "SimpleModel", "Body", "VehicleSubstrateColider"
// and "VehiclePoints". A missing one is skipped without a message and its fields stay unset, so
// the names must match those the body builder gives.
void MakeDrivableCar(GameObject& root, const CarParts& parts) {
    using namespace Game::Vehicles;
    const float w = parts.width, g = parts.groundClear;
    // The kind of component is fixed here for the car's lifetime; the rest of the setup goes
    // through the base pointer and is the same for both.
    DrivableCar* car = parts.forTransformer ? root.AddComponent<DrivableCarForTransformer>() : root.AddComponent<DrivableCar>();
    car->MaxSpeed = parts.maxSpeed;
    AddMapMark(root, MapMarkKind::Car);  // cars show on the mini-map
    // Air and rolling drag: the small wheel torques the controller leaves on at top speed do not
    // carry the car past it.
    if (auto* body = root.GetComponent<engine::Rigidbody>()) body->SetDrag(0.1f);
    car->Acceleration = 1;
    // A crash costs 3 health per m/s into the wall (of 300): about 25 at 30 km/h and 40 at
    // 50 km/h, so a car takes some six hard crashes before it burns, while a rifle's magazine
    // still takes it through every smoke stage.
    car->DamagePerSpeed = 3;
    // Both templates are looked up now, so RegisterVehicleTemplates has to run before a car is
    // built. The cabin name in the parts decides between the ordinary, police and taxi cabins.
    car->VehicleControllerPrefab = engine::Templates::Find(VehicleTemplates::CarController);
    car->VehicleSpecificPrefab = engine::Templates::Find(parts.cabin);
    // Measured from the car's middle: half the width plus a metre, so 1.95 for a car 1.9 wide.
    // Using the width keeps the clearance at one metre for wider bodies.
    car->ExitLeftMinDistance = w / 2 + 1.0f;
    car->ExitRightMinDistance = w / 2 + 1.0f;
    car->ExitUpMinDistance = 3;
    auto* sounds = root.AddComponent<VehicleSound>();
    sounds->EngineSounds = EngineClipsPerGear();
    sounds->GearShiftSound = engine::Resources::LoadAudioClip("Sounds/GearShift");
    // The sound set is a component on this same car, not a separate template, so it lives and dies
    // with the car.
    car->SoundsPrefab = sounds;
    if (auto* substrate = Find(root, "VehicleSubstrateColider")) car->VehicleSubstrateColider = substrate->gameObject();
    if (auto* wheels = Find(root, "Wheels")) {
        car->Wheels = wheels->gameObject();
        auto* steering = wheels->gameObject()->AddComponent<SteeringWheels>();
        // Just the front pair is handed to the steering; the rear wheels stay under "Wheels"
        // without being listed.
        for (const char* front : {"WheelFL", "WheelFR"})
            if (auto* wheel = wheels->Find(front)) steering->Wheels.emplace_back(wheel->GetComponent<engine::WheelCollider>());
    }
    if (auto* model = Find(root, "SimpleModel")) car->SimpleModel = model->gameObject();
    // The health and the source on the chassis collider.
    if (auto* body = Find(root, "Body")) {
        auto* status = body->gameObject()->AddComponent<VehicleStatus>();
        // The camera passes through the stand-in wheels' collider too while the car is driven.
        if (auto* substrate = Find(root, "VehicleSubstrateColider"))
            status->AdditionalColliders.emplace_back(substrate->GetComponent<engine::Collider>());
        body->gameObject()->AddComponent<VehicleSource>();
    }
    // The renderer that takes the body paint. It is the chassis of the simple model, separate from
    // the cabin's own chassis.
    if (auto* chassis = Find(root, "SimpleModel/Chassis"))
        if (auto* renderer = chassis->GetComponent<engine::Renderer>()) car->BodyRenderers.emplace_back(renderer);
    car->Tuning = true;
    for (auto [name, color] : {std::pair{"BodyRed", engine::Color(0.7f, 0.1f, 0.1f, 1)},
                               std::pair{"BodyBlue", engine::Color(0.1f, 0.25f, 0.7f, 1)},
                               std::pair{"BodyYellow", engine::Color(0.85f, 0.7f, 0.1f, 1)},
                               std::pair{"BodySilver", engine::Color(0.7f, 0.72f, 0.75f, 1)}})
        car->BodyMaterials.push_back(assets::Material(name, color));
    // The water sensor: a trigger where the seats are.
    auto* sensorObject = Child(root, "WaterSensor", {0, g + 0.5f, 0});
    // Replaces the layer Child copied from the car.
    sensorObject->SetLayer(Layers::CollisionSensor);
    auto* trigger = sensorObject->AddComponent<engine::SphereCollider>();
    // The sphere is centred at 0.25 + 0.5 = 0.75 and so reaches from 0.45 to 1.05 above the car's
    // origin: water that wets just the wheels does not touch it. As a trigger it reports overlaps
    // without pushing anything.
    trigger->SetRadius(0.3f);
    trigger->SetIsTrigger(true);
    car->WaterSensor = sensorObject->AddComponent<Game::Sensors::WaterSensor>();
    // Points.
    if (auto* points = Find(root, "VehiclePoints")) {
        auto point = [&](const char* name) { return points->Find(name); };
        car->VehiclePoints.CenterOfMass = point("CenterOfMass");
        car->VehiclePoints.DriverPosition = point("DriverPosition");
        car->VehiclePoints.TrafficDriverPosition = point("TrafficDriverPosition");
        car->VehiclePoints.JumpOutPosition = point("JumpOutPosition");
        // The order of these names is the order of the list. A point that is not found still adds
        // an empty entry, so the ones after it keep their index.
        for (const char* name : {"EnterFromLeft", "EnterFromRight", "ForcedExit", "ForcedEnter", "DeadExit"})
            car->VehiclePoints.EnterFromPositions.emplace_back(point(name));
    }
}

// Adds to a layer that the caller owns. The ways out lead to the grounded state, which is not
// added here, so the layer has to have it from elsewhere.
void AddVehicleEntryAnimation(engine::AnimatorController& c, engine::AnimatorLayer& base) {
    namespace Names = Game::Players::AnimatorNames;
    c.AddTrigger(Names::GetIn).AddTrigger(Names::GetOut).AddTrigger(Names::StartInCar);
    c.AddBool(Names::JumpOut).AddBool(Names::ForceGet).AddBool(Names::DeadInCar).AddBool(Names::CharacterLeftFromVehicle);
    c.AddInt(Names::VehicleType);
    // In: the body turns into the seat, and partway through the seat blend takes over the bones;
    // pulling a driver out first takes longer.
    base.AddState("GetInVehicle").Clip("GetInVehicle", 1.4f).AddEvent(0.3f, "StartTweak");
    base.AddState("ForceGetInVehicle").Clip("ForceGetInVehicle", 2.4f).AddEvent(0.55f, "StartTweak");
    base.AddState("InVehicle").Clip("SitInVehicle", 2).Loop();
    base.AddState("StartInVehicle").Clip("SitInVehicle", 2);
    base.AddState("DeadInVehicle").Clip("DeadInVehicle", 2).Loop();
    // Out: the get-in/out state starts with the clip; a jump leaves at once.
    base.AddState("GetOutVehicle").Clip("GetOutOfVehicle", 1.4f).AddEvent(0, "ExitAnimStart");
    base.AddState("JumpOutVehicle").Clip("JumpOutOfVehicle", 0.8f).AddEvent(0, "ExitAnimStart");

    const float blend = 0.15f;
    // ForceGet splits one trigger into two exclusive ways in, so it must be set before GetIn
    // fires; otherwise the ordinary entry is taken. Barring a transition to itself keeps a
    // repeated trigger from restarting the clip.
    base.AddAnyStateTransition("GetInVehicle").If(Names::GetIn).IfNot(Names::ForceGet).CanTransitionToSelf(false).Duration(blend);
    base.AddAnyStateTransition("ForceGetInVehicle").If(Names::GetIn).If(Names::ForceGet).CanTransitionToSelf(false).Duration(blend);
    base.state("GetInVehicle").AddTransition("InVehicle").ExitTime(1).Duration(blend);
    base.state("ForceGetInVehicle").AddTransition("InVehicle").ExitTime(1).Duration(blend);
    // No blend: the body is in the seat at once, with no step from standing to sitting to be seen.
    base.AddAnyStateTransition("StartInVehicle").If(Names::StartInCar).CanTransitionToSelf(false).Duration(0);
    // This and the next transition test opposite values of DeadInCar and have no exit time, so one
    // of them always applies and the state is merely passed through on the way to the dead or the
    // living pose.
    base.state("StartInVehicle").AddTransition("DeadInVehicle").If(Names::DeadInCar).Duration(blend);
    base.state("StartInVehicle").AddTransition("InVehicle").IfNot(Names::DeadInCar).Duration(blend);
    // JumpOut splits the way out as ForceGet does the way in, and likewise has to be set before
    // GetOut fires. The jump blends in 0.05 instead of 0.15, so it starts almost at once.
    base.AddAnyStateTransition("GetOutVehicle").If(Names::GetOut).IfNot(Names::JumpOut).CanTransitionToSelf(false).Duration(blend);
    base.AddAnyStateTransition("JumpOutVehicle").If(Names::GetOut).If(Names::JumpOut).CanTransitionToSelf(false).Duration(0.05f);
    base.state("GetOutVehicle").AddTransition(Names::GroundedState).ExitTime(1).Duration(blend);
    base.state("JumpOutVehicle").AddTransition(Names::GroundedState).ExitTime(1).Duration(blend);
}

// Each call adds further click handlers, so a second call would make one click act twice.
void ConnectVehicleButtons() {
    auto* hub = Game::Players::PlayerInteractionsManager::Instance();
    GameObject* controls = GameObject::Find("UI/Canvas/Game/Controls");
    if (!hub || !controls) return;
    // The click handlers keep this checked pointer and test it at each click, because a button may
    // outlive the hub.
    engine::Ptr<Game::Players::PlayerInteractionsManager> target(hub);
    for (const char* path : {"Character/OnGroundControls/GetInButton", "OnFoot/GetInButton"}) {
        engine::Transform* in = controls->transform()->Find(path);
        auto* button = in ? in->GetComponent<engine::Button>() : nullptr;
        // A layout may have either button, both or neither; a missing one is skipped and the other
        // still works. The first one found becomes the hub's button, so the order of the paths
        // sets which is preferred.
        if (!button) continue;
        // Play's own buttons leave the desktop cursor captured for mouse look: T presses them.
        if (!hub->GetInVehicleButton) hub->GetInVehicleButton = in->gameObject();
        button->onClick.Add([target] {
            if (auto* h = target.get()) h->GetIntoVehicle();
        });
    }
    for (const char* panel : {"Car", "Moto", "Bike", "Tank", "Copter", "Mech"}) {
        engine::Transform* out = controls->transform()->Find(std::string(panel) + "/GetOutButton");
        auto* button = out ? out->GetComponent<engine::Button>() : nullptr;
        if (!button) continue;
        // Each panel's button gets the handler below, but just the car's is handed to the hub. The
        // view makes this compare the text; two plain character pointers would compare addresses.
        if (std::string_view(panel) == "Car") hub->GetOutVehicleButton = out->gameObject();
        button->onClick.Add([target] {
            if (auto* h = target.get()) h->GetOutFromVehicle(false);
        });
    }
}

// The builders are filed here by name and have to be in place before anything looks them up. The
// three cabins share one builder and differ in paint, material name and model, so a new variant
// needs its own name here and a matching constant in the header.
void RegisterVehicleTemplates() {
    engine::AnimatorController::Register(std::string(CarDoorsController), BuildDoorsController);
    engine::Templates::Register(std::string(VehicleTemplates::CarController), BuildCarController);
    engine::Templates::Register(std::string(VehicleTemplates::CarCabin),
                                [](GameObject& root) { BuildCabin(root, {0.7f, 0.1f, 0.1f, 1}, "BodyPaint", Game::Vehicles::VehicleList::Universal); });
    engine::Templates::Register(std::string(VehicleTemplates::PoliceCarCabin),
                                [](GameObject& root) { BuildCabin(root, {0.95f, 0.95f, 0.97f, 1}, "BodyPolice", Game::Vehicles::VehicleList::Police); });
    engine::Templates::Register(std::string(VehicleTemplates::TaxiCarCabin),
                                [](GameObject& root) { BuildCabin(root, {0.95f, 0.78f, 0.1f, 1}, "BodyTaxi", Game::Vehicles::VehicleList::Taxi); });
    engine::Templates::Register(std::string(VehicleTemplates::PlayerDriverStatus), BuildPlayerDriverStatus);
    engine::Templates::Register(std::string(VehicleTemplates::ScratchSparks), BuildScratchSparks);
}

}  // namespace content
