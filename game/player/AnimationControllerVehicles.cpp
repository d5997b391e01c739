// The locomotion's side of vehicle entry and exit: the animator parameters of the get-in and
// get-out animations and the get-in/out state during which the root-motion step stands still.

#include "engine/animation/Animator.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game {
namespace Players {

namespace Names = AnimatorNames;

// Returns how long the get-in/out state should last: the length of the base layer's heaviest clip
// times ExitTimeMultipler. The weight starts at -1 so that even a clip of weight 0 is taken, and
// on equal weights the first one stays. Without a usable clip it falls back to one frame's time.
float AnimationController::ExitDelay() const {
    const engine::Animator* animator = MainAnimator.get();
    float length = 0, weight = -1;
    if (animator && animator->isInitialized())
        for (const auto& clip : animator->GetCurrentAnimatorClipInfo(BaseLayer))
            if (clip.weight > weight) {
                weight = clip.weight;
                length = clip.length;
            }
    return length > 0 ? length * ExitTimeMultipler : engine::Time::deltaTime();
}

void AnimationController::GetInOutVehicle(VehicleType vehicleType, bool isGettingIn, bool force, bool isLeft, bool jump,
                                          bool jumpInAir) {
    engine::Animator* animator = MainAnimator.get();
    if (!animator) return;
    animator->SetInteger(Names::VehicleType, static_cast<int>(vehicleType));
    animator->SetBool(Names::CharacterLeftFromVehicle, isLeft);
    animator->SetBool(Names::JumpOut, jump);
    // ForceGet is written on every path but a jump out, which leaves its last value standing. A
    // jump in the air clears OnGround instead.
    if (isGettingIn) {
        animator->SetTrigger(Names::GetIn);
        animator->SetBool(Names::ForceGet, force);
    } else {
        animator->SetTrigger(Names::GetOut);
        if (!jump)
            animator->SetBool(Names::ForceGet, force);
        else if (jumpInAir)
            animator->SetBool(Names::OnGround, false);
    }
    const float delay = ExitDelay();
    engine::GameObject* model = CharacterModel ? CharacterModel->gameObject() : gameObject();
    // Only getting out holds the root motion here, and only with an active model. ExitAnimEnd
    // later lifts the state.
    if (!isGettingIn && model->activeInHierarchy()) {
        isGetinOutState = true;
        ExitAnimEndDelay(delay);
    }
}

void AnimationController::SetGetInTrigger(Vehicles::DrivableVehicle* vehicle) {
    engine::Animator* animator = MainAnimator.get();
    if (!animator) return;
    animator->SetTrigger(Names::GetIn);
    // A null vehicle still fires the trigger and keeps the vehicle type set before.
    if (vehicle) animator->SetInteger(Names::VehicleType, static_cast<int>(vehicle->GetVehicleType()));
}

void AnimationController::StartInCar(VehicleType vehicleType, bool force, bool driverDead) {
    engine::Animator* animator = MainAnimator.get();
    if (!animator) return;
    animator->SetInteger(Names::VehicleType, static_cast<int>(vehicleType));
    animator->SetBool(Names::ForceGet, force);
    animator->SetBool(Names::DeadInCar, driverDead);
    animator->SetTrigger(Names::StartInCar);
    // Set directly rather than through ExitAnimStart, so the body is not disabled here.
    isGetinOutState = true;
    ExitAnimEndDelay(ExitDelay());
}

void AnimationController::ExitAnimStart() {
    // A repeated call, or one made while GetInOutVehicle or StartInCar holds the state, does
    // nothing.
    if (isGetinOutState) return;
    if (auto* body = player.get()) body->SetEnabled(false);
    isGetinOutState = true;
}

void AnimationController::ExitAnimEnd() {
    auto* body = player.get();
    // Outside the state this does nothing, so a delayed call that arrives after an earlier end is
    // harmless. Without a body the state stays on.
    if (!isGetinOutState || !body) return;
    body->SetEnabled(true);
    if (auto* c = coll.get()) c->SetEnabled(true);
    body->ShowWeapon();
    // A transformer keeps its parent; other bodies are detached.
    if (!body->IsTransformer) body->transform()->SetParent(nullptr, true);
    isGetinOutState = false;
}

void AnimationController::ExitAnimEndDelay(float delay) {
    // The callback holds a handle and checks it when the delay runs out, not a bare this.
    engine::Ptr<AnimationController> self(this);
    Invoke(
        [self] {
            if (auto* locomotion = self.get()) locomotion->ExitAnimEnd();
        },
        delay);
}

// Starts no timer: the state stays on until a call with on == false or ExitAnimEnd clears it. The
// object's visibility is the inverse of on.
void AnimationController::NotAnimatedGetInOutVehicle(bool on, engine::GameObject* hidedObject) {
    if (hidedObject) hidedObject->SetActive(!on);
    isGetinOutState = on;
}

}  // namespace Players
}  // namespace Game
