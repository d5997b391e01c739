/*
 * Runs a player's body: each fixed step turns input into a direction, a move state and an attack
 * state, and hands them to the locomotion component in one request. Initialization caches the
 * components the step relies on. The order inside the step matters, since stamina may cancel a
 * sprint or jump before the direction and the move state are worked out from them. The camera's
 * configuration follows the move state by name. Falls, collisions and death swap the body for a
 * ragdoll, and waking up or Resurrect restores body, camera and controls.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "game/camera_input/CameraEffects.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Controls.h"
#include "game/core/GameEvents.h"
#include "game/core/GameManager.h"
#include "game/core/HudNotices.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/entities/EntityManager.h"
#include "game/player/CharacterSensor.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/weapons/TargetManager.h"
#include "game/player/Transformer.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Players {

using engine::Vector2;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Mathf = engine::Mathf;
using Weapons::MeleeAttackState;
using Weapons::RangedAttackState;

namespace {

float StepTime() { return engine::Time::deltaTime(); }

CameraManager* Cameras() { return CameraManager::Registered(); }

}  // namespace

// Set in the constructor so the back pointer is in place before Initialization calls stats.Init.
Player::Player() { stats.Owner = this; }

// ---------------------------------------------------------------- derived values

bool Player::ToHighToFly() const {
    // A true result also means the locomotion component exists; FixedUpdate relies on that when it
    // uses the component without a test of its own.
    auto* locomotion = animController.get();
    return IsFlying() && locomotion && transform()->position().y > locomotion->MaxHigh;
}

Vector3 Player::LookVector() const {
    const Vector3 bodyForward = transform()->forward();
    auto* camera = cam.get();
    if (!camera) return bodyForward;
    const Vector3 forward = camera->forward();
    // A camera facing the body's front would make it look behind itself, so the backward part is
    // mirrored and the sideways part kept. With the body facing (0, 0, 1), a camera direction of
    // (0.6, 0, -0.8) becomes (0.6, 0, 0.8).
    if (Vec3::Dot(forward, bodyForward) < 0) return Vec3::Reflect(forward, bodyForward);
    return forward;
}

Weapons::WeaponController* Player::WeaponController() {
    // Looked up on first use, so callers need not wait for Initialization. If nothing is found,
    // the next call searches again.
    if (!weaponControllerCache) weaponControllerCache = GetComponent<Weapons::WeaponController>();
    return weaponControllerCache.get();
}

Weapons::Weapon* Player::HeldWeapon() const {
    // The cast is there because WeaponController may fill its cache on the first call; nothing
    // else of the body changes.
    auto* holder = const_cast<Player*>(this)->WeaponController();
    return holder ? holder->CurrentWeapon() : nullptr;
}

bool Player::WakeUpFromRagdoll() {
    ClearCurrentRagdoll();
    if (auto* cameras = CameraManager::Registered()) {
        // The switch is skipped if the starting mode is already active. The current mode is asked
        // for again afterwards, since the reset may have replaced it.
        if (cameras->GetCurrentCameraMode() != cameras->ActivateModeOnStart.get()) cameras->ResetCameraMode();
        cameras->SetCameraTarget(transform());
        if (auto* mode = cameras->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
    }
    ResetRotation();
    SetEnabled(true);
    if (auto* locomotion = GetComponent<AnimationController>()) locomotion->ResetCollisionNormal();
    CheckReloadOnWakeUp();
    return true;
}

bool Player::IsScenePlayerBody() const {
    auto* players = PlayerManager::Instance();
    return players && players->DefaulPlayer.get() == this;
}

// The hub looked up at the start: a scene without one is searched once, not every step.
PlayerInteractionsManager* Player::Hub() const { return playerInteractionsManager.get(); }

// ---------------------------------------------------------------- set-up

void Player::Initialization(bool setUpHealth) {
    Human::Initialization(setUpHealth);
    stats.Init();
    UpdateStats();
    Entities::EntityManager::Instance().RegisterPlayer(this);
    velocityFilter = InputFilter(10, 1);
    playerProfile = GetComponent<PlayerStoreProfile>();
    dontGoThroughThings = GetComponent<DontGoThroughThings>();
    if (!rigidbody) rigidbody = GetComponent<engine::Rigidbody>();
    if (!collider) collider = GetComponent<engine::Collider>();
    CharacterSensor = GetComponentInChildren<Players::CharacterSensor>(true);
    agent = GetComponent<engine::NavMeshAgent>();
    // The agent stays off while the player steers by hand. MoveToCarFunction switches it on for
    // the walk to a vehicle and off again at the end.
    if (auto* pathAgent = agent.get())
        pathAgent->SetEnabled(false);
    else
        engine::Debug::LogError("Can't find agent");
    if (auto* cameras = Cameras())
        if (auto* camera = cameras->ViewCamera.get()) cam = camera->transform();
    inputManager = InputManager::Instance();
    if (auto* holder = WeaponController()) holder->Hold();
    UpdateOnFallImpact();
    state = MoveState::Default;
    if (auto* locomotion = animController.get()) {
        // Removed before it is added, so a repeated Initialization does not leave two handlers
        // that would charge stamina twice for one jump.
        locomotion->JumpEvent.Remove(this, &Player::ChangeStaminaForJump);
        locomotion->JumpEvent.Add(this, &Player::ChangeStaminaForJump);
    }
    if (auto* effect = WaterEffect.get()) effect->Stop();
}

void Player::UpdateStats() {
    // Stats are copied out into Health, Defence, the flying sprint cost and the weapon holder. A
    // changed stat has no effect on those copies until this runs again.
    const float health = GetStat(StatsList::Health);
    Health.Setup(health, health);
    Health.RegenPerSecond = GetStat(StatsList::HealthRegeneration);
    StaminaPerFlySprint = GetStat(StatsList::SuperFlySprintStaminaCost);
    Defence.SetValue(Damage::DamageType::Bullet, GetStat(StatsList::BulletsDefence));
    Defence.SetValue(Damage::DamageType::Energy, GetStat(StatsList::EnergyDefence));
    Defence.SetValue(Damage::DamageType::Explosion, GetStat(StatsList::ExplosionsDefence));
    stats.UpdateStats();
    if (auto* locomotion = animController.get()) locomotion->UpdatePlayerStats();
    if (auto* holder = WeaponController()) holder->meleeWeaponDamageMultipler = GetStat(StatsList::MeleeWeaponDamage);
}

void Player::UpdateOnFallImpact() {
    auto* locomotion = animController.get();
    if (!locomotion) return;
    // The handler is chosen once, here, and not at the moment of landing. Whoever changes
    // useSuperheroLandings must call this again.
    if (locomotion->useSuperheroLandings)
        locomotion->OnFallImpactCallback.Assign(this, &Player::OnFallImpactSuperhero);
    else
        locomotion->OnFallImpactCallback.Assign(this, &Player::OnFallImpact);
}

void Player::ChangeStaminaForJump() {
    // The cost is taken when locomotion raises its jump event and not when the button is pressed;
    // ProceedStamina has by then only checked that it can be paid. The delay holds back refilling
    // for 1.5 seconds.
    stats.stamina.Change(-StaminaPerJump);
    StaminaRefillDelay = 1.5f;
}

void Player::AddHealth(float amount) { Health.Set(Health.Current + amount); }

void Player::ResetRotation() {
    // Keeps the heading and drops pitch and roll, so a tipped body stands upright: angles of (80,
    // 30, 10) become (0, 30, 0).
    const Vector3 euler = engine::Quat::EulerAngles(transform()->rotation());
    transform()->SetRotation(engine::Quat::Euler(0, euler.y, 0));
}

void Player::ShowWeapon() {
    if (auto* holder = WeaponController()) holder->ShowWeapon();
}

bool Player::CheckIsPlayerWeapon(const Weapons::Weapon* weapon) {
    auto* holder = WeaponController();
    return weapon && holder && holder->CurrentWeapon() == weapon;
}

void Player::AddAmmoForCurrentWeapon() {
    auto* holder = WeaponController();
    auto* gun = holder ? dynamic_cast<Weapons::RangedWeapon*>(holder->CurrentWeapon()) : nullptr;
    auto* current = Player::Current();
    auto* currentHolder = current ? current->WeaponController() : nullptr;
    auto* currentGun = currentHolder ? dynamic_cast<Weapons::RangedWeapon*>(currentHolder->CurrentWeapon()) : nullptr;
    // The text is redrawn if this body's gun shares its ammo type with the gun of the current
    // player. Empty hands or a melee weapon on either side give a null gun and leave it as it is.
    if (gun && currentGun && gun->AmmoType == currentGun->AmmoType) holder->UpdateAmmoText();
}

void Player::LostCurrentWeapon() {
    if (GameManager::ShowDebugs) engine::Debug::Log("Need implement this function in weapon controlle");
}

void Player::BakeRootModelOnPose(engine::Transform* pose) {
    engine::GameObject* model = rootModel.get();
    if (!model || !pose) return;
    model->transform()->SetPositionAndRotation(pose->position(), pose->rotation());
    model->transform()->SetLocalScale(pose->localScale());
    model->SetLayer(LayerNumber);
    // Every rigidbody of the model, inactive ones included, starts with the same velocity, so its
    // pieces carry on with the motion recorded in velocityDamage.
    for (auto* body : model->GetComponentsInChildren<engine::Rigidbody>(true)) body->SetVelocity(velocityDamage);
}

// ---------------------------------------------------------------- start and the step

void Player::Start() {
    playerInteractionsManager = PlayerInteractionsManager::Instance();
    auto* deaths = PlayerDieManager::Instance();
    if (!deaths || deaths->RessurectPoints.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(deaths->RessurectPoints.size()));
    engine::GameObject* point = deaths->RessurectPoints[static_cast<std::size_t>(index)].get();
    if (!point || !GameEvents::Sink().PlayerRespawnsAtRandom()) return;
    transform()->SetPositionAndRotation(point->transform()->position(), point->transform()->rotation());
    // The guard's remembered position is moved along with the body, otherwise the jump to the
    // chosen point would count as distance travelled.
    if (auto* guard = dontGoThroughThings.get()) guard->SetPrevPostion(point->transform()->position());
}

void Player::FixedUpdate() {
    Human::FixedUpdate();
    const float dt = StepTime();
    auto* locomotion = animController.get();
    if (ToHighToFly()) {
        // The damage is scaled by the step, so it works as a rate per second: a value of 10 with a
        // step of 0.02 takes 0.2 each time.
        OnHit(Damage::DamageType::Instant, nullptr, locomotion->OverHighDamagePerTic * dt, Vec3::zero, Vec3::zero, 0);
        HudNotices::Get().DangerShown.Invoke(TooHighMessage);
    }
    // These checks come before the Remote exit, so they run for remote bodies too. Drowning sees
    // the stamina left by the previous step, because ProceedStamina runs further down.
    IsSwiming = CheckSwiming();
    IsDrowning = CheckDrowning();
    UpdateWaterEffect();
    if (Remote) return;
    CameraManager* cameras = Cameras();
    mode = cameras ? cameras->GetCurrentCameraMode() : nullptr;
    // ReadInputs overwrites inputs, ProceedStamina may then cancel the sprint or jump and push the
    // stick forward, and MoveToCarFunction turns the result into move. In another order a refused
    // sprint would still reach the later steps.
    ReadInputs();
    ProceedStamina();
    Health.DoFixedUpdate();
    MoveToCarFunction(inputs.moveInput);
    Footsteps();
    // Only long vectors are cut: a diagonal stick of (1, 1) has length 1.41 and comes down to 1,
    // while a half-pushed stick keeps its slower speed.
    if (Vec3::Magnitude(move) > 1) move = Vec3::Normalized(move);
    // The walk button inverts the default. With WalkByDefault set, no button gives half speed and
    // the held button full speed; without it, the other way round.
    move *= walkPressed != WalkByDefault ? 0.5f : 1.0f;
    if (Dead && cameras) {
        CameraMode* current = cameras->GetCurrentCameraMode();
        // The type is tested first so the mode is not set again on each step while the body lies
        // dead.
        if (!current || current->Type() != Modes::Type::Dead) cameras->SetMode(Modes::Type::Dead);
    }
    if (inputs.reset) {
        if (cameras) cameras->ResetCameraMode();
        Resurrect();
    }
    const bool attack = attackPressed && !Dead && locomotion && locomotion->CanShootInCurrentState();
    const bool onGroundOrFlying = (locomotion && locomotion->AnimOnGround) || defMoveState == MoveState::Fly;
    auto* holder = WeaponController();
    const bool rangedWeapon = holder && dynamic_cast<Weapons::RangedWeapon*>(holder->CurrentWeapon()) != nullptr;
    const bool aimRanged = aimPressed && !Dead && !inputs.shootRope && onGroundOrFlying && rangedWeapon;
    if (auto* aiming = TargetManager::Registered(); aiming && aiming->UseAutoAim) {
        aiming->MoveCrosshair = !attack && aiming->AutoAimTarget;
        aiming->ColorCrosshair = aiming->MoveCrosshair;
    }
    Humanoid::AttackState& attackState = UpdateAttackState(attack);
    if (attackState.CanAttack) Human::Attack();
    UpdateMoveState(aimRanged);
    // Aim is taken from the state UpdateMoveState has just chosen. That method tests sprinting
    // ahead of aiming, so a sprint that wins there also ends the aim.
    attackState.Aim = state == MoveState::Aim || state == MoveState::FlyAim;
    Human::Aim(attackState.Aim);
    lookPos = transform()->position() + LookVector() * 100.0f;
    auto* hub = Hub();
    if (MoveToCar || (hub && hub->inVehicle) || IsSwiming) {
        // Walking to a vehicle, riding in one and swimming rule out fighting. The fields are
        // cleared after the attack and aim calls above, so those cannot set them again before the
        // request is built.
        attackState.MeleeAttackState = MeleeAttackState::None;
        attackState.RangedAttackState = RangedAttackState::None;
        attackState.Aim = false;
        attackState.CanAttack = false;
    }
    if (locomotion) locomotion->Move(BuildLocomotionInput());
}

void Player::ReadInputs() {
    Game::InputManager* slots = inputManager.get();
    // Covers a manager that appeared after Initialization. With none at all, each button reads as
    // released and the stick as centred.
    if (!slots) slots = InputManager::Instance();
    auto button = [&](InputType type) { return slots ? slots->GetInput<bool>(type, false) : false; };
    inputs.crouch = button(InputType::Crouch);
    inputs.moveInput = slots ? slots->GetInput<Vector2>(InputType::Move, Vector2(0, 0)) : Vector2(0, 0);
    inputs.sprint = button(InputType::Sprint);
    inputs.reset = button(InputType::Reset);
    inputs.jump = button(InputType::Jump);
    inputs.shootRope = button(InputType::ShootRope);
    inputs.fly = button(InputType::Fly);
    walkPressed = button(InputType::Walk);
    attackPressed = button(InputType::Fire);
    aimPressed = button(InputType::Aim);
}

AnimationController::Input Player::BuildLocomotionInput() const {
    AnimationController::Input request;
    // move is the direction in the world after camera, speed limit and walking are applied, while
    // inputMove is the stick itself, with any forward push from a sprint.
    request.camMove = move;
    request.inputMove = Vector3(inputs.moveInput.x, inputs.moveInput.y, 0);
    request.lookPos = lookPos;
    request.crouch = state == MoveState::Crouch;
    request.jump = inputs.jump && !MoveToCar;
    request.die = Dead;
    request.reset = inputs.reset;
    request.smoothAimRotation = false;
    request.aimTurn = false;
    request.sprint = inputs.sprint && !MoveToCar;
    request.shootRope = inputs.shootRope;
    // Taken from defMoveState and not from state, so it stays true while the body sprints or aims
    // in flight.
    request.fly = defMoveState == MoveState::Fly;
    request.AttackState = attackState;
    return request;
}

// ---------------------------------------------------------------- move state

void Player::UpdateMoveState(bool aimRanged) {
    const MoveState prev = state;
    auto* locomotion = animController.get();
    const bool onGround = locomotion && locomotion->AnimOnGround;
    // The branches are a ranking: sprint, aim, crouch, the flight toggle, then the default state.
    // After a toggle, needToSwitchDefMoveState shuts out the first three until the last branch has
    // applied the new default.
    if (inputs.sprint && !inputs.fly && !needToSwitchDefMoveState) {
        if (defMoveState == MoveState::Fly)
            state = MoveState::FlySprint;
        else
            state = onGround ? MoveState::Sprint : MoveState::Default;
    } else if ((aimRanged || attackState.Aim) && !needToSwitchDefMoveState) {
        state = defMoveState == MoveState::Fly ? MoveState::FlyAim : MoveState::Aim;
    } else if (inputs.crouch && !needToSwitchDefMoveState) {
        state = MoveState::Crouch;
    } else if (locomotion && locomotion->UseSuperFly && inputs.fly && locomotion->CanStartSuperFly()) {
        const float now = engine::Time::time();
        // Toggles must be more than 0.3 seconds apart: one at 10.0 is followed by none at 10.2
        // even if the button is still held. state is not touched here; it takes the new default
        // when a later step reaches the last branch.
        if (now - moveStateSwitchTime > 0.3f) {
            defMoveState = defMoveState == MoveState::Fly ? MoveState::Default : MoveState::Fly;
            needToSwitchDefMoveState = true;
            moveStateSwitchTime = now;
        }
    } else {
        state = defMoveState;
        needToSwitchDefMoveState = false;
    }
    flyHeldLastStep = inputs.fly;

    if (state == MoveState::Fly && prev != MoveState::Fly) Controls::SetControlsSubPanel(ControlsType::Character, 1);
    if (state == MoveState::Default && prev != MoveState::Default)
        Controls::SetControlsSubPanel(ControlsType::Character, 0);

    if (locomotion) {
        // nearWalls remembers the last answer, so the camera is reconfigured on reaching and on
        // leaving a wall and not on each step between.
        const bool alongWalls = locomotion->FlyNearWalls();
        if (alongWalls && !nearWalls) {
            SetConfigMode("SuperFlyNearWalls");
            nearWalls = true;
        } else if (!alongWalls && nearWalls) {
            SetConfigMode(state == MoveState::FlySprint ? "SuperFlySprint" : "SuperFly");
            nearWalls = false;
        }
    }
    if (state != prev) {
        // Runs after the wall check, so the configuration of a state entered in this step can
        // replace the one set there.
        SelectConfigMode(state);
        // The shake loops, so leaving the sprint has to end it; nothing in the effect's own setup
        // here gives it an end.
        if (prev == MoveState::Sprint) StopSprintShake();
    }
}

void Player::SelectConfigMode(MoveState newState) {
    switch (newState) {
        case MoveState::Default: SetConfigMode("Default"); break;
        case MoveState::Aim:
        case MoveState::FlyAim:
            // Depends on the attack state as well as the move state. With neither kind of attack
            // active, the camera keeps its previous configuration.
            if (attackState.RangedAttackState != RangedAttackState::None)
                SetConfigMode("Aim");
            else if (attackState.MeleeAttackState != MeleeAttackState::None)
                SetConfigMode("MeleeAim");
            break;
        case MoveState::Crouch: SetConfigMode("Crouch"); break;
        case MoveState::Sprint:
            SetConfigMode("Sprint");
            PlaySprintShake();
            break;
        case MoveState::Fly: SetConfigMode("SuperFly"); break;
        case MoveState::FlySprint: SetConfigMode("SuperFlySprint"); break;
    }
}

void Player::SetConfigMode(const std::string& name) {
    if (auto* current = mode.get()) current->SetCameraConfigMode(name);
}

void Player::PlaySprintShake() {
    auto* effects = EffectManager::Instance();
    auto* shake = effects ? effects->Create<SprintShake>() : nullptr;
    if (!shake) return;
    shake->Loop = true;
    shake->Play();
}

void Player::StopSprintShake() {
    auto* effects = EffectManager::Instance();
    auto* shake = effects ? effects->Create<SprintShake>() : nullptr;
    if (shake) shake->Stop();
}

void Player::PlayFallEffect(float impactVelocity) {
    auto* effects = EffectManager::Instance();
    auto* fall = effects ? effects->Create<Fall>() : nullptr;
    if (!fall) return;
    fall->ImpactVelocity = impactVelocity;
    fall->Play();
}

// ---------------------------------------------------------------- stamina

void Player::ProceedStamina() {
    Stats::CharacterStat& stamina = stats.stamina;
    auto* locomotion = animController.get();
    const float dt = StepTime();
    // Both costs are rates per second; the flying one comes from a stat through UpdateStats.
    const float cost = defMoveState == MoveState::Fly ? StaminaPerFlySprint : StaminaPerSprint;
    const float forward = locomotion ? locomotion->GetForwardAmount() : 0.0f;
    StaminaRefillDelay -= dt;
    // The delay is over by the engine's time rule: float steps leave it a hair above zero.
    if (engine::TimeReached(0, StaminaRefillDelay) && !inputs.sprint && !inputs.jump && forward < 0.5f && !IsSwiming) stamina.DoFixedUpdate();
    // Swimming drains stamina even when the body stays in place, and CheckDrowning starts to hurt
    // once none is left.
    if (IsSwiming) stamina.SetAmount(-StaminaPerSwim * dt);
    // The whole rate serves as the threshold. With a cost of 10 and a step of 0.02, one step takes
    // 0.2, yet a sprint is refused as soon as less than 10 remains.
    if (inputs.sprint && stamina.Current < cost) {
        inputs.sprint = false;
        if (auto* display = stamina.StatDisplay.get()) display->OnChanged(cost);
    }
    // Only a check: the jump is paid for in ChangeStaminaForJump once it really happens.
    if (inputs.jump && stamina.Current < StaminaPerJump) {
        inputs.jump = false;
        if (auto* display = stamina.StatDisplay.get()) display->OnChanged(StaminaPerJump);
    }
    if (inputs.sprint && forward > 0) {
        // Charged only while the body moves forward, so holding the button on the spot costs
        // nothing. Each paid step restarts the refill delay.
        stamina.SetAmount(-cost * dt);
        StaminaRefillDelay = 1.5f;
    }
    // A sprint pushes the stick fully forward and keeps its sideways part: (0.4, 0.2) becomes
    // (0.4, 1). Since MoveToCarFunction reads this next, sprinting also breaks off a walk to a
    // vehicle.
    if (inputs.sprint) inputs.moveInput = Vector2(inputs.moveInput.x, 1);
    if (auto* breath = StaminaAduioSource.get()) {
        if (stamina.Current < stamina.Max * 0.15f) {
            // Tested because this runs on each step and would otherwise keep starting the sound
            // over. With a maximum of 100 the breathing begins below 15.
            if (!breath->isPlaying()) breath->Play();
            if (auto* display = stamina.StatDisplay.get()) display->BlinkLow();
        } else {
            breath->Stop();
        }
    } else if (stamina.Current < stamina.Max * 0.15f) {
        if (auto* display = stamina.StatDisplay.get()) display->BlinkLow();
    }
    if (auto* holder = WeaponController())
        if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(holder->CurrentWeapon()); gun && gun->EnergyCost > 0)
            holder->UpdateAmmoText();
}

// ---------------------------------------------------------------- walking to a vehicle

void Player::MoveToCarFunction(const Vector2& moveInput) {
    engine::NavMeshAgent* pathAgent = agent.get();
    if (!MoveToCar) {
        if (auto* camera = cam.get()) {
            camForward = camera->forward();
            // On the ground the view's pitch is dropped, so looking down does not slow the walk or
            // press the body into the floor. In flight it is kept, and looking up while moving
            // forward climbs.
            if (defMoveState != MoveState::Fly) camForward.y = 0;
            camForward = Vec3::Normalized(camForward);
            move = camForward * moveInput.y + camera->right() * moveInput.x;
        } else {
            const Vector3 forward = transform()->forward(), right = transform()->right();
            move = forward * moveInput.y + right * moveInput.x;
        }
        // Resetting both here lets each walk to a vehicle begin with a timer at zero and a
        // disabled agent.
        MoveToCarTimer = 0;
        if (pathAgent && pathAgent->enabled()) pathAgent->SetEnabled(false);
        return;
    }
    // The early returns below leave the body standing, because move is filled again only at the
    // very end.
    move = Vec3::zero;
    if (!pathAgent) return;  // "Can't find agent" was logged at set-up
    auto* hub = Hub();
    Vehicles::DrivableVehicle* vehicle = hub ? hub->LastDrivableVehicle.get() : nullptr;
    // Clearing MoveToCar hands control back to the stick on the next step.
    auto endWalk = [&] {
        pathAgent->SetEnabled(false);
        MoveToCar = false;
    };
    MoveToCarTimer += StepTime();
    auto* vehicleBody = vehicle ? vehicle->GetComponent<engine::Rigidbody>() : nullptr;
    // The ten seconds count only while the vehicle is slow: at a speed above 7 the timer starts
    // over. Once they have passed, the interaction begins wherever the body stands, so a path that
    // does not reach the door cannot hold it up.
    if (vehicleBody && Vec3::Magnitude(vehicleBody->velocity()) > 7) {
        MoveToCarTimer = 0;
    } else if (MoveToCarTimer >= 10 && hub && hub->IsAbleToInteractWithVehicle()) {
        endWalk();
        hub->InteractionWithVehicle();
        return;
    }
    if (!vehicle || Vec3::Distance(transform()->position(), vehicle->transform()->position()) > 15) {
        endWalk();
        return;
    }
    // Any stick movement takes control back at once and ends the walk.
    if (moveInput.x != 0 || moveInput.y != 0) {
        endWalk();
        if (hub) hub->RemoveObstacles();
        return;
    }
    // The agent has to be on before it is given a destination.
    if (!pathAgent->enabled()) pathAgent->SetEnabled(true);
    engine::Transform* door = CarToMove.get();
    if (!door) return;
    pathAgent->SetDestination(door->position());
    Vector3 offset;
    // The limit is a squared distance, so 0.5 means about 0.71 units from the door. While the door
    // is blocked the walk goes on, and the timer above still runs.
    if (Vec3::SqrMagnitude(transform()->position() - door->position()) <= 0.5f && hub &&
        hub->IsAbleToInteractWithVehicle() && !vehicle->IsDoorBlockedOffset(BlockedLayerMask, this, offset, true)) {
        endWalk();
        hub->InteractionWithVehicle();
        return;
    }
    move = SmoothVelocityVector(Vec3::Normalized(pathAgent->steeringTarget() - transform()->position()));
}

Vector3 Player::SmoothVelocityVector(const Vector3& v) {
    velocityFilter.AddSample(Vector2(v.x, v.z));
    const Vector2 value = velocityFilter.GetValue();
    // Mixing directions shortens the vector, so its length is restored: an even mix of (1, 0) and
    // (0, 1) has a length of only 0.71. Height is dropped, which keeps the walk level.
    return Vec3::Normalized(Vector3(value.x, 0, value.y));
}

// ---------------------------------------------------------------- footsteps, water

void Player::Footsteps() {
    auto* locomotion = animController.get();
    auto* source = AudioSource.get();
    const float gameVolume = SoundManager::Instance().GetValueByType(SoundManager::SoundType::GameSound);
    if (defMoveState == MoveState::Fly && locomotion && source) {
        const float speed = std::max(std::fabs(locomotion->GetForwardAmount()), std::fabs(locomotion->GetStrafeAmount()));
        const float maxHigh = locomotion->MaxHigh;
        // Works out to height divided by MaxHigh, with zero guarded against. At height 50 of 100,
        // ratio is 0.5 and k is 0.25, so a speed of 1 gives a pitch of 1.1875 and a volume of 1.25
        // times the game volume.
        const float ratio = maxHigh != 0 ? 1 - (maxHigh - transform()->position().y) / maxHigh : 0.0f;
        const float k = ratio * ratio;
        // A new clip is drawn only after the last one has ended, while pitch and volume below
        // follow the flight on each step.
        if (!source->isPlaying()) {
            auto* current = Player::Current();
            const std::vector<engine::AudioClipPtr>& clips = current ? current->FlySounds : FlySounds;
            if (!clips.empty()) {
                source->SetClip(clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))]);
                source->Play();
                FlyingSound = true;
            }
        }
        if (source->isPlaying()) {
            source->SetPitch(speed + 0.75f * k);
            source->SetVolume((speed + k) * gameVolume);
        }
        return;
    }
    // Runs once after a flight and restores pitch and volume, so later sounds from this source do
    // not inherit the flight's settings.
    if (FlyingSound && source) {
        source->Stop();
        source->SetPitch(1);
        source->SetVolume(gameVolume);
        FlyingSound = false;
    }
    Human::Footsteps();
}

bool Player::CheckSwiming() {
    if (defMoveState == MoveState::Fly || IsTransformer) return false;
    auto* locomotion = animController.get();
    auto* sensor = locomotion ? locomotion->SurfaceSensor.get() : nullptr;
    if (!sensor || !sensor->InWater()) return false;
    // The water must be deeper than the size of SwimOffset, measured from the body's position.
    // With an offset of -1.2 and the surface at 10, a body at 8.5 swims and one at 9 does not.
    if (sensor->CurrWaterSurfaceHeight() - transform()->position().y <= std::fabs(SwimOffset)) return false;
    // The base is named on purpose: a plain Swim() would reach Player::Swim, which calls this
    // method again without end.
    Human::Swim();
    return true;
}

void Player::Swim() { IsSwiming = CheckSwiming(); }

bool Player::CheckDrowning() {
    auto* locomotion = animController.get();
    auto* sensor = locomotion ? locomotion->SurfaceSensor.get() : nullptr;
    if (!sensor || !sensor->InWater() || defMoveState == MoveState::Fly) return false;
    auto* hub = Hub();
    const bool inVehicle = hub && hub->inVehicle;
    // Stamina keeps an ordinary swimmer from harm. A transformer, or a player inside a vehicle, is
    // hurt from the first step in water, however much stamina is left.
    if (!IsTransformer && !inVehicle && stats.stamina.Current > 0) return false;
    OnHit(Damage::DamageType::Water, this, DamagePerDrow * StepTime(), Vec3::zero, Vec3::zero, 0);
    return true;
}

void Player::UpdateWaterEffect() {
    auto* effect = WaterEffect.get();
    if (!effect) return;
    auto* locomotion = animController.get();
    auto* sensor = locomotion ? locomotion->SurfaceSensor.get() : nullptr;
    // Flying above water counts as well as being in it, and the effect then sits on the surface
    // below the body, not at its height.
    const bool show = sensor && (sensor->InWater() || (defMoveState == MoveState::Fly && sensor->AboveWater()));
    if (show) {
        const Vector3 position = transform()->position();
        effect->transform()->SetPosition({position.x, sensor->CurrWaterSurfaceHeight(), position.z});
        if (!effect->isPlaying()) effect->Play();
    } else if (effect->isPlaying()) {
        effect->Stop();
    }
}

// ---------------------------------------------------------------- landings

void Player::OnFallImpact(Vector3 velocity) {
    const float v = std::fabs(velocity.y);
    if (v > 10 && !IsInWater) {
        auto* body = MainRigidbody();
        const float mass = body ? body->mass() : 1.0f;
        // Only the speed above 10 hurts, and it counts squared: landing at 15 with a mass of 75
        // costs 5 * 5 * 75 / 75 = 25. A fall at exactly 10 costs nothing.
        OnHit(Damage::DamageType::Collision, this, (v - 10) * (v - 10) * mass / 75, transform()->position(),
              transform()->up(), 0);
        if (!RDCollInvul()) ReplaceOnRagdoll(true, false);
    }
    // Landings in the first five seconds of a level play no camera effect, although the damage
    // above still applies.
    if (engine::Time::timeSinceLevelLoad() > 5) PlayFallEffect(v);
}

void Player::OnFallImpactSuperhero(Vector3 velocity) {
    // Each axis has its own weight, so a setting can make sideways speed count less than the drop.
    // This handler deals no damage to the body; it plays the effect and sets off the blast.
    const float s = Vec3::Magnitude(Vec3::Scale(velocity, TriggerSpeedMults));
    if (engine::Time::timeSinceLevelLoad() > 2 && s >= TriggerSpeed && !IsInWater) {
        PlayFallEffect(s);
        LandingExplosion();
    }
}

void Player::LandingExplosion() {
    if (!UseSuperLandingExplosion || !LandingExplosionPrefab) return;
    auto* locomotion = animController.get();
    auto* sensor = locomotion ? locomotion->SurfaceSensor.get() : nullptr;
    const Vector3 position = transform()->position();
    // The blast is placed at the sensed ground height, or at the body's own height if there is no
    // sensor.
    const float ground = sensor ? sensor->CurrGroundSurfaceHeight() : position.y;
    const Vector3 at{position.x + LandingExplosionOffset.x, ground + LandingExplosionOffset.y,
                     position.z + LandingExplosionOffset.z};
    auto* blast = PoolManager::Instance()->GetFromPool<Weapons::Explosion>(*LandingExplosionPrefab, at,
                                                                         engine::Quat::Identity());
    if (blast) blast->Init(this, {gameObject()});
}

// ---------------------------------------------------------------- ragdolls and collisions

void Player::BeforeRagdoll(bool canWakeUp) {
    // All three ReplaceOnRagdoll versions come through here before the base call, because it
    // settles the flight state and the special ragdoll beforehand. The looping sprint shake would
    // otherwise go on around a fallen body.
    StopSprintShake();
    auto* locomotion = animController.get();
    if (!locomotion || !locomotion->KeepFlyingAfterRagdoll) defMoveState = MoveState::Default;
    // A ragdoll matched to the last kind of damage is chosen only for a body that will not get up
    // again. A transformer keeps its own.
    if (!canWakeUp && !IsTransformer)
        if (auto* deaths = PlayerDieManager::Instance()) specificRagdoll = deaths->GetSpecificRagdoll(LastDamageType);
}

void Player::ReplaceOnRagdoll(bool canWakeUp, bool isDrowning) {
    BeforeRagdoll(canWakeUp);
    Human::ReplaceOnRagdoll(canWakeUp, isDrowning);
}

void Player::ReplaceOnRagdoll(bool canWakeUp, const Vector3& forceVector, bool isDrowning) {
    BeforeRagdoll(canWakeUp);
    Human::ReplaceOnRagdoll(canWakeUp, forceVector, isDrowning);
}

void Player::ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning) {
    BeforeRagdoll(canWakeUp);
    Human::ReplaceOnRagdoll(canWakeUp, initRagdoll, isDrowning);
}

void Player::OnCollisionEnter(const engine::Collision& collision) {
    const int layer = collision.gameObject ? collision.gameObject->layer() : -1;
    if (layer == SmallDynamicLayer() || IsSwiming) return;
    auto* locomotion = animController.get();
    // With superhero landings on, only big moving objects reach the base handler; touching the
    // ground is left to the landing callback.
    if (locomotion && locomotion->useSuperheroLandings && layer != BigDynamicLayer()) return;
    Human::OnCollisionEnter(collision);
}

void Player::OnCollisionSpecific(const engine::Collision& collision) {
    auto* locomotion = animController.get();
    if (IsTransformer || (locomotion && !locomotion->NeedCollisionCheckInCurrentState())) return;
    Human::OnCollisionSpecific(collision);
    if (RDCollInvul()) return;
    // If a ragdoll now exists, the camera follows its hips, because the thrown body is no longer
    // where this object is.
    if (engine::GameObject* hips = GetRagdollHips()) {
        if (auto* cameras = Cameras()) {
            cameras->SetCameraTarget(hips->transform());
            if (auto* current = cameras->GetCurrentCameraMode()) current->SetCameraTarget(hips->transform());
        }
    }
}

void Player::VelocityCheck() {
    auto* locomotion = animController.get();
    if (locomotion && !locomotion->NeedSpeedCheckInCurrentState()) {
        // Not tested now; the next test measures from here, not from where it last ran.
        lastPosition = transform()->position();
        return;
    }
    Human::VelocityCheck();
}

// ---------------------------------------------------------------- death and resurrection

void Player::OnDie() {
    // A second fatal hit must not run the death steps again.
    if (Dead) return;
    auto* hub = Hub();
    if (hub && hub->inVehicle) {
        // The base death is not run inside a vehicle, so the flag is set here, before DieInCar
        // takes over.
        Dead = true;
        hub->DieInCar();
    } else {
        Human::OnDie();
        if (auto* deaths = PlayerDieManager::Instance()) deaths->OnPlayerDie();
    }
    OnDieAction(false);
}

void Player::OnDieAction(bool notDie) {
    if (notDie || !IsTransformer) return;
    if (auto* transformer = Transformer.get()) transformer->DeInit();
}

void Player::OnDieSpecific() {
    if (!currentRagdoll) {
        // The first argument is false because a dead body must not wake up.
        ReplaceOnRagdoll(false, IsSwiming);
        return;
    }
    // Dead while lying as a ragdoll that may get up: its wake-up part is taken apart (the body
    // placed where the ragdoll lies, the wake-up check and the bone receivers gone, the part
    // back to its pool), so the corpse stays down. The death is not raised again from there.
    if (auto* wakeUper = currentRagdoll->GetComponentInChildren<Ragdolls::RagdollWakeUper>(true)) {
        wakeUper->DeInitRagdoll(true, false);
        // Caught while getting up, its bones were the animation's: they fall again.
        engine::SetBodiesSimulated(*currentRagdoll, true);
    }
}

void Player::Resurrect() {
    HitEntity::Resurrect();
    ClearCurrentRagdoll();
    MoveToCar = false;
    engine::GameObject* self = gameObject();
    // The object is made active before its parts are switched on below.
    if (!self->activeSelf()) self->SetActive(true);
    // Death may have come inside a vehicle, so the body is detached and keeps its place in the
    // world.
    transform()->SetParent(nullptr, true);
    if (auto* c = collider.get()) c->SetEnabled(true);
    if (auto* body = rigidbody.get() ? rigidbody.get() : MainRigidbody()) {
        // The body is handed back to physics first; the cleared velocity then keeps speed from
        // before the death from carrying over.
        body->SetIsKinematic(false);
        body->SetVelocity(Vec3::zero);
    }
    if (auto* sensor = CharacterSensor.get()) sensor->gameObject()->SetActive(true);
    SetEnabled(true);
    Dead = false;
    Health.Setup();
    stats.stamina.Setup();
    CheckReloadOnWakeUp();
    auto* locomotion = animController.get();
    if (locomotion)
        if (auto* animator = locomotion->MainAnimator.get()) {
            animator->SetEnabled(true);
            animator->Rebind();
        }
    if (locomotion) {
        // Rope and climb are ended along with the reset, so the revived body does not carry on
        // with a move it died in.
        locomotion->SetEnabled(true);
        locomotion->DisableRope();
        locomotion->Reset();
        locomotion->ClimbEnd();
    }
    if (auto* cameras = Cameras()) {
        // The target is set before the reset, since the camera may still be following the
        // ragdoll's hips.
        cameras->SetCameraTarget(transform());
        cameras->ResetCameraMode();
        if (auto* start = cameras->ActivateModeOnStart.get()) start->SetCameraConfigMode("Default");
        if (auto* current = cameras->GetCurrentCameraMode()) current->Reset();
    }
    HudNotices::Get().MiniMapTarget.Invoke(gameObject());
    defMoveState = MoveState::Default;
    // Set directly, because UpdateMoveState changes the panel only on a step where the state
    // itself changes.
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    if (locomotion)
        if (auto* sensor = locomotion->SurfaceSensor.get()) sensor->Reset();
    if (IsTransformer) {
        if (auto* transformer = Transformer.get()) transformer->Init(TransformerForm::Robot);
        // A death in the middle of getting in or out leaves that sequence unfinished. Its closing
        // steps are done here: body and collider on, weapon shown, parent dropped, and then the
        // state itself ended.
        if (locomotion && locomotion->IsGettingInOrOut()) {
            SetEnabled(true);
            if (auto* c = collider.get()) c->SetEnabled(true);
            ShowWeapon();
            transform()->SetParent(nullptr, true);
            locomotion->EndGetInOutState();
        }
    }
}

// ---------------------------------------------------------------- enable and disable

void Player::OnEnable() {
    Human::OnEnable();
    PlayerEnableEvent();
    // Follows the base call, so a body enabled again after lying down stands with an upright
    // capsule.
    if (auto* locomotion = animController.get()) locomotion->SetCapsuleToVertical();
}

void Player::OnDisable() { PlayerDisableEvent(); }

}  // namespace Players
}  // namespace Game
