#pragma once
// The air-drop start of the survival match. The match manager hands the player to the ship at the
// map's edge; the ship flies straight across at a fixed altitude with the player switched off in
// its hold and the camera following it. At the end point (or on the parachute button) the player
// is released under a parachute; the ship flies on, speeding up and fading out, and vanishes 10 s
// later. The player has landed once he touches ground or water, and only then does the match
// clock run (the manager reads Landed).
//
// idle -> flying -> dropped -> landed; one ship per match, the scene is reloaded at its end.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {
class AnimationController;
class Player;
}  // namespace Players

namespace Missions {

class DropShip : public engine::Behaviour {
public:
    static constexpr float ReturnTime = 10;          // seconds the ship flies on after the drop
    static constexpr float Acceleration = 1.002f;    // the ship's speed-up per physics step after the drop
    static constexpr float VolumeFade = 0.99f;       // the engine sound's fade per physics step
    // The body's drag under the parachute. At 1 the fall settles at g (1 + step) = 10.006 m/s on
    // the 50 Hz step, just over the speed from which a landing hurts and knocks down (10 m/s);
    // 1.1 settles at 9.1 m/s, so the parachute lands the player unhurt.
    static constexpr float ParachuteDrag = 1.1f;
    static constexpr float EndPointReach = 1;        // metres: the end point counts as reached

    // The dropped player has touched ground or water.
    bool Landed = false;
    float FlightVelocity = 50;   // m/s
    float FlightAltitude = 150;  // m
    // Where the player rides (the ship itself when unset).
    engine::Ptr<engine::Transform> CargoHold;
    engine::Ptr<engine::GameObject> Plane;      // the ship's visible part
    engine::Ptr<engine::GameObject> Parachute;  // shown while the player falls
    std::vector<engine::Ptr<engine::GameObject>> UIElementsForDisable;  // hidden during the flight
    engine::Ptr<engine::GameObject> ParachuteButton;
    engine::Ptr<engine::GameObject> MoveJoystick;
    engine::Ptr<engine::Transform> CameraPoint;  // the camera's target during the flight
    engine::Ptr<engine::Transform> DropPoint;    // where the player is released

    // Called by the match manager: the flight from above `startPos` to above `endPos`.
    void StartDropFlight(Players::Player* playerScript, engine::Vector3 startPos, engine::Vector3 endPos);
    // Releases the player (the end point, or the parachute button). Only while the player rides.
    void Drop();
    // In: the player switched off, in the hold. Out: back to its old parent at the drop point, on.
    void GetInOutPlayer(bool getIn);

    // The player rides in the hold.
    bool Flying() const { return player && !readyToReturn; }
    bool ReadyToReturn() const { return readyToReturn; }
    float ReturnTimer() const { return returnTimer; }
    engine::Vector3 EndPoint() const { return endPoint; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    engine::Transform* Hold();
    // The end point has been reached or passed along the flight line.
    bool AtEndPoint() const;

    engine::Ptr<engine::Transform> oldParent;
    engine::Ptr<Players::Player> player;
    engine::Vector3 endPoint{0};
    engine::Vector3 flightDirection{0, 0, 1};  // horizontal, unit
    engine::Ptr<engine::Rigidbody> rbody;
    float returnTimer = 0;
    bool readyToReturn = false;
    engine::Ptr<Players::AnimationController> animController;
    engine::Ptr<engine::AudioSource> audioOfPlane;
};

}  // namespace Missions
}  // namespace Game
