// The quiet controllers, the sensors and the NPC's voice.

#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/damage/HitEntity.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/npc_traffic/TalkingObject.h"
#include "game/npc_traffic/TrafficManager.h"
#include "game/player/Player.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Enemy {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

// ---------------------------------------------------------------- DummyNPCSensor

void DummyNPCSensor::Update() {
    // One contact keeps the counter above zero for about a second of game time. It stops at the
    // first value not above zero and may rest slightly below it, so test for > 0, not for == 0.
    if (counter > 0) counter -= engine::Time::deltaTime();
}

// Restarts the countdown instead of adding to it, so several colliders inside at once do not
// lengthen it.
void DummyNPCSensor::OnTriggerStay(engine::Collider*) { counter = 1; }

// ---------------------------------------------------------------- NPCSensor

void NPCSensor::OnTriggerEnter(engine::Collider* other) {
    SmartHumanoidController* smart = SmartNpcController.get();
    // Contacts made while the controller is not initialised are dropped, not queued for later.
    if (!smart || !smart->IsInited || !other) return;
    auto* vehicle = other->GetComponentInParent<Vehicles::DrivableVehicle>();
    // A vehicle's health may sit on its chassis collider (or on the vehicle itself): that entity
    // is the vehicle, so the vehicle rules below take it, not the hit-entity one.
    auto* entity = other->GetComponentInParent<Damage::HitEntity>();
    if (entity && !(vehicle && entity == vehicle->GetVehicleStatus())) {
        smart->AddTarget(entity, false);
        return;
    }
    if (!vehicle) return;
    // An occupied vehicle is settled here: the driver becomes the target when exposed, otherwise
    // the vehicle's status does. The return keeps it out of the VehiclesAsTargets rule below,
    // which thus concerns only vehicles without a driver.
    if (auto* driver = vehicle->CurrentDriver.get()) {
        if (vehicle->DriverIsVulnerable())
            smart->AddTarget(driver, true);
        else if (auto* status = vehicle->GetVehicleStatus())
            smart->AddTarget(status, false);
        return;
    }
    if (!smart->VehiclesAsTargets) return;
    if (auto* status = vehicle->GetVehicleStatus())
        smart->AddTarget(status, true);
    else if (GameManager::ShowDebugs)
        engine::Debug::Log("Какая-то херь");
}

void NPCSensor::OnTriggerExit(engine::Collider* other) {
    SmartHumanoidController* smart = SmartNpcController.get();
    if (!smart || !smart->IsInited || !other) return;
    auto* entity = other->GetComponentInParent<Damage::HitEntity>();
    if (!entity) return;
    smart->RemoveTarget(entity, true);
    if (DebugLog && GameManager::ShowDebugs) engine::Debug::Log(entity->gameObject()->name());
}

// ---------------------------------------------------------------- SimpleHumanoidController

void SimpleHumanoidController::Init(BaseNPC* npc) {
    BaseControllerNPC::Init(npc);
    if (!npc) return;
    // Its own position as the goal gives a distance of 0, so Update leaves the body standing until
    // a route or MoveToPoint sets another point.
    MovePoint = npc->transform()->position();
    if (auto* status = npc->StatusNpc.get()) hitToken = status->OnHitEvent.Add(this, &SimpleHumanoidController::BecomeSmartOnHit);
}

void SimpleHumanoidController::DeInit() {
    // The event is reached through CurrentControlledNpc, so the subscription is undone before the
    // base class ends its control of the NPC. Clearing the token then makes a repeated call
    // harmless to the event.
    if (auto* npc = CurrentControlledNpc.get())
        if (auto* status = npc->StatusNpc.get(); status && hitToken) status->OnHitEvent.Remove(hitToken);
    hitToken = {};
    isMoving = false;
    BaseControllerNPC::DeInit();
}

