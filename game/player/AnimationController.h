#pragma once
// The locomotion of a humanoid body: a component beside the body's rigid body, capsule and
// animator that takes one request per physics step (Move), turns it into a state, turn, forward
// and strafe amounts, velocities, gravity and friction, and drives the animator's parameters. On
// the ground and in water the body is moved only by the animation's root motion (scaled by
// moveSpeedMultiplier), which the root-motion callback hands to the rigid body; in the air the
// step sets the velocity itself. The player's animator runs at physics rate, so a step's
// parameters and root motion act within that step.
//
// Each superpower has its own room beside this component (game/player/powers/): wall climbing,
// gliding, super flight, the rope, vaulting and the ground smash. The locomotion keeps the powers'
// entry points and calls into the rooms, so it does not grow as the powers are built; the items
// switch the powers on. Bodies without a Player use the same operations;
// the player-only steps are skipped for them.

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/base/Event.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "game/player/Human.h"
#include "game/damage/SurfaceSensor.h"
#include "game/player/powers/Gliding.h"
#include "game/player/powers/GroundSmash.h"
#include "game/player/powers/Rope.h"
#include "game/player/powers/RopeLine.h"
#include "game/player/powers/SuperFlight.h"
#include "game/player/powers/Vaulting.h"
#include "game/player/powers/WallClimbing.h"
#include "game/core/VehicleType.h"

namespace Game {
namespace Weapons {
class WeaponController;
}
namespace Vehicles {
class DrivableVehicle;
}
namespace Players {

class Player;

enum class AnimState {
    Move = 0,
    MoveAim = 1,
    Crouch = 2,
    Death = 3,
    Obstacle = 4,
    Jump = 5,
    WallClimb = 6,
    GetInOutVehicle = 7,
    Fly = 8,
    FlyAim = 9,
};

constexpr auto EnumTableOf(AnimState) {
    return engine::MakeEnumTable<AnimState>("Game.Players.AnimState", {
        {"Move", AnimState::Move},
        {"MoveAim", AnimState::MoveAim},
        {"Crouch", AnimState::Crouch},
        {"Death", AnimState::Death},
        {"Obstacle", AnimState::Obstacle},
        {"Jump", AnimState::Jump},
        {"WallClimb", AnimState::WallClimb},
        {"GetInOutVehicle", AnimState::GetInOutVehicle},
        {"Fly", AnimState::Fly},
        {"FlyAim", AnimState::FlyAim},
    });
}

// The names of the animator parameters and states the locomotion drives: the contract with the
// authored controller.
namespace AnimatorNames {
inline constexpr const char* Forward = "Forward";
inline constexpr const char* Turn = "Turn";
inline constexpr const char* Crouch = "Crouch";
inline constexpr const char* OnGround = "OnGround";
inline constexpr const char* Jump = "Jump";
inline constexpr const char* JumpLeg = "JumpLeg";
inline constexpr const char* Strafe = "Strafe";
inline constexpr const char* StrafeDir = "StrafeDir";
inline constexpr const char* Sprint = "Sprint";
inline constexpr const char* Reset = "Reset";
inline constexpr const char* Die = "Die";
inline constexpr const char* ClimbLow = "ClimbLow";
inline constexpr const char* ClimbMedium = "ClimbMedium";
inline constexpr const char* ClimbHigh = "ClimbHigh";
inline constexpr const char* DoMelee = "DoMelee";
inline constexpr const char* Melee = "Melee";
inline constexpr const char* MeleeWeaponType = "MeleeWeaponType";
inline constexpr const char* MeleeWeaponAttackSpeed = "MeleeWeaponAttackSpeed";
inline constexpr const char* RangedWeaponType = "RangedWeaponType";
inline constexpr const char* RangedWeaponShoot = "RangedWeaponShoot";
inline constexpr const char* RangedWeaponRecharge = "RangedWeaponRecharge";
inline constexpr const char* DoSmash = "DoSmash";
inline constexpr const char* GetIn = "GetIn";
inline constexpr const char* GetOut = "GetOut";
inline constexpr const char* JumpOut = "JumpOut";
inline constexpr const char* ForceGet = "ForceGet";
inline constexpr const char* StartInCar = "StartInCar";
inline constexpr const char* DeadInCar = "DeadInCar";
inline constexpr const char* VehicleType = "VehicleType";
inline constexpr const char* CharacterLeftFromVehicle = "CharacterLeftFromVehicle";
inline constexpr const char* IsMoving = "IsMoving";
inline constexpr const char* NearWall = "NearWall";
inline constexpr const char* IsOnWater = "IsOnWater";
inline constexpr const char* ShootRopeFly = "ShootRopeFly";
inline constexpr const char* ShootRopeDrag = "ShootRopeDrag";
inline constexpr const char* RopeFail = "RopeFail";
inline constexpr const char* Flying = "Flying";
inline constexpr const char* UseSuperheroLandings = "UseSuperheroLandings";
inline constexpr const char* Gliding = "Gliding";
inline constexpr const char* IsFlying = "IsFlying";
inline constexpr const char* GroundedSpeedMultiplier = "GroundedSpeedMultiplier";
// States looked up by name on layer 0.
inline constexpr const char* GroundedState = "Grounded";
inline constexpr const char* RopeDragState = "RopeDrag";
inline constexpr const char* FailState = "Fail";
}  // namespace AnimatorNames

class AnimationController : public engine::Behaviour, public engine::AnimatorMoveHandler {
public:
    // The locomotion request of one step, copied whole at its start.
    struct Input {
        engine::Vector3 camMove{0};    // camera-relative move
        engine::Vector3 inputMove{0};  // raw stick x, y, 0
        engine::Vector3 lookPos{0};
        bool crouch = false;
        bool jump = false;
        bool die = false;
        bool reset = false;
        bool smoothAimRotation = false;
        bool aimTurn = false;
        bool sprint = false;
        bool shootRope = false;
        bool fly = false;
        Humanoid::AttackState AttackState;
    };

