/*
 * Takes the player's body into and out of vehicles and chooses which nearby vehicle the enter
 * button offers. Nearby vehicles collect in a list, a repeated choice puts the candidate in
 * LastDrivableVehicle, and entering, riding and leaving all work on that one vehicle. A normal
 * entry is spread over frames: the body is sent to an entry point, InteractionWithVehicle starts
 * the drive, Update glides the body to the door, and LateUpdate blends its bones into the seat
 * pose. GetOutFromVehicle picks the manner of leaving by vehicle type and speed, and AfterExit
 * then gives camera, controls and map back to the body. The instant entry and exit skip the walk,
 * and DieInCar combines the death report with an exit.
 */
#include "game/player/PlayerInteractionsManager.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/ui/UIAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Controls.h"
#include "game/core/GameEvents.h"
#include "game/core/HudNotices.h"
#include "game/core/InGameLogManager.h"
#include "game/core/PoolManager.h"
#include "game/core/RadioManager.h"
#include "game/core/VehicleExit.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/SuperKick.h"
#include "game/player/Transformer.h"
#include "game/vehicles/DummyDriver.h"
#include "game/vehicles/VehicleController.h"
#include "game/vehicles/VehicleCabin.h"

namespace Game {
namespace Players {

using engine::Transform;
using engine::Vector3;
using Vehicles::DrivableVehicle;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;

namespace {

// A vehicle whose Cabin() is null counts as having no radio, so callers need no check of their
// own.
bool HasRadio(const DrivableVehicle& vehicle) {
    const auto* cabin = vehicle.Cabin();
    return cabin && cabin->HasRadio;
}

void Radio(bool on) {
    if (auto* radio = RadioManager::Instance()) {
        if (on)
            radio->EnableRadio();
        else
            radio->DisableRadio();
    }
}

// Measured between the two origins, not between the body and the hull: the size of a vehicle
// counts against NearestVehicleDistance.
float Distance(const Players::Player& player, const DrivableVehicle& vehicle) {
    return Vec3::Distance(player.transform()->position(), vehicle.transform()->position());
}

// An index past the end gives null instead of reading outside the list. A vehicle with two entry
// points therefore answers null for index 3, which Update takes as the end of the glide.
engine::Transform* Point(const DrivableVehicle& vehicle, std::size_t index) {
    const auto& points = vehicle.VehiclePoints.EnterFromPositions;
    return index < points.size() ? points[index].get() : nullptr;
}

// Only the yaw of the vehicle's rotation stays.
void KeepOnlyYaw(DrivableVehicle& vehicle) {
    // A vehicle lying at pitch 20, yaw 90 and roll 5 ends at 0, 90, 0: level, with its heading
    // kept.
    const Vector3 euler = Quat::EulerAngles(vehicle.transform()->rotation());
    vehicle.transform()->SetRotation(Quat::Euler(0, euler.y, 0));
}

}  // namespace

void PlayerInteractionsManager::Awake() {
    instance.Register(this);
    // Requests to leave that arrive while the player is on foot are dropped here. The forced flag
    // becomes the ragdoll flag of GetOutFromVehicle.
    VehicleExit::Requested().AddBound(this, [this](bool forced) {
        if (inVehicle) GetOutFromVehicle(forced);
    });
}

AnimationController* PlayerInteractionsManager::animationController() const {
    auto* player = Players::Player::Current();
    return player ? player->animController.get() : nullptr;
}

// Leaving is refused while the body still glides to the door or its bones are being blended into
// the seat, since both steps work on the parents and pose that an exit resets. A body without an
// animation controller counts as not blending.
bool PlayerInteractionsManager::IsPossibleGetOut() const {
    auto* locomotion = animationController();
    return LastDrivableVehicle && !(locomotion && locomotion->tweakStart) && inVehicle && !MovePlayerToVehicle;
}

bool PlayerInteractionsManager::IsReplaceOnRagdollAfterAnimation() const {
    auto* vehicle = LastDrivableVehicle.get();
    return vehicle && vehicle->GetVehicleType() == VehicleType::Motorbike;
}

// ---------------------------------------------------------------- vehicles nearby

void PlayerInteractionsManager::NewNearestVehicle(DrivableVehicle* vehicle) {
    // Null and repeated reports are ignored, so a vehicle stands in the list once and gets its
    // pool callback once per listing.
    if (!vehicle) return;
    for (const auto& listed : nearestVehicles)
        if (listed.get() == vehicle) return;
    nearestVehicles.emplace_back(vehicle);
    // A vehicle that goes back to its pool beside the player sends no trigger exit: it leaves the
    // list before it goes.
    if (auto* pools = PoolManager::Registered(); pools && pools->IsInUse(vehicle->gameObject()))
        pools->AddBeforeReturnEvent(vehicle->gameObject(), PoolManager::PoolEvent(this, &PlayerInteractionsManager::VehicleGoesBack));
}

// Called just before a pooled vehicle is returned. Entries whose vehicle is already gone are swept
// out in the same pass.
void PlayerInteractionsManager::VehicleGoesBack(engine::GameObject* vehicleObject) {
    auto* vehicle = vehicleObject ? vehicleObject->GetComponent<DrivableVehicle>() : nullptr;
    std::erase_if(nearestVehicles, [vehicle](const auto& listed) { return !listed || listed.get() == vehicle; });
    // The prompt is withdrawn only if it pointed at this vehicle. While the player rides,
    // LastDrivableVehicle is kept, because the exit still works through it.
    if (vehicle && LastDrivableVehicle.get() == vehicle && !inVehicle) {
        LastDrivableVehicle.reset();
        SwitchInOutVehicleButtons(false, false, false);
    }
}

void PlayerInteractionsManager::AddObstacle(DrivableVehicle* vehicle) {
    if (!vehicle) return;
    for (const auto& listed : vehiclesWithObstacles)
        if (listed.get() == vehicle) return;
    // A vehicle is remembered only when its AddObstacle returns true, so RemoveObstacles undoes
    // just the obstacles that were really added from here.
    if (vehicle->AddObstacle()) vehiclesWithObstacles.emplace_back(vehicle);
}

void PlayerInteractionsManager::RemoveObstacles() {
    for (const auto& listed : vehiclesWithObstacles)
        if (auto* vehicle = listed.get()) vehicle->RemoveObstacle();
    vehiclesWithObstacles.clear();
}

void PlayerInteractionsManager::ClearNearestVehicle() { nearestVehicles.clear(); }

void PlayerInteractionsManager::FixedUpdate() {
    // The repeated choice rests while the player rides; otherwise it could replace
    // LastDrivableVehicle, which then means the vehicle being driven.
    if (!inVehicle) slowUpdateProc.ProceedOnFixedUpdate();
}

void PlayerInteractionsManager::ChooseNearestVehicle() {
    // A vehicle switched off (pooled, a sector gone) is never a candidate.
    std::erase_if(nearestVehicles, [](const auto& listed) {
        auto* vehicle = listed.get();
        return !vehicle || !vehicle->gameObject()->activeInHierarchy();
    });
    auto* player = Players::Player::Current();
    // With interactions switched off the buttons are hidden but the list stays, so the choice can
    // resume without the vehicles being reported again.
    if (nearestVehicles.empty() || !InteractionsAllowed || !player) {
        SwitchInOutVehicleButtons(false, false, false);
        return;
    }
    // A lone vehicle that can be entered is settled here without any comparison. A lone vehicle
    // that can't be entered goes on to the loop below, which may still drop it for distance.
    if (nearestVehicles.size() == 1 && nearestVehicles.front()->IsAbleToEnter()) {
        DrivableVehicle* vehicle = nearestVehicles.front().get();
        if (Distance(*player, *vehicle) < NearestVehicleDistance) {
            LastDrivableVehicle = vehicle;
            SwitchInOutVehicleButtons(true, false, false);
        } else {
            // Once out of range the vehicle is forgotten and has to come in through
            // NewNearestVehicle again before it can be offered.
            nearestVehicles.clear();
            SwitchInOutVehicleButtons(false, false, false);
        }
        return;
    }
    // While the body is on its way to an entry point the choice among several vehicles is frozen,
    // so that LastDrivableVehicle stays the one it is walking to.
    if (player->MoveToCar) return;
    const float first = Distance(*player, *nearestVehicles.front());
    // Vehicles out of range are gathered first and erased after the loop, because erasing from the
    // list while iterating over it would invalidate the iteration.
    std::vector<DrivableVehicle*> tooFar;
    for (const auto& listed : nearestVehicles) {
        DrivableVehicle* vehicle = listed.get();
        const float distance = Distance(*player, *vehicle);
        if (distance >= NearestVehicleDistance) {
            tooFar.push_back(vehicle);
            continue;
        }
        if (distance <= first && vehicle->IsAbleToEnter()) {
            LastDrivableVehicle = vehicle;
            SwitchInOutVehicleButtons(true, false, false);
        }
    }
    std::erase_if(nearestVehicles, [&](const auto& listed) {
        return std::find(tooFar.begin(), tooFar.end(), listed.get()) != tooFar.end();
    });
}

// ---------------------------------------------------------------- buttons

void PlayerInteractionsManager::ApplyButtons(bool vehicleIn, bool vehicleOut) {
    if (auto* in = GetInVehicleButton.get()) in->SetActive(vehicleIn);
    if (auto* out = GetOutVehicleButton.get()) out->SetActive(vehicleOut);
}

void PlayerInteractionsManager::SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait) {
    // A transformer body leaves the buttons as they are: neither the state nor the icon is touched
    // for it.
    if (auto* player = Players::Player::Current(); player && player->IsTransformer) return;
    if (!GetInVehicleButton || !GetOutVehicleButton) {
        // Once per hub: the choice runs ten times a second.
        if (!warnedMissingButtons) engine::Debug::LogWarning(MissingButtonsWarning);
        warnedMissingButtons = true;
        return;
    }
    // Recorded before any delay, so a switch already waiting shows the newest wish. If an exit
    // asks for the enter button and the choice withdraws it 0.1 s later, the waiting switch
    // applies the withdrawal.
    currentStateForGetInButton = vehicleIn;
    // The icon follows LastDrivableVehicle, so callers set that before they ask for the enter
    // button.
    if (auto* vehicle = LastDrivableVehicle.get()) SwitchSpriteOnGetInButton(vehicle->GetVehicleType());
    // After an exit outFromCar sends even immediate requests down the delayed path, until a
    // waiting switch has fired.
    if (!wait && !outFromCar) {
        ApplyButtons(vehicleIn, vehicleOut);
        return;
    }
    // One delayed switch per get-out state: the choice asks again every 0.1 s while it waits.
    if (std::find(pendingSwitches.begin(), pendingSwitches.end(), vehicleOut) != pendingSwitches.end()) return;
    // The get-out state is the key, so at most two switches wait at once: one for true and one for
    // false.
    pendingSwitches.push_back(vehicleOut);
    Invoke(
        [this, vehicleOut] {
            // The entry goes first, so that a later request with the same get-out state can queue
            // again.
            std::erase(pendingSwitches, vehicleOut);
            ApplyButtons(currentStateForGetInButton, vehicleOut);
            outFromCar = false;
        },
        ButtonsSwitchDelay);
}

void PlayerInteractionsManager::ResetGetInOutButtons() {
    // The delayed calls and their entries in pendingSwitches must go together. An entry left
    // behind without its call would make SwitchInOutVehicleButtons return early for that get-out
    // state from then on.
    CancelInvoke();
    pendingSwitches.clear();
    outFromCar = false;
    currentStateForGetInButton = false;
    ApplyButtons(false, false);
}

void PlayerInteractionsManager::SwitchSpriteOnGetInButton(VehicleType vehicleType) {
    const engine::SpriteRef* sprite = nullptr;
    switch (vehicleType) {
        case VehicleType::Car: sprite = &GetInSprites.Car; break;
        case VehicleType::Motorbike: sprite = &GetInSprites.Motorbike; break;
        case VehicleType::Bicycle: sprite = &GetInSprites.Bicycle; break;
        case VehicleType::Tank: sprite = &GetInSprites.Tank; break;
        case VehicleType::Copter: sprite = &GetInSprites.Copter; break;
        case VehicleType::Boat: sprite = &GetInSprites.Boat; break;
        case VehicleType::Mech: sprite = &GetInSprites.Mech; break;
        default: return;
    }
    // A kind without its icon keeps the button's picture.
    if (!*sprite) return;
    if (auto* button = GetInVehicleButton.get())
        if (auto* image = button->GetComponent<engine::Image>()) image->SetSprite(*sprite);
}

// ---------------------------------------------------------------- skeletons

void PlayerInteractionsManager::FindSkeletons(Players::Player& player, DrivableVehicle& vehicle) {
    // Both results may end up null, and the seating helpers then do nothing. The lookup overwrites
    // what the previous vehicle left, so hips are never matched against an old rider.
    skeletonOfCharacter = player.transform()->FindDeep("metarig");
    characterHips = skeletonOfCharacter ? skeletonOfCharacter->Find("hips") : nullptr;
    Transform* rider = nullptr;
    // A bicycle holds the sample rider in its own hierarchy. Other vehicles supply it through the
    // controller's VehicleSpecific, whose skeleton is either the metarig itself or an object above
    // it.
    if (vehicle.GetVehicleType() == VehicleType::Bicycle) {
        rider = vehicle.transform()->FindDeep("metarig");
    } else if (auto* controller = vehicle.Controller()) {
        if (auto* cabin = controller->VehicleSpecific.get())
            if (Transform* skeleton = cabin->PlayerSkeleton())
                rider = skeleton->name() == "metarig" ? skeleton : skeleton->FindDeep("metarig");
    }
    skeletonInVehicle = rider;
    driverHips = rider ? rider->Find("hips") : nullptr;
}

void PlayerInteractionsManager::MoveCharacterToSitPosition(Transform* character, Transform* sample, float tic) {
    if (!character || !sample) return;
    // Local positions compare only under the same parent, so the bone moves over first. Its world
    // pose is kept, which lets the blend start from where the body is seen now.
    if (character->parent() != sample->parent()) character->SetParent(sample->parent(), true);
    // From 1 upwards the sample's pose is copied exactly, which is how the instant entry seats the
    // body in a single call.
    if (tic >= 1) {
        character->SetLocalPosition(sample->localPosition());
        character->SetLocalRotation(sample->localRotation());
        return;
    }
    // The blend starts from the current pose on each call, so a constant tic closes a fixed share
    // of what remains: with 0.2 the distance left is 80%, then 64%, then about 51%.
    character->SetLocalPosition(Vec3::Lerp(character->localPosition(), sample->localPosition(), tic));
    character->SetLocalRotation(Quat::Slerp(character->localRotation(), sample->localRotation(), tic));
}

// Walks both skeletons together, pairing bones by name, and copies rotations only, so the
// character keeps its own bone lengths. A bone without a match is left alone with everything below
// it. The top bone itself is not turned here; MoveCharacterToSitPosition does that.
void PlayerInteractionsManager::TweakingSkeleton(Transform* character, Transform* sample, float tic) {
    if (!character || !sample) return;
    for (Transform* bone : character->children()) {
        Transform* match = sample->Find(bone->name());
        if (!match) continue;
        bone->SetLocalRotation(tic >= 1 ? match->localRotation() : Quat::Slerp(bone->localRotation(), match->localRotation(), tic));
        TweakingSkeleton(bone, match, tic);
    }
}

void PlayerInteractionsManager::ResetCharacterHipsPlace() {
    Transform* hips = characterHips.get();
    Transform* skeleton = skeletonOfCharacter.get();
    // Seating hung the hips under the parent of the vehicle's sample rider. They must come back
    // before the body goes its own way, or they would stay attached to the vehicle. Calling this
    // again once they are home changes nothing.
    if (hips && skeleton && hips->parent() != skeleton) hips->SetParent(skeleton, false);
}

void PlayerInteractionsManager::SwitchSkeletons(bool on, bool isAnimatorRebind) {
    Transform* character = skeletonOfCharacter.get();
    Transform* rider = skeletonInVehicle.get();
    auto* player = Players::Player::Current();
    if (!character || !player) return;
    if (!on) {
        // Switching off needs no rider skeleton: the character's rig goes home under its model, or
        // under the body itself when there is no model.
        engine::GameObject* model = player->rootModel.get();
        Transform* home = model ? model->transform() : player->transform();
        if (character->parent() != home) character->SetParent(home, false);
        if (isAnimatorRebind)
            if (auto* locomotion = player->animController.get())
                if (auto* animator = locomotion->MainAnimator.get()) animator->Rebind();
        return;
    }
    if (!rider) return;
    // Both parents are read before either rig moves, since the first SetParent already changes the
    // character's parent and the swap would lose its second target.
    Transform* characterParent = character->parent();
    Transform* riderParent = rider->parent();
    character->SetParent(riderParent, false);
    rider->SetParent(characterParent, false);
    // The animator above the rider's former place is rebound, because a different rig now hangs
    // beneath it.
    if (isAnimatorRebind && riderParent)
        if (auto* animator = riderParent->gameObject()->GetComponentInParent<engine::Animator>()) animator->Rebind();
}

void PlayerInteractionsManager::ShowRootModel(Players::Player& player, bool show) {
    engine::GameObject* model = player.rootModel.get();
    // A body whose rig hangs right under it hides the rig, not itself.
    if (!model || model == player.gameObject())
        if (Transform* rig = player.transform()->Find("metarig")) model = rig->gameObject();
    if (model) model->SetActive(show);
}

// ---------------------------------------------------------------- entering

void PlayerInteractionsManager::GetIntoVehicle() {
    // For cars, motorbikes, bicycles and copters this only prepares the vehicle and sets the
    // walking target in CarToMove; InteractionWithVehicle does the actual entry. Tanks and mechs
    // go straight to it, and a type without a case, such as a boat, does nothing here.
    DrivableVehicle* vehicle = LastDrivableVehicle.get();
    auto* player = Players::Player::Current();
    auto* locomotion = animationController();
    if (!vehicle || !player || !locomotion || !vehicle->gameObject()->activeInHierarchy()) return;
    // A second press during a running entry stops here, as does any press while the player already
    // rides.
    if (locomotion->tweakStart || inVehicle || MovePlayerToVehicle || !vehicle->IsAbleToEnter()) return;
    if (SuperKick::isInKickState || !locomotion->AnimOnGround) return;
    // The prompt keeps the vehicle just left for a while after leaving it (the buttons change
    // late): a press from far off would fetch the body into it.
    if (Distance(*player, *vehicle) >= NearestVehicleDistance) return;
    switch (vehicle->GetVehicleType()) {
        case VehicleType::Car:
            player->MoveToCar = true;
            player->CarToMove = Point(*vehicle, 0);
            tweakTimeOut = SeatBlendTime;
            break;
        case VehicleType::Motorbike: {
            Transform* bike = vehicle->transform();
            auto* body = vehicle->MainRigidbody();
            // A dot product of 0.2 or less means the bike leans about 78 degrees or more from
            // upright. It is raised by one unit first, so that standing it up below doesn't turn
            // it into the ground.
            if (Vec3::Dot(bike->up(), Vec3::up) <= 0.2f) bike->SetPosition(bike->position() + Vec3::up);
            // Torque, brake and steering left from an earlier ride would otherwise still act on
            // the bike while the body walks up to it.
            for (auto* wheel : vehicle->GetComponentsInChildren<engine::WheelCollider>(true)) {
                wheel->SetMotorTorque(0);
                wheel->SetBrakeTorque(0);
                wheel->SetSteerAngle(0);
            }
            // With the height removed, looking along this vector stands the bike upright on its
            // heading. A bike pointing straight up or down leaves a zero vector, which has no
            // heading, so its rotation is kept. The factor 2 doesn't change the direction.
            Vector3 ahead = bike->forward() * 2.0f;
            ahead.y = 0;
            if (Vec3::SqrMagnitude(ahead) > 0) bike->SetRotation(Quat::LookRotation(ahead));
            if (body) {
                // The roll is locked so that the bike doesn't tip over while it waits for its
                // rider; the jump from a moving bike releases the lock.
                body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationZ);
                body->SetVelocity(Vec3::zero);
            }
            // The side is stored because Update needs it again: point 1 or 0 is both the walking
            // target and the end of the later glide.
            enteredFromRight = vehicle->PointOnTheLeft(player->transform()->position());
            player->MoveToCar = true;
            player->CarToMove = Point(*vehicle, enteredFromRight ? 1 : 0);
            tweakTimeOut = SeatBlendTime;
            break;
        }
        case VehicleType::Bicycle:
            KeepOnlyYaw(*vehicle);
            if (auto* body = vehicle->MainRigidbody()) body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationZ);
            player->MoveToCar = true;
            player->CarToMove = Point(*vehicle, 0);
            tweakTimeOut = SeatBlendTime;
            break;
        case VehicleType::Copter:
            KeepOnlyYaw(*vehicle);
            player->MoveToCar = true;
            player->CarToMove = Point(*vehicle, 0);
            break;
        case VehicleType::Tank:
        case VehicleType::Mech:
            // There is no walk and no seat to show, so the model is hidden at once.
            // GetOutFromVehicle shows it again.
            ShowRootModel(*player, false);
            InteractionWithVehicle();
            break;
        default: break;
    }
}

