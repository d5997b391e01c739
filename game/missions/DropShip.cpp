#include "game/missions/DropShip.h"

#include <cmath>

#include "engine/time/Time.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Controls.h"
#include "game/core/HudNotices.h"
#include "game/damage/SurfaceSensor.h"
#include "game/player/AnimationController.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"

namespace Game {
namespace Missions {

using engine::Vector3;

namespace {

void Show(const engine::Ptr<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

Vector3 Horizontal(const Vector3& v) { return {v.x, 0, v.z}; }

}  // namespace

void DropShip::Awake() {
    rbody = GetComponentInChildren<engine::Rigidbody>(true);
    if (engine::GameObject* plane = Plane.get()) audioOfPlane = plane->GetComponentInChildren<engine::AudioSource>(true);
}

engine::Transform* DropShip::Hold() {
    if (engine::Transform* hold = CargoHold.get()) return hold;
    return transform();
}

void DropShip::StartDropFlight(Players::Player* playerScript, Vector3 startPos, Vector3 endPos) {
    // A second start while the player rides would take the hold for his old parent.
    if (!playerScript || Flying()) return;
    Show(Plane, true);
    const Vector3 start{startPos.x, FlightAltitude, startPos.z};
    endPoint = {endPos.x, FlightAltitude, endPos.z};
    const Vector3 line = Horizontal(endPoint - start);
    const float length = engine::Vec3::Magnitude(line);
    flightDirection = length > 1e-4f ? line / length : transform()->forward();
    const engine::Quaternion facing = engine::Quat::LookRotation(flightDirection);
    transform()->SetPositionAndRotation(start, facing);
    if (engine::Rigidbody* body = rbody.get()) {
        body->SetPosition(start);
        body->SetRotation(facing);
    }

    HudNotices::Get().MiniMapTarget.Invoke(gameObject());
    if (CameraManager* cameras = CameraManager::Registered()) {
        cameras->SetCameraTarget(CameraPoint ? CameraPoint.get() : transform());
        cameras->SetMode(Modes::Type::ThirdPersonBig);
    }

    // The ship's panel carries the parachute button; the rest of the HUD waits for the landing.
    Controls::SetControlsByType(ControlsType::DropShip);
    for (const auto& element : UIElementsForDisable) Show(element, false);
    Show(ParachuteButton, true);
    Show(MoveJoystick, false);

    player = playerScript;
    oldParent = playerScript->transform()->parent();
    animController = playerScript->animController;
    Landed = false;
    readyToReturn = false;
    returnTimer = 0;
    GetInOutPlayer(true);

    if (engine::Rigidbody* body = rbody.get()) body->SetVelocity(flightDirection * FlightVelocity);
}

void DropShip::GetInOutPlayer(bool getIn) {
    Players::Player* p = player.get();
    if (!p) return;
    engine::Transform* body = p->transform();
    if (getIn) {
        p->gameObject()->SetActive(false);
        engine::Transform* hold = Hold();
        body->SetParent(hold, true);
        body->SetPosition(hold->position());
        return;
    }
    body->SetParent(oldParent.get(), true);
    const Vector3 at = DropPoint ? DropPoint->position() : Hold()->position();
    body->SetPosition(at);
    if (engine::Rigidbody* rb = p->MainRigidbody()) {
        rb->SetPosition(at);
        rb->SetVelocity(Vector3(0));
    }
    // A move, not a flight through the city: the tunnelling guard starts from here.
    if (auto* guard = p->GetComponentInChildren<Players::DontGoThroughThings>(true)) guard->SetPrevPostion(at + guard->offset);
    // The body's ground and water flags are still those of where it boarded: the locomotion and the
    // water sensor stood still in the hold. Out here the body is in the air, and their next steps
    // read the flags anew.
    if (Players::AnimationController* locomotion = animController.get()) {
        locomotion->AnimOnGround = false;
        if (Sensors::SurfaceSensor* sensor = locomotion->SurfaceSensor.get()) sensor->Reset();
    }
    p->IsInWater = false;
    p->gameObject()->SetActive(true);
}

void DropShip::Drop() {
    if (!Flying()) return;
    GetInOutPlayer(false);
    Players::Player* p = player.get();
    if (engine::Rigidbody* rb = p->MainRigidbody()) rb->SetDrag(ParachuteDrag);

    HudNotices::Get().MiniMapTarget.Invoke(p->gameObject());
    if (CameraManager* cameras = CameraManager::Registered()) cameras->SetCameraTarget(p->transform());
    // The on-foot controls steer the fall.
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    Show(ParachuteButton, false);
    Show(MoveJoystick, true);
    Show(Parachute, true);
    if (CameraManager* cameras = CameraManager::Registered()) cameras->SetMode(Modes::Type::ThirdPerson);

    returnTimer = ReturnTime;
    readyToReturn = true;
}

bool DropShip::AtEndPoint() const {
    const Vector3 toEnd = Horizontal(endPoint - transform()->position());
    if (engine::Vec3::Magnitude(toEnd) < EndPointReach) return true;
    // A fast ship covers more than a metre per step, and a drift passes beside the point: once
    // the point lies behind the ship along its line, it has been reached.
    return engine::Vec3::Dot(toEnd, flightDirection) <= 0;
}

void DropShip::FixedUpdate() {
    if (returnTimer > 0) returnTimer -= engine::Time::fixedDeltaTime();
    if (Flying()) {
        if (AtEndPoint()) Drop();
        return;
    }
    if (!readyToReturn) return;
    if (engine::Rigidbody* body = rbody.get()) body->SetVelocity(body->velocity() * Acceleration);
    if (engine::AudioSource* audio = audioOfPlane.get()) {
        audio->SetVolume(audio->volume() * VolumeFade);
        if (audio->volume() <= 0.05f) audio->SetVolume(0);
    }
}

void DropShip::Update() {
    if (!readyToReturn) return;
    if (returnTimer <= 0) {
        Show(Plane, false);
        if (engine::Rigidbody* body = rbody.get()) body->SetVelocity(Vector3(0));
    }
    if (Landed) return;
    Players::Player* p = player.get();
    if (!p) return;
    const Players::AnimationController* locomotion = animController.get();
    if ((locomotion && locomotion->AnimOnGround) || p->IsInWater) {
        for (const auto& element : UIElementsForDisable) Show(element, true);
        if (engine::Rigidbody* rb = p->MainRigidbody()) rb->SetDrag(0);
        Show(Parachute, false);
        Landed = true;
    }
}

}  // namespace Missions
}  // namespace Game