    struct LookAtWeights {
        float weight = 1;
        float bodyWeight = 0.2f;
        float headWeight = 2.5f;
        float eyesWeight = 0;
        float clampWeight = 0.5f;
    };

    struct AdvancedSettings {
        float stationaryTurnSpeed = 180;
        float movingTurnSpeed = 360;
        float headLookResponseSpeed = 2;
        float crouchHeightFactor = 0.6f;
        float FlyHeightFactor = 1.2f;
        float crouchChangeSpeed = 4;
        float autoTurnThresholdAngle = 100;
        float autoTurnSpeed = 2;
        std::shared_ptr<engine::PhysicMaterial> zeroFrictionMaterial;
        std::shared_ptr<engine::PhysicMaterial> highFrictionMaterial;
        float jumpRepeatDelayTime = 0.25f;
        float runCycleLegOffset = 0.2f;
        engine::LayerMask GroundLayerMask;
        float groundStickyEffect = 1;
        float climbVelocityLow = 1;
        float climbVelocityMedium = 1;
        float climbVelocityHigh = 1;
        float wallClimbDistanceLow = 0.6f;
        float wallClimbDistanceMedium = 0.6f;
        float wallClimbDistanceHigh = 0.6f;
        LookAtWeights IdlelookAtWeights;
        LookAtWeights AimlookAtWeights;
        LookAtWeights FlyAimlookAtWeights;
        float DefaultSpeedMult = 1;
        float UnderWaterSpeedMult = 0.5f;
    };

    // Stages of the rope.
    enum class RopeShootState { FlyStarting = 0, DragStarting = 1, Flying = 2, Default = 3 };

    using Jumping = engine::Event<>;
    using OnFallImpact = engine::Event<engine::Vector3>;
    using SuperFlyDelegate = engine::Event<>;

    static constexpr float MaxmaxHeightObstacle = 3;
    static constexpr float ExitTimeMultipler = 0.7f;
    static constexpr int BaseLayer = 0;
    static constexpr float half = 0.5f;
    static constexpr engine::RigidbodyConstraints FreezeTilt = static_cast<engine::RigidbodyConstraints>(80);

