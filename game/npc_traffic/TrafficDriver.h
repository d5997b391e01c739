#pragma once
// The driver of a civil traffic car: it pushes the car's body along the lanes of the road graph
// and sets its wheels, keeps a cruise speed (slower near points with a speed limit), stops
// behind whatever fills the box trigger ahead of it (cars, people, the stop-line blocks of red
// lights), honks when held up, and hands the car back once it has left the active sectors out of
// the camera's view. A vehicle sends it back to its pool when the player takes the wheel.
//
// The driving runs in the physics step, which is the frame of the headless game.

#include <optional>
#include <vector>

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/core/SlowUpdateProc.h"
#include "game/vehicles/SeatOccupant.h"

namespace engine {
class AudioSource;
}

namespace Game {
namespace Vehicles {
class DrivableVehicle;
class SteeringWheels;
}  // namespace Vehicles

namespace Traffic {

struct RoadPoint;

class TrafficDriver : public engine::Behaviour, public Vehicles::SeatOccupant {
public:
    // Back to its pool with its car, or when the player takes the wheel.
    void LeaveWithVehicle() override;

    static constexpr float JobPeriod = 0.5f;
    static constexpr float StartSpeedTime = 0.2f;
    static constexpr float BlockHoldTime = 0.3f;
    static constexpr float NextRouteDistance = 3;
    static constexpr float SpeedLimitDistance = 30;
    static constexpr float KmhToMs = 0.2777778f;

    // The layer "TrafficPseudoObstacles", looked up when the first driver is made (-1 before).
    static inline int PseudoObstacleLayerNumber = -1;

    engine::Ptr<engine::Rigidbody> RootBody;
    engine::Ptr<engine::Transform> InitialPoint;
    engine::Ptr<engine::AudioSource> EngineAudioSource;
    bool IsControlled = false;
    float pullForce = 300000;
    float engineTorque = 10000;
    float rotateForce = 10000;
    float brakeTorque = 50;
    float steerMaxAngle = 60;
    RoadPoint* fromPoint = nullptr;
    RoadPoint* toPoint = nullptr;
    engine::Vector3 target{0};
    engine::Vector3 startLine{0};
    int line = 1;
    float cruiseVel = 20;  // km/h
    float speed = 0;       // forward speed in the car's frame, m/s
    float stayTimeout = 0;
    float klaxonTimeout = 3;
    float initTime = 0;
    engine::Vector3 initPoint{0};
    bool roadBlocked = false;
    float accelerationImitation = 1;
    float steer = 0;
    bool calculateStartSpeed = false;
    float onBrakeForceMultiplier = 3;

    TrafficDriver();

    void Init(engine::Rigidbody* body, engine::Transform* initialPoint, RoadPoint* from, RoadPoint* to, int line);
    void DeInit();
    void DisableControll();

    // 0 while blocked; else the cruise speed, held to the next point's limit within 30 m of it;
    // in m/s.
    float CalcCurrentCruiseVel() const;

    Vehicles::DrivableVehicle* Vehicle() const { return drivableVehicle.get(); }
    engine::BoxCollider* Trigger() const { return trigger.get(); }
    // Times the horn has sounded since Init (for the scene's checks).
    int KlaxonCount() const { return klaxonCount; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerStay(engine::Collider* other) override;

private:
    void SlowUpdate();
    void Klaxon(float dt);
    void NextLane();
    engine::Coroutine StartSpeed();
    bool OwnCollider(const engine::Collider* other) const;

    std::optional<SlowUpdateProc> slowUpdateProc;
    engine::Ptr<Vehicles::DrivableVehicle> drivableVehicle;
    engine::Ptr<Vehicles::SteeringWheels> steeringWheels;
    std::vector<engine::Ptr<engine::WheelCollider>> wheels;
    engine::Ptr<engine::BoxCollider> trigger;
    engine::Ptr<Vehicles::DrivableVehicle> lastVehicle;
    engine::Ptr<engine::GameObject> pseudoObsacleObject;
    int klaxonCount = 0;
};

}  // namespace Traffic
}  // namespace Game
