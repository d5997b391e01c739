#pragma once
// The scene's hub for the player's use of vehicles. It keeps the vehicles the player stands next
// to (reported by the body's CharacterSensor), chooses the one the get-in button acts on, walks or
// lerps the body to its door, seats the animated body on the vehicle's rider skeleton, and takes
// it out again in the way that suits the vehicle kind and speed (calm exit, forced exit, jump out,
// fall off). Other parts ask it whether the player drives; who the player is, is the PlayerBody's
// answer (game/core/PlayerBody.h).
//
// Frames: the door lerp runs each frame, the seat blend late in the frame (after the animation
// stage), the choice of the nearest vehicle every 0.1 s of physics time. The get-in and get-out
// buttons are the HUD's; their delayed switch is a game-time deferred call.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UISprite.h"
#include "game/core/SlowUpdateProc.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/SeatOccupant.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game {
namespace Players {

class AnimationController;

// The get-in button's icon per vehicle kind.
struct SpritesForGetInButton {
    engine::SpriteRef Car;
    engine::SpriteRef Motorbike;
    engine::SpriteRef Bicycle;
    engine::SpriteRef Tank;
    engine::SpriteRef Copter;
    engine::SpriteRef Mech;
    engine::SpriteRef Boat;
};

class PlayerInteractionsManager : public engine::Behaviour, public Vehicles::SeatOccupant {
public:
    // The player's seat as the vehicles ask it (game/player/PlayerSeat.cpp).
    Vehicles::DrivableVehicle* ChosenVehicle() const override { return LastDrivableVehicle.get(); }
    bool InVehicle() const override { return inVehicle; }
    void DieAtTheWheel() override { DieInCar(); }

    // A vehicle is a candidate while it stands closer than this (metres).
    static constexpr float NearestVehicleDistance = 6;
    // The buttons change this long after entering or leaving (seconds).
    static constexpr float ButtonsSwitchDelay = 5;
    // Seconds the seat pose is blended after an entry that walks to the vehicle.
    static constexpr float SeatBlendTime = 3;
    // Cars moving at least this fast (km/h) are jumped out of; motorbikes are left calmly below
    // the first and with a ragdoll from the second.
    static constexpr float CarJumpOutSpeed = 15;
    static constexpr float MotorbikeCalmExitSpeed = 7;
    static constexpr float MotorbikeRagdollSpeed = 20;
    static constexpr const char* MissingButtonsWarning = "GetOutButton or GetInButton is not set";

    // The chosen (and then driven) vehicle.
    engine::Ptr<Vehicles::DrivableVehicle> LastDrivableVehicle;
    float MovePlayerToVehicleSpeed = 10;
    float RotatePlayerToVehicleSpeed = 1;
    // The body is being lerped to the door.
    bool MovePlayerToVehicle = false;
    engine::Ptr<engine::GameObject> GetInVehicleButton;
    engine::Ptr<engine::GameObject> GetOutVehicleButton;
    engine::Ptr<engine::GameObject> GetInMetroButton;
    SpritesForGetInButton GetInSprites;
    // Blend factor of the seat pose per frame (the vehicle's ToSitPositionLerpTic while seating).
    float TweakingTic = 0.2f;
    float defoultTic = 0.2f;
    // The player is in a vehicle; seated (not set for bicycles and motorbikes).
    bool inVehicle = false;
    bool sitInVehicle = false;
    // Entering allowed at all.
    bool InteractionsAllowed = true;
    // Not used by the hub itself.
    engine::Ptr<engine::GameObject> WaitingPanel;

    // The registered hub, else the first in the loaded scenes, else null.
    static PlayerInteractionsManager* Instance() { return instance.Get(); }

    // The current player's locomotion.
    AnimationController* animationController() const;
    engine::Transform* SkeletonOfCharacter() const { return skeletonOfCharacter.get(); }
    engine::Transform* CharacterHips() const { return characterHips.get(); }
    engine::Transform* SkeletonInVehicle() const { return skeletonInVehicle.get(); }
    engine::Transform* DriverHips() const { return driverHips.get(); }

    // A vehicle is chosen and it has a driving controller.
    bool IsDrivingAVehicle() const {
        auto* vehicle = LastDrivableVehicle.get();
        return vehicle && vehicle->Controller();
    }
    // The chosen vehicle can be entered.
    virtual bool IsAbleToInteractWithVehicle() const {
        auto* vehicle = LastDrivableVehicle.get();
        return vehicle && vehicle->IsAbleToEnter();
    }
    // A vehicle is chosen, no seat blend runs, the player is in it and not being lerped to it.
    bool IsPossibleGetOut() const;
    bool IsReplaceOnRagdollAfterAnimation() const;