    AnimationController();

    float jumpPower = 12;
    float airSpeed = 6;
    float airControl = 2;
    float gravityMultiplier = 1;
    bool useGravityMults = false;
    float jumpGravityMultiplier = 1;
    float fallGravityMultiplier = 1;
    float MaxFallSpeed = 110;
    float moveToSprintMultiplier = 0.8f;
    float moveSpeedMultiplier = 1;
    float animSpeedMultiplier = 1;
    float jumpToFallSpeed = 3;
    AdvancedSettings advancedSettings;
    engine::LayerMask ObstaclesLayerMask;
    engine::Ptr<Sensors::SurfaceSensor> SurfaceSensor;
    engine::Ptr<engine::Animator> MainAnimator;
    engine::Ptr<engine::Transform> CharacterModel;
    bool useIKLook = true;
    bool DebugLog = false;
    bool AnimOnGround = true;
    AnimState animState = AnimState::Move;
    AnimState defAnimState = AnimState::Move;
    float turnAnimMult = 1;
    float fistsAttackSpeedMultipler = 1;
    float meleeWeaponAttackSpeedMultipler = 1;
    float defaultDrag = 1;
    bool useSuperheroLandings = false;
    // This step's animation amounts.
    float forwardAmount = 0;
    float turnAmount = 0;
    float strafeAmount = 0;

    Jumping JumpEvent;
    // Assigned, not added: the body points it at one landing (Player::UpdateOnFallImpact).
    OnFallImpact OnFallImpactCallback;
    SuperFlyDelegate StartSuperFlyEvent;
    SuperFlyDelegate StopSuperFlyEvent;

    // When set, the head looks at it.
    engine::Ptr<engine::Transform> lookTarget;

    // Switches of the powers (the items set them); their code comes with the powers.
    bool UseSuperFly = false;
    bool IsSuperFlying = false;
    bool KeepFlyingAfterRagdoll = true;
    bool RDExpInvulOnFly = false;
    bool RDCollInvulOnFly = false;
    bool UseRopeWhileFlying = false;
    bool useRope = false;
    bool EnableClimbWalls = false;
    float fallToGlideSpeed = 10;
    float MinHeightForGlide = 5;
    float MaxHigh = 100;
    float OverHighDamagePerTic = 25;
    float ClimbingForwardSpeed = 3;
    std::vector<engine::Ptr<engine::GameObject>> FlyInputs;
    // Gliding and super flight (game/player/powers/Gliding, SuperFlight).
    float superheroAirSpeed = 5;
    float superheroFastAirSpeed = 10;
    float maxGlideAngle = 45;
    // The Fly camera mode was switched on by a rope flight or a glide.
    bool flyCameraEnabled = false;
    float FlyInputsCD = 1;
    float FlyInputsCDstart = 0;
    float MaxAngleNearTheGround = 5;
    float SuperFlyDefaultSpeed = 10;
    float SuperFlySpeed = 10;
    float SuperFlyBackwardsSpeed = 5;
    float SuperFlyStrafeSpeed = 5;
    float SuperFlyDefaultSprintSpeed = 30;
    float SuperFlySprintSpeed = 30;
    float FlyRotationLerpMult = 10;
    engine::Vector3 collisionNormal{0};
    bool resetNearWalls = false;
    std::vector<engine::Ptr<engine::GameObject>> ShootRopeButtons;
    engine::Ptr<engine::GameObject> SprintButton;
    RopeShootState ropeState = RopeShootState::Default;
    bool ropeIsActive = false;
    // Wall climbing (the room: powers/WallClimbing). ClimbingSpeed is kept for the content; the
    // climb's speed is its clip's.
    engine::Vector3 WallNormal{0};
    bool tweening = false;
    bool reverseTurn = false;
    float ClimbingSpeed = 2;
    float JumpOffTheWallForce = 500;
    float climbDotParameter = 0.5f;
    // Vaulting and the ground smash (the rooms: powers/Vaulting, powers/GroundSmash).
    Obstacle obstacle;
    engine::Vector3 obstacleVelocity{0};
    bool climbTrigger = false;
    int climbTriggerHash = 0;
    float climbVelocity = 1;
    bool startClimbEvent = false;
    const engine::Template* SmashPrefab = nullptr;
    engine::Vector3 SmashOffset{0, 0, 1};
    // ---- the rope's settings (the scene sets the masks, the rope and the cost; powers/Rope runs it)
    engine::LayerMask WallsLayerMask{0u};
    engine::LayerMask DragLayerMask{0u};
    engine::LayerMask DoNotShootThroughThisLayerMask{0u};
    float maxRopeXZDistance = 100;
    float ropeStartForce = 1000;
    float ropeForce = 800;
    float flyStartDelay = 0.4f;
    float dragDelay = 0.5f;
    float dragVerticalSpeedComponent = 5;
    engine::Vector3 targetOffset{0, 1, 0};
    engine::Ptr<RopeNamespace::Rope> rope;
    float ropeExpandTime = 0.2f;
    float ropeStraighteningTime = 0.2f;
    float cooldownTime = 1;
    float cooldownStartTime = 0;
    float StaminaCost = 0;
    // The rope's shot, target and timing.
    const RopePower& RopeRoom() const { return ropeRoom; }
    // Set by the animation event StartTweak (the seat blend of vehicle entry).
    bool tweakStart = false;
    // A vehicle get-in or get-out animation runs.
    bool isGetinOutState = false;

