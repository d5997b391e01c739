/*
 * Drives a traffic car from road point to road point by applying forces to its rigidbody. Init
 * binds the driver to a car and a lane segment and starts a short sequence that chooses the first
 * velocity. From then on OnTriggerStay reports what stands in the box ahead through roadBlocked
 * and stayTimeout, and FixedUpdate reads these to steer, accelerate, brake and sound the horn. A
 * slower job fits the box to the speed and hands cars that are out of range to the traffic
 * manager.
 */
#include "game/npc_traffic/TrafficDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "engine/time/Coroutine.h"
#include "engine/time/Time.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/Layers.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/core/SectorManager.h"
#include "game/npc_traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleCabin.h"

namespace Game {
namespace Traffic {

using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Mathf = engine::Mathf;

TrafficDriver::TrafficDriver() { slowUpdateProc.emplace([this] { SlowUpdate(); }, JobPeriod); }

void TrafficDriver::Awake() {
    // A negative number means the layer has not been looked up yet.
    if (PseudoObstacleLayerNumber < 0) PseudoObstacleLayerNumber = Layers::Number(Layer::TrafficPseudoObstacles);
    if (!trigger) trigger = GetComponent<engine::BoxCollider>();
}

void TrafficDriver::Init(engine::Rigidbody* body, engine::Transform* initialPoint, RoadPoint* from, RoadPoint* to,
                         int lane) {
    RootBody = body;
    InitialPoint = initialPoint;
    fromPoint = from;
    toPoint = to;
    line = lane;
    initPoint = from ? from->Point : Vec3::zero;
    stayTimeout = 0;
    // SlowUpdate measures its grace period for new cars from here.
    initTime = engine::Time::timeSinceLevelLoad();
    IsControlled = true;
    if (initialPoint) transform()->SetPositionAndRotation(initialPoint->position(), initialPoint->rotation());

    if (!trigger) trigger = GetComponent<engine::BoxCollider>();
    if (auto* box = trigger.get()) {
        const Vector3 size = box->size();
        // Puts the box's rear face at the driver's origin and its bottom at height zero: a size of
        // (2, 2, 6) gets the centre (0, 1, 3) and reaches from 0 to 6 ahead.
        box->SetCenter(Vector3(0, size.y * 0.5f, size.z * 0.5f));
    }

    if (auto* manager = TrafficManager::Registered(); manager && from && to)
        manager->CalcTargetPoint(*from, *to, line, startLine, target);

    drivableVehicle = body ? body->GetComponent<Vehicles::DrivableVehicle>() : nullptr;
    steeringWheels.reset();
    wheels.clear();
    float maxSpeed = 100;
    if (auto* vehicle = drivableVehicle.get()) {
        steeringWheels = vehicle->GetComponentInChildren<Vehicles::SteeringWheels>();
        for (engine::WheelCollider* w : vehicle->GetComponentsInChildren<engine::WheelCollider>()) wheels.emplace_back(w);
        vehicle->ConstraintsSetup(true);
        // The forces come from the prototype in the vehicle's specific template. Without that
        // component the fields keep the values they have.
        if (const engine::Template* cabin = vehicle->VehicleSpecificPrefab)
            if (auto* specific = cabin->GetPrototypeComponent<Vehicles::VehicleSpecific>()) {
                pullForce = static_cast<float>(specific->PullForce);
                engineTorque = static_cast<float>(specific->EngineTorque);
                rotateForce = static_cast<float>(specific->RotateForce);
                brakeTorque = specific->BrakeTorque;
                steerMaxAngle = static_cast<float>(specific->SteerMaxAngle);
            }
        maxSpeed = vehicle->MaxSpeed;
    }
    // Each driver draws its own share of the car's top speed, in km/h: a draw of 30 with a
    // MaxSpeed of 150 gives 45. The cap of 100 matters only for very fast cars.
    cruiseVel = std::min(maxSpeed * static_cast<float>(engine::Random::Range(20, 40)) * 0.01f, 100.0f);

    // The driver is pooled, so whatever an earlier trip left behind must be cleared before the
    // start sequence looks at it.
    roadBlocked = false;
    lastVehicle.reset();
    pseudoObsacleObject.reset();
    klaxonTimeout = 3;
    klaxonCount = 0;
    accelerationImitation = 1;
    onBrakeForceMultiplier = 3;
    // Must be set before the sequence starts: while it is true, OnTriggerStay records the vehicle
    // or obstacle that StartSpeed looks for.
    calculateStartSpeed = true;
    StopAllCoroutines();  // a sequence of an earlier use must not set this start
    StartCoroutine(StartSpeed());
    // DisableControll leaves a car's wheels braked; without this a car taken over again would be
    // held by them.
    for (auto& w : wheels)
        if (auto* wheel = w.get()) {
            wheel->SetMotorTorque(0);
            wheel->SetBrakeTorque(0);
        }

    if (auto* audio = EngineAudioSource.get(); audio && drivableVehicle && drivableVehicle->VehicleSpecificPrefab)
        if (auto* car = drivableVehicle->VehicleSpecificPrefab->GetPrototypeComponent<Vehicles::CarSpecific>();
            car && !car->EngineSounds.empty()) {
            audio->SetClip(car->EngineSounds.front());
            audio->Play();
        }
}

void TrafficDriver::LeaveWithVehicle() {
    if (auto* pools = PoolManager::Registered()) pools->ReturnToPool(gameObject());
}

// Drops every tie to the car and the road so that the driver can wait for another Init. Clearing
// IsControlled also ends a start sequence that is still running, at its next frame.
void TrafficDriver::DeInit() {
    if (auto* audio = EngineAudioSource.get()) {
        audio->Stop();
        audio->SetClip(nullptr);
    }
    IsControlled = false;
    calculateStartSpeed = false;
    RootBody.reset();
    InitialPoint.reset();
    drivableVehicle.reset();
    steeringWheels.reset();
    wheels.clear();
    lastVehicle.reset();
    pseudoObsacleObject.reset();
    fromPoint = toPoint = nullptr;
}

// FixedUpdate stops driving once the flag is down, but wheels hold the last torque they were
// given. They are therefore released and braked here, while the references to the car stay in
// place.
void TrafficDriver::DisableControll() {
    IsControlled = false;
    for (auto& w : wheels)
        if (auto* wheel = w.get()) {
            wheel->SetMotorTorque(0);
            wheel->SetBrakeTorque(brakeTorque);
        }
}

float TrafficDriver::CalcCurrentCruiseVel() const {
    // A blocked road overrides everything, and FixedUpdate brakes towards zero.
    if (roadBlocked) return 0;
    float kmh = cruiseVel;
    // The limit of the point ahead counts only close to it, and can only lower the speed: 45 km/h
    // with a limit of 20 gives 20, returned as about 5.6 m/s.
    if (toPoint && RootBody && Vec3::Distance(RootBody->transform()->position(), toPoint->Point) < SpeedLimitDistance)
        kmh = std::min(kmh, toPoint->SpeedLimit);
    return kmh * KmhToMs;
}

bool TrafficDriver::OwnCollider(const engine::Collider* other) const {
    // The car's colliders (and whatever rides in it) move with its body.
    const engine::Rigidbody* body = RootBody.get();
    // A collider without a rigidbody never matches, because the body is known to be non-null by
    // then.
    return body && other->attachedRigidbody() == body;
}

void TrafficDriver::OnTriggerStay(engine::Collider* other) {
    // The box starts inside the car itself: the car's own colliders never hold it up.
    if (!IsControlled || !other || OwnCollider(other)) return;
    // Each contact renews the hold, so the road counts as blocked for a while after the last one
    // instead of flickering between physics steps.
    stayTimeout = BlockHoldTime;
    roadBlocked = true;
    // What exactly is ahead matters only to StartSpeed; afterwards the blocked flag is enough.
    if (!calculateStartSpeed) return;
    if (auto* ahead = other->GetComponentInParent<Vehicles::DrivableVehicle>()) lastVehicle = ahead;
    if (other->gameObject()->layer() == PseudoObstacleLayerNumber) pseudoObsacleObject = other->gameObject();
}

// Picks the first velocity by whichever comes first: a vehicle ahead going the same way lends its
// own, a pseudo obstacle means standing still, and after StartSpeedTime with neither the car sets
// off at cruising speed. This keeps a new car from being launched into one in front of it.
engine::Coroutine TrafficDriver::StartSpeed() {
    float elapsed = 0;
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        // Control or the body may have gone during the wait, so both are checked again after every
        // frame.
        if (!IsControlled || !RootBody) break;
        elapsed += engine::Time::deltaTime();
        engine::Rigidbody* body = RootBody.get();
        if (auto* ahead = lastVehicle.get()) {
            engine::Rigidbody* other = ahead->MainRigidbody();
            // Above 0.999 the two cars point the same way to within about 2.6 degrees. A vehicle
            // at a wider angle, such as cross traffic, does not lend its velocity, and the wait
            // goes on.
            if (other && Vec3::Dot(ahead->transform()->forward(), body->transform()->forward()) > 0.999f) {
                body->SetVelocity(other->velocity());
                break;
            }
        }
        if (pseudoObsacleObject) {
            body->SetVelocity(Vec3::zero);
            break;
        }
        if (elapsed >= StartSpeedTime) {
            // cruiseVel is in km/h, the body's velocity in m/s.
            body->SetVelocity(Vec3::Normalized(target - startLine) * cruiseVel * KmhToMs);
            break;
        }
    }
    // Every way out of the loop passes here, which stops OnTriggerStay from recording further
    // objects.
    calculateStartSpeed = false;
}

void TrafficDriver::Klaxon(float dt) {
    if (!roadBlocked) {
        // A clear road restores the full patience, so the first horn needs three unbroken seconds
        // of blockage. Later ones follow after a random 3 to 15 seconds.
        klaxonTimeout = 3;
        return;
    }
    klaxonTimeout -= dt;
    if (klaxonTimeout >= 0) return;
    if (auto* sounds = PointSoundManager::Registered()) sounds->PlaySoundAtPoint(transform()->position(), TypeOfSound::Klaxon);
    ++klaxonCount;
    klaxonTimeout = engine::Random::Range(3.0f, 15.0f);
}

void TrafficDriver::NextLane() {
    auto* manager = TrafficManager::Registered();
    if (!manager || !fromPoint || !toPoint) return;
    // The route has to be advanced first, since the new start line and target are computed from
    // these same fields.
    TrafficManager::GetNextRoute(fromPoint, toPoint, line);
    manager->CalcTargetPoint(*fromPoint, *toPoint, line, startLine, target);
}

void TrafficDriver::FixedUpdate() {
    engine::Rigidbody* body = RootBody.get();
    Vehicles::DrivableVehicle* vehicle = drivableVehicle.get();
    // A car off the ground gets no drive or steering, and its horn and block timers pause too.
    if (IsControlled && body && vehicle && vehicle->OnGround) {
        const float dt = engine::Time::deltaTime();
        engine::Transform* car = body->transform();
        const Vector3 position = car->position();
        // 1-2: horn and the hold of the last blocking contact.
        Klaxon(dt);
        // Once the count has run below zero, the following step clears the block and puts the
        // timer back to its resting value of 0.
        if (stayTimeout > 0) {
            stayTimeout -= dt;
        } else if (stayTimeout < 0) {
            stayTimeout = 0;
            roadBlocked = false;
        }
        // 3: the next lane segment near the end of this one.
        if (Vec3::Distance(position, target) < NextRouteDistance) NextLane();
        // 4: steer at the target, harder back onto the lane when off it.
        const Vector3 up = Vec3::up;
        Vector3 aim = Vec3::Normalized(target - position);
        const Vector3 laneDirection = Vec3::Normalized(target - startLine);
        const Vector3 side = Vec3::Cross(laneDirection, up);
        float alignment = Vec3::Dot(aim, car->forward());
        const float roadLine = TrafficManager::Registered() ? TrafficManager::Registered()->RoadLineSize : 3;
        // Subtracting the part along the lane leaves the sideways offset. Height is ignored in the
        // test below, and with a lane size of 3 the car counts as off its line beyond 0.3.
        const Vector3 offLine = (position - startLine) - laneDirection * Vec3::Dot(position - startLine, laneDirection);
        if (Vec3::Magnitude(Vector3(offLine.x, 0, offLine.z)) > 0.1f * roadLine) {
            // On a level lane this makes the sideways part of the aim four times as large before
            // normalising: 0.1 to the side becomes about 0.37. The halved alignment also slows the
            // car while it corrects.
            aim = Vec3::Normalized(aim + side * Vec3::Dot(aim, side) * 3.0f);
            alignment *= 0.5f;
        }
        // 5: throttle towards the wanted speed.
        speed = car->InverseTransformDirection(body->velocity()).z;
        const float cruise = CalcCurrentCruiseVel();
        // Poor alignment lowers the wanted speed, but not below a fifth of cruise, so a car
        // standing across its lane can still creep round: at 10 m/s and an alignment of 0.1 it
        // wants 2 m/s.
        const float desired = cruise * std::max(std::abs(alignment), 0.2f);
        // Full throttle forwards, full backwards or none; the band of 0.1 keeps it from switching
        // direction around the wanted speed.
        const float throttle = std::abs(desired - speed) > 0.1f ? Mathf::Sign(desired - speed) : 0.0f;
        // 6: the pull builds up slowly from a stop; braking bites harder.
        accelerationImitation = cruise == 0 ? 0.0f : Mathf::Lerp(accelerationImitation, 1, 0.4f * dt);
        const bool braking = throttle != 0 && speed != 0 && Mathf::Sign(throttle) != Mathf::Sign(speed);
        // Braking has its own multiplier because accelerationImitation is zero on a blocked road
        // and would leave no force to stop with. It falls to 0 whenever the car isn't braking, so
        // each braking builds up anew: with a step of 0.02 s the first value is 0.18.
        onBrakeForceMultiplier = braking ? Mathf::Lerp(onBrakeForceMultiplier, 3, 3 * dt) : 0.0f;
        // 7: engine pitch.
        if (auto* audio = EngineAudioSource.get())
            audio->SetPitch(Mathf::Lerp(audio->pitch(), std::clamp(accelerationImitation + 0.35f, 0.35f, 1.1f), dt));
        // 8: pull and wheel torque.
        body->AddRelativeForce(Vector3(0, 0, pullForce * throttle * dt * (braking ? onBrakeForceMultiplier : accelerationImitation)));
        const float torque = wheels.empty() ? 0.0f
                                            : accelerationImitation * dt * throttle * engineTorque / static_cast<float>(wheels.size());
        for (auto& w : wheels)
            if (auto* wheel = w.get()) wheel->SetMotorTorque(torque);
        // 9: turn.
        steer = Vec3::Normalized(car->InverseTransformDirection(aim)).x;
        // The sign of the speed reverses the turn when the car rolls backwards.
        body->AddRelativeTorque(up * Mathf::Sign(speed) * rotateForce * steer * dt);
        // 10: steering wheels, less at speed.
        if (auto* steering = steeringWheels.get()) {
            // Full lock is available at a standstill; at MaxSpeed only about a sixth of the angle
            // is left.
            const float factor = 1 - std::abs(speed) / (1.2f * vehicle->MaxSpeed * KmhToMs);
            const float angle = steer * steerMaxAngle * factor;
            vehicle->SteerStabilization(angle);
            for (auto& w : steering->Wheels)
                if (auto* wheel = w.get()) wheel->SetSteerAngle(angle);
        }
        // 11: the car's own stabilisation.
        vehicle->ApplyStabilization(dt * 1000000);
    }
    // 12.
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

// Runs even without control or ground contact, so the box is still resized then; only the range
// check below needs a controlled car.
void TrafficDriver::SlowUpdate() {
    if (auto* box = trigger.get()) {
        // The box looks about 1.2 seconds ahead but at least 2 units: 10 m/s gives 12, 1 m/s gives
        // 2. Moving the centre by half the depth keeps its rear face in place.
        const float depth = std::max(std::abs(speed) * 1.2f, 2.0f);
        const Vector3 size = box->size();
        box->SetSize(Vector3(size.x, size.y, depth));
        box->SetCenter(Vector3(box->center().x, box->center().y, depth * 0.5f));
    }
    auto* sectors = SectorManager::Registered();
    Vehicles::DrivableVehicle* vehicle = drivableVehicle.get();
    if (!sectors || !vehicle || !IsControlled) return;
    const Vector3 position = vehicle->transform()->position();
    if (sectors->IsInActiveSector(position)) return;
    // For its first two seconds a car is kept if its starting point lies in an active sector, even
    // when the car itself does not.
    if (engine::Time::timeSinceLevelLoad() - initTime < 2 && sectors->IsInActiveSector(initPoint)) return;
    auto* camera = CameraManager::Registered();
    // A car in the camera's view is kept so that it doesn't vanish before the player's eyes. With
    // no camera registered it counts as unseen.
    if (camera && camera->IsInCameraFrustrum(position)) return;
    if (auto* manager = TrafficManager::Registered()) manager->TrafficVehicleOutOfRange(vehicle, this);
}

}  // namespace Traffic
}  // namespace Game
