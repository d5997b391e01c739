/*
 * Runs what enterable vehicles share: borrowing a pooled controller for the ride, tracking driver
 * and water, reacting to collisions and finding a free side to get out. Drive takes the controller
 * and attaches it; GetOut moves it to oldController and gives it back once its DeInit reports
 * completion, so controller is already empty while the get-out is still running. CurrentDriver is
 * credited with collision damage and suffers drowning. Pool callbacks hold handles and test them,
 * since the vehicle may be gone when they run. Cars add a temporary door cabin, motorcycles handle
 * constraints and inertia, and bicycles handle falls.
 */
#include "game/vehicles/DrivableVehicle.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/Layers.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/damage/SurfaceSensor.h"
#include "game/core/RobotTransformer.h"
#include "game/vehicles/SeatOccupant.h"
#include "game/vehicles/DriverStatus.h"
#include "game/vehicles/BikeController.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/MotorcycleController.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Vehicles {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- VehicleSource

DrivableVehicle* VehicleSource::RootVehicle() {
    // DrivableVehicle::Awake fills owner directly; the search up the hierarchy serves calls made
    // before that.
    if (!owner) owner = GetComponentInParent<DrivableVehicle>();
    return owner.get();
}

engine::BoxCollider* VehicleSource::SourceCollider() {
    if (!sourceCollider) sourceCollider = GetComponent<engine::BoxCollider>();
    return sourceCollider.get();
}

// ---------------------------------------------------------------- DrivableVehicle

DrivableVehicle::DrivableVehicle() = default;

VehicleController* DrivableVehicle::Controller() const { return controller.get(); }

// The live controller's cabin wins over the one in the prefab. The prefab's is a shared prototype,
// to be read and not changed, and the result is null when neither exists.
const VehicleSpecific* DrivableVehicle::Cabin() const {
    if (auto* live = controller.get())
        if (auto* cabinModel = live->VehicleSpecific.get()) return cabinModel;
    return VehicleSpecificPrefab ? VehicleSpecificPrefab->GetPrototypeComponent<VehicleSpecific>() : nullptr;
}

void DrivableVehicle::Awake() {
    AnimateGetInOut = true;
    if (auto* source = GetComponentInChildren<VehicleSource>(true)) {
        vehicleSource = source;
        boxSource = source->SourceCollider();
        source->owner = this;
    }
    // The callback holds a bare this, which holds up because the vehicle owns the object that
    // stores it.
    verySlowUpdateProc = std::make_unique<SlowUpdateProc>([this] { VerySlowUpdate(); }, 10);
    isTransformer = GetComponent<CarTransformer>() != nullptr;
}

void DrivableVehicle::OnEnable() {
    CheckLocationOnGround();
    StartCoroutine(WaterCheck());
}

// Checks twice a second for as long as the coroutine lives. waterDepth holds the height of the
// water surface, not a depth, and is compared with a point MaxAcceptableWaterHigh along the
// vehicle's own up axis. Upright at y = 1 with a limit of 1.5, the point is at 2.5, so a surface
// at 3 counts as deep. On its roof the point lies below the vehicle, and less water is enough.
engine::Coroutine DrivableVehicle::WaterCheck() {
    for (;;) {
        DeepInWater = (transform()->position() + transform()->up() * MaxAcceptableWaterHigh).y < waterDepth;
        co_await engine::WaitForSeconds(0.5f);
    }
}

Sensors::WaterSensor* DrivableVehicle::FindWaterSensor() {
    // Inactive children are searched too. A failed search is not remembered, so the next call
    // tries again.
    if (!WaterSensor) WaterSensor = GetComponentInChildren<Sensors::WaterSensor>(true);
    return WaterSensor.get();
}

engine::Rigidbody* DrivableVehicle::MainRigidbody() {
    if (!mainRigidbody) mainRigidbody = GetComponent<engine::Rigidbody>();
    return mainRigidbody.get();
}

VehicleStatus* DrivableVehicle::GetVehicleStatus() {
    if (!vehStatus) vehStatus = GetComponentInChildren<VehicleStatus>(true);
    return vehStatus.get();
}

void DrivableVehicle::Init() {
    // Checked before anything else, so a vehicle without a controller template fails here with its
    // state untouched, and not later when somebody tries to drive it.
    if (!VehicleControllerPrefab)
        throw engine::Exception(engine::Format("{0} DrivableVehicle is missing VehicleControllerPrefab", gameObject()->name()));
    if (auto* status = GetVehicleStatus()) status->Initialization(true);
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.get());
    ChangeBodyColor(BodyRenderers);
    if (auto* sensor = FindWaterSensor()) sensor->Init();
}

void DrivableVehicle::DeInit() {
    AnimateGetInOut = true;
    // A controller still finishing its get-out goes back too (its deferred completion stops with
    // the vehicle).
    for (auto* handle : {&controller, &oldController}) {
        if (auto* live = handle->get())
            if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(live->gameObject());
        // Drive refuses to start while controller is set, so an emptied handle is what makes a
        // reused vehicle drivable again.
        handle->reset();
    }
    RemoveObstacle();
    if (auto* sensor = FindWaterSensor()) sensor->Reset();
}

float DrivableVehicle::Speed() {
    auto* body = MainRigidbody();
    if (!body) return 0;
    // Signed km/h along the nose: 10 m/s forward gives 36, the same backwards gives -36, and pure
    // sideways sliding gives 0.
    return Vec3::Dot(body->velocity(), transform()->forward()) * 3.6f;
}