    // ---- entering and leaving
    // The get-in button: enters the chosen vehicle.
    void GetIntoVehicle();
    // Leaves the vehicle (the get-out button with false; quests and the death with their own).
    void GetOutFromVehicle(bool isRaggdol);
    // The common entry step, from where the body stands.
    virtual void InteractionWithVehicle();
    // Without walking or animation (player swap, transformer); the exit returns the vehicle left.
    void InstantEnterVehicle(Vehicles::DrivableVehicle* vehicle, bool isTransformer);
    Vehicles::DrivableVehicle* InstantExitVehicle(bool isTransformer);
    // The player died inside a vehicle.
    virtual void DieInCar();

    // ---- vehicles nearby
    // Listed once; dropped again before it goes back to its pool.
    void NewNearestVehicle(Vehicles::DrivableVehicle* vehicle);
    // A path obstacle while the body walks to a car (kept when the vehicle made one).
    void AddObstacle(Vehicles::DrivableVehicle* vehicle);
    // Vehicles made path obstacles while walking to a car stop being obstacles.
    virtual void RemoveObstacles();
    void ClearNearestVehicle();
    const std::vector<engine::Ptr<Vehicles::DrivableVehicle>>& NearestVehicles() const { return nearestVehicles; }
    // The choice of the vehicle the get-in button acts on (every 0.1 s of physics time).
    void ChooseNearestVehicle();

    // ---- buttons
    // On-foot buttons, out of any vehicle.
    void ResetGetInOutButtons();
    void SwitchInOutVehicleButtons(bool vehicleIn, bool vehicleOut, bool wait);
    void SwitchSpriteOnGetInButton(VehicleType vehicleType);
    bool OutFromCar() const { return outFromCar; }

    // ---- skeletons
    void SwitchSkeletons(bool on, bool isAnimatorRebind);
    // The character's hips back under the body's own skeleton.
    void ResetCharacterHipsPlace();
    // The character's hips beside the sample's (same parent) and lerped onto them by tic (1 or
    // more: snapped).
    static void MoveCharacterToSitPosition(engine::Transform* character, engine::Transform* sample, float tic);
    // Every bone below the character slerped toward the bone of the same name below the sample.
    static void TweakingSkeleton(engine::Transform* character, engine::Transform* sample, float tic);
    float TweakTimer() const { return tweakTimer; }
    float TweakTimeOut() const { return tweakTimeOut; }
    bool ForceEnter() const { return forceEnter; }

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    void VehicleGoesBack(engine::GameObject* vehicleObject);
    void FindSkeletons(Players::Player& player, Vehicles::DrivableVehicle& vehicle);
    void ShowRootModel(Players::Player& player, bool show);
    // The camera, controls, mini-map and flags once the body is out (the tail of every exit).
    void AfterExit(Vehicles::DrivableVehicle& vehicle, bool cameraToBody);
    // The same for the instant exit and a transformer's death: no delayed buttons, the camera
    // back on the body.
    void LeaveSilently(Players::Player& player, Vehicles::DrivableVehicle& vehicle);
    void Seating();
    void ApplyButtons(bool vehicleIn, bool vehicleOut);

    static inline engine::SceneSingleton<PlayerInteractionsManager> instance{{.missing = engine::WhenMissing::FindInScene}};

    engine::Ptr<engine::Transform> skeletonOfCharacter;
    engine::Ptr<engine::Transform> characterHips;
    engine::Ptr<engine::Transform> skeletonInVehicle;
    engine::Ptr<engine::Transform> driverHips;
    float tweakTimer = 0;
    float tweakTimeOut = 0;
    bool forceEnter = false;
    // The motorbike was entered from its right.
    bool enteredFromRight = false;
    std::vector<engine::Ptr<Vehicles::DrivableVehicle>> vehiclesWithObstacles;
    std::vector<engine::Ptr<Vehicles::DrivableVehicle>> nearestVehicles;
    bool outFromCar = false;
    bool currentStateForGetInButton = false;
    SlowUpdateProc slowUpdateProc{[this] { ChooseNearestVehicle(); }, 0.1f};
    // Get-out states of the delayed button switches under way (one per state).
    std::vector<bool> pendingSwitches;
    bool warnedMissingButtons = false;
};

}  // namespace Players
}  // namespace Game