void PlayerInteractionsManager::InteractionWithVehicle() {
    // Obstacles are cleared even if the entry is then refused, so none stays behind on the
    // vehicles.
    RemoveObstacles();
    if (!InteractionsAllowed) return;
    DrivableVehicle* vehicle = LastDrivableVehicle.get();
    auto* player = Players::Player::Current();
    if (!vehicle || !player) return;
    Vehicles::DummyDriver* dummy = vehicle->DummyDriver.get();
    // A living driver has to be put out first. The flag also sends Update to entry point 3 instead
    // of 0, except on a motorbike.
    forceEnter = dummy && dummy->HaveDriver() && !dummy->DriverDead;
    if (HasRadio(*vehicle)) Radio(true);
    MovePlayerToVehicle = true;
    // The drive comes before FindSkeletons, because the sample rider can belong to the cabin model
    // that the drive brings in.
    vehicle->Drive(player);
    FindSkeletons(*player, *vehicle);
    // The body becomes a child of the vehicle with its world pose kept, so it doesn't jump; Update
    // then moves it to the door.
    player->transform()->SetParent(vehicle->transform(), true);
    player->GetInOutVehicle(true, forceEnter, vehicle, false);
    if (auto* controller = vehicle->Controller()) controller->Animate(vehicle);
    const bool motorbike = vehicle->GetVehicleType() == VehicleType::Motorbike;
    player->ProceedDriverStatus(vehicle, true, motorbike && dummy ? 2.0f : 0.0f);
    ClearNearestVehicle();
    // The get-out button comes with a delay, since IsPossibleGetOut refuses while the body is
    // still moving to the door.
    SwitchInOutVehicleButtons(false, true, true);
    if (dummy) dummy->InitOutOfVehicle(forceEnter, player, motorbike);
    if (auto* messages = InGameLogManager::Registered())
        if (const auto* cabin = vehicle->Cabin()) messages->RegisterNewMessage(MessageType::SitInCar, engine::ToString(cabin->Name));
    HudNotices::Get().MiniMapTarget.Invoke(vehicle->gameObject());
    inVehicle = true;
    GameEvents::Sink().PlayerCarrierChangedEvent();
}

