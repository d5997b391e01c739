#pragma once
// The hero's body: a humanoid body that, once per physics step, turns the input slots into one
// locomotion request for its AnimationController. It keeps the move state (walk, aim, crouch,
// sprint, super flight) and the camera config mode that goes with it, spends and refills
// stamina, regenerates health, hurts itself when it flies too high, swims and drowns, reacts to
// landings, walks itself to a chosen vehicle and restores itself on resurrection. There is one
// player body in the scene at a time; PlayerManager holds it and installs it as the PlayerBody.

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Event.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/time/Coroutine.h"
#include "game/camera_input/InputManager.h"
#include "game/core/Layers.h"
#include "game/core/PlayerBody.h"
#include "game/core/StatsList.h"
#include "game/player/Human.h"
#include "game/progress/StatsManager.h"
#include "game/player/AnimationController.h"

namespace Game {
class CameraMode;
class InputManager;
class PlayerStoreProfile;

namespace Vehicles {
class DrivableVehicle;
}

namespace Players {

class CharacterSensor;
class DontGoThroughThings;
class PlayerInteractionsManager;

class Player : public Humanoid::Human {
public:
    // This step's copy of the input slots.
    struct Inputs {
        bool crouch = false;
        engine::Vector2 moveInput{0, 0};
        bool sprint = false;
        bool reset = false;
        bool jump = false;
        bool shootRope = false;
        bool fly = false;
    };

    enum class MoveState { Default = 0, Aim = 1, Crouch = 2, Sprint = 3, Fly = 4, FlySprint = 5, FlyAim = 6 };

    using PlayerEnableDisableDelegate = engine::Event<>;
    using PlayerGetInOutVehicle = engine::Event<bool>;

    // The PlayerBody as the player's own type, for callers that need its stats or weapons (only
    // Player bodies are installed); null without one.
    static Player* Current() { return static_cast<Player*>(PlayerBody::Current()); }

    // The danger banner's text while the body flies too high.
    static constexpr const char* TooHighMessage = "你太高了，下来!";

    Player();

    Economy::StatsManager stats;
    engine::Ptr<engine::AudioSource> StaminaAduioSource;
    bool WalkByDefault = false;
    bool MoveToCar = false;
    engine::Ptr<engine::Transform> CarToMove;
    engine::Ptr<engine::NavMeshAgent> agent;
    engine::Ptr<engine::Collider> collider;
    engine::Ptr<engine::Rigidbody> rigidbody;
    engine::Ptr<Players::CharacterSensor> CharacterSensor;
    engine::LayerMask BlockedLayerMask;
    float StaminaPerSprint = 0.4f;
    float StaminaPerFlySprint = 0.4f;
    float StaminaPerSwim = 0.4f;
    float StaminaPerJump = 5;
    float StaminaRefillDelay = 1.5f;
    bool UseSuperLandingExplosion = false;
    const engine::Template* LandingExplosionPrefab = nullptr;
    engine::Vector3 LandingExplosionOffset{0, 0.03f, 0};
    float TriggerSpeed = 5;
    engine::Vector3 TriggerSpeedMults{0, 1, 0};
    const engine::Template* DriverStatusPrefab = nullptr;
    engine::Ptr<Damage::HitEntity> InitiatedDriverStatus;
    std::vector<engine::AudioClipPtr> FlySounds;
    PlayerEnableDisableDelegate PlayerDisableEvent;
    PlayerEnableDisableDelegate PlayerEnableEvent;
    PlayerGetInOutVehicle PlayerGetInOutVehicleEvent;
    bool FlyingSound = false;

    Inputs inputs;
    MoveState state = MoveState::Default;
    MoveState defMoveState = MoveState::Default;
    bool needToSwitchDefMoveState = false;
    float moveStateSwitchTime = 0;
    bool nearWalls = false;
    engine::Vector3 move{0};
    engine::Vector3 camForward{0, 0, 1};
    engine::Vector3 lookPos{0};
    engine::Ptr<engine::Transform> cam;
    engine::Ptr<CameraMode> mode;
    InputFilter velocityFilter{10, 1};
    float MoveToCarTimer = 0;

    // ---- derived
    bool IsFlying() const { return defMoveState == MoveState::Fly; }
    bool IsSprinting() const { return state == MoveState::Sprint || state == MoveState::FlySprint; }
    bool ToHighToFly() const;
    engine::Vector3 LookVector() const;
    Weapons::WeaponController* WeaponController();
    // The fly button was held in the previous step (a toggle needs a fresh press).
    bool FlyHeldLastStep() const { return flyHeldLastStep; }
    // The stat's value for this body.
    float GetStat(StatsList stat) const { return stats.GetPlayerStat(stat); }
    // Combatant: the player's stats, stamina and weapon holder.
    float CombatStat(StatsList stat) const override { return GetStat(stat); }
    Stats::CharacterStat* Stamina() override { return &stats.stamina; }
    Weapons::WeaponController* WeaponHolder() override { return WeaponController(); }
    Weapons::Weapon* HeldWeapon() const override;
    bool IsScenePlayerBody() const override;
    // RagdollOwner: up again, the body also gets the camera back on it in its default mode, its
    // rotation reset, this component on and the locomotion's collision normal cleared.
    bool WakeUpFromRagdoll() override;

