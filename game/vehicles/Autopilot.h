#pragma once
// The AI that moves a traffic, police or robot car without the player's driving controllers: it
// steers by a navigation agent on a child object and five box sensors, drives by forces on the
// body and torques on the wheels, backs out when it is stuck and, chasing, stops and drops its
// passengers once it has caught a slow or standing player. The traffic starts and stops it; the
// autopilot's own object is pooled and rides under its vehicle.

#include <map>
#include <optional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {
namespace Damage {
class HitEntity;
}
namespace Vehicles {

class DrivableVehicle;
class Autopilot;

class CollisionTrigger : public engine::Behaviour {
public:
    enum class Sensor { Front = 0, Right = 1, Left = 2, RightBlocking = 3, LeftBlocking = 4 };

    Sensor SensorType = Sensor::Front;
    engine::Ptr<Autopilot> autopilot;

protected:
    void Awake() override { autopilot = GetComponentInParent<Autopilot>(); }
    void Update() override {
        if (!autopilot) autopilot = GetComponentInParent<Autopilot>();
    }
    void OnTriggerStay(engine::Collider* other) override;
};

class Autopilot : public engine::Behaviour {
public:
    enum class Tactic { Chase = 0, WaypointTour = 1 };
    using Sensor = CollisionTrigger::Sensor;

    static constexpr float SensorsPeriod = 0.5f;
    static constexpr float SensorHeight = 0.8f;
    // Per sensor: how its length grows with the speed, and what it reaches at a stand.
    static float SensorsExpander(Sensor sensor) { return sensor == Sensor::Front ? 2.0f : 1.0f; }
    static float SensorsShift(Sensor sensor) {
        return sensor == Sensor::LeftBlocking || sensor == Sensor::RightBlocking ? 3.0f : 0.0f;
    }

    float lastTimeSetDestination = -1000;
    engine::Ptr<engine::GameObject> Triggers;
    engine::Ptr<engine::NavMeshAgent> NavMeshAgent;
    engine::LayerMask DropPassengersBlockingLayer;
    bool DriverExit = false;
    bool DriverWasKilled = false;
    float MaxDistanceToDrop = 20;
    std::vector<engine::Vector3> waypoints;
    int waypointIndex = 0;
    Tactic tactic = Tactic::WaypointTour;
    engine::Ptr<engine::Rigidbody> target;
    int waterMask = 0;
    engine::Ptr<DrivableVehicle> drivableVehicle;
    std::vector<engine::Ptr<engine::WheelCollider>> wheels;
    std::vector<engine::Ptr<engine::WheelCollider>> steeringWheels;
    engine::Ptr<engine::Rigidbody> rootBody;
    engine::Ptr<engine::AudioSource> engineAudioSource;
    // The NPC that left the car at the drop.
    engine::Ptr<engine::GameObject> instanceDriver;
    float speed = 0;  // forward velocity, m/s
    float cruiseVel = 20;  // km/h
    bool frontS = false, leftS = false, leftBlockS = false, rightS = false, rightBlockS = false;
    float stackTimer = 0;
    bool isStacked = false;
    bool isWorking = false;
    float exitBlockTime = 0;
    int stackSteerSign = 0;
    std::map<Sensor, engine::Ptr<engine::BoxCollider>> sensors;

    bool IsWorking() const { return isWorking; }

    void InitWaypointTour(const std::vector<engine::Vector3>& points, engine::Rigidbody* body);
    void InitChase(engine::Rigidbody* body);
    void Init(Tactic newTactic, engine::Rigidbody* body);
    void DeInit();
    void SetDestination(const engine::Vector3& point, float timeOut);
    void OnSensorStay(engine::Collider* other, Sensor sensor);
    // Sets the sensor's flag for this step (what a sensor trigger does while something is in it).
    void SetSensor(Sensor sensor, bool on);

    virtual void DropPassangers();
    virtual void DropedCopKillEvent() { DriverWasKilled = true; }
    virtual void ChangeDropedCopKillEvent();

    // ---- the steps, for the physics step and for tests
    void ProceedSensors(float shouldBeSpeed, float& throttle, float& steer);
    void ProceedStack(float& throttle, float& steer);
    void ThrottleFixedUpdate(float throttle);
    void SteeringFixedUpdate(float steer);
    void InitSensors();
    void UpdateSensors();

protected:
    void Awake() override;
    void FixedUpdate() override;

    void Stop();
    void WaypointTourStep(float dt);
    void ChaseStep(float dt);
    void CheckStacked(float dt);
    void ClearSensors() { frontS = leftS = leftBlockS = rightS = rightBlockS = false; }
    DrivableVehicle* VehicleOf(engine::Rigidbody* body) const;
    // The body chased: the player's vehicle while he drives, else the player's own.
    engine::Rigidbody* ChaseTarget() const;
    // The way ahead is free of water and reaches far enough to leave the car there.
    bool PathAllowsDrop() const;

    std::optional<SlowUpdateProc> slowUpdateProc;
    engine::Ptr<Damage::HitEntity> watchedDriver;
};

// The robot car's autopilot: instead of dropping a driver, the car stands up as a fighting robot.
class TransformerAutopilot : public Autopilot {
public:
    // The robot the car became (null before the drop).
    engine::Ptr<engine::GameObject> Robot;

    void DropPassangers() override;
};

}  // namespace Vehicles
}  // namespace Game