void PlayerInteractionsManager::Update() {
    if (!MovePlayerToVehicle) return;
    DrivableVehicle* vehicle = LastDrivableVehicle.get();
    auto* player = Players::Player::Current();
    // If either side is gone the flag must still be cleared, or IsPossibleGetOut would go on
    // refusing.
    if (!vehicle || !player) {
        MovePlayerToVehicle = false;
        return;
    }
    // A motorbike uses point 1 or 0 by the stored side, even with a driver on it. Other vehicles
    // use point 3 when a living driver is thrown out and point 0 otherwise.
    std::size_t index = 0;
    const bool motorbike = vehicle->GetVehicleType() == VehicleType::Motorbike;
    if (motorbike && enteredFromRight)
        index = 1;
    else if (forceEnter && !motorbike)
        index = 3;
    Transform* door = Point(*vehicle, index);
    if (!door) {
        MovePlayerToVehicle = false;
        return;
    }
    Transform* body = player->transform();
    const float dt = engine::Time::deltaTime();
    // Each frame covers a share of the remaining way: at a speed of 5 and a frame of 0.02 s that
    // is 10%. Such a glide slows down and never quite arrives, so the test below ends it.
    body->SetPosition(Vec3::Lerp(body->position(), door->position(), dt * MovePlayerToVehicleSpeed));
    body->SetRotation(Quat::Slerp(body->rotation(), door->rotation(), dt * RotatePlayerToVehicleSpeed));
    // The distance is squared, so the body snaps to the door from about 0.32 units away.
    if (Vec3::SqrMagnitude(body->position() - door->position()) < 0.1f) {
        body->SetPositionAndRotation(door->position(), door->rotation());
        MovePlayerToVehicle = false;
        if (auto* agent = player->agent.get()) agent->SetEnabled(false);
    }
}