bool DrivableVehicle::DriverIsVulnerable() {
    auto* status = GetVehicleStatus();
    // A vehicle without a status counts as unarmoured.
    return !(status && status->IsArmored);
}

// Draws a paint once and keeps its index, so later calls colour other renderers to match. An index
// outside the list, also after the list has shrunk, leads to a new draw. The static empty pointer
// exists because the function returns a reference and needs something lasting to refer to when
// there are no materials.
const std::shared_ptr<engine::Material>& DrivableVehicle::GetBodyMaterial() {
    static const std::shared_ptr<engine::Material> none;
    if (BodyMaterials.empty()) return none;
    if (bodyMaterialIndex < 0 || bodyMaterialIndex >= static_cast<int>(BodyMaterials.size()))
        bodyMaterialIndex = engine::Random::Range(0, static_cast<int>(BodyMaterials.size()));
    return BodyMaterials[static_cast<std::size_t>(bodyMaterialIndex)];
}

void DrivableVehicle::ChangeBodyColor(const std::vector<engine::Ptr<engine::Renderer>>& renderers) {
    if (!Tuning) return;
    const auto& body = GetBodyMaterial();
    if (!body) return;
    for (const auto& handle : renderers) {
        auto* renderer = handle.get();
        if (!renderer) continue;
        auto materials = renderer->sharedMaterials();
        // A lone material is replaced whatever its name. With several, only the last whose name
        // starts with "Body" changes: in Glass, Body_A, Body_B it is the third, and a renderer
        // with no such name is left alone.
        if (materials.size() == 1) {
            renderer->SetSharedMaterial(body);
            continue;
        }
        int last = -1;
        for (std::size_t i = 0; i < materials.size(); ++i)
            if (materials[i] && materials[i]->name.rfind("Body", 0) == 0) last = static_cast<int>(i);
        if (last < 0) continue;
        materials[static_cast<std::size_t>(last)] = body;
        // The list edited above is a local copy, so nothing shows until it is written back.
        renderer->SetSharedMaterials(std::move(materials));
    }
}

// Wheels and the substrate collider are switched as a pair, one on and the other off. If either is
// missing neither is touched, so the vehicle is not left without support. Drive asks for wheels,
// and the end of a get-out asks for the substrate.
void DrivableVehicle::ChangeSubstrate(bool isSubstrate) {
    if (!Wheels || !VehicleSubstrateColider) return;
    Wheels->SetActive(!isSubstrate);
    VehicleSubstrateColider->SetActive(isSubstrate);
}

void DrivableVehicle::ApplyCenterOfMass(engine::Transform* point) {
    auto* body = MainRigidbody();
    if (!body || !point) return;
    // The point's local position does not include the vehicle's scale, so it is multiplied in: a
    // local height of 0.5 at scale 2 becomes 1. The inertia is worked out anew afterwards to go
    // with it.
    body->SetCenterOfMass(Vec3::Scale(point->localPosition(), transform()->localScale()));
    CalculateInertiaTensor();
}

// Treats the vehicle as a solid box the size of its main collider. Needs a body, a status and a
// collider; if one is missing the old tensor stays.
void DrivableVehicle::CalculateInertiaTensor() {
    auto* body = MainRigidbody();
    auto* status = GetVehicleStatus();
    if (!body || !status) return;
    engine::Collider* collider = status->MainCollider.get();
    if (!collider) collider = status->GetComponent<engine::Collider>();
    if (!collider) return;
    const engine::Quaternion rotation = transform()->rotation();
    // Collider bounds are aligned to the world axes, so the vehicle is turned straight for the
    // measurement and turned back at the end. A car 2 wide and 4 long standing at 45 degrees would
    // otherwise measure about 4.24 both ways.
    transform()->SetRotation(engine::Quat::Identity());
    const Vector3 size = collider->bounds().size();
    body->SetInertiaTensorRotation(engine::Quat::Identity());
    const float x = size.x, y = size.y, z = size.z, m = body->mass();
    // The box formula, with 0.083 for 1/12. For a size of 2 x 1 x 4 and a mass of 1000 it gives
    // 1411 about x, 1660 about y and 415 about z, so such a car rolls far more easily than it
    // pitches or turns.
    body->SetInertiaTensor(Vector3(y * y + z * z, x * x + z * z, x * x + y * y) * m * 0.083f);
    body->SetAngularVelocity(Vec3::zero);
    transform()->SetRotation(rotation);
}

bool DrivableVehicle::PointOnTheLeft(const Vector3& point) {
    auto* body = MainRigidbody();
    const Vector3 position = body ? body->position() : transform()->position();
    const Vector3 right = transform()->right();
    return Vec3::Distance(point, position + right) < Vec3::Distance(point, position - right);
}

// Makes navigating characters walk around the vehicle. Returns false if an obstacle is already
// there, so the caller can tell whether it was the one who added it.
bool DrivableVehicle::AddObstacle() {
    if (obstacle) return false;
    auto* box = boxSource.get();
    engine::GameObject* holder = box ? box->gameObject() : gameObject();
    auto* added = holder->AddComponent<engine::NavMeshObstacle>();
    // Size and centre are in the box's own space, which is why the obstacle is put on the box's
    // object. Without a box it goes on the vehicle with default dimensions.
    if (box) {
        added->size = box->size();
        added->center = box->center();
    }
    added->carving = true;
    // Carving goes on while the vehicle moves, not just when it stands still.
    added->carveOnlyStationary = false;
    obstacle = added;
    return true;
}