    // ---- set-up
    // ComponentInitialize, SetUpAnimator, the camera from the camera manager.
    void Initialization();
    void InicializeWithoutDestroyChildAnimator() { ComponentInitialize(); }
    void ComponentInitialize();
    // The own animator is used; the first child animator with another avatar lends its avatar and
    // is destroyed; then UpdatePlayerStats.
    void SetUpAnimator();
    // Replaces the animator (body swap).
    void SetAnimator(engine::Animator* animator);
    // Player only: melee attack speed and the flight speeds from their stats.
    void UpdatePlayerStats();

    // ---- the step
    void Move(const Input& input);
    // Back to plain locomotion, then one step with the cleared input.
    void Reset();

    // ---- properties
    bool IsGettingInOrOut() const { return isGetinOutState; }
    bool IsAming() const { return isAiming; }
    struct SpeedMultipliers {
        float x = 1;  // moveSpeedMultiplier
        float y = 1;  // animSpeedMultiplier
    };
    SpeedMultipliers SpeedMults() const { return {moveSpeedMultiplier, animSpeedMultiplier}; }
    void SetSpeedMults(const SpeedMultipliers& m) {
        moveSpeedMultiplier = m.x;
        animSpeedMultiplier = m.y;
    }
    float AirSpeed() const { return airSpeed; }
    AnimState CurAnimState() const { return animState; }
    float GetForwardAmount() const { return forwardAmount; }
    float GetStrafeAmount() const { return strafeAmount; }
    float GetTurnAmount() const { return turnAmount; }
    bool IsWallClimbing() const { return animState == AnimState::WallClimb; }
    bool IsRopeFlying() const { return ropeIsActive && (ropeState == RopeShootState::FlyStarting || ropeState == RopeShootState::Flying); }
    bool IsGliding() const { return gliding; }
    // A super-flight toggle may start: the body's last toggle has been carried into its move
    // state and the fly button is freshly pressed (it was not held in the body's previous step),
    // so holding the button toggles once.
    bool CanStartSuperFly() const;
    bool FlyNearWalls() const { return flyNearWalls; }
    bool CanShootInCurrentState() const;
    bool NeedSpeedCheckInCurrentState() const;
    bool NeedCollisionCheckInCurrentState() const;
    bool IsSwimming() const;
    const Input& CurrentInput() const { return input; }
    const engine::Vector3& Velocity() const { return velocity; }
    engine::Vector3 PrevFallVelocity() const { return prevFallVelocity; }
    float OriginalHeight() const { return originalHeight; }
    engine::CapsuleCollider* Capsule() const { return capsule.get(); }
    Players::Player* GetPlayer() const { return player.get(); }
    // A Player body's locomotion (from its initialisation), current or not: the player-only steps
    // belong to the kind of body, so a hidden scene body or one never installed keeps them.
    bool IsPlayer() const { return isPlayer; }