void SimpleHumanoidController::MoveToPoint(const Vector3& point) {
    MovePoint = point;
    // Takes effect at once, but Update recomputes the flag each frame from the distance, so a
    // point within StoppingDistance ends the walk again.
    if (auto* npc = CurrentControlledNpc.get())
        if (auto* animator = npc->NPCAnimator.get()) animator->SetBool("Walk", true);
}

void SimpleHumanoidController::StayOnPosition() {
    if (auto* npc = CurrentControlledNpc.get())
        if (auto* animator = npc->NPCAnimator.get()) animator->SetBool("Walk", false);
}

void SimpleHumanoidController::BecomeSmartOnHit(Damage::HitEntity* disturber) {
    BaseNPC* npc = CurrentControlledNpc.get();
    if (!npc) return;
    // Returns this controller to its pool: nothing of it may be touched after the change.
    const bool debug = DebugLog_SimpleHumanoidController && GameManager::ShowDebugs;
    BaseControllerNPC* controller = nullptr;
    npc->ChangeController(BaseNPC::NPCControllerType::Smart, controller);
    // A failed change leaves the pointer null and another controller type fails the cast; both end
    // here without a target being set.
    auto* smart = dynamic_cast<SmartHumanoidController*>(controller);
    if (!smart) return;
    smart->InitBackToDummyLogic();
    if (debug) engine::Debug::Log(disturber ? disturber->gameObject()->name() : std::string("none"));
    smart->AddPersonalTarget(disturber);
}

void SimpleHumanoidController::Update() {
    BaseNPC* npc = CurrentControlledNpc.get();
    if (!IsInited || !npc) return;
    engine::Transform* body = npc->transform();
    const Vector3 position = body->position();
    // False means either arrived or held by CanMove. RouteStep reads this value and has to ask
    // CanMove again to tell the two apart.
    isMoving = Vec3::Distance(position, MovePoint) > StoppingDistance && CanMove();
    // Turn toward the point at the body's own height; standing on the point leaves the facing.
    const Vector3 d = Vec3::Normalized(Vector3(MovePoint.x, position.y, MovePoint.z) - position);
    if (Vec3::SqrMagnitude(d) > 0) {
        const Vector3 forward = body->forward();
        // Maps the angle to 0 when facing the point, 0.5 at a right angle and 1 when facing away.
        // Dividing by it keeps the turn per frame roughly even: with RotateSpeed * deltaTime =
        // 0.1, a right angle gives t = 0.2 and a half turn t = 0.1, both 18 degrees. At a = 0.1 or
        // less, t reaches 1 and the turn completes.
        const float a = 0.5f - 0.5f * Vec3::Dot(d, forward);
        if (a > engine::Mathf::Epsilon) {
            const float t = std::min(1.0f, RotateSpeed * engine::Time::deltaTime() / a);
            const Vector3 turned = Vec3::Slerp(forward, d, t);
            // A zero vector has no direction to look along, so the old rotation stays.
            if (Vec3::SqrMagnitude(turned) > 0) body->SetRotation(engine::Quat::LookRotation(turned));
        }
    }
    if (auto* animator = npc->NPCAnimator.get()) animator->SetBool("Walk", isMoving);
}

// ---------------------------------------------------------------- PedestrianHumanoidController

void PedestrianHumanoidController::Awake() {
    SimpleHumanoidController::Awake();
    // The job lives as long as the component, across Init and DeInit; RouteStep itself returns
    // early while there is no NPC or route.
    slowUpdateProc.emplace([this] { RouteStep(); }, RouteStepPeriod);
}

void PedestrianHumanoidController::FixedUpdate() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void PedestrianHumanoidController::Init(BaseNPC* npc) {
    SimpleHumanoidController::Init(npc);
    // A start point that is already set is kept, which is why DeInit must clear both points before
    // the controller serves another NPC.
    if (!npc || currentFromPoint) return;
    currentFromPoint = Traffic::TrafficManager::FindClosestPedestrianPoint(npc->transform()->position());
    if (!currentFromPoint) return;  // no sidewalk: the pedestrian stands
    // The upper bound is exclusive and lanes count from 1: a LineCount of 3 gives lanes 1 to 3.
    currentLine = engine::Random::Range(0, currentFromPoint->LineCount) + 1;
    // A point without links yields null; then no move point is computed and RouteStep does
    // nothing, so the pedestrian stands.
    currentToPoint = Traffic::TrafficManager::BestDestinationPoint(currentFromPoint);
    RecalculateMovePoint();
}