void DrivableVehicle::RemoveObstacle() {
    if (auto* live = obstacle.get()) engine::Destroy(live);
    // Emptied at once, so that AddObstacle can add a new one without waiting for the destruction.
    obstacle.reset();
}

void DrivableVehicle::StopVehicle() {
    for (auto* wheel : GetComponentsInChildren<engine::WheelCollider>(true)) wheel->SetBrakeTorque(10);
}

void DrivableVehicle::ResetDriver() {
    CurrentDriver.reset();
    if (auto* status = GetVehicleStatus()) status->Faction = Factions::Faction::NoneFaction;
}

void DrivableVehicle::ReturnTrafficDriver() {
    if (auto* occupant = GetComponentInChildren<SeatOccupant>()) occupant->LeaveWithVehicle();
}

// Seats a dummy and makes its status the current driver. A dummy from the pool also gets a
// callback that clears the seat when it goes back; the callback may find the vehicle gone and then
// does nothing.
void DrivableVehicle::SetDummyDriver(Vehicles::DummyDriver* driver) {
    if (!driver) return;
    DummyDriver = driver;
    CurrentDriver = driver->DriverStatus;
    if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(driver->gameObject())) {
        engine::Ptr<DrivableVehicle> self(this);
        pools->AddBeforeReturnEvent(driver->gameObject(), PoolManager::PoolEvent([self](engine::GameObject*) {
            auto* vehicle = self.get();
            if (!vehicle) return;
            vehicle->DummyDriver.reset();
            auto* seat = PlayerSeat();
            // The player may have taken over this vehicle before the dummy is returned. Resetting
            // then would wipe out the player as driver and the faction that came with the ride.
            if (seat && seat->ChosenVehicle() == vehicle) return;
            vehicle->ResetDriver();
        }));
    }
}

bool DrivableVehicle::IsAbleToEnter() {
    auto* body = MainRigidbody();
    const float speed = body ? Vec3::Magnitude(body->velocity()) : 0;
    // This is the full velocity in metres per second, falling and sliding included, unlike
    // Speed(): 20 here is 72 km/h.
    return speed < 20 && !isTransformer;
}

void DrivableVehicle::Drive(Damage::HitEntity* player) {
    // A second call during a ride does nothing, so a controller already borrowed is not replaced
    // and lost to the pool.
    if (!VehicleControllerPrefab || controller) return;
    ChangeSubstrate(false);
    // An empty handle means that no one has asked for the status yet, so it is initialised here
    // before its first use.
    if (!vehStatus)
        if (auto* status = GetVehicleStatus()) status->Initialization(true);
    if (auto* status = GetVehicleStatus()) {
        status->SetCameraIgnoreCollision();
        if (player) status->Faction = player->Faction;
    }
    if (auto* body = MainRigidbody()) body->SetVelocity(Vec3::zero);
    auto* pools = PoolManager::Instance();
    auto* copy = pools->GetFromPool(*VehicleControllerPrefab);
    auto* taken = copy ? copy->GetComponent<VehicleController>() : nullptr;
    if (!taken) {
        // An unusable copy goes straight back; otherwise it would stay marked as taken with nobody
        // holding it.
        if (copy) pools->ReturnToPool(copy);
        engine::Debug::LogError(engine::Format("{0}: the controller template has no VehicleController", gameObject()->name()));
        return;
    }
    controller = taken;
    engine::Ptr<engine::GameObject> simple = SimpleModel;
    // Tied to the controller's return to the pool, so the plain model comes back both after a
    // normal get-out and after DeInit. The handle is captured by itself, and the callback needs
    // nothing else from the vehicle.
    pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent([simple](engine::GameObject*) {
        if (auto* model = simple.get()) model->SetActive(true);
    }));
    copy->transform()->SetParent(transform(), false);
    copy->transform()->SetLocalPosition(Vec3::zero);
    copy->transform()->SetLocalRotation(engine::Quat::Identity());
    // Runs once the copy hangs under the vehicle at zero offset, and before the plain model is
    // hidden.
    taken->Init(this);
    if (auto* model = SimpleModel.get()) model->SetActive(false);
    // A traffic occupant still in the seat has to go before the rest of the game hears of the new
    // driver.
    if (auto* occupant = GetComponentInChildren<SeatOccupant>()) occupant->LeaveWithVehicle();
    GameEvents::Sink().GetIntoVehicleEvent(this);
    AnimateGetInOut = true;
}

// Ends the ride in two stages. Driver, faction and controller are cleared at once, while the
// substrate, the pool return and the event wait for the controller's completion callback.
void DrivableVehicle::GetOut() {
    CurrentDriver.reset();
    if (auto* live = controller.get()) {
        // Stored before DeInit is called, because the callback finds the controller to return
        // through this handle, even if it should run within the call.
        oldController = live;
        engine::Ptr<DrivableVehicle> self(this);
        controller.reset();
        live->DeInit([self] {
            auto* vehicle = self.get();
            if (!vehicle) return;
            vehicle->ChangeSubstrate(true);
            if (auto* old = vehicle->oldController.get())
                if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(old->gameObject());
            vehicle->oldController.reset();
            GameEvents::Sink().GetOutVehicleEvent(vehicle);
        });
    }
    if (auto* status = GetVehicleStatus()) {
        status->RemoveCameraIgnoreCollision();
        status->Faction = Factions::Faction::NoneFaction;
    }
}

