/*
 * Turns a wanted direction and speed into body forces, wheel torques and steer angles once per
 * physics step. Init binds the body, its vehicle and its wheels and sets isWorking, without which
 * FixedUpdate does nothing; DeInit undoes this. Sensor callbacks raise flags that ProceedSensors
 * reads and the end of the step clears. Throttle and steer travel by reference through
 * ProceedSensors and then ProceedStack, which overrides them for a stuck car, and end in
 * ThrottleFixedUpdate and SteeringFixedUpdate. A chase ends in DropPassangers, which stops the car
 * and watches whoever came out of it.
 */
#include "game/vehicles/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerBody.h"
#include "game/core/PoolManager.h"
#include "game/core/RobotTransformer.h"
#include "game/core/TrafficSlots.h"
#include "game/damage/HitEntity.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/VehicleCabin.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Vehicles {

namespace {

using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Mathf = engine::Mathf;

// speed is in m/s while cruiseVel and MaxSpeed are in km/h, so one side has to be converted
// wherever they meet.
constexpr float KmhPerMs = 3.6f;
constexpr Autopilot::Sensor AllSensors[] = {Autopilot::Sensor::Front, Autopilot::Sensor::Right, Autopilot::Sensor::Left,
                                            Autopilot::Sensor::RightBlocking, Autopilot::Sensor::LeftBlocking};

// The vehicle's cabin template (its engine clips and sizes), none without one.
template <class T>
const T* CabinTemplate(const DrivableVehicle* vehicle) {
    return vehicle && vehicle->VehicleSpecificPrefab ? vehicle->VehicleSpecificPrefab->GetPrototypeComponent<T>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- CollisionTrigger

void CollisionTrigger::OnTriggerStay(engine::Collider* other) {
    if (auto* pilot = autopilot.get()) pilot->OnSensorStay(other, SensorType);
}

// ---------------------------------------------------------------- set-up

void Autopilot::Awake() {
    const int water = engine::NavMesh::GetAreaFromName("Water");
    // An area index becomes its bit, for example 3 becomes 8. A negative index gives an empty
    // mask, and PathAllowsDrop then refuses no ground.
    waterMask = water >= 0 ? 1 << water : 0;
    if (!NavMeshAgent) NavMeshAgent = GetComponentInChildren<engine::NavMeshAgent>(true);
    if (!NavMeshAgent && GameManager::ShowDebugs) engine::Debug::LogError("NavMeshAgent not found");
    if (!engineAudioSource) engineAudioSource = GetComponentInChildren<engine::AudioSource>(true);
    slowUpdateProc.emplace([this] { UpdateSensors(); }, SensorsPeriod);
    if (auto* triggers = Triggers.get())
        for (auto* trigger : triggers->GetComponentsInChildren<CollisionTrigger>(true))
            sensors[trigger->SensorType] = trigger->GetComponent<engine::BoxCollider>();
}

DrivableVehicle* Autopilot::VehicleOf(engine::Rigidbody* body) const {
    return body ? body->GetComponent<DrivableVehicle>() : nullptr;
}

void Autopilot::InitWaypointTour(const std::vector<Vector3>& points, engine::Rigidbody* body) {
    // Init has to come first: it switches the agent's object on, and SetDestination passes nothing
    // to an agent that is not active.
    Init(Tactic::WaypointTour, body);
    waypoints = points;
    if (waypoints.size() >= 2 && body) {
        const Vector3 at = body->transform()->position();
        // The tour starts at the waypoint closest to the car, not at the first one, so a car
        // placed halfway along the route does not turn back.
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < waypoints.size(); ++i)
            if (Vec3::Distance(waypoints[i], at) < Vec3::Distance(waypoints[nearest], at)) nearest = i;
        waypointIndex = static_cast<int>(nearest);
        SetDestination(waypoints[nearest], 0);
    }
    const float maxSpeed = drivableVehicle ? drivableVehicle->MaxSpeed : 100;
    // The draw is a percentage of the top speed, capped at 100 km/h: with MaxSpeed 200, a draw of
    // 40 gives 80 and a draw of 60 gives 120, cut to 100.
    cruiseVel = std::min(maxSpeed * static_cast<float>(engine::Random::Range(20, 70)) * 0.01f, 100.0f);
}

void Autopilot::InitChase(engine::Rigidbody* body) {
    Init(Tactic::Chase, body);
    cruiseVel = drivableVehicle ? drivableVehicle->MaxSpeed : cruiseVel;
    // The chaser starts already rolling. 0.2777778 turns km/h into m/s, so the cap of 100 km/h is
    // about 27.8 m/s.
    if (body) body->SetVelocity(body->transform()->forward() * 0.2777778f * std::min(cruiseVel, 100.0f));
}

void Autopilot::Init(Tactic newTactic, engine::Rigidbody* body) {
    tactic = newTactic;
    rootBody = body;
    drivableVehicle = VehicleOf(body);
    wheels.clear();
    steeringWheels.clear();
    DriverExit = false;
    DriverWasKilled = false;
    if (auto* vehicle = drivableVehicle.get()) {
        if (auto* steering = vehicle->GetComponentInChildren<SteeringWheels>(true)) steeringWheels = steering->Wheels;
        for (auto* wheel : vehicle->GetComponentsInChildren<engine::WheelCollider>(true)) wheels.emplace_back(wheel);
        const auto* cabin = CabinTemplate<CarSpecific>(vehicle);
        if (auto* source = engineAudioSource.get(); source && cabin && !cabin->EngineSounds.empty()) {
            source->SetClip(cabin->EngineSounds.front());
            source->Play();
        }
    }
    // Stop and DropPassangers leave the wheels braked, so a car taken over again has to be
    // released here.
    for (auto& wheel : wheels)
        if (auto* w = wheel.get()) w->SetBrakeTorque(0);
    InitSensors();
    if (auto* agent = NavMeshAgent.get()) {
        // DeInit switches this object off; it has to be active again before the agent can resume.
        agent->gameObject()->SetActive(true);
        agent->Resume();
        if (auto* vehicle = drivableVehicle.get()) agent->transform()->SetPosition(vehicle->transform()->position());
    }
    isWorking = true;
}

void Autopilot::DeInit() {
    isWorking = false;
    if (auto* agent = NavMeshAgent.get()) agent->gameObject()->SetActive(false);
    speed = 0;
    stackTimer = 0;
    isStacked = false;
    exitBlockTime = 0;
    if (auto* source = engineAudioSource.get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    // The wheels belong to the vehicle, which may be driven on by someone else, so their torques
    // and angles are zeroed before the list is emptied.
    for (auto& wheel : wheels)
        if (auto* w = wheel.get()) {
            w->SetBrakeTorque(0);
            w->SetMotorTorque(0);
            w->SetSteerAngle(0);
        }
    // Ends the subscription to the dropped driver, so that his later death does not set
    // DriverWasKilled on an autopilot already serving another car.
    ChangeDropedCopKillEvent();
    wheels.clear();
    steeringWheels.clear();
    rootBody.reset();
    drivableVehicle.reset();
    target.reset();
    instanceDriver.reset();
}

void Autopilot::InitSensors() {
    float w = 2.5f;
    if (const auto* cabin = CabinTemplate<VehicleSpecific>(drivableVehicle.get())) w = cabin->MaxWidth;
    // The boxes lie side by side. For a width of 2.5 the front box is 1.25 wide and covers -0.625
    // to 0.625, the right one reaches on to 1.25, the car's edge, and the right blocking one
    // covers 1.25 to 1.875, beside the car. The left side mirrors this.
    const float front = 0.5f * w, side = 0.25f * w;
    auto place = [&](Sensor sensor, float width, float x) {
        auto it = sensors.find(sensor);
        auto* box = it == sensors.end() ? nullptr : it->second.get();
        if (!box) return;
        box->SetSize({width, SensorHeight, std::max(SensorsShift(sensor), 0.1f)});
        // Moving the centre by half the depth keeps the rear face at the local origin, so the box
        // grows forward only. UpdateSensors does the same.
        box->SetCenter({0, 0, box->size().z / 2});
        box->transform()->SetLocalPosition({x, 0, 0});
    };
    place(Sensor::Front, front, 0);
    place(Sensor::Right, side, (front + side) / 2);
    place(Sensor::Left, side, -(front + side) / 2);
    place(Sensor::RightBlocking, side, (w + side) / 2);
    place(Sensor::LeftBlocking, side, -(w + side) / 2);
}

void Autopilot::UpdateSensors() {
    for (Sensor sensor : AllSensors) {
        auto it = sensors.find(sensor);
        auto* box = it == sensors.end() ? nullptr : it->second.get();
        if (!box) continue;
        // At 20 m/s the front box is 20 * 0.6 * 2 = 24 long, the side ones 12 and the blocking
        // ones 12 + 3 = 15. Above 50 m/s they stop growing.
        const float length = std::min(std::fabs(speed), 50.0f) * 0.6f * SensorsExpander(sensor) + SensorsShift(sensor);
        // A box needs some depth; at a stand the front sensor reaches only its base.
        const float depth = std::max(length, 0.1f);
        box->SetSize({box->size().x, box->size().y, depth});
        box->SetCenter({0, 0, depth / 2});
    }
}

void Autopilot::SetDestination(const Vector3& point, float timeOut) {
    const float now = engine::Time::time();
    // Limits how often a path is requested: the chase passes 1 second, while the tour passes 0 so
    // that a new waypoint takes effect at once.
    if (now - lastTimeSetDestination < timeOut) return;
    lastTimeSetDestination = now;
    if (auto* agent = NavMeshAgent.get(); agent && agent->isActiveAndEnabled()) agent->SetDestination(point);
}

void Autopilot::SetSensor(Sensor sensor, bool on) {
    switch (sensor) {
        case Sensor::Front: frontS = on; break;
        case Sensor::Right: rightS = on; break;
        case Sensor::Left: leftS = on; break;
        case Sensor::RightBlocking: rightBlockS = on; break;
        case Sensor::LeftBlocking: leftBlockS = on; break;
    }
}

void Autopilot::OnSensorStay(engine::Collider* other, Sensor sensor) {
    if (!other) return;
    engine::Rigidbody* body = other->attachedRigidbody();
    // A collider without a rigidbody is treated as fixed scenery and counts at any distance within
    // the box.
    if (!body) {
        SetSensor(sensor, true);
        return;
    }
    auto* own = rootBody.get();
    if (!own || body == own) return;
    // Things moving away fast enough are no obstacle.
    const Vector3 forward = own->transform()->forward();
    // Positive when the other body pulls away along our forward direction, negative when we catch
    // up with it.
    const float closing = Vec3::Dot(body->velocity() - own->velocity(), forward);
    const float distance = Vec3::Distance(body->transform()->position(), own->transform()->position());
    // The nearer the body, the less it takes to count. At 15 m the limit is -10, so only a body we
    // approach at 10 m/s or more counts; at 3 m it is 2, so one keeping pace with us counts as
    // well.
    if (closing <= 5 - distance) SetSensor(sensor, true);
}

// ---------------------------------------------------------------- the physics step

void Autopilot::Stop() {
    // Later steps return early from here on; Init sets the flag again.
    isWorking = false;
    if (auto* body = rootBody.get()) body->SetVelocity(Vec3::zero);
    for (auto& wheel : wheels)
        if (auto* w = wheel.get()) w->SetBrakeTorque(10);
    if (auto* agent = NavMeshAgent.get(); agent && agent->isActiveAndEnabled()) agent->Stop();
}

void Autopilot::FixedUpdate() {
    if (!isWorking) return;
    DrivableVehicle* vehicle = drivableVehicle.get();
    auto* body = rootBody.get();
    if (!vehicle || !body) return;
    // The player has taken the wheel: he drives, so the autopilot lets go as after a drop, but
    // leaves the wheels and the speed to his controller.
    if (vehicle->Controller()) {
        isWorking = false;
        DriverExit = true;
        for (auto& wheel : wheels)
            if (auto* w = wheel.get()) {
                w->SetMotorTorque(0);
                w->SetSteerAngle(0);
            }
        if (auto* agent = NavMeshAgent.get(); agent && agent->isActiveAndEnabled()) agent->Stop();
        return;
    }
    if (vehicle->DeepInWater) {
        Stop();
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
    // Only the part along the car's own forward axis, so it is negative in reverse and ignores
    // sideways sliding. CheckStacked and both tactics use it, so it is refreshed before them.
    speed = body->transform()->InverseTransformDirection(body->velocity()).z;
    // The agent only plans and the forces do the moving, so it is carried along to plan from where
    // the car really is.
    if (auto* agent = NavMeshAgent.get()) agent->transform()->SetPosition(vehicle->transform()->position());
    CheckStacked(dt);
    if (tactic == Tactic::WaypointTour)
        WaypointTourStep(dt);
    else
        ChaseStep(dt);
    vehicle->ApplyStabilization(dt * 1000000);
    // A flag holds for one step; a sensor with something still in it has to raise it again.
    // Without this, one contact would keep the car braking and swerving for good.
    ClearSensors();
}

void Autopilot::CheckStacked(float dt) {
    // Below 3 km/h the time adds up, and past 3 seconds the car counts as stuck. stackTimer then
    // becomes the countdown of the manoeuvre in ProceedStack, so counting up stops while isStacked
    // is set.
    if (std::fabs(speed) * KmhPerMs < 3 && !isStacked) {
        stackTimer += dt;
        if (stackTimer > 3) isStacked = true;
    }
}

void Autopilot::WaypointTourStep(float dt) {
    (void)dt;
    // rootBody is used unchecked because FixedUpdate has already returned if it was empty;
    // ChaseStep relies on the same.
    engine::Transform* own = rootBody->transform();
    if (waypoints.size() >= 2) {
        // The remainder keeps the index inside the list and closes the tour into a loop: with 4
        // points, index 3 is followed by 0.
        const auto index = static_cast<std::size_t>(waypointIndex) % waypoints.size();
        if (Vec3::Distance(own->position(), waypoints[index]) < 10) {
            waypointIndex = static_cast<int>((index + 1) % waypoints.size());
            SetDestination(waypoints[static_cast<std::size_t>(waypointIndex)], 0);
        }
    }
    float steer = 0, throttle = 0;
    if (auto* agent = NavMeshAgent.get()) {
        const Vector3 d = Vec3::Normalized(own->InverseTransformDirection(agent->desiredVelocity()));
        steer = d.x;
        // For a goal behind the car x can be tiny, say 0.1, which would hardly turn it; the sign
        // makes that full lock.
        if (d.z < 0) steer = Mathf::Sign(d.x);
    }
    ProceedSensors(cruiseVel, throttle, steer);
    ProceedStack(throttle, steer);
    ThrottleFixedUpdate(throttle);
    SteeringFixedUpdate(steer);
}

engine::Rigidbody* Autopilot::ChaseTarget() const {
    engine::Transform* player = PlayerBody::Transform();
    if (!player) return nullptr;
    if (auto* vehicle = player->gameObject()->GetComponentInParent<DrivableVehicle>())
        if (vehicle->Controller()) return vehicle->MainRigidbody();
    return player->gameObject()->GetComponent<engine::Rigidbody>();
}

bool Autopilot::PathAllowsDrop() const {
    auto* agent = NavMeshAgent.get();
    // Without an active agent there is no path to examine, and that does not hold the drop back.
    if (!agent || !agent->isActiveAndEnabled()) return true;
    engine::NavMeshHit hit;
    agent->SamplePathPosition(engine::NavMesh::AllAreas, 50, hit);
    // The sample stops where the path ends or at 50 m: either way the police get out onto
    // ground that is not water. (A chaser is within 20 m of a target it has a path to, so the
    // path always ends before 50 m; taking that end as a refusal would keep it from ever
    // dropping.)
    return (hit.mask & waterMask) == 0;
}

void Autopilot::ChaseStep(float dt) {
    // Looked up in every step, since the player may get into or out of a vehicle during the chase.
    target = ChaseTarget();
    engine::Transform* own = rootBody->transform();
    float throttle = 0, steer = 0;
    auto* aimBody = target.get();
    if (!aimBody) {
        // With nobody to chase, a wanted speed of 0 brings the car to a halt while it still heeds
        // its sensors.
        ProceedSensors(0, throttle, steer);
        ThrottleFixedUpdate(throttle);
        SteeringFixedUpdate(steer);
        return;
    }
    engine::Transform* t = aimBody->transform();
    const float distance = Vec3::Distance(t->position(), own->position());
    // 1.388889 m/s is 5 km/h. The drop is prepared only when the target is both near and almost
    // standing; otherwise the pursuit goes on.
    if (distance < MaxDistanceToDrop && Vec3::Magnitude(aimBody->velocity()) < 1.388889f) {
        // Steers to line up with the way the target faces, not towards it, while the car brakes.
        steer = own->InverseTransformDirection(t->forward()).x;
        ProceedSensors(0, throttle, steer);
        if (speed < 5 && exitBlockTime <= 0) {
            // Set before the checks, so a refused drop is tried again after 2 seconds and not in
            // each step.
            exitBlockTime = 2;
            Vector3 offset{0};
            DrivableVehicle* vehicle = drivableVehicle.get();
            const bool doorBlocked = vehicle->IsDoorBlockedOffset(DropPassengersBlockingLayer, nullptr, offset, true);
            if (!doorBlocked && !vehicle->DeepInWater && PathAllowsDrop()) {
                isWorking = false;
                DropPassangers();
                // Leaves before the throttle step, which would put motor torque back on the wheels
                // just braked.
                return;
            }
        }
    } else {
        // Aims 5 m ahead of the target's position along its forward direction, not at the body
        // itself.
        const Vector3 aim = t->position() + t->forward() * 5.0f;
        Vector3 direction;
        auto* agent = NavMeshAgent.get();
        // Beyond 30 m the car follows the navigation path, renewed at most once a second; closer
        // in, or without an agent, it heads straight for the aim point.
        if (distance > 30 && agent) {
            SetDestination(aim, 1);
            direction = agent->desiredVelocity();
        } else {
            direction = aim - own->position();
        }
        const Vector3 local = Vec3::Normalized(own->InverseTransformDirection(direction));
        steer = local.x;
        float shouldBe = cruiseVel;
        if (local.z < 0) {
            steer = Mathf::Sign(local.x);
            // A turn towards something behind is made at a tenth of the cruise speed, for example
            // 12 instead of 120 km/h, at full lock.
            shouldBe *= 0.1f;
        }
        if (Vec3::Distance(own->position(), aim) < 2) shouldBe = 0;
        ProceedSensors(shouldBe, throttle, steer);
        ProceedStack(throttle, steer);
    }
    ThrottleFixedUpdate(throttle);
    SteeringFixedUpdate(steer);
    exitBlockTime -= dt;
}

void Autopilot::ProceedSensors(float shouldBeSpeed, float& throttle, float& steer) {
    throttle = 0;
    // A stuck car gets its throttle and steer from ProceedStack, so the sensors leave the steer as
    // it came in.
    if (isStacked) return;
    // Something ahead replaces the wanted speed by 95% of the present one, so braking grows with
    // speed: at 60 km/h the target is 57 and the throttle -0.6, at 100 km/h it is -1.
    if (frontS) shouldBeSpeed = speed * KmhPerMs * 0.95f;
    // Negative steer is left. With something beside the car on the right, only the left half of
    // the range remains, and the other way round below.
    if (rightBlockS) steer = std::clamp(steer, -1.0f, 0.0f);
    if (leftBlockS) steer = std::clamp(steer, 0.0f, 1.0f);
    // An obstacle ahead on one side pushes the steer half a lock to the other, unless that side is
    // blocked. If both sides report one, the left is handled first and the car goes right.
    if (leftS && !rightBlockS)
        steer += 0.5f;
    else if (rightS && !leftBlockS)
        steer -= 0.5f;
    // Full throttle or full braking from a difference of 5 km/h on: wanted 60 at 57 gives 0.6.
    throttle = std::clamp((shouldBeSpeed - speed * KmhPerMs) / 5, -1.0f, 1.0f);
    steer = std::clamp(steer, -1.0f, 1.0f);
}

void Autopilot::ProceedStack(float& throttle, float& steer) {
    if (!isStacked) return;
    if (stackTimer <= 0) {
        isStacked = false;
        stackSteerSign = 0;
    } else {
        stackTimer -= engine::Time::deltaTime();
    }
    throttle = -1;
    // Chosen only while no sign is set, so the lock does not flip halfway. Backing up with the
    // wheels turned away from the wanted side swings the nose towards it.
    if (stackSteerSign == 0) stackSteerSign = -static_cast<int>(Mathf::Sign(steer));
    steer = static_cast<float>(stackSteerSign);
    // The last second drives forward on the opposite lock. At 2.5 left, 2.5 - 1 = 1.5 still
    // reverses; at 0.8, 0.8 - 0 goes forward.
    if (stackTimer - std::trunc(stackTimer / 2) <= 1) {
        throttle = 1;
        steer = static_cast<float>(-stackSteerSign);
    }
}

void Autopilot::ThrottleFixedUpdate(float t) {
    auto* body = rootBody.get();
    if (!body) return;
    const float dt = engine::Time::deltaTime();
    float force = t * 300000 * dt;
    // Throttle against the direction of travel is braking and gets three times the force: in a
    // 0.02 s step, full throttle gives 6000 with the motion and 18000 against it.
    if (Mathf::Sign(t) * Mathf::Sign(speed) < 0) force *= 3;
    body->AddRelativeForce(Vector3(0, 0, 1) * force);
    if (wheels.empty()) return;
    // The torque is shared out, so the number of wheels does not change the total; the return
    // above also keeps this from dividing by zero.
    const float torque = dt * t * 10000 / static_cast<float>(wheels.size());
    for (auto& wheel : wheels)
        if (auto* w = wheel.get()) w->SetMotorTorque(torque);
}

void Autopilot::SteeringFixedUpdate(float s) {
    auto* body = rootBody.get();
    if (!body) return;
    const float dt = engine::Time::deltaTime();
    // The sign of the speed reverses the yaw when backing up, as the same lock turns a real car
    // the other way.
    body->AddRelativeTorque(Vector3(0, 1, 0) * (Mathf::Sign(speed) * s * 10000 * dt));
    const float maxSpeed = drivableVehicle ? drivableVehicle->MaxSpeed : 100;
    // The lock narrows with speed. For MaxSpeed 120 the divisor is 1.2 * 120 / 3.6 = 40 m/s, so
    // full steer gives 60 degrees at a stand and 30 at 20 m/s.
    const float angle = s * 60 * (1 - std::fabs(speed) / (1.2f * maxSpeed / KmhPerMs));
    for (auto& wheel : steeringWheels)
        if (auto* w = wheel.get()) w->SetSteerAngle(angle);
}

// ---------------------------------------------------------------- the drop

void Autopilot::ChangeDropedCopKillEvent() {
    // Has to run before watchedDriver is given a new value, as the old subscription can be removed
    // only while its owner is still known.
    if (auto* driver = watchedDriver.get()) driver->DiedEvent.Remove(this, &Autopilot::DropedCopKillEvent);
    watchedDriver.reset();
}

void Autopilot::DropPassangers() {
    isWorking = false;
    DriverExit = true;
    if (auto* body = rootBody.get()) body->SetVelocity(Vec3::zero);
    DrivableVehicle* vehicle = drivableVehicle.get();
    DummyDriver* dummy = vehicle ? vehicle->DummyDriver.get() : nullptr;
    auto* pools = PoolManager::Registered();
    if (dummy) {
        DriverWasKilled = dummy->DriverDead;
        // A dead driver gives up the police slot at once; a living one keeps it until his NPC goes
        // back to the pool, through the event added below.
        if (dummy->DriverDead) TrafficSlots::Free(TrafficSlots::Kind::CopVehicle);
        dummy->InitOutOfVehicle(false, PlayerBody::Current(), false);
        vehicle->OpenVehicleDoor(VehicleDoor::LeftDoor, false);
        instanceDriver = dummy->InitedNpc();
        if (auto* status = dummy->InitedStatusNPC()) {
            ChangeDropedCopKillEvent();
            watchedDriver = status;
            status->DiedEvent.Add(this, &Autopilot::DropedCopKillEvent);
        }
        if (!dummy->DriverDead && pools)
            if (auto* npc = instanceDriver.get())
                pools->AddBeforeReturnEvent(npc, PoolManager::PoolEvent([](engine::GameObject*) {
                    TrafficSlots::Free(TrafficSlots::Kind::CopVehicle);
                }));
        if (pools) {
            // The event may run much later, so it holds a Ptr and checks it. The in-use test keeps
            // a dummy already back in the pool from being returned twice.
            engine::Ptr<DummyDriver> dropped(dummy);
            pools->AddBeforeReturnEvent(vehicle->gameObject(), PoolManager::PoolEvent([dropped](engine::GameObject*) {
                auto* driver = dropped.get();
                auto* p = PoolManager::Registered();
                if (driver && p && p->IsInUse(driver->gameObject())) p->ReturnToPool(driver->gameObject());
            }));
        }
    }
    for (auto& wheel : wheels)
        if (auto* w = wheel.get()) w->SetBrakeTorque(10);
    if (auto* agent = NavMeshAgent.get(); agent && agent->isActiveAndEnabled()) agent->Stop();
}

void TransformerAutopilot::DropPassangers() {
    DriverExit = true;
    // The car is halted before the checks that can return early, so it stands still with
    // DriverExit set even when no robot can be made.
    if (auto* body = rootBody.get()) body->SetVelocity(Vec3::zero);
    isWorking = false;
    for (auto& wheel : wheels)
        if (auto* w = wheel.get()) w->SetBrakeTorque(10);
    if (auto* agent = NavMeshAgent.get(); agent && agent->isActiveAndEnabled()) agent->Stop();
    DrivableVehicle* vehicle = drivableVehicle.get();
    auto* pools = PoolManager::Registered();
    auto* transformer = vehicle ? vehicle->GetComponent<CarTransformer>() : nullptr;
    if (!pools || !transformer || !transformer->NPCRobotPrefab) return;
    engine::GameObject* robot =
        pools->GetFromPool(*transformer->NPCRobotPrefab, vehicle->transform()->position(), vehicle->transform()->rotation());
    if (!robot) return;
    Robot = robot;
    // The robot comes out as damaged as the car was. It is this copy's health that changes: the
    // robot template, which every later robot is taken from, keeps its own.
    if (auto* carStatus = vehicle->GetVehicleStatus())
        if (auto* robotStatus = robot->GetComponent<Damage::HitEntity>()) {
            // Where another entity holds the car's health, the numbers are taken from that one.
            const Damage::HitEntity* holder = carStatus->HealthOwner() ? carStatus->HealthOwner() : carStatus;
            robotStatus->Health.Setup(holder->Health.Current, holder->Health.Max);
        }
    pools->AddBeforeReturnEvent(robot, PoolManager::PoolEvent([](engine::GameObject* going) {
        // Pairs with the Take below: the slot is held for as long as the robot is out of the pool.
        TrafficSlots::Free(TrafficSlots::Kind::TransformerVehicle);
        if (IRobotTransformer* t = going ? RobotTransformerOf(*going) : nullptr) t->ResetTransformerState();
    }));
    if (auto* status = robot->GetComponentInChildren<Damage::HitEntity>()) {
        ChangeDropedCopKillEvent();
        watchedDriver = status;
        // Subscribed as an Autopilot, the type under which ChangeDropedCopKillEvent removes it
        // again.
        status->DiedEvent.Add(static_cast<Autopilot*>(this), &Autopilot::DropedCopKillEvent);
    }
    // The car becomes the robot, which turns on the player.
    if (IRobotTransformer* t = RobotTransformerOf(*robot)) t->TransformOutOf(vehicle->gameObject(), PlayerBody::Current());
    TrafficSlots::Take(TrafficSlots::Kind::TransformerVehicle);
    // The autopilot gives back its own object last, when nothing here needs its fields any more.
    pools->ReturnToPool(gameObject());
}

}  // namespace Vehicles
}  // namespace Game
