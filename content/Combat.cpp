/*
 * Registers what people need to walk and fight: posed clips, animator controllers, NPC movement
 * controllers and weapon sets, and it fits the player's own swings. Registration stores builders
 * under names, and the parts refer to each other by those names, so a clip, state or parameter
 * renamed in one place must be renamed wherever it is used. A swing is tied together by its melee
 * state: the weapon lists it with a damage volume and a length, and the animator has a state
 * chosen by the same number and lasting as long. The player's states and fists are added to a
 * controller and a body built elsewhere.
 */
#include "content/Combat.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Tables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneAll.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/SmartHumanoidParts.h"
#include "game/npc_traffic/TalkingObject.h"
#include "game/weapons/MeleeWeapon.h"
#include "game/weapons/Weapon.h"

namespace content {

using engine::AnimatorController;
using engine::AnimatorLayer;
using engine::BlendMotion;
using engine::GameObject;
using engine::PoseClip;
using engine::Quaternion;
using engine::RootMotion;
using engine::Vector3;
namespace Quat = engine::Quat;
using Game::Weapons::MeleeAttackState;
using Game::Weapons::MeleeWeapon;

namespace {

// ---------------------------------------------------------------- posed clips

Quaternion Pitch(float degrees) { return Quat::Euler(degrees, 0, 0); }

// A cycle of one stride: the legs swing by `legs` degrees (the knee folds on the back swing), the
// arms against them by `arms`, the forearms bent by `elbow`.
void Stride(PoseClip& c, float legs, float arms, float elbow, float lean) {
    // Key times as fractions of one pass, with the swing at each. The last key equals the first,
    // so the loop closes without a jump.
    const float t[] = {0, 0.25f, 0.5f, 0.75f, 1};
    const float s[] = {1, 0, -1, 0, 1};
    for (int i = 0; i < 5; ++i) {
        // A negative pitch swings a limb forward. At the first key s is 1, so the left thigh is
        // forward and the right one back; half a pass later they have changed places.
        c.Rotation("thigh.L", t[i], Pitch(-legs * s[i])).Rotation("thigh.R", t[i], Pitch(legs * s[i]));
        // The knee folds more while its own thigh is behind: with legs at 22 degrees the shin
        // bends 26.4 on the back swing and 6.6 otherwise.
        c.Rotation("shin.L", t[i], Pitch(s[i] < 0 ? legs * 1.2f : legs * 0.3f)).Rotation("shin.R", t[i], Pitch(s[i] > 0 ? legs * 1.2f : legs * 0.3f));
        // The two minus signs cancel for the left arm, so it swings back while the left leg goes
        // forward, and the right arm does the opposite.
        c.Rotation("upper_arm.L", t[i], Pitch(-arms * s[i] * -1)).Rotation("upper_arm.R", t[i], Pitch(-arms * s[i]));
        c.Rotation("forearm.L", t[i], Pitch(-elbow)).Rotation("forearm.R", t[i], Pitch(-elbow));
        c.Rotation("spine", t[i], Pitch(lean));
    }
}

// A slow breath: the chest tips back two degrees at mid pass and returns to where it began, so the
// clip can loop.
void Idle(PoseClip& c) {
    c.Rotation("chest", 0, Quat::Identity()).Rotation("chest", 0.5f, Pitch(-2)).Rotation("chest", 1, Quat::Identity());
    for (const char* arm : {"upper_arm.L", "upper_arm.R"}) c.Rotation(arm, 0, Quat::Identity());
}

// Both hands forward at shoulder height (a gun held in the right, the left steadying it).
void Aim(PoseClip& c, float recoil, bool rifle) {
    // At 88 degrees the arm is almost level. The aiming clips hold this pose, and the shooting
    // clips start and end in it.
    c.Rotation("upper_arm.R", 0, Pitch(-88)).Rotation("forearm.R", 0, Pitch(-4));
    // With a rifle the left elbow is bent more, to reach the fore part of the gun; with a pistol
    // the left arm is turned inwards towards the right hand.
    c.Rotation("upper_arm.L", 0, Quat::Euler(rifle ? -70.0f : -80.0f, 0, rifle ? 0.0f : -25.0f))
        .Rotation("forearm.L", 0, Pitch(rifle ? -40.0f : -10.0f));
    // The kick comes early and is gone by half time: a recoil of 12 lifts the arm from 88 to 100
    // degrees at 0.15 and lets it down by 0.5. The rest of the pass holds the aim, so consecutive
    // shots join smoothly.
    if (recoil != 0) {
        c.Rotation("upper_arm.R", 0.15f, Pitch(-88 - recoil)).Rotation("upper_arm.R", 0.5f, Pitch(-88)).Rotation("upper_arm.R", 1, Pitch(-88));
    }
}

// A straight punch: the upper arm swings forward, the forearm unfolds, then back.
void Punch(PoseClip& c, const char* side, float twist) {
    // The side is the bone suffix with its dot, so ".L" gives "upper_arm.L" and "forearm.L".
    const std::string upper = std::string("upper_arm") + side, fore = std::string("forearm") + side;
    // The arm is fully out at 0.35 of the pass, when the forearm below is nearly straight, and the
    // last key returns to the first pose so that punches can follow one another.
    c.Rotation(upper, 0, Pitch(-40)).Rotation(upper, 0.35f, Pitch(-92)).Rotation(upper, 0.6f, Pitch(-85)).Rotation(upper, 1, Pitch(-40));
    c.Rotation(fore, 0, Pitch(-100)).Rotation(fore, 0.35f, Pitch(-5)).Rotation(fore, 0.6f, Pitch(-10)).Rotation(fore, 1, Pitch(-100));
    // The chest turns with the blow and peaks at the same moment as the arm. The sign of the twist
    // depends on the punching side.
    c.Rotation("chest", 0, Quat::Identity()).Rotation("chest", 0.35f, Quat::Euler(0, twist, 0)).Rotation("chest", 1, Quat::Identity());
}

// The knee starts folded by 60 degrees and opens to 5 just as the thigh reaches its height at 0.4,
// while the spine leans back against the leg. All three must keep that shared key time or the kick
// comes apart.
void Kick(PoseClip& c) {
    c.Rotation("thigh.R", 0, Quat::Identity()).Rotation("thigh.R", 0.4f, Pitch(-85)).Rotation("thigh.R", 0.6f, Pitch(-80)).Rotation("thigh.R", 1, Quat::Identity());
    c.Rotation("shin.R", 0, Pitch(60)).Rotation("shin.R", 0.4f, Pitch(5)).Rotation("shin.R", 1, Quat::Identity());
    c.Rotation("spine", 0, Quat::Identity()).Rotation("spine", 0.4f, Pitch(-15)).Rotation("spine", 1, Quat::Identity());
}

// Both hands on the bat: from over the right shoulder across to the left.
void BatSwing(PoseClip& c, float from, float to) {
    // Both arms take the same keys, which keeps the hands together on the grip. The yaw goes from
    // one side to the other by 0.45, and the chest follows at half the angle: for 60 to -50 it
    // turns from 30 to -25.
    for (const char* arm : {"upper_arm.L", "upper_arm.R"})
        c.Rotation(arm, 0, Quat::Euler(-120, from, 0)).Rotation(arm, 0.45f, Quat::Euler(-85, to, 0)).Rotation(arm, 1, Quat::Euler(-60, 0, 0));
    c.Rotation("chest", 0, Quat::Euler(0, from * 0.5f, 0)).Rotation("chest", 0.45f, Quat::Euler(0, to * 0.5f, 0)).Rotation("chest", 1, Quat::Identity());
}

// The names are what the animator states below ask for. The shooting clips differ from the aiming
// ones only by their recoil, 12 degrees for the pistol and 5 for the rifle.
void RegisterClips() {
    PoseClip::Register("Idle", Idle);
    PoseClip::Register("Walk", [](PoseClip& c) { Stride(c, 22, 16, 10, 0); });
    PoseClip::Register("Run", [](PoseClip& c) { Stride(c, 38, 32, 70, 6); });
    PoseClip::Register("Sprint", [](PoseClip& c) { Stride(c, 48, 42, 85, 10); });
    PoseClip::Register("NpcAimPistol", [](PoseClip& c) { Aim(c, 0, false); });
    PoseClip::Register("NpcAimRifle", [](PoseClip& c) { Aim(c, 0, true); });
    PoseClip::Register("NpcShootPistol", [](PoseClip& c) { Aim(c, 12, false); });
    PoseClip::Register("NpcShootRifle", [](PoseClip& c) { Aim(c, 5, true); });
    PoseClip::Register("AimIdle", [](PoseClip& c) { Aim(c, 0, false); });
    PoseClip::Register("PunchLeft", [](PoseClip& c) { Punch(c, ".L", 20); });
    PoseClip::Register("PunchRight", [](PoseClip& c) { Punch(c, ".R", -20); });
    PoseClip::Register("HighKickRight", Kick);
    PoseClip::Register("BatSwing1", [](PoseClip& c) { BatSwing(c, 60, -50); });
    // Starts where the first swing ended, at -50, and comes back across, so the two can be
    // chained.
    PoseClip::Register("BatSwing2", [](PoseClip& c) { BatSwing(c, -50, 50); });
}

// ---------------------------------------------------------------- animator controllers

void BuildWalker(AnimatorController& c) {
    c.AddBool("Walk");
    AnimatorLayer& base = c.AddLayer("Base Layer");
    base.AddState("Idle").Clip("Idle", 2.0f).Loop();
    // The forward velocity belongs to the state as root motion, so the body's speed comes from the
    // animation and changes with the blend between the two states.
    base.AddState("Walk").Clip("Walk", 1.1f).Loop().Motion(RootMotion{.velocity = {0, 0, Combat::WalkSpeed}});
    base.state("Idle").AddTransition("Walk").If("Walk").Duration(0.2f);
    base.state("Walk").AddTransition("Idle").IfNot("Walk").Duration(0.2f);
}

// One row per swing: the melee state whose number picks it, the clip to play and the seconds it
// takes. The weapons below use the same length constants, which keeps a swing's animation and its
// attack equally long.
struct Swing {
    MeleeAttackState state;
    const char* clip;
    float length;
};
constexpr Swing NpcSwings[] = {{MeleeAttackState::PunchLeft1, "PunchLeft", Combat::PunchLength},
                               {MeleeAttackState::PunchRight1, "PunchRight", Combat::PunchLength},
                               {MeleeAttackState::DoubleArmHit1, "BatSwing1", Combat::BatLength},
                               {MeleeAttackState::DoubleArmHit2, "BatSwing2", Combat::BatLength}};
constexpr Swing PlayerSwings[] = {{MeleeAttackState::PunchLeft1, "PunchLeft", Combat::PunchLength},
                                  {MeleeAttackState::PunchRight1, "PunchRight", Combat::PunchLength},
                                  {MeleeAttackState::HighKickRight1, "HighKickRight", Combat::KickLength}};

// NPC and player states are both named here, so adding a state and then looking it up again by
// name agree.
std::string SwingStateName(MeleeAttackState state) { return "Melee" + std::string(engine::ToString(state)); }

// The animator of fighting people: movement and aiming blends at the centre, with shooting, swings
// and the car states entered from any state. The parameters must be declared with exactly the
// names the transitions use.
void BuildCombat(AnimatorController& c) {
    c.AddFloat("Forward").AddFloat("Turn").AddFloat("StrafeDir").AddFloat("ShootSpeed", 1);
    c.AddBool("OnGround", true).AddBool("Strafe").AddBool("DoMelee").AddBool("DoSmash").AddBool("RangedWeaponShoot")
        .AddBool("RangedWeaponRecharge").AddBool("ForceGet").AddBool("IsMoving").AddBool("DeadInCar");
    // The number in "Melee" starts nothing by itself, since the swing transitions also ask for
    // "DoMelee" and "OnGround".
    c.AddInt("Melee", -2).AddInt("RangedWeaponType", -1).AddInt("MeleeWeaponType").AddInt("VehicleType");
    c.AddTrigger("StartInCar");
    AnimatorLayer& base = c.AddLayer("Base Layer");
    base.IKPass(true);
    // Forward 0.5 walks, 1 runs, 2.5 sprints (a fleeing NPC's first seconds).
    base.AddState("Grounded", 1)
        .Loop()
        .Blend("Forward", {{0.0f, "Idle", 2.0f, {0, 0, 0}, 0},
                           {0.5f, "Walk", 1.1f, {0, 0, Combat::WalkSpeed}, 0},
                           {1.0f, "Run", 0.75f, {0, 0, Combat::RunSpeed}, 0},
                           {2.5f, "Sprint", 0.6f, {0, 0, Combat::SprintSpeed}, 0}});
    // Aiming: forward by Forward, sideways by StrafeDir.
    base.AddState("Strafing", 1)
        .Loop()
        .Blend2D("StrafeDir", "Forward",
                 {{0.0f, "NpcAimPistol", 1.0f, {0, 0, 0}, 0, 0.0f},
                  {0.0f, "NpcAimPistol", 1.0f, {0, 0, Combat::WalkSpeed * 1.6f}, 0, 1.0f},
                  {1.0f, "NpcAimPistol", 1.0f, {Combat::WalkSpeed, 0, 0}, 0, 0.0f},
                  {-1.0f, "NpcAimPistol", 1.0f, {-Combat::WalkSpeed, 0, 0}, 0, 0.0f}});
    // Borrows the idle pose while the body is off the ground.
    base.AddState("Airborne").Clip("Idle", 1.0f).Loop();
    // Shooting loops, one pass per shot of the gun ("ShootSpeed" = 1 / its delay).
    struct Shoot {
        Game::Weapons::RangedWeaponType type;
        const char* clip;
    };
    for (const Shoot& s : {Shoot{Game::Weapons::RangedWeaponType::Pistol, "NpcShootPistol"},
                           Shoot{Game::Weapons::RangedWeaponType::AssaultRifle, "NpcShootRifle"}}) {
        const std::string name = "Shoot" + std::string(engine::ToString(s.type));
        // The clip is one second long and is scaled by the parameter: a gun with a delay of 0.2 s
        // needs a speed of 5, and then each pass lasts exactly one shot.
        base.AddState(name).Clip(s.clip, 1.0f).Loop().SpeedParameter("ShootSpeed").AddBehaviour<Game::Enemy::NPCShootingAssistant>();
        // The shoot flag stays on while firing, so without the ban on entering itself the state
        // would be restarted again and again and never finish a pass.
        base.AddAnyStateTransition(name)
            .If("RangedWeaponShoot")
            .Equals("RangedWeaponType", static_cast<int>(s.type))
            .If("OnGround")
            .CanTransitionToSelf(false)
            .Duration(0.05f);
        // Dropping the shoot flag alone does not leave this state. It ends when aiming stops, when
        // a recharge begins, or when another transition from any state takes over.
        base.state(name).AddTransition("Grounded").IfNot("Strafe").Duration(0.15f);
        base.state(name).AddTransition("Recharge").If("RangedWeaponRecharge").Duration(0.1f);
    }
    // Not looped, and used after either gun. It plays one pass and goes back to aiming; if
    // "Strafe" is off by then, the aiming state passes on to "Grounded".
    base.AddState("Recharge").Clip("NpcAimRifle", 1.0f);
    base.state("Recharge").AddTransition("Strafing").ExitTime(1).Duration(0.1f);
    // One swing state per "Melee" integer.
    for (const Swing& s : NpcSwings) {
        const std::string name = SwingStateName(s.state);
        base.AddState(name).Clip(s.clip, s.length).AddBehaviour<Game::Enemy::NPCMeleeHitAssistant>();
        // As with shooting, a swing cannot interrupt itself, but a different number in "Melee" can
        // cut over to another swing.
        base.AddAnyStateTransition(name)
            .If("DoMelee")
            .Equals("Melee", static_cast<int>(s.state))
            .If("OnGround")
            .CanTransitionToSelf(false)
            .Duration(0.05f);
        // The way back opens only when the clip has played through, so the swing is not cut short
        // by the flag being cleared.
        base.state(name).AddTransition("Grounded").ExitTime(1).Duration(0.1f);
    }
    // Sitting in a car, and being pulled out.
    base.AddState("InCar", 1.0f).Loop();
    base.AddState("PulledOut", 1.0f).AddBehaviour<Game::Enemy::ForceGetOutReset>();
    // The same trigger serves both car states and "ForceGet" picks between them, so that flag must
    // be set before the trigger is fired. Zero duration snaps the body into place, with no blend
    // from standing.
    base.AddAnyStateTransition("InCar").If("StartInCar").IfNot("ForceGet").Duration(0);
    base.AddAnyStateTransition("PulledOut").If("StartInCar").If("ForceGet").Duration(0);
    // A seated person gets up when movement begins, while one pulled out stands up once the state
    // has run its second.
    base.state("InCar").AddTransition("Grounded").If("IsMoving").Duration(0.2f);
    base.state("PulledOut").AddTransition("Grounded").ExitTime(1).Duration(0.2f);

    base.state("Grounded").AddTransition("Strafing").If("Strafe").Duration(0.15f);
    base.state("Strafing").AddTransition("Grounded").IfNot("Strafe").Duration(0.15f);
    base.state("Grounded").AddTransition("Airborne").IfNot("OnGround").Duration(0.1f);
    base.state("Strafing").AddTransition("Airborne").IfNot("OnGround").Duration(0.1f);
    // Landing goes to "Grounded" even for someone who was aiming; the "Strafe" transition then
    // leads back to the aiming blend.
    base.state("Airborne").AddTransition("Grounded").If("OnGround").Duration(0.1f);
}

// ---------------------------------------------------------------- triggers

GameObject* Trigger(GameObject& parent, const char* name, int layer) {
    // Makes the child object and its layer only. The caller adds the collider and whatever
    // component reacts to it.
    auto* go = GameObject::Create(name, parent.transform());
    go->SetLayer(layer);
    return go;
}

engine::SphereCollider* SphereTrigger(GameObject& go, const Vector3& center, float radius) {
    auto* s = go.AddComponent<engine::SphereCollider>();
    s->SetCenter(center);
    s->SetRadius(radius);
    s->SetIsTrigger(true);
    return s;
}

engine::BoxCollider* BoxTrigger(GameObject& go, const Vector3& center, const Vector3& size) {
    auto* b = go.AddComponent<engine::BoxCollider>();
    b->SetCenter(center);
    b->SetSize(size);
    b->SetIsTrigger(true);
    return b;
}

// A swing's damage volume, closed until a swing opens it.
Game::Weapons::MeleeDamageTrigger* SwingTrigger(GameObject& parent, const char* name, const Vector3& center, float radius) {
    // The volume hangs under the given parent, so it moves with that hand, foot or weapon. The
    // collider is disabled before the damage component is added, so a new weapon cannot hit
    // anything it happens to overlap.
    auto* go = Trigger(parent, name, Layers::CollisionSensor);
    auto* volume = SphereTrigger(*go, center, radius);
    volume->SetEnabled(false);
    auto* trigger = go->AddComponent<Game::Weapons::MeleeDamageTrigger>();
    trigger->DamageTrigger = volume;
    return trigger;
}

// ---------------------------------------------------------------- controllers

engine::Animator* HeldController(GameObject& root, std::string_view controller) {
    // The controller is looked up by the name it is registered under in RegisterCombatTemplates.
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(AnimatorController::Load(controller));
    animator->SetEnabled(false);  // only holds the controller the body's animator plays
    return animator;
}

// Builds the controller of a person who only walks. The walker class is the one difference between
// its uses, so a change here reaches both the simple and the pedestrian templates.
template <class Walker>
void BuildWalkerController(GameObject& root) {
    auto* walker = root.AddComponent<Walker>();
    walker->AnimatorWithController = HeldController(root, Combat::WalkerAnimator);
    walker->StoppingDistance = 1;
    walker->RotateSpeed = 2;
    auto* sensorObject = Trigger(root, "ObstacleSensor", Layers::CollisionSensor);
    // The box reaches from 0.45 to 1.05 m ahead and from 0.6 to 1.4 m up, so it clears the ground
    // and low kerbs and meets things at body height.
    BoxTrigger(*sensorObject, {0, 1.0f, 0.75f}, {0.5f, 0.8f, 0.6f});
    walker->ObstacleSensor = sensorObject->AddComponent<Game::Enemy::DummyNPCSensor>();
}

// Two materials are made on first use and shared by every NPC, so changing one at run time changes
// it for all of them.
std::shared_ptr<engine::PhysicMaterial> NpcFriction(float friction) {
    static std::shared_ptr<engine::PhysicMaterial> zero, high;
    // The slot depends only on whether the friction is zero. A second non-zero value would get the
    // material already made for the first, so callers keep to 0 and 1.
    auto& slot = friction == 0 ? zero : high;
    // The combine mode makes the NPC's value win at a contact: against a floor of 0.6, the minimum
    // gives 0 and the maximum gives 1.
    if (!slot)
        slot = std::make_shared<engine::PhysicMaterial>(friction == 0 ? "NpcZeroFriction" : "NpcHighFriction", friction, friction, 0,
                                                         friction == 0 ? engine::PhysicMaterialCombine::Minimum
                                                                       : engine::PhysicMaterialCombine::Maximum);
    return slot;
}

// Builds the fighting NPC's controller: the parts are made first and then wired into the
// controller, and the sensors come last because they need a pointer to it. The flag swaps in the
// bot class, with everything else the same.
void BuildSmartController(GameObject& root, bool bot) {
    auto* animation = root.AddComponent<Game::Enemy::SmartHumanoidAnimationController>();
    // Feet may stand on the static world and on big moving bodies; other layers do not count as
    // ground.
    animation->GroundLayerMask = Layers::StaticMask() | (1u << Layers::BigDynamic);
    animation->ZeroFrictionMaterial = NpcFriction(0);
    animation->HighFrictionMaterial = NpcFriction(1);
    auto* weaponsObject = GameObject::Create("Weapons", root.transform());
    auto* weapons = weaponsObject->AddComponent<Game::Enemy::SmartHumanoidWeaponController>();
    auto* audio = weaponsObject->AddComponent<engine::AudioSource>();
    // Fully spatial, so shots are heard from where the NPC stands.
    audio->SetSpatialBlend(1);
    weapons->WeaponAudio = audio;
    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->agentTypeID = Agents::Humanoid;
    // The agent starts switched off and stays so until something enables it.
    agent->SetEnabled(false);
    Game::Enemy::SmartHumanoidController* smart = bot ? root.AddComponent<Game::Enemy::BotHumanoidController>()
                                                     : root.AddComponent<Game::Enemy::SmartHumanoidController>();
    smart->AnimatorWithController = HeldController(root, Combat::CombatAnimator);
    smart->AnimationController = animation;
    smart->WeaponController = weapons;
    smart->NavMeshAgent = agent;
    // What it sees.
    auto* sensorObject = Trigger(root, "Sensor", Layers::CollisionSensor);
    // Centred at chest height, so the sphere surrounds the body and does not only look ahead.
    SphereTrigger(*sensorObject, {0, 1.0f, 0}, Combat::SensorRadius);
    sensorObject->AddComponent<Game::Enemy::NPCSensor>()->SmartNpcController = smart;
    // What blocks it ahead and to the sides.
    struct Side {
        const char* name;
        Game::Enemy::HumanoidSensorType type;
        Vector3 center, size;
    };
    // Three boxes at body height. The front one covers 0.45 to 0.95 m ahead, and the side ones
    // cover 0.4 to 0.8 m out, mirrored in x. Each reports to the same controller and is told apart
    // by its type.
    for (const Side& s : {Side{"FrontSensor", Game::Enemy::HumanoidSensorType::Front, {0, 1.0f, 0.7f}, {0.5f, 0.8f, 0.5f}},
                          Side{"RightSensor", Game::Enemy::HumanoidSensorType::Right, {0.6f, 1.0f, 0.2f}, {0.4f, 0.8f, 0.6f}},
                          Side{"LeftSensor", Game::Enemy::HumanoidSensorType::Left, {-0.6f, 1.0f, 0.2f}, {0.4f, 0.8f, 0.6f}}}) {
        auto* go = Trigger(root, s.name, Layers::CollisionSensor);
        BoxTrigger(*go, s.center, s.size);
        auto* trigger = go->AddComponent<Game::Enemy::SmartHumanoidCollisionTrigger>();
        trigger->SensorType = s.type;
        trigger->HumanoidController = smart;
    }
    // The volume the player's aim finds, a little wider than the body.
    auto* aimObject = Trigger(root, "AutoAim", Layers::Character);
    auto* aim = aimObject->AddComponent<engine::CapsuleCollider>();
    // With a height of 1.9 the capsule runs from just under the feet to 1.85 m, enough to cover a
    // standing person.
    aim->SetCenter({0, 0.9f, 0});
    aim->SetHeight(1.9f);
    aim->SetRadius(0.4f);
    aim->SetIsTrigger(true);
    // Disabled at first; the controller keeps the pointer stored below so that it can be switched
    // later.
    aim->SetEnabled(false);
    smart->AutoAimTrigger = aim;
}

// ---------------------------------------------------------------- weapon sets

MeleeWeapon* Fists(GameObject& right, GameObject& left, float damage) {
    // The weapon object lives under the right hand, but each punch's volume hangs under its own
    // hand, so the hit is tested where that fist really is.
    auto* go = GameObject::Create("Fists", right.transform());
    auto* fists = go->AddComponent<MeleeWeapon>();
    fists->Name = "Fists";
    fists->WeaponNameInList = Game::Weapons::WeaponNameList::Fists;
    fists->MeleeType = MeleeWeapon::MeleeWeaponType::Hand;
    fists->Damage = damage;
    fists->AttackDelay = 0.8f;
    fists->MeleeAnimations = {
        {MeleeAttackState::PunchLeft1, SwingTrigger(left, "PunchLeftTrigger", {0, -0.05f, 0}, 0.18f), Combat::PunchLength},
        {MeleeAttackState::PunchRight1, SwingTrigger(right, "PunchRightTrigger", {0, -0.05f, 0}, 0.18f), Combat::PunchLength}};
    return fists;
}

void Bat(GameObject& right) {
    auto* go = GameObject::Create("Bat", right.transform());
    // The mesh is shifted down from the grip and tilted, so that the hand holds the end of the bat
    // and not its middle.
    assets::AddVisual(*go, "BatGeo", assets::Shape::Cylinder, assets::Material("BatWood", {0.55f, 0.38f, 0.2f, 1}), {0, -0.35f, 0.05f},
                      {0.06f, 0.4f, 0.06f}, Quat::Euler(-20, 0, 0));
    auto* bat = go->AddComponent<MeleeWeapon>();
    bat->Name = "Bat";
    bat->WeaponNameInList = Game::Weapons::WeaponNameList::Bat;
    bat->MeleeType = MeleeWeapon::MeleeWeaponType::DoubleHand;
    bat->Damage = Combat::BatDamage;
    bat->AttackDelay = 1.1f;
    // Both swings share one volume because it is the same bat that hits. It sits near the far end,
    // under the bat's object, and follows it through either swing.
    auto* trigger = SwingTrigger(*go, "BatTrigger", {0, -0.45f, 0.1f}, 0.3f);
    bat->MeleeAnimations = {{MeleeAttackState::DoubleArmHit1, trigger, Combat::BatLength},
                            {MeleeAttackState::DoubleArmHit2, trigger, Combat::BatLength}};
}

// Builds either gun from one list of settings, so a new field needs a value for both. The rifle is
// assembled here from a box and a muzzle point, while the pistol comes from its template.
void Gun(GameObject& right, bool rifle) {
    GameObject* go = nullptr;
    if (rifle) {
        go = GameObject::Create("Rifle", right.transform());
        auto metal = assets::Material("GunMetal", {0.12f, 0.12f, 0.14f, 1});
        assets::AddVisual(*go, "Body", assets::Shape::Cube, metal, {0, 0.02f, 0.15f}, {0.05f, 0.08f, 0.6f});
        auto* muzzle = GameObject::Create("Muzzle", go->transform());
        // The body is 0.6 long and centred at 0.15, so it ends at 0.45; the muzzle sits just
        // beyond that.
        muzzle->transform()->SetLocalPosition({0, 0.03f, 0.46f});
    } else {
        go = engine::Instantiate(ActorTemplates::Pistol, right.transform());
        go->SetName("Pistol");
    }
    auto* gun = go->AddComponent<Game::Weapons::RangedWeapon>();
    gun->Name = rifle ? "Rifle" : "Pistol";
    gun->WeaponNameInList = rifle ? Game::Weapons::WeaponNameList::Ak74 : Game::Weapons::WeaponNameList::Glock;
    gun->Type = rifle ? Game::Weapons::WeaponTypes::Rifle : Game::Weapons::WeaponTypes::Pistol;
    // Must be one of the types the combat animator has a shooting state for, as the state is
    // picked by comparing this number.
    gun->RangedWeaponType = rifle ? Game::Weapons::RangedWeaponType::AssaultRifle : Game::Weapons::RangedWeaponType::Pistol;
    gun->AmmoType = rifle ? Game::Weapons::AmmoTypes::NATO556mm : Game::Weapons::AmmoTypes::mm9;
    gun->Damage = rifle ? 6.0f : 8.0f;
    // Seconds between shots. At 6 damage every 0.2 s the rifle deals 30 a second, while the pistol
    // with 8 every 0.6 s deals about 13.
    gun->AttackDelay = rifle ? 0.2f : 0.6f;
    gun->AmmoCartridgeCapacity = rifle ? 30 : 12;
    // Starts with a full cartridge on top of the reserve: 30 and 90 make 120 rounds for the rifle,
    // 12 and 36 make 48 for the pistol.
    gun->ammoInCartridgeCount = gun->AmmoCartridgeCapacity;
    gun->AmmoOutOfCartridgeCount = rifle ? 90 : 36;
    gun->RechargeDelay = rifle ? 2.0f : 1.5f;
    gun->RangedFireDistanceNPC = rifle ? 25.0f : 15.0f;
    gun->ScatterAngle = rifle ? 3.0f : 2.0f;
}

// Makes a set of weapons under two placeholder objects, one per hand. The flags are independent,
// so a set can hold several weapons at once.
void BuildWeaponSet(GameObject& root, bool fists, bool bat, bool pistol, bool rifle) {
    auto* set = root.AddComponent<Game::Enemy::WeaponForSmartHumanoidNPC>();
    auto* right = GameObject::Create("RightHandWeaponPlaceholder", root.transform());
    auto* left = GameObject::Create("LeftHandWeaponPlaceholder", root.transform());
    right->transform()->SetLocalPosition({0, -0.08f, 0.02f});
    left->transform()->SetLocalPosition({0, -0.08f, 0.02f});
    set->RightHandWeaponPlaceholder = right;
    set->LeftHandWeaponPlaceholder = left;
    // This order is also the order of the children under the right hand: guns first, then the bat,
    // then the fists.
    if (pistol) Gun(*right, false);
    if (rifle) Gun(*right, true);
    if (bat) Bat(*right);
    if (fists) Fists(*right, *left, Combat::FistsDamage);
}

}  // namespace

// Clips are registered before the controllers that name them, and the controllers before the
// templates that load them. Run it before any of these names is asked for.
void RegisterCombatTemplates() {
    RegisterClips();
    AnimatorController::Register(std::string(Combat::WalkerAnimator), BuildWalker);
    AnimatorController::Register(std::string(Combat::CombatAnimator), BuildCombat);
    // The four flags are fists, bat, pistol and rifle, in that order.
    engine::Templates::Register(std::string(Combat::FistsAndBat), [](GameObject& r) { BuildWeaponSet(r, true, true, false, false); });
    engine::Templates::Register(std::string(Combat::PistolAndFists), [](GameObject& r) { BuildWeaponSet(r, true, false, true, false); });
    engine::Templates::Register(std::string(Combat::Rifle), [](GameObject& r) { BuildWeaponSet(r, false, false, false, true); });
    engine::Templates::Register(std::string(Combat::SimpleController), BuildWalkerController<Game::Enemy::SimpleHumanoidController>);
    engine::Templates::Register(std::string(Combat::PedestrianController), BuildWalkerController<Game::Enemy::PedestrianHumanoidController>);
    engine::Templates::Register(std::string(Combat::SmartController), [](GameObject& r) { BuildSmartController(r, false); });
    engine::Templates::Register(std::string(Combat::BotController), [](GameObject& r) { BuildSmartController(r, true); });
    engine::Templates::Register(std::string(Combat::FistsOnly), [](GameObject& r) { BuildWeaponSet(r, true, false, false, false); });
}

// Adds the player's punches and kick to a layer that already exists. That layer must have a
// "Grounded" state, and its controller must declare "DoMelee", "Melee", "OnGround" and
// "MeleeWeaponAttackSpeed", because none of them is added here.
void AddPlayerSwingStates(AnimatorController&, AnimatorLayer& base) {
    for (const Swing& s : PlayerSwings) {
        const std::string name = SwingStateName(s.state);
        // Unlike the NPC swings, these are scaled by an attack speed: at 2 a clip takes half its
        // length. They also carry the player's own hit behaviour.
        base.AddState(name).Clip(s.clip, s.length).SpeedParameter("MeleeWeaponAttackSpeed").AddBehaviour<Game::Weapons::MeleeHitAssistant>();
        base.AddAnyStateTransition(name)
            .If("DoMelee")
            .Equals("Melee", static_cast<int>(s.state))
            .If("OnGround")
            .CanTransitionToSelf(false)
            .Duration(0.05f);
        base.state(name).AddTransition("Grounded").ExitTime(1).Duration(0.1f);
    }
}

// Fits the fists to the player's skeleton, putting a damage volume on each striking bone. The
// hands are found by path and the foot by name at any depth.
void SetUpPlayerFists(GameObject& root, MeleeWeapon& fists) {
    engine::Transform* right = root.transform()->Find(Rig::RightHandPath);
    engine::Transform* left = root.transform()->Find(Rig::LeftHandPath);
    engine::Transform* foot = root.transform()->FindDeep("foot.R");
    fists.MeleeType = MeleeWeapon::MeleeWeaponType::Hand;
    fists.Damage = Combat::PlayerFistsDamage;
    // Whatever swings the weapon already listed are dropped, so only those whose bones are found
    // below remain.
    fists.MeleeAnimations.clear();
    // A missing bone just leaves its swing out. The radii here, 0.2 and 0.22, are a little more
    // generous than the 0.18 of the NPC fists.
    if (left)
        fists.MeleeAnimations.push_back(
            {MeleeAttackState::PunchLeft1, SwingTrigger(*left->gameObject(), "PunchLeftTrigger", {0, -0.05f, 0}, 0.2f), Combat::PunchLength});
    if (right)
        fists.MeleeAnimations.push_back(
            {MeleeAttackState::PunchRight1, SwingTrigger(*right->gameObject(), "PunchRightTrigger", {0, -0.05f, 0}, 0.2f), Combat::PunchLength});
    if (foot)
        fists.MeleeAnimations.push_back(
            {MeleeAttackState::HighKickRight1, SwingTrigger(*foot->gameObject(), "KickTrigger", {0, -0.03f, 0.08f}, 0.22f), Combat::KickLength});
}

// Appends four kinds of phrase to the voice. Nothing is cleared first, so calling it twice on one
// voice would list each phrase twice.
void AddNpcPhrases(Game::Enemy::TalkingObject& voice) {
    using Type = Game::Enemy::TalkingObject::PhraseType;
    auto clip = [](const char* name) { return engine::Resources::LoadAudioClip(std::string("Sounds/") + name); };
    // A sound that fails to load is skipped, but the phrase is still added, so its clip list may
    // be short or even empty.
    auto phrase = [&](Type type, std::initializer_list<const char*> names, float chance) {
        Game::Enemy::TalkingObject::Phrase p;
        p.Type = type;
        for (const char* n : names)
            if (auto c = clip(n)) p.Clips.push_back(c);
        p.ChanceToProc = chance;
        voice.Phrases.push_back(std::move(p));
    };
    phrase(Type::Greeting, {"PhraseGreeting1", "PhraseGreeting2"}, 0.6f);
    phrase(Type::Alarm, {"PhraseAlarm1", "PhraseAlarm2"}, 0.5f);
    phrase(Type::RunOut, {"PhraseRunOut1"}, 0.8f);
    phrase(Type::Attack, {"PhraseAttack1", "PhraseAttack2"}, 0.3f);
}

}  // namespace content