void DrivableVehicle::FixedUpdate() {
    if (verySlowUpdateProc) verySlowUpdateProc->ProceedOnFixedUpdate();
    // PlayCollisionSound waits for this timer before it lets another light object sound.
    RunDownHitTimer(hitTimer, engine::Time::deltaTime());
    auto* sensor = FindWaterSensor();
    // Refreshed before the drowning checks that use it. Without a sensor the last height stays.
    if (sensor) waterDepth = sensor->CurrWaterSurfaceHeight();
    // Both tests are needed: DeepInWater is renewed just twice a second and can be out of date,
    // while the sensor tells whether there is contact with water now.
    if (sensor && sensor->InWater() && DeepInWater)
        if (auto* driver = CurrentDriver.get()) {
            driver->Drowning(waterDepth, 1);
            GameEvents::Sink().VehicleDrawingEvent(this);
        }
    DrowningDummyDriver();
    CheckLocationOnGround();
}

void DrivableVehicle::DrowningDummyDriver() {
    auto* dummy = DummyDriver.get();
    if (!DeepInWater || !dummy || !dummy->HaveDriver()) return;
    dummy->DropRagdoll(nullptr, Vec3::zero, true, true, waterDepth);
    // The dummy has left as a ragdoll, so the vehicle must no longer name it as driver or keep its
    // faction.
    ResetDriver();
}

// Clears away vehicles outside the active sectors unless a seat occupant is still aboard. The pool
// is tried first, and the object is destroyed only if the pool does not take it.
void DrivableVehicle::VerySlowUpdate() {
    auto* sectors = SectorManager::Registered();
    if (!sectors || sectors->IsInActiveSector(transform()->position())) return;
    if (GetComponentInChildren<SeatOccupant>()) return;
    auto* pools = PoolManager::Registered();
    if (pools && pools->ReturnToPool(gameObject())) return;
    if (GameManager::ShowDebugs) engine::Debug::Log("Shouldn't happen: Vehicle Destroy on DrivableVehicle");
    engine::Destroy(gameObject());
}

void DrivableVehicle::OnCollisionEnter(const engine::Collision& c) {
    // Comes before the speed test, so that bumps too weak to do damage can still be heard.
    PlayCollisionSound(c);
    if (c.contactCount() == 0) return;
    const engine::ContactPoint contact = c.contacts[0];
    // Only the part of the velocity along the contact normal counts: 10 m/s at 60 degrees to the
    // normal gives 5, so scraping along a wall hurts less than driving into it.
    const float d = Vec3::Dot(c.relativeVelocity, contact.normal);
    if (std::fabs(d) < SpeedForImpact) return;
    const int layer = c.gameObject ? c.gameObject->layer() : -1;
    Damage::HitEntity* owner = CurrentDriver.get();
    if (layer == Layers::BigDynamic() && c.gameObject) {
        // The object that was hit may sit above or below the part holding the status, so both
        // directions are searched.
        auto* other = c.gameObject->GetComponentInChildren<VehicleStatus>();
        if (!other) other = c.gameObject->GetComponentInParent<VehicleStatus>();
        if (other)
            other->OnHit(Damage::DamageType::Collision, owner, d * DamagePerSpeed, contact.point,
                         Vec3::Normalized(contact.point - transform()->position()), 0);
    }
    // Damage to this vehicle itself comes from static objects and terrain, and only if
    // DamagingFromCollision is set. In a crash between vehicles each one damages the other through
    // the branch above.
    if (DamagingFromCollision &&
        (layer == Layers::ComplexStaticObject() || layer == Layers::SimpleStaticObject() || layer == Layers::Terrain()))
        if (auto* own = GetVehicleStatus())
            own->OnHit(Damage::DamageType::Collision, owner, d * DamagePerSpeed, contact.point,
                       Vec3::Normalized(contact.normal), 0);
    // Reached only by impacts of at least SpeedForImpact; weaker ones have returned by now.
    OnCollisionSpecific(c);
}