void PlayerInteractionsManager::LateUpdate() {
    auto* locomotion = animationController();
    // The blend runs after the frame's normal updates, and this check is also what lets Seating
    // use the animation controller without testing it for null.
    if (locomotion && locomotion->tweakStart) Seating();
}

void PlayerInteractionsManager::Seating() {
    auto* locomotion = animationController();
    DrivableVehicle* vehicle = LastDrivableVehicle.get();
    // A running animator would write its own pose over the bones that are set below.
    if (auto* animator = locomotion->MainAnimator.get()) animator->SetEnabled(false);
    tweakTimer += engine::Time::deltaTime();
    // Clearing tweakStart makes this the last blending frame, but the pose is still applied below.
    // From here on IsPossibleGetOut no longer refuses because of the blend.
    if (engine::TimeReached(tweakTimer, tweakTimeOut)) {
        locomotion->tweakStart = false;
        tweakTimer = 0;
    }
    // If the vehicle is gone, the last share is used again.
    if (vehicle) TweakingTic = vehicle->ToSitPositionLerpTic;
    // The hips move first, which brings them under the sample's parent; the bones below them then
    // only need their rotations matched.
    MoveCharacterToSitPosition(characterHips.get(), driverHips.get(), TweakingTic);
    TweakingSkeleton(characterHips.get(), driverHips.get(), TweakingTic);
    if (vehicle && vehicle->GetVehicleType() != VehicleType::Bicycle && vehicle->GetVehicleType() != VehicleType::Motorbike)
        sitInVehicle = true;
}