    // Sets tweakStart (an animation event).
    void StartTweak() { tweakStart = true; }

    // ---- capsule
    void SetCapsuleToVertical();
    void SetCapsuleToHorizontal();

    // ---- operations the step does not call
    // Not crouching: a sphere cast up through the capsule forces Crouch when anything is above.
    void PreventStandingInLowHeadroom();
    bool CanRotate() const { return animState == AnimState::Move || animState == AnimState::Fly || animState == AnimState::Crouch; }
    static bool LayerInLayerMask(int layer, engine::LayerMask mask) { return mask.Contains(layer); }
    // Activates the object once `delay` seconds of game time have passed.
    void ActivateObjectWithDelay(engine::GameObject* object, float delay);

    // ---- the powers' entry points: each goes to its power's room
    // Super flight follows the player's flight mode.
    void StartStopSuperFly() { superFlightRoom.StartStopSuperFly(*this); }
    void SetGliding(bool glide) { glidingRoom.SetGliding(*this, glide); }
    bool EnoughHeightForGlide() const { return glidingRoom.EnoughHeightForGlide(*this); }
    void SuperFlyMovement(const engine::Vector3& lookDelta) { superFlightRoom.SuperFlyMovement(*this, lookDelta); }
    void AutoResetButtonsState() { superFlightRoom.AutoResetButtonsState(*this); }
    void ResetCollisionNormal() { superFlightRoom.ResetCollisionNormal(*this); }
    // Vaulting: looks for an obstacle in front and starts the vault.
    void CheckForObstacles() { vaultingRoom.CheckForObstacles(*this); }
    // The root-motion part of a vault.
    void ObstacleMovement() { vaultingRoom.ObstacleMovement(*this); }
    // Wall climbing: looks for a climbable wall. A vault's (or a climb's) end.
    void CheckWallClimb() { wallClimbingRoom.CheckWallClimb(*this); }
    void CheckClimbSensors() { wallClimbingRoom.CheckClimbSensors(*this); }
    void JumpOffTheWall() { wallClimbingRoom.JumpOffTheWall(*this); }
    void FaceWall(const engine::Collision& contact) { wallClimbingRoom.FaceWall(*this, contact); }
    bool IsClimbAngle(const engine::Vector3& normal) const { return WallClimbingPower::IsClimbAngle(*this, normal); }
    bool hasWall() const { return _hasWall; }
    void SetHasWall(bool on) { wallClimbingRoom.SetHasWall(*this, on); }
    bool CanClimb() const { return vaultingRoom.CanClimb(*this); }
    void ClimbStart() { vaultingRoom.ClimbStart(*this); }
    void ClimbEnd() { vaultingRoom.ClimbEnd(*this); }
    // The rope stage of the step; the rope switched off.
    void HandleRopeStage() { ropeRoom.HandleRopeStage(*this); }
    void DisableRope() { ropeRoom.DisableRope(*this); }
    // The ground smash instead of a melee swing.
    bool CanSmash() const { return smashRoom.CanSmash(*this); }
    bool HasRobotInFront() const { return smashRoom.HasRobotInFront(*this); }
    void Smash() { smashRoom.Smash(*this); }
    // Ends a running get-in/out animation (vehicle entry).
    void EndGetInOutState() { isGetinOutState = false; }