// Picks a sound from the layer of the other object and the speed along the normal. Terrain is
// silent, and a layer or speed that fits no branch leaves the type at None, so nothing plays.
void DrivableVehicle::PlayCollisionSound(const engine::Collision& c) {
    if (c.contactCount() == 0 || !c.gameObject) return;
    const int layer = c.gameObject->layer();
    if (layer == Layers::Terrain()) return;
    const engine::ContactPoint contact = c.contacts[0];
    const float s = std::fabs(Vec3::Dot(c.relativeVelocity, contact.normal));
    TypeOfSound type = TypeOfSound::None;
    bool scratch = false;
    // From 30 upwards the strong hit replaces the usual sound: 29 gives CarHit against a wall, 30
    // gives StrongCarHit.
    auto hitOrStrong = [&](TypeOfSound normal) { return s >= 30 ? TypeOfSound::StrongCarHit : normal; };
    if (layer == Layers::Character()) {
        if (s > 7) {
            const auto* transformer =
                c.gameObject->CompareTag("Player") ? c.gameObject->GetComponentInParent<IRobotTransformer>() : nullptr;
            // A player who is in car form should sound like metal, not like a person.
            const bool transformed = transformer && transformer->InCarForm();
            type = transformed ? TypeOfSound::CarHitCar : TypeOfSound::CarHitHuman;
        }
    } else if (layer == Layers::SimpleStaticObject() || layer == Layers::ComplexStaticObject()) {
        type = hitOrStrong(TypeOfSound::CarHit);
        scratch = true;
    } else if ((layer == Layers::BigDynamic() && s > 7) || layer == Layers::Default()) {
        type = hitOrStrong(TypeOfSound::CarHitCar);
    } else if (layer == Layers::SmallDynamic() && s > 2) {
        if (!c.rigidbody) {
            type = hitOrStrong(TypeOfSound::CarHit);
            // Light objects come in heaps, so they share one timer: after a sound it is set to 1,
            // and the next has to wait until it has dropped below zero.
            scratch = true;
        } else if (c.rigidbody->mass() < 5 && hitTimer < 0) {
            hitTimer = 1;
            type = TypeOfSound::CarHitHuman;
        }
    }
    if (type == TypeOfSound::None) return;
    if (auto* sounds = PointSoundManager::Instance()) sounds->PlaySoundAtPoint(contact.point, type);
    // Scratch particles come from the controller, so a vehicle nobody drives makes the sound
    // without them.
    if (scratch)
        if (auto* live = controller.get()) live->Particles(c);
}

bool DrivableVehicle::DoorRayBlocked(const Vector3& origin, const Vector3& direction, float length, engine::LayerMask mask,
                                      const Damage::HitEntity* driver) {
    // The body getting out stands at the door with its collider on: it never blocks its own way.
    const engine::Transform* body = driver ? driver->transform() : nullptr;
    // All hits are examined, not just the nearest, because the driver's own collider could come
    // first and hide a wall behind it. Without a driver any hit blocks, and triggers are ignored.
    for (const auto& hit : engine::Physics::RaycastAll(origin, direction, length, mask, engine::QueryTriggerInteraction::Ignore))
        if (!body || !hit.collider || !hit.collider->transform()->IsChildOf(body)) return true;
    return false;
}

// Returns false only if the left side is free and the roof check passes. True means that the
// normal exit is not available, not that there is none: offset is filled in either way, with the
// right side as second choice and a spot above the vehicle as the last.
bool DrivableVehicle::IsDoorBlockedOffset(engine::LayerMask mask, Damage::HitEntity* driver, Vector3& offset,
                                          bool horizontalCheckOnly) {
    float maxHeight = 2;
    if (VehicleSpecificPrefab)
        if (const auto* cabin = VehicleSpecificPrefab->GetPrototypeComponent<VehicleSpecific>()) maxHeight = cabin->MaxHeight;
    const Vector3 right = transform()->right();
    // The side rays start at half the cabin height: with the default of 2 that is 1 above the
    // vehicle's origin.
    const Vector3 origin = transform()->position() + transform()->up() * (maxHeight * 0.5f);
    const bool leftHit = DoorRayBlocked(origin, -right, ExitLeftMinDistance, mask, driver);
    bool roofFree = true;
    if (!horizontalCheckOnly && driver) {
        if (auto* capsule = driver->GetComponent<engine::CapsuleCollider>()) {
            // Looks down through the space where the driver stands, from the top of the capsule
            // over 80 percent of its height. For a height of 2 the ray covers 1.6 and ends short
            // of the feet, so the ground does not count as a hit.
            const Vector3 top = capsule->transform()->position() + capsule->center() +
                                capsule->transform()->up() * (capsule->height() / 2);
            roofFree = !DoorRayBlocked(top, -capsule->transform()->up(), capsule->height() * 0.8f, mask, driver);
        }
    }
    if (roofFree && !leftHit) {
        offset = -right * ExitLeftMinDistance;
        return false;
    }
    if (!DoorRayBlocked(origin, right, ExitRightMinDistance, mask, driver))
        offset = right * ExitRightMinDistance;
    else
        offset = Vec3::up * ExitUpMinDistance;
    return true;
}

// ---------------------------------------------------------------- DrivableCar

void DrivableCar::Awake() {
    // The base part runs first. Missing wheels or steering are reported without stopping, and the
    // cached wheel list is what the ground check and the stabilisation work on.
    DrivableVehicle::Awake();
    steeringWheels = GetComponentInChildren<SteeringWheels>(true);
    if (!steeringWheels) engine::Debug::LogWarning("Drivable car without steeringWheels");
    wheels.clear();
    for (auto* wheel : GetComponentsInChildren<engine::WheelCollider>(true)) wheels.emplace_back(wheel);
    if (wheels.empty()) engine::Debug::LogError("Drivable car without wheels");
}

// One grounded wheel is enough. Inactive wheels are passed over, as ChangeSubstrate can switch
// them off while the car is parked.
void DrivableCar::CheckLocationOnGround() {
    OnGround = false;
    for (const auto& wheel : wheels)
        if (auto* w = wheel.get(); w && w->gameObject()->activeInHierarchy() && w->isGrounded()) OnGround = true;
}