// Skips the walk and the tests of GetIntoVehicle: neither distance nor IsAbleToEnter is asked, so
// the caller has to know that the entry makes sense.
void PlayerInteractionsManager::InstantEnterVehicle(DrivableVehicle* vehicle, bool isTransformer) {
    auto* player = Players::Player::Current();
    if (!vehicle || !player) return;
    LastDrivableVehicle = vehicle;
    if (HasRadio(*vehicle)) Radio(true);
    // Looked up for a transformer too, which skips FindSkeletons below, so that
    // ResetCharacterHipsPlace has the current body's bones at the exit.
    skeletonOfCharacter = player->transform()->FindDeep("metarig");
    characterHips = skeletonOfCharacter ? skeletonOfCharacter->Find("hips") : nullptr;
    // The rider skeleton lives in the cabin model the drive takes from its pool, so the drive
    // starts before the skeleton is looked up (a second Drive is a no-op).
    vehicle->Drive(player);
    if (!isTransformer) {
        FindSkeletons(*player, *vehicle);
        player->transform()->SetParent(vehicle->transform(), true);
        MoveCharacterToSitPosition(characterHips.get(), driverHips.get(), 1);
    }
    // Update still carries the body to its door point after this, and until it arrives
    // IsPossibleGetOut refuses an exit.
    MovePlayerToVehicle = true;
    player->GetInOutVehicle(true, forceEnter, vehicle, false);
    vehicle->Drive(player);
    player->ProceedDriverStatus(vehicle, true, 0);
    SwitchInOutVehicleButtons(false, true, true);
    if (auto* messages = InGameLogManager::Registered())
        if (const auto* cabin = vehicle->Cabin()) messages->RegisterNewMessage(MessageType::SitInCar, engine::ToString(cabin->Name));
    HudNotices::Get().MiniMapTarget.Invoke(vehicle->gameObject());
    inVehicle = true;
    GameEvents::Sink().PlayerCarrierChangedEvent();
}