    // ---- set-up
    void Initialization(bool setUpHealth) override;
    bool IsPlayerBody() const override { return true; }
    void UpdateStats();
    // Points the locomotion's landing callback at the super landing or the plain one.
    void UpdateOnFallImpact();
    void ChangeStaminaForJump();
    void AddHealth(float amount);
    void ResetMoveState() { defMoveState = MoveState::Default; }
    void ResetRotation();
    void ShowWeapon();
    bool CheckIsPlayerWeapon(const Weapons::Weapon* weapon);
    void AddAmmoForCurrentWeapon();
    void LostCurrentWeapon();
    void BakeRootModelOnPose(engine::Transform* pose);

    // ---- the step's parts (public for their callers and tests)
    void ProceedStamina();
    void MoveToCarFunction(const engine::Vector2& moveInput);
    engine::Vector3 SmoothVelocityVector(const engine::Vector3& v);
    bool CheckSwiming();
    bool CheckDrowning();
    void OnFallImpact(engine::Vector3 velocity);
    void OnFallImpactSuperhero(engine::Vector3 velocity);
    void LandingExplosion();
    // The locomotion request of this step.
    AnimationController::Input BuildLocomotionInput() const;

    // ---- vehicles (the body's side of vehicle entry and exit)
    // In: locomotion, collider, tunnelling guard and sensor off, the body kinematic (not for a
    // transformer), this component off, the weapon hidden, then the enter animation (after a walk
    // shorter than 10 s to a vehicle that has one) or the instant seat. Out: all on again, the
    // door checked, then the exit animation or the forced exit beside the vehicle. Both raise
    // PlayerGetInOutVehicleEvent.
    void GetInOutVehicle(bool isInOut, bool force, Vehicles::DrivableVehicle* vehicle, bool crash);
    void EnterToVehicleInstantly(Vehicles::DrivableVehicle* vehicle);
    // Out at once at the vehicle's position plus the offset (a blocked door).
    void ForcedOutOfTheVehicle(const engine::Vector3& offset, Vehicles::DrivableVehicle* vehicle);
    // Runs the jump-out sequence (not for a transformer) and clears the vehicle's driver.
    void JumpOutFromVehicle(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool lookOnVehicleFirst,
                            bool jumpInAir, bool revertYRotateOnFinish, Vehicles::DrivableVehicle* vehicle);
    engine::Coroutine JumpOut(bool canWakeUp, float animationTimeLength, bool isReplaceOnRagdoll, bool lookOnVehicleFirst,
                              bool jumpInAir, bool revertYRotateOnFinish, engine::Ptr<Vehicles::DrivableVehicle> vehicle);
    // Moves the body by the offset at the end of the frame, while the body is active.
    void ApplyOffset(const engine::Vector3& offset);
    // In: a seat health from DriverStatusPrefab's pool stands for the body in the vehicle (shown
    // after the delay when one is given). Out: it goes back.
    void ProceedDriverStatus(Vehicles::DrivableVehicle* vehicle, bool isGettingIn, float delayedActivateTime);
    engine::Coroutine DelayedDriverStatusActivator(engine::Ptr<engine::GameObject> status, float delay);

    // ---- overrides
    void Resurrect() override;
    void OnDie() override;
    void OnDieAction(bool notDie);
    void Footsteps() override;
    void Swim() override;
    void OnDieSpecific() override;
    void ReplaceOnRagdoll(bool canWakeUp, bool isDrowning) override;
    void ReplaceOnRagdoll(bool canWakeUp, const engine::Vector3& forceVector, bool isDrowning) override;
    void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning) override;
    void DropPickup() override {}
    void OnCollisionSpecific(const engine::Collision& collision) override;
    void VelocityCheck() override;

    // The layer "SmallDynamic" (-1 before the first player starts).
    static int SmallDynamicLayer() { return Layers::SmallDynamic(); }

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void ReadInputs();
    void UpdateMoveState(bool aimRanged);
    void SelectConfigMode(MoveState newState);
    void SetConfigMode(const std::string& name);
    void PlaySprintShake();
    void StopSprintShake();
    void PlayFallEffect(float impactVelocity);
    void BeforeRagdoll(bool canWakeUp);
    void UpdateWaterEffect();
    PlayerInteractionsManager* Hub() const;


    engine::Ptr<PlayerStoreProfile> playerProfile;
    engine::Ptr<DontGoThroughThings> dontGoThroughThings;
    engine::Ptr<PlayerInteractionsManager> playerInteractionsManager;
    engine::Ptr<Game::InputManager> inputManager;
    engine::Ptr<Weapons::WeaponController> weaponControllerCache;
    bool attackPressed = false;
    bool walkPressed = false;
    bool aimPressed = false;
    bool flyHeldLastStep = false;
};

constexpr auto EnumTableOf(Player::MoveState) {
    return engine::MakeEnumTable<Player::MoveState>("Game.Players.Player+MoveState", {
        {"Default", Player::MoveState::Default},
        {"Aim", Player::MoveState::Aim},
        {"Crouch", Player::MoveState::Crouch},
        {"Sprint", Player::MoveState::Sprint},
        {"Fly", Player::MoveState::Fly},
        {"FlySprint", Player::MoveState::FlySprint},
        {"FlyAim", Player::MoveState::FlyAim},
    });
}

}  // namespace Players
}  // namespace Game