// Works like an anti-roll bar: compares how the wheels hang on both sides and turns the body about
// its long axis by the difference. It does nothing in the air, where the suspension says nothing
// about the ground.
void DrivableCar::ApplyStabilization(float force) {
    if (!OnGround) return;
    auto* body = MainRigidbody();
    if (!body) return;
    const Vector3 reference =
        VehiclePoints.CenterOfMass ? VehiclePoints.CenterOfMass->position() : body->position();
    const Vector3 right = transform()->right();
    float sum = 0;
    for (const auto& handle : wheels) {
        auto* wheel = handle.get();
        // A wheel without suspension travel would cause a division by zero below.
        if (!wheel || wheel->suspensionDistance() <= 0) continue;
        Vector3 pose;
        wheel->GetWorldPose(pose);
        const Vector3 at = wheel->transform()->position();
        const float compression = Vec3::Distance(pose, at) / wheel->suspensionDistance();
        // The sideways lever, positive for wheels left of the centre and negative for those on the
        // right. A left wheel at ratio 0.5 and lever 0.8 gives 0.4, a right one at 0.25 and -0.8
        // gives -0.2, so the torque is 0.2 times force. Equal ratios at equal distances cancel
        // out.
        const float side = Vec3::Dot(reference - at, right);
        sum += compression * side;
    }
    body->AddRelativeTorque(Vec3::forward * (sum * force));
}

void DrivableCar::ReturnCabin() {
    if (auto* open = cabin.get())
        if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(open->gameObject());
    // The return callback set in OpenVehicleDoor clears this as well; doing it here covers the
    // case where no pool is registered.
    cabin.reset();
}

// Shows a pooled cabin in place of the plain model so that its door can move. Nothing happens
// during a ride or while another cabin is out, and whileDoorOpenLock keeps others from entering
// during the first half of the animation.
void DrivableCar::OpenVehicleDoor(VehicleDoor door, bool isGettingIn) {
    if (controller || cabin || !VehicleSpecificPrefab) return;
    auto* pools = PoolManager::Instance();
    auto* copy = pools->GetFromPool(*VehicleSpecificPrefab);
    auto* taken = copy ? copy->GetComponent<VehicleSpecific>() : nullptr;
    if (!taken) {
        if (copy) pools->ReturnToPool(copy);
        return;
    }
    cabin = taken;
    whileDoorOpenLock = true;
    engine::Ptr<DrivableCar> self(this);
    pools->AddBeforeReturnEvent(copy, PoolManager::PoolEvent([self](engine::GameObject*) {
        auto* car = self.get();
        if (!car) return;
        car->whileDoorOpenLock = false;
        car->cabin.reset();
        // The plain model returns only if no controller has taken over; during a ride the
        // controller supplies the visible vehicle.
        if (!car->controller)
            if (auto* model = car->SimpleModel.get()) model->SetActive(true);
    }));
    if (auto* model = SimpleModel.get()) model->SetActive(false);
    auto* body = MainRigidbody();
    copy->transform()->SetParent(body ? body->transform() : transform(), false);
    copy->transform()->SetLocalPosition(Vec3::zero);
    copy->transform()->SetLocalRotation(engine::Quat::Identity());
    // One second is used for cabins that are not a CarSpecific and so have no animation time of
    // their own.
    float delay = 1;
    if (auto* car = dynamic_cast<CarSpecific*>(taken)) {
        delay = car->GetOutAnimationTime;
        if (auto* animator = car->CarAnimator.get()) {
            animator->SetBool("EnterInCar", isGettingIn);
            animator->SetTrigger(door == VehicleDoor::RightDoor ? "RightOpen" : "LeftOpen");
        }
    }
    StartCoroutine(DoorSequence(delay));
}

engine::Coroutine DrivableCar::DoorSequence(float delay) {
    // Remembers which cabin this sequence belongs to. If it was returned early and another one
    // opened, the comparisons below fail and the new door is left alone.
    engine::Ptr<VehicleSpecific> opened = cabin;
    co_await engine::WaitForSeconds(delay / 2);
    if (opened && cabin == opened) whileDoorOpenLock = false;
    co_await engine::WaitForSeconds(delay / 2);
    if (opened && cabin == opened) ReturnCabin();
}

void DrivableCar::Drive(Damage::HitEntity* player) {
    // The door cabin has to go first: its return shows the plain model again, which the base Drive
    // then hides. The other way round, cabin and controller would be there together.
    ReturnCabin();
    DrivableVehicle::Drive(player);
}

void DrivableCar::DeInit() {
    ReturnCabin();
    DrivableVehicle::DeInit();
}

bool DrivableCar::IsAbleToEnter() { return !whileDoorOpenLock && DrivableVehicle::IsAbleToEnter() && !DeepInWater; }

// ---------------------------------------------------------------- DrivableCarForTransformer

void DrivableCarForTransformer::Init() {
    // Unlike the base version, this one does not initialise the vehicle status.
    if (!VehicleControllerPrefab)
        throw engine::Exception(engine::Format("{0} DrivableVehicle is missing VehicleControllerPrefab", gameObject()->name()));
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.get());
    ChangeBodyColor(BodyRenderers);
    if (auto* sensor = FindWaterSensor()) sensor->Init();
}