// ---------------------------------------------------------------- leaving

void PlayerInteractionsManager::AfterExit(DrivableVehicle& vehicle, bool cameraToBody) {
    // The common end of a normal exit. With cameraToBody false, as for a ragdoll exit, the camera
    // mode is reset without being aimed at the player's transform.
    auto* player = Players::Player::Current();
    if (HasRadio(vehicle)) Radio(false);
    if (auto* cameras = CameraManager::Registered()) {
        // The body first: the on-foot mode starts its follow where its target stands, which must
        // be the hero at the door and not the vehicle he left.
        if (cameraToBody && player) cameras->SetCameraTarget(player->transform());
        cameras->ResetCameraMode();
        if (auto* mode = cameras->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
    }
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    HudNotices::Get().MiniMapTargetReset.Invoke();  // the map follows the current body again
    vehicle.GetOut();
    if (player) player->ProceedDriverStatus(&vehicle, false, 0);
    // The vehicle just left is offered again if it can be entered, but late, so that the enter
    // button doesn't appear at the moment of leaving.
    if (vehicle.IsAbleToEnter()) SwitchInOutVehicleButtons(true, false, true);
    // Makes the choice's requests wait as well; otherwise its next run would show the enter button
    // at once and defeat the delay.
    outFromCar = true;
    inVehicle = false;
    GameEvents::Sink().PlayerCarrierChangedEvent();
    sitInVehicle = false;
    if (player) player->ResetRotation();
}

void PlayerInteractionsManager::GetOutFromVehicle(bool isRaggdol) {
    if (!IsPossibleGetOut()) return;
    DrivableVehicle* vehicle = LastDrivableVehicle.get();
    auto* player = Players::Player::Current();
    if (!player) return;
    Vehicles::VehicleController* controller = vehicle->Controller();
    // The absolute value lets a vehicle rolling backwards count as just as fast.
    const float speed = std::fabs(vehicle->Speed());
    // Deep water is tested before the type, so every vehicle is left in the same way there,
    // without a jump. The model is shown again in case a tank or mech had hidden it.
    if (vehicle->DeepInWater) {
        player->transform()->SetParent(nullptr, true);
        ResetCharacterHipsPlace();
        ShowRootModel(*player, true);
        player->GetInOutVehicle(false, false, vehicle, true);
        player->ResetRotation();
    } else {
        switch (vehicle->GetVehicleType()) {
            case VehicleType::Car:
                // At jumping speed the car is not stopped here: the body leaves it while it rolls.
                // A slower car, or one without an exit animation, is stopped first.
                if (speed >= CarJumpOutSpeed && vehicle->HasExitAnimation()) {
                    ResetCharacterHipsPlace();
                    player->JumpOutFromVehicle(true, 1.05f, true, true, false, false, vehicle);
                } else {
                    if (controller) controller->StopVehicle(true);
                    ResetCharacterHipsPlace();
                    player->GetInOutVehicle(false, false, vehicle, controller && !controller->EnabledToExit());
                    player->ResetRotation();
                }
                break;
            case VehicleType::Motorbike:
                // Below MotorbikeCalmExitSpeed, or when a ragdoll is asked for, the bike stops and
                // the body gets off. Faster than that the body jumps, and from
                // MotorbikeRagdollSpeed on the jump call gets true as its third argument.
                if (speed < MotorbikeCalmExitSpeed || isRaggdol) {
                    ResetCharacterHipsPlace();
                    player->ResetRotation();
                    vehicle->StopVehicle();
                    player->GetInOutVehicle(false, false, vehicle, isRaggdol);
                } else {
                    player->transform()->SetParent(nullptr, true);
                    ResetCharacterHipsPlace();
                    player->ResetRotation();
                    player->JumpOutFromVehicle(true, 0.2f, speed >= MotorbikeRagdollSpeed, true, false, false, vehicle);
                    // The roll lock set at entry is lifted, so that the riderless bike can fall
                    // over.
                    if (auto* body = vehicle->MainRigidbody()) body->SetConstraints(engine::RigidbodyConstraints::None);
                }
                break;
            case VehicleType::Bicycle:
                // The hips return to their skeleton before the skeleton returns to the model, so
                // the rig goes home whole and the animator rebinds to a complete one.
                ResetCharacterHipsPlace();
                SwitchSkeletons(false, true);
                player->GetInOutVehicle(false, false, vehicle, false);
                break;
            case VehicleType::Copter:
                if (vehicle->OnGround) {
                    player->GetInOutVehicle(false, false, vehicle, false);
                } else {
                    ResetCharacterHipsPlace();
                    player->JumpOutFromVehicle(true, 2.7f, false, true, true, true, vehicle);
                    // In the air the copter also loses its driver here, which the exit on the
                    // ground doesn't ask for.
                    vehicle->ResetDriver();
                }
                break;
            case VehicleType::Tank:
            case VehicleType::Mech:
                ResetCharacterHipsPlace();
                ShowRootModel(*player, true);
                player->GetInOutVehicle(false, false, vehicle, false);
                if (vehicle->GetVehicleType() == VehicleType::Mech)
                    if (auto* cameras = CameraManager::Registered())
                        if (auto* mode = cameras->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
                break;
            default: break;
        }
    }
    // Reached from every branch, so a type without a case of its own still gives back camera,
    // controls and state.
    AfterExit(*vehicle, !isRaggdol);
}

DrivableVehicle* PlayerInteractionsManager::InstantExitVehicle(bool isTransformer) {
    auto* player = Players::Player::Current();
    if (!player) return nullptr;
    // The parent has to be read before the body is detached below. A transformer is not made a
    // child by InstantEnterVehicle, so LastDrivableVehicle stands in when no vehicle is found
    // above the body.
    Transform* parent = player->transform()->parent();
    DrivableVehicle* vehicle = parent ? parent->gameObject()->GetComponentInParent<DrivableVehicle>() : nullptr;
    if (!vehicle) vehicle = LastDrivableVehicle.get();
    if (!vehicle) return nullptr;
    if (auto* controller = vehicle->Controller()) controller->StopVehicle(true);
    ResetCharacterHipsPlace();
    player->transform()->SetParent(nullptr, true);
    // A normal exit without its animation.
    player->GetInOutVehicle(false, false, vehicle, !isTransformer);
    player->ResetRotation();
    LeaveSilently(*player, *vehicle);
    return vehicle;
}

// Like AfterExit, but it always aims the camera at the body, asks for no button change and leaves
// the rotation reset to its callers.
void PlayerInteractionsManager::LeaveSilently(Players::Player& player, DrivableVehicle& vehicle) {
    if (HasRadio(vehicle)) Radio(false);
    if (auto* cameras = CameraManager::Registered()) {
        // The body first, as after a normal exit.
        cameras->SetCameraTarget(player.transform());
        cameras->ResetCameraMode();
    }
    Controls::SetControlsByType(ControlsType::Character);
    HudNotices::Get().MiniMapTargetReset.Invoke();
    vehicle.GetOut();
    player.ProceedDriverStatus(&vehicle, false, 0);
    outFromCar = true;
    inVehicle = false;
    GameEvents::Sink().PlayerCarrierChangedEvent();
    sitInVehicle = false;
}

void PlayerInteractionsManager::DieInCar() {
    if (!inVehicle) return;
    auto* player = Players::Player::Current();
    if (auto* deaths = PlayerDieManager::Instance()) {
        // Set before OnPlayerDie, which reports the cause of death: the flag is what makes it a
        // crash.
        deaths->dieInCar = true;
        deaths->OnPlayerDie();
    }
    if (auto* cameras = CameraManager::Registered()) cameras->SetMode(Modes::Type::Dead);
    DrivableVehicle* vehicle = LastDrivableVehicle.get();
    if (!player || !vehicle) return;
    auto* transformer = player->Transformer.get();
    if (player->IsTransformer && transformer && transformer->currentForm == TransformerForm::Car) {
        // The car is the body's own form: it stops and the body leaves it as it is.
        if (auto* controller = vehicle->Controller()) controller->StopVehicle(true);
        ResetCharacterHipsPlace();
        player->transform()->SetParent(nullptr, true);
        player->GetInOutVehicle(false, false, vehicle, false);
        player->ResetRotation();
        LeaveSilently(*player, *vehicle);
        return;
    }
    // This does nothing if the body is still gliding or being seated. The switch below runs either
    // way, so a death in the middle of an entry gets its fall too.
    GetOutFromVehicle(false);
    switch (vehicle->GetVehicleType()) {
        case VehicleType::Car:
            player->JumpOutFromVehicle(false, vehicle->HasExitAnimation() ? 1.05f : 0.0f, true, true, false, false, vehicle);
            break;
        case VehicleType::Motorbike:
        case VehicleType::Copter:
            // Repeats what the exit may have done already, because the exit can have been refused.
            // Neither step changes anything the second time.
            player->transform()->SetParent(nullptr, true);
            ResetCharacterHipsPlace();
            player->ReplaceOnRagdoll(false, false);
            break;
        case VehicleType::Bicycle:
            // No rebind is asked for here, since the ragdoll takes the animated body's place on
            // the next line.
            SwitchSkeletons(false, false);
            player->ReplaceOnRagdoll(false, false);
            break;
        default: break;
    }
}

}  // namespace Players
}  // namespace Game