void PedestrianHumanoidController::InitPedestrianPath(Traffic::RoadPoint* from, Traffic::RoadPoint* to, int line) {
    currentFromPoint = from;
    currentToPoint = to;
    currentLine = line;
    RecalculateMovePoint();
}

void PedestrianHumanoidController::DeInit() {
    currentFromPoint = nullptr;
    currentToPoint = nullptr;
    SimpleHumanoidController::DeInit();
}

void PedestrianHumanoidController::RecalculateMovePoint() {
    if (!currentFromPoint || !currentToPoint) return;
    MovePoint = Traffic::TrafficManager::CalcTargetSidewalkPoint(*currentFromPoint, *currentToPoint, currentLine);
    // Each new goal gets the full TurnBackTime before the pedestrian turns round.
    stayingTime = 0;
}

void PedestrianHumanoidController::RouteStep() {
    if (!IsInited || !currentFromPoint || !currentToPoint) return;
    // Standing while able to move means the goal is reached. GetNextRoute then changes all three
    // arguments: the old destination becomes the start, and a new destination and lane are chosen.
    if (!isMoving && CanMove()) {
        Traffic::TrafficManager::GetNextRoute(currentFromPoint, currentToPoint, currentLine);
        RecalculateMovePoint();
    }
    // Arrivals reset the timer above, so it builds up while CanMove holds the pedestrian in place.
    // After TurnBackTime the route is reversed, keeping the lane number.
    if (stayingTime > TurnBackTime) {
        std::swap(currentFromPoint, currentToPoint);
        RecalculateMovePoint();
    }
    // isMoving still dates from the last Update, so a step that has just picked a new goal counts
    // one period of standing; the next step clears it once the body walks.
    if (isMoving)
        stayingTime = 0;
    else
        stayingTime += slowUpdateProc->DeltaTime();
}

// ---------------------------------------------------------------- TalkingObject

void TalkingObject::Awake() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
}

bool TalkingObject::IsGreetingAvaible() {
    // The parent is looked up on first use and cached; without one the answer is false.
    if (!parentNPC) parentNPC = GetComponentInParent<BaseNPC>();
    BaseNPC* npc = parentNPC.get();
    return npc && npc->CurrentControllerType() == BaseNPC::NPCControllerType::Simple;
}

void TalkingObject::TalkPhraseOfType(PhraseType type) {
    const float now = engine::Time::time();
    // One timer serves all phrase types, so a phrase of one type also delays the others.
    if (now < nextAvaibleTalkTime) return;
    const Phrase* phrase = nullptr;
    for (const Phrase& p : Phrases)
        if (p.Type == type) {
            // The first entry of the type wins; later entries of the same type are not reached.
            phrase = &p;
            break;
        }
    // Leaving here does not touch the timer, so another type can be tried at once.
    if (!phrase || phrase->Clips.empty()) return;
    const engine::AudioClipPtr& clip =
        phrase->Clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(phrase->Clips.size())))];
    if (!clip) return;
    float pause = clip->length();
    // A failed roll also costs time, so repeated calls cannot force a phrase out. With a 3 s clip
    // the next attempt comes after 3 s if it stayed silent and after 6 s if it was spoken.
    if (engine::Random::value() <= phrase->ChanceToProc) {
        if (auto* source = audioSource.get()) source->PlayOneShot(clip);
        ++spoken;
        pause *= 2;
    }
    nextAvaibleTalkTime = now + pause;
}

}  // namespace Enemy
}  // namespace Game