void DrivableCarForTransformer::FixedUpdate() {
    auto* driver = CurrentDriver.get();
    float maxHeight = 2;
    if (VehicleSpecificPrefab)
        if (const auto* cabinModel = VehicleSpecificPrefab->GetPrototypeComponent<VehicleSpecific>())
            maxHeight = cabinModel->MaxHeight;
    // Measured at half the cabin height: with the default of 2 the damage starts below y = -15. It
    // applies to the player alone and adds up to 10 per second.
    if (driver && driver->IsPlayer && transform()->position().y + maxHeight * 0.5f < -14)
        driver->OnHit(Damage::DamageType::Water, nullptr, engine::Time::deltaTime() * 10, transform()->position(),
                      Vec3::zero, 0);
    DrivableCar::FixedUpdate();
}

// ---------------------------------------------------------------- DrivableMotorcycle

void DrivableMotorcycle::FreeConstraintsAndInertia() {
    if (auto* body = MainRigidbody()) {
        body->SetConstraints(engine::RigidbodyConstraints::None);
        body->ResetInertiaTensor();
    }
}

void DrivableMotorcycle::Init() {
    if (auto* status = GetVehicleStatus()) status->Initialization(true);
    ChangeBodyColor(BodyRenderers);
    if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(gameObject())) {
        engine::Ptr<DrivableMotorcycle> self(this);
        // Without this callback a motorcycle would come out of the pool with the frozen roll and
        // inertia of its last use.
        pools->AddBeforeReturnEvent(gameObject(), PoolManager::PoolEvent([self](engine::GameObject*) {
            if (auto* bike = self.get()) bike->FreeConstraintsAndInertia();
        }));
    }
    if (auto* body = MainRigidbody()) {
        const auto constraints = body->constraints();
        body->SetConstraints(engine::RigidbodyConstraints::None);
        ApplyCenterOfMass(VehiclePoints.CenterOfMass.get());
        // Lifted just for the inertia setup and then put back as found, so Init does not change
        // whether the motorcycle can fall over.
        body->SetConstraints(constraints);
    }
}

void DrivableMotorcycle::ConstraintsSetup(bool isIn) {
    if (auto* body = MainRigidbody())
        body->SetConstraints(isIn ? engine::RigidbodyConstraints::FreezeRotationZ : engine::RigidbodyConstraints::None);
}

void DrivableMotorcycle::Drive(Damage::HitEntity* player) {
    DrivableVehicle::Drive(player);
    // FreeConstraintsAndInertia may have reset the tensor since Init, after a fall for example, so
    // mass centre and inertia are set up again for each ride.
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.get());
    ConstraintsSetup(true);
    if (auto* trigger = Trigger.get()) {
        trigger->SetEnabled(true);
        // Has to follow the base Drive, which is where controller gets its value.
        trigger->Init(controller.get());
    }
}

void DrivableMotorcycle::GetOut() {
    DrivableVehicle::GetOut();
    if (auto* trigger = Trigger.get()) trigger->SetEnabled(false);
}

void DrivableMotorcycle::SteerStabilization(float steer) {
    const Vector3 euler = transform()->eulerAngles();
    // Leans half the steering value to the opposite sign: 20 gives a target of -10 degrees. In a
    // frame of 0.02 s it covers 30 percent of the remaining way. LerpAngle takes the short way
    // round, which matters because the angles read here run from 0 to 360.
    const float z = engine::Mathf::LerpAngle(euler.z, steer * -0.5f, engine::Time::deltaTime() * 15);
    transform()->SetEulerAngles({euler.x, euler.y, z});
}

void DrivableMotorcycle::StopVehicle() {
    for (auto* wheel : GetComponentsInChildren<engine::WheelCollider>(true)) {
        wheel->SetMotorTorque(0);
        wheel->SetBrakeTorque(400);
    }
    if (auto* body = MainRigidbody()) body->SetVelocity(Vec3::zero);
}

// Replaces the base test without calling it, so speed plays no part. Entry is refused only if the
// slow depth check and the water sensor agree.
bool DrivableMotorcycle::IsAbleToEnter() {
    if (DeepInWater) {
        auto* sensor = FindWaterSensor();
        return !(sensor && sensor->InWater());
    }
    return true;
}

// A motorcycle can be left on either side, so it counts as blocked only when both rays hit. No
// roof check is made. With both sides free offset is not written, so the caller must give it a
// usable value beforehand.
bool DrivableMotorcycle::IsDoorBlockedOffset(engine::LayerMask mask, Damage::HitEntity* driver, Vector3& offset,
                                             bool) {
    float maxHeight = 2;
    if (VehicleSpecificPrefab)
        if (const auto* cabinModel = VehicleSpecificPrefab->GetPrototypeComponent<VehicleSpecific>())
            maxHeight = cabinModel->MaxHeight;
    const Vector3 right = transform()->right();
    const Vector3 origin = transform()->position() + transform()->up() * (maxHeight * 0.5f);
    const Vector3 driverAt = driver ? driver->transform()->position() : transform()->position();
    // A missing entry point falls back to the vehicle's own position, so short lists are no
    // problem.
    auto point = [&](std::size_t i) {
        return i < VehiclePoints.EnterFromPositions.size() && VehiclePoints.EnterFromPositions[i]
                   ? VehiclePoints.EnterFromPositions[i]->position()
                   : transform()->position();
    };
    const bool leftHit = DoorRayBlocked(origin, -right, ExitLeftMinDistance, mask, driver);
    const bool rightHit = DoorRayBlocked(origin, right, ExitRightMinDistance, mask, driver);
    // These offsets are relative to the driver's present position and lead to a stored entry
    // point. If both sides are hit, the spot above overrides them.
    if (leftHit) offset = point(0) - driverAt;
    if (rightHit) offset = point(1) - driverAt;
    if (leftHit && rightHit) offset = Vec3::up * ExitUpMinDistance;
    return leftHit && rightHit;
}