    // ---- vehicle entry and exit, the animation side
    // "VehicleType", "CharacterLeftFromVehicle", "JumpOut"; getting in: trigger "GetIn" and
    // "ForceGet"; getting out: trigger "GetOut" and "ForceGet" unless jumping, "OnGround" off when
    // jumping in the air. Getting out with the animated model shown starts the get-in/out state,
    // which ends (ExitAnimEnd) after ExitDelay.
    void GetInOutVehicle(VehicleType vehicleType, bool isGettingIn, bool force, bool isLeft, bool jump = false,
                         bool jumpInAir = false);
    void SetGetInTrigger(Vehicles::DrivableVehicle* vehicle);
    // A dummy driver starts seated (alive or dead); the state ends after ExitDelay.
    void StartInCar(VehicleType vehicleType, bool force, bool driverDead);
    // Once: the body component off, the get-in/out state on (an animation event too).
    void ExitAnimStart();
    // With the state on and a player: body and collider on, weapon shown, the body unparented
    // (not a transformer), the state off (an animation event too).
    void ExitAnimEnd();
    void ExitAnimEndDelay(float delay);
    // Hides the object while on.
    void NotAnimatedGetInOutVehicle(bool on, engine::GameObject* hidedObject);
    // The current clip's length times ExitTimeMultipler; one frame time when no clip plays.
    float ExitDelay() const;

    ENGINE_MESSAGES(engine::Behaviour, {"StartTweak", &AnimationController::StartTweak},
                    {"ExitAnimStart", &AnimationController::ExitAnimStart},
                    {"ExitAnimEnd", &AnimationController::ExitAnimEnd},
                    {"ClimbStart", &AnimationController::ClimbStart}, {"ClimbEnd", &AnimationController::ClimbEnd},
                    {"Smash", &AnimationController::Smash})

    // Animator parameter ids, in the order of AnimatorNames (for tests and the builder).
    struct ParameterIds {
        int Forward, Turn, Crouch, OnGround, Jump, JumpLeg, Strafe, StrafeDir, Sprint, Reset, Die, ClimbLow, ClimbMedium,
            ClimbHigh, DoMelee, Melee, MeleeWeaponType, MeleeWeaponAttackSpeed, RangedWeaponType, RangedWeaponShoot,
            RangedWeaponRecharge, DoSmash, IsMoving, NearWall, IsOnWater, Flying, UseSuperheroLandings, Gliding, IsFlying,
            GroundedSpeedMultiplier;
    };

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnAnimatorMove() override;
    void OnAnimatorIK(int layerIndex) override;
    // A rope flight ends at the wall it touches; super flight slides along the static walls it
    // touches; a climbing body turns to face its wall on every continuing contact.
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override { superFlightRoom.WallContact(*this, c, false); }

private:
    void UpdateAnimState();
    void ConvertMoveInput();
    void TurnTowardsCameraForward();
    void ScaleCapsule();
    void ApplyExtraTurnRotation();
    void AnimOnGroundCheck();
    void SetFriction();
    bool ShouldStickToTheGround() const;
    void HandleGroundedVelocities();
    bool CanJump() const;
    void HandleAirborneVelocities();
    void UpdateAnimator();
    void UpdateMelee();
    Humanoid::Human* Body() const;

    Input input;
    engine::Ptr<Players::Player> player;
    bool isPlayer = false;
    engine::Ptr<Weapons::WeaponController> weaponController;
    engine::Ptr<engine::Rigidbody> rbody;
    engine::Ptr<engine::Collider> coll;
    engine::Ptr<engine::CapsuleCollider> capsule;
    engine::Ptr<engine::Transform> cameraTransform;
    engine::Ptr<ClimbingSensors> climbingSensors;
    float originalHeight = 1.8f;
    float lastAirTime = 0;
    engine::Vector3 prevFallVelocity{0};
    int FUCounts = 0;
    engine::Vector3 velocity{0};
    engine::Vector3 lookPos{0};
    bool isAiming = false;
    bool meleePerformed = false;
    bool _hasWall = false;
    bool gliding = false;
    bool flyNearWalls = false;
    bool initialized = false;
    ParameterIds ids{};

    // The powers' rooms; each reaches the locomotion's state as it is built.
    friend class WallClimbingPower;
    friend class GlidingPower;
    friend class SuperFlightPower;
    friend class RopePower;
    friend class VaultingPower;
    friend class GroundSmashPower;
    WallClimbingPower wallClimbingRoom;
    GlidingPower glidingRoom;
    SuperFlightPower superFlightRoom;
    RopePower ropeRoom;
    VaultingPower vaultingRoom;
    GroundSmashPower smashRoom;
};

}  // namespace Players
}  // namespace Game