void DrivableMotorcycle::SetDummyDriver(Vehicles::DummyDriver* driver) {
    DrivableVehicle::SetDummyDriver(driver);
    if (!driver) return;
    auto* seat = driver->DriverStatus.get();
    if (!seat) return;
    // The token allows exactly this subscription to be removed later. The driver object is reused,
    // and in its next vehicle it must not report damage to this motorcycle.
    auto token = seat->DamageEvent.Add(this, &DrivableMotorcycle::OnDriverStatusDamageEvent);
    if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(driver->gameObject())) {
        engine::Ptr<DrivableMotorcycle> self(this);
        engine::Ptr<DriverStatus> seatHandle(seat);
        pools->AddBeforeReturnEvent(driver->gameObject(), PoolManager::PoolEvent([self, seatHandle, token](engine::GameObject*) {
            if (auto* s = seatHandle.get()) s->DamageEvent.Remove(token);
            auto* bike = self.get();
            // With a controller present somebody is riding, and the frozen roll has to stay.
            if (bike && !bike->controller) bike->FreeConstraintsAndInertia();
        }));
    }
}

// Any damage with a known source knocks the dummy off and lets the motorcycle fall over.
void DrivableMotorcycle::OnDriverStatusDamageEvent(float damage, Damage::HitEntity* owner) {
    auto* dummy = DummyDriver.get();
    if (!dummy || !owner) return;
    const Vector3 direction =
        -Vec3::Normalized(owner->transform()->position() - dummy->transform()->position()) * damage * 0.003f;
    auto* seat = dummy->DriverStatus.get();
    dummy->DropRagdoll(owner, direction, !(seat && seat->IsDead()), false, 0);
    FreeConstraintsAndInertia();
}

void DrivableMotorcycle::OnCollisionEnter(const engine::Collision& c) {
    DrivableVehicle::OnCollisionEnter(c);
    if (c.contactCount() == 0) return;
    const float d = Vec3::Dot(c.relativeVelocity, c.contacts[0].normal);
    if (auto* live = dynamic_cast<MotorcycleController*>(controller.get())) live->DropFromSpeed(d);
    auto* dummy = DummyDriver.get();
    if (d > 5 && dummy && dummy->HaveDriver()) {
        Damage::HitEntity* disturber = nullptr;
        if (c.gameObject)
            if (auto* other = c.gameObject->GetComponentInChildren<VehicleStatus>()) disturber = other->GetVehicleDriver();
        dummy->DropRagdoll(disturber, c.contacts[0].normal, true, false, 0);
        FreeConstraintsAndInertia();
    }
}

// ---------------------------------------------------------------- DrivableBike

void BikeTrigger::Init(VehicleController* live) { Controller = live; }

// Throws the player off when the trigger touches a real obstacle. Everything that should not cause
// a fall is sorted out first, and nothing happens unless the controller is active and the player
// is in a vehicle.
void BikeTrigger::OnTriggerEnter(engine::Collider* other) {
    auto* live = Controller.get();
    auto* seat = PlayerSeat();
    if (!other || !live || !live->isActiveAndEnabled() || !seat || !seat->InVehicle()) return;
    engine::GameObject* what = other->gameObject();
    if (what->layer() == Layers::Number(Layer::CollisionSensor) || what->layer() == Layers::Character()) return;
    // Things with health are ignored unless they belong to a vehicle, so brushing past a living
    // target is harmless while hitting a car is not.
    if (what->GetComponentInParent<Damage::HitEntity>() && !what->GetComponentInParent<VehicleStatus>()) return;
    // The bike's own parts are no obstacle.
    if (auto* vehicle = GetComponentInParent<DrivableVehicle>(); vehicle && what->transform()->IsChildOf(vehicle->transform()))
        return;
    live->DropFrom();
}

void DrivableBike::Drive(Damage::HitEntity* player) {
    DrivableVehicle::Drive(player);
    if (auto* trigger = Trigger.get()) {
        // Enabled for the length of the ride; GetOut switches it off again, so a parked bicycle
        // does not react.
        trigger->SetEnabled(true);
        trigger->Init(controller.get());
    }
}

void DrivableBike::GetOut() {
    DrivableVehicle::GetOut();
    if (auto* trigger = Trigger.get()) trigger->SetEnabled(false);
}

// Does not call the base version, so a bicycle neither plays the collision sounds nor deals the
// impact damage found there. Without a contact the speed counts as 0, which still throws the rider
// off if no wheel is on the ground.
void DrivableBike::OnCollisionEnter(const engine::Collision& c) {
    auto* live = controller.get();
    auto* seat = PlayerSeat();
    if (!live || !seat || !seat->InVehicle()) return;
    const float d = c.contactCount() > 0 ? Vec3::Dot(c.relativeVelocity, c.contacts[0].normal) : 0;
    if (auto* bike = dynamic_cast<BikeController*>(live)) bike->DropFromSpeed(d);
}

}  // namespace Vehicles
}  // namespace Game
