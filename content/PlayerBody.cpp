/*
 * Authors the player: an animator controller and a body template registered by name, then the
 * scene objects around them. RegisterPlayerContent must come first, because BuildPlayer
 * instantiates the template by name and the body loads its controller by name. BuildPlayer then
 * places the body with the factions manager and a practice target, BuildAiming adds the crosshair
 * and auto-aim switch, and BuildPlayerManagers sets up death and player management. Inside the
 * body, later components are handed pointers to earlier ones, so the order of the AddComponent
 * calls is part of the wiring.
 */
#include "content/PlayerBody.h"

#include "content/CameraRig.h"

#include <memory>
#include <string>
#include <vector>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Combat.h"
#include "content/Economy.h"
#include "content/Equipment.h"
#include "content/Npcs.h"
#include "content/PlayerClimbStates.h"
#include "content/PlayerRopeStates.h"
#include "content/PlayerFlightStates.h"
#include "content/PlayerKickContent.h"
#include "content/PlayerSmallParts.h"
#include "content/Tables.h"
#include "content/UiBuild.h"
#include "content/Vehicles.h"
#include "content/Weapons.h"
#include "content/Yard.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/camera_input/CameraEvent.h"
#include "game/damage/SurfaceSensor.h"
#include "game/factions/FactionsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/CharacterSensor.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerDieManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerSurfaceSensor.h"
#include "game/weapons/TargetManager.h"
#include "game/weapons/Weapon.h"

namespace content {

using engine::AnimatorController;
using engine::BlendMotion;
using engine::GameObject;
using engine::RootMotion;
using engine::Vector2;
using engine::Vector3;
namespace Names = Game::Players::AnimatorNames;

namespace {

// ---------------------------------------------------------------- the animator controller

// Root-motion speeds of the on-foot cycles (m/s) and their turn rates at Turn = 1 (deg/s).
constexpr float WalkSpeed = 1.6f, RunSpeed = 4.2f, SprintSpeed = 7.0f;
constexpr float CrouchSpeed = 1.5f, SwimSpeed = 2.0f;
// The Turn parameter scales these through scaleTurn: Turn = 0.5 at a full run gives 65 deg/s, and
// the same input standing still gives 45.
constexpr float IdleTurn = 90, WalkTurn = 110, RunTurn = 130, SprintTurn = 90;

// Declares the parameters, builds the base layer's states, then links them, and at the end lets
// the other content modules add theirs to the same controller. State and parameter names tie the
// parts together, so a rename has to reach every place that uses the name.
void BuildController(AnimatorController& c) {
    // GroundedSpeedMultiplier starts at 1 because it scales the playback of the grounded cycle;
    // starting at 0 would hold the cycle still until some script set it.
    c.AddFloat(Names::Forward).AddFloat(Names::Turn).AddFloat(Names::Jump).AddFloat(Names::JumpLeg)
        .AddFloat(Names::StrafeDir).AddFloat(Names::MeleeWeaponAttackSpeed, 1).AddFloat(Names::GroundedSpeedMultiplier, 1);
    // OnGround starts true so that the first evaluation doesn't send a freshly spawned body from
    // the grounded state to Airborne, whose transition fires whenever OnGround is false.
    c.AddBool(Names::Crouch).AddBool(Names::OnGround, true).AddBool(Names::Strafe).AddBool(Names::Sprint)
        .AddBool(Names::DoMelee).AddBool(Names::RangedWeaponShoot).AddBool(Names::RangedWeaponRecharge)
        .AddBool(Names::DoSmash).AddBool(Names::IsMoving).AddBool(Names::NearWall).AddBool(Names::IsOnWater)
        .AddBool(Names::UseSuperheroLandings);
    c.AddInt(Names::Melee).AddInt(Names::MeleeWeaponType).AddInt(Names::RangedWeaponType);
    c.AddTrigger(Names::Reset).AddTrigger(Names::Die).AddTrigger(Names::ClimbLow).AddTrigger(Names::ClimbMedium)
        .AddTrigger(Names::ClimbHigh);
    // The rope and flight.
    c.AddTrigger(Names::ShootRopeFly).AddTrigger(Names::ShootRopeDrag).AddTrigger(Names::RopeFail);
    // The flight states are added at the end through the base layer alone, so their parameters are
    // declared here with the rest.
    c.AddBool(Names::Flying).AddBool(Names::Gliding).AddBool(Names::IsFlying);

    engine::AnimatorLayer& base = c.AddLayer("Base Layer");
    base.IKPass(true);
    // On foot: idle, walk, run and sprint blended by Forward; the turn follows Turn (also on the
    // spot); the cycle's time feeds JumpLeg.
    base.AddState(Names::GroundedState, 1)
        .Loop()
        .SpeedParameter(Names::GroundedSpeedMultiplier)
        .Blend(Names::Forward, {{0.0f, "Idle", 2.0f, {0, 0, 0}, IdleTurn},
                                {0.4f, "Walk", 1.1f, {0, 0, WalkSpeed}, WalkTurn},
                                {0.8f, "Run", 0.75f, {0, 0, RunSpeed}, RunTurn},
                                {1.0f, "Sprint", 0.6f, {0, 0, SprintSpeed}, SprintTurn}})
        .Motion(RootMotion{.scaleTurn = Names::Turn});
    // The moving sample sits at Forward 0.8, not 1, so a linear blend at Forward 0.4 gives half of
    // CrouchSpeed, 0.75 m/s, and anything above 0.8 stays at the full 1.5.
    base.AddState("Crouching", 1)
        .Loop()
        .Blend(Names::Forward, {{0.0f, "CrouchIdle", 2.0f, {0, 0, 0}, IdleTurn},
                                {0.8f, "CrouchWalk", 1.2f, {0, 0, CrouchSpeed}, WalkTurn}})
        .Motion(RootMotion{.scaleTurn = Names::Turn});
    // Aiming: sideways by StrafeDir, forward and back by Forward; the body turns to the aim
    // itself.
    base.AddState("Strafing", 1)
        .Loop()
        .Blend2D(Names::StrafeDir, Names::Forward,
                 {{0.0f, "AimIdle", 1.5f, {0, 0, 0}, 0, 0.0f},
                  {0.0f, "StrafeForward", 0.9f, {0, 0, 3.0f}, 0, 0.8f},
                  {0.0f, "StrafeBack", 0.9f, {0, 0, -2.4f}, 0, -0.8f},
                  {0.8f, "StrafeRight", 0.9f, {2.6f, 0, 0}, 0, 0.0f},
                  {-0.8f, "StrafeLeft", 0.9f, {-2.6f, 0, 0}, 0, 0.0f}});
    // In the air: rising and falling by Jump, the leading leg by JumpLeg; no root motion.
    base.AddState("Airborne", 1)
        .Blend2D(Names::JumpLeg, Names::Jump,
                 {{-1.0f, "FallLeft", 0.5f, {0, 0, 0}, 0, -9.0f},
                  {1.0f, "FallRight", 0.5f, {0, 0, 0}, 0, -9.0f},
                  {0.0f, "Apex", 0.5f, {0, 0, 0}, 0, 0.0f},
                  {-1.0f, "RiseLeft", 0.5f, {0, 0, 0}, 0, 9.0f},
                  {1.0f, "RiseRight", 0.5f, {0, 0, 0}, 0, 9.0f}});
    // Treading water keeps IdleTurn, so the body can turn on the spot at Forward 0, just as it
    // does on land.
    base.AddState("Swimming", 1)
        .Loop()
        .Blend(Names::Forward, {{0.0f, "Tread", 2.0f, {0, 0, 0}, IdleTurn}, {0.8f, "Swim", 1.4f, {0, 0, SwimSpeed}, WalkTurn}})
        .Motion(RootMotion{.scaleTurn = Names::Turn});
    // Does not loop: the body falls once in two seconds, and its own way back to the grounded
    // state waits for Reset.
    base.AddState("Death", 2.0f);
    // The rope's pull and its miss; their clips and events come with the rope.
    base.AddState(Names::RopeDragState, 1.0f);
    base.AddState(Names::FailState, 1.0f);

    const float blend = 0.1f;
    // Each on-foot state needs its own way into the air. Swimming gets none here: it leaves the
    // water through the grounded state, which passes on to Airborne if there is no ground below.
    for (const char* onFoot : {Names::GroundedState, "Crouching", "Strafing"})
        base.state(onFoot).AddTransition("Airborne").IfNot(Names::OnGround).Duration(blend);
    // Landing leads to the grounded state whatever else is held. Landing while aiming therefore
    // goes Airborne, grounded, Strafing, and the last step follows from Strafe still being true.
    base.state("Airborne").AddTransition(Names::GroundedState).If(Names::OnGround).Duration(blend);
    // Strafe is linked ahead of Crouch here and in the crouching state, so aiming comes before
    // crouching. When aiming ends with Crouch still held, the body passes through the grounded
    // state and then crouches again.
    base.state(Names::GroundedState).AddTransition("Strafing").If(Names::Strafe).Duration(0.15f);
    base.state("Strafing").AddTransition(Names::GroundedState).IfNot(Names::Strafe).Duration(0.15f);
    base.state(Names::GroundedState).AddTransition("Crouching").If(Names::Crouch).Duration(0.2f);
    base.state("Crouching").AddTransition("Strafing").If(Names::Strafe).Duration(0.15f);
    base.state("Crouching").AddTransition(Names::GroundedState).IfNot(Names::Crouch).Duration(0.2f);
    base.state("Swimming").AddTransition(Names::GroundedState).IfNot(Names::IsOnWater).Duration(0.3f);
    base.state("Death").AddTransition(Names::GroundedState).If(Names::Reset).Duration(0.2f);
    // An exit time of 1 means one full play of the state, so the pull and the miss run to their
    // end and return without any parameter being set.
    base.state(Names::RopeDragState).AddTransition(Names::GroundedState).ExitTime(1).Duration(blend);
    base.state(Names::FailState).AddTransition(Names::GroundedState).ExitTime(1).Duration(blend);
    // Self-transition is off so that a body already in Death doesn't start its fall over when Die
    // is raised again.
    base.AddAnyStateTransition("Death").If(Names::Die).CanTransitionToSelf(false).Duration(0.2f);
    // IsOnWater stays true for the whole swim, so without the self-transition ban the state would
    // keep re-entering and never get past its start. The check on Die lets a pending death win
    // over entering the water.
    base.AddAnyStateTransition("Swimming").If(Names::IsOnWater).IfNot(Names::Die).CanTransitionToSelf(false).Duration(0.3f);
    base.AddAnyStateTransition(Names::RopeDragState).If(Names::ShootRopeDrag).Duration(blend);
    base.AddAnyStateTransition(Names::FailState).If(Names::RopeFail).Duration(blend);
    AddVehicleEntryAnimation(c, base);

    AddShootingStates(c);
    AddPlayerSwingStates(c, base);
    AddClimbStates(c, base);
    AddPlayerRopeStates(c, base);
    AddPlayerFlightStates(base);
    AddPlayerKickStates(c, base);
}

// ---------------------------------------------------------------- the body

std::shared_ptr<engine::PhysicMaterial> Friction(const char* name, float friction, engine::PhysicMaterialCombine combine) {
    // Two shared materials serve all bodies, made on first use. The slot is picked by friction
    // alone, so the name and combine mode of the first call stick, and a second non-zero value
    // such as 0.5 would get the material already made with 1.
    static std::shared_ptr<engine::PhysicMaterial> zero, high;
    auto& slot = friction == 0 ? zero : high;
    if (!slot) slot = std::make_shared<engine::PhysicMaterial>(name, friction, friction, 0, combine);
    return slot;
}

// Loads each name from "Sounds/" and keeps the order given. A clip that fails to load is skipped,
// so the result may be shorter than the list, or empty, and callers must not count on fixed
// positions.
std::vector<engine::AudioClipPtr> Clips(std::initializer_list<const char*> names) {
    std::vector<engine::AudioClipPtr> clips;
    for (const char* name : names)
        if (auto clip = engine::Resources::LoadAudioClip(std::string("Sounds/") + name)) clips.push_back(clip);
    return clips;
}

// Template builder for the body. The humanoid base comes first because the steps below look up its
// children by name; a lookup that finds nothing skips that part and the rest is still built.
void BuildPlayerBody(GameObject& root) {
    BuildHumanoidBody(root);
    root.SetTag(std::string(Tags::Player));
    // The capsule's object fires the street's camera event volumes.
    root.AddComponent<Game::CameraTrigger>();
    const std::uint32_t statics = Layers::StaticMask();
    const std::uint32_t bigDynamic = 1u << Layers::BigDynamic;
    const std::uint32_t character = 1u << Layers::Character;

    auto* animator = root.AddComponent<engine::Animator>();
    // Animates in step with physics, so root motion moves the rigid body at the fixed rate instead
    // of the frame rate.
    animator->SetUpdateMode(engine::AnimatorUpdateMode::AnimatePhysics);
    animator->SetRuntimeAnimatorController(AnimatorController::Load(PlayerContent::Controller));

    // The ground and water sensor.
    auto* sensorObject = GameObject::Create(std::string(PlayerContent::SurfaceSensor), root.transform());
    sensorObject->SetLayer(Layers::CollisionSensor);
    auto* sensorTrigger = sensorObject->AddComponent<engine::SphereCollider>();
    // The ray starts at the trigger's centre, so both use the same offset and must be moved
    // together. The sphere spans 0.1 to 0.5 m above the feet; reach below the feet comes from the
    // ray.
    sensorTrigger->SetCenter(PlayerContent::SensorOffset);
    sensorTrigger->SetRadius(0.2f);
    sensorTrigger->SetIsTrigger(true);
    auto* sensor = sensorObject->AddComponent<Game::Players::PlayerSurfaceSensor>();
    // Water is part of the mask because this one sensor answers for both ground and water; it is
    // also handed to the initializer as the WaterSensor.
    sensor->SurfaceLayerMask = statics | bigDynamic | (1u << Layers::Water) | (1u << Layers::Default);
    sensor->TransformPositionOffset = PlayerContent::SensorOffset;
    sensor->CheckingRayLenght = PlayerContent::SensorRayLength;
    if (auto* characterSensor = root.transform()->Find("CharacterSensor")) {
        characterSensor->gameObject()->AddComponent<Game::Players::CharacterSensor>();
        // Vehicles are sensed from a step or two away; the sensor's own sphere keeps its reach
        // for pick-ups, quest points and stations.
        auto* reach = GameObject::Create("VehicleSensor", characterSensor);
        reach->SetLayer(Layers::CollisionSensor);
        auto* sphere = reach->AddComponent<engine::SphereCollider>();
        sphere->SetCenter({0, 0.9f, 0});
        sphere->SetRadius(Game::Players::VehicleSensor::Reach);
        sphere->SetIsTrigger(true);
        reach->AddComponent<Game::Players::VehicleSensor>();
    }
    // The marker collider of the player's own body: it stays on while the body sits in a vehicle
    // (entry switches the body's collider and sensor off), so vehicle quest points meet it.
    auto* sourceObject = GameObject::Create("CharacterSource", root.transform());
    sourceObject->SetLayer(Layers::CollisionSensor);
    auto* sourceTrigger = sourceObject->AddComponent<engine::SphereCollider>();
    sourceTrigger->SetCenter({0, 0.9f, 0});
    sourceTrigger->SetRadius(0.5f);
    sourceTrigger->SetIsTrigger(true);
    sourceObject->AddComponent<Game::Players::CharacterSource>();

    auto* holder = root.AddComponent<Game::Weapons::WeaponController>();

    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->agentTypeID = Agents::Humanoid;
    // Added before the weapon slots are built, since the holder's sounds play through this source.
    // A spatial blend of 1 makes it fully positional.
    auto* source = root.AddComponent<engine::AudioSource>();
    source->SetSpatialBlend(1);
    // The weapon slots under the right hand, the holder's sounds from the body's source.
    BuildWeaponSlots(root, *holder);
    AddOutfitHolder(root);
    // The fists are the fists slot's weapon: punches from both hands and a kick from the right foot.
    if (auto* fistsPoint = root.transform()->Find(std::string(Rig::RightHandPath) + "/WeaponsPlaceholder/Fists")) {
        // This point exists once BuildWeaponSlots has run, so the fists can't be set up any
        // earlier.
        auto* fists = fistsPoint->gameObject()->AddComponent<Game::Weapons::MeleeWeapon>();
        fists->Name = "Fists";
        fists->WeaponNameInList = Game::Weapons::WeaponNameList::Fists;
        fists->AttackDelay = 0.5f;
        fists->image = FistsIcon();  // the weapon display shows them as it shows a gun
        SetUpPlayerFists(root, *fists);
        // Slot 0 is taken to be the fists slot, so the slot order in the weapons' content matters.
        // The check guards the index against an empty set.
        if (!holder->WeaponSet.Slots.empty()) holder->WeaponSet.Slots[0].WeaponInstance = fists;
    }
    root.AddComponent<Game::Players::DontGoThroughThings>();

    auto* locomotion = root.AddComponent<Game::Players::AnimationController>();
    locomotion->SurfaceSensor = sensor;
    locomotion->MainAnimator = animator;
    // The combine mode matters as much as the value: against an ordinary floor of 0.6, Minimum
    // gives 0, so the body slides freely, while Maximum below gives 1, so it holds its place.
    locomotion->advancedSettings.zeroFrictionMaterial =
        Friction("ZeroFriction", 0, engine::PhysicMaterialCombine::Minimum);
    locomotion->advancedSettings.highFrictionMaterial =
        Friction("HighFriction", 1, engine::PhysicMaterialCombine::Maximum);
    // Ground here means the fixed world alone, while the obstacle mask below also takes in big
    // dynamic bodies.
    locomotion->advancedSettings.GroundLayerMask = statics;
    locomotion->ObstaclesLayerMask = statics | bigDynamic;
    locomotion->jumpPower = PlayerContent::JumpPower;
    locomotion->advancedSettings.groundStickyEffect = PlayerContent::GroundStickyEffect;
    AddClimbing(root, *locomotion);

    auto* body = root.AddComponent<Game::Players::Player>();
    body->Faction = Game::Factions::Faction::Player;
    body->rootModel = &root;  // the rig hangs right under the body
    // Templates are looked up by name while the body is being built, so the ragdoll, wake-up and
    // driver status templates have to be registered before the first player is instantiated.
    body->Ragdoll = engine::Templates::Find(Npcs::PlayerRagdoll);
    body->RagdollWakeUper = engine::Templates::Find(Yard::WakeUpTemplate);
    // Unlike the locomotion's obstacle mask, this one includes the Character layer, so other
    // people count too.
    body->BlockedLayerMask = statics | bigDynamic | character;
    body->DriverStatusPrefab = engine::Templates::Find(VehicleTemplates::PlayerDriverStatus);
    // A second marker beside the one on the CharacterSource child: this one belongs to the body's
    // own object, whose collider is off while the player sits in a vehicle.
    root.AddComponent<Game::Players::CharacterSource>();
    body->footsteps = Clips({"Footstep1", "Footstep2", "Footstep3", "Footstep4"});
    body->SwimSplashes = Clips({"SwimSplash1", "SwimSplash2"});
    body->FlySounds = Clips({"FlyLoop"});
    // The breathing of a body short of stamina loops on a source of its own beside the steps'.
    auto* breath = GameObject::Create("StaminaSound", root.transform())->AddComponent<engine::AudioSource>();
    // Playing on awake would start the looped breathing at spawn, before stamina has run short.
    breath->SetPlayOnAwake(false);
    breath->SetLoop(true);
    breath->SetSpatialBlend(1);
    breath->SetClip(engine::Resources::LoadAudioClip("Sounds/Breathing"));
    body->StaminaAduioSource = breath;
    AddPlayerStatTables(body->stats);

    // The initializer and the helper below just hold references, so they come after the
    // locomotion, weapon holder, player and sensor they point to.
    auto* initializer = root.AddComponent<Game::Players::PlayerInitializer>();
    initializer->PlayerAm = locomotion;
    initializer->PlayerWc = holder;
    initializer->PlayerStatus = body;
    initializer->WaterSensor = sensor;
    auto* helper = root.AddComponent<Game::Players::PlayerSetuperHelper>();
    helper->PlayerScript = body;
    helper->WeaponController = holder;
    helper->AnimationController = locomotion;
    helper->Initializer = initializer;
    helper->CameraModeType = Game::Modes::Type::ThirdPerson;
    AddPlayerRope(root, *locomotion);
    AddPlayerKick(root);
    AddPlayerSmallParts(root);
    // The body's own colliders never block the camera (the root carries the tag).
    MarkIgnoredByCamera(root);
}

// ---------------------------------------------------------------- the crosshair canvas

// A white ring with a dot, 32 pixels: the crosshair's picture (tinted by the image colour).
engine::SpriteRef CrosshairSprite() {
    // Drawn once on the first call and then shared: the crosshair and the checkmark of the
    // auto-aim switch show the same sprite, each with its own tint.
    static const engine::SpriteRef sprite = [] {
        constexpr int size = 32;
        auto texture = std::make_shared<engine::Texture2D>(size, size);
        texture->name = "Crosshair";
        std::vector<engine::Color> pixels(size * size, engine::Color::clear());
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Distances are taken from pixel centres, because the middle of a 32-pixel image
                // lies between pixels 15 and 16. This keeps the ring symmetric.
                const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Pixel (28, 16) has dx 12.5 and dy 0.5, so r is about 12.51 and it falls in the
                // ring; pixel (20, 16) has r of about 4.53 and stays clear, in the gap between dot
                // and ring.
                if ((r > 11 && r < 14) || r < 2.5f) pixels[static_cast<std::size_t>(y * size + x)] = engine::Color::white();
            }
        texture->SetPixels(0, 0, size, size, pixels);
        texture->Apply();
        auto s = engine::UISprite::Create("Crosshair", "", engine::Rect(0, 0, size, size));
        // Create returns a pointer to a const sprite, so the cast is needed to attach the picture.
        std::const_pointer_cast<engine::UISprite>(s)->texture = texture;
        return s;
    }();
    return sprite;
}

// Both anchors sit on one point, so the size is absolute and the offset runs from that point to
// the element's centre. With anchor (1, 1), offset (-40, -40) and size 36, the box ends 22 units
// short of the corner.
engine::RectTransform* Element(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 offset,
                               Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

// The crosshair and its home on the playing HUD ("UI/Canvas/Game"), the auto-aim switch among
// the pause panel's settings ("UI/Canvas/Pause"); a scene without the HUD gets a canvas of its
// own with the switch at the top right.
Game::TargetManager* BuildCrosshair() {
    // The two panels fall back separately: without the playing panel a new canvas is made, and
    // without the settings panel the switch goes to the corner of whichever playing panel is in
    // use.
    engine::Transform* play = nullptr;
    engine::Transform* settings = nullptr;
    if (GameObject* hud = GameObject::Find(std::string(PlayerContent::HudRoot))) {
        play = hud->transform()->Find(PlayerContent::HudPlayPanel);
        settings = hud->transform()->Find(PlayerContent::HudSettingsPanel);
    }
    if (!play) {
        auto* canvasObject = GameObject::Create(std::string(PlayerContent::Canvas));
        canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(10);
        // The auto-aim switch may land on this canvas, and it gets no presses without a raycaster.
        canvasObject->AddComponent<engine::GraphicRaycaster>();
        play = canvasObject->transform();
    }

    // An invisible marker at the centre of the screen, with the same anchor as the crosshair,
    // giving the target manager a resting place for it.
    auto* home = Element("CrosshairStart", play, {0.5f, 0.5f}, {0, 0}, {2, 2});
    auto* crosshairRect = Element("Crosshair", play, {0.5f, 0.5f}, {0, 0}, {36, 36});
    auto* crosshair = crosshairRect->gameObject()->AddComponent<engine::Image>();
    crosshair->SetSprite(CrosshairSprite());
    // The crosshair covers the middle of the play area and would otherwise swallow touches meant
    // for what lies beneath.
    crosshair->SetRaycastTarget(false);

    engine::RectTransform* toggleRect =
        settings ? Element("AutoAimToggle", settings, {0.5f, 0.5f}, {-110, -170}, {56, 56})
                 : Element("AutoAimToggle", play, {1, 1}, {-40, -40}, {36, 36});
    auto* back = toggleRect->gameObject()->AddComponent<engine::Image>();
    back->SetColor(ui_build::SwitchBoxColor);
    auto* toggle = toggleRect->gameObject()->AddComponent<engine::Toggle>();
    auto* checkRect = Element("Checkmark", toggleRect->transform(), {0.5f, 0.5f}, {0, 0}, settings ? Vector2(40, 40) : Vector2(24, 24));
    auto* check = checkRect->gameObject()->AddComponent<engine::Image>();
    check->SetSprite(CrosshairSprite());
    check->SetColor(ui_build::SwitchMarkColor);  // the white ring would not show on the light box
    check->SetRaycastTarget(false);
    // The toggle shows and hides this graphic with its state, so the box behind it stays visible
    // when auto-aim is off.
    toggle->SetGraphic(check);
    // Switched on without notifying, so building the HUD doesn't set off any change handler.
    toggle->SetIsOnWithoutNotify(true);
    if (settings) {
        // Anchored to the box's right edge: a centre 110 away with a width of 180 puts the text
        // from 20 to 200 units to the right of the box.
        auto* label = Element("Label", toggleRect->transform(), {1, 0.5f}, {110, 0}, {180, 50})->gameObject()->AddComponent<engine::Text>();
        label->SetText("Auto aim");
        label->SetFontSize(30);
        label->alignment = engine::TextAnchor::MiddleLeft;
        label->SetRaycastTarget(false);
    }

    auto* aiming = GameObject::Create("TargetManager")->AddComponent<Game::TargetManager>();
    aiming->CrosshairImage = crosshair;
    aiming->CrosshairStart = home->transform();
    aiming->AutoAimToggle = toggle;
    aiming->autoAimPositioningSpeed = PlayerContent::AutoAimPositioningSpeed;
    const std::uint32_t statics = Layers::StaticMask();
    aiming->AimingLayerMask = statics | (1u << Layers::Character) | (1u << Layers::BigDynamic);
    // Small dynamic and default-layer objects are added here but not to the aiming mask, so shots
    // can meet things that aiming passes over.
    aiming->ShootingLayerMask = statics | (1u << Layers::Character) | (1u << Layers::BigDynamic) |
                                (1u << Layers::SmallDynamic) | (1u << Layers::Default);
    return aiming;
}

// The standing target: a hit entity the size of a person on the "Character" layer, fixed in
// place.
void BuildTarget(const Vector3& at) {
    // The position is the target's feet: a capsule 1.8 m high centred at 0.9 m reaches from the
    // ground to head height. It has no rigid body, which keeps it where it is put.
    auto* target = GameObject::Create(std::string(PlayerContent::Target));
    target->SetLayer(Layers::Character);
    target->transform()->SetPosition(at);
    auto* capsule = target->AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    assets::AddVisual(*target, "Dummy", assets::Shape::Capsule, assets::Material("AimTargetRed", {0.75f, 0.2f, 0.15f, 1}),
                      {0, 0.9f, 0}, {0.6f, 0.9f, 0.6f});
    auto* entity = target->AddComponent<Game::Damage::HitEntity>();
    // A different faction from the player's own, which is Faction::Player.
    entity->Faction = Game::Factions::Faction::Gang;
    entity->Initialization(true);
}

}  // namespace

// Stores builders under names that the rest of the content uses. Other templates the body looks
// up, such as its ragdoll, are registered elsewhere and are needed before the body is built.
void RegisterPlayerContent() {
    AnimatorController::Register(std::string(PlayerContent::Controller), BuildController);
    engine::Templates::Register(std::string(PlayerContent::Template), BuildPlayerBody);
    RegisterClimbTemplates();
}

// The factions manager is created first, so it is already in the scene when the body and the
// target, which both carry a faction, are made.
Game::Players::Player* BuildPlayer(const Vector3& start, float yaw) {
    GameObject::Create("FactionsManager")->AddComponent<Game::Factions::FactionsManager>();
    GameObject* body = engine::Instantiate(PlayerContent::Template, start, engine::Quat::Euler(0, yaw, 0));
    body->SetName(std::string(PlayerContent::Body));
    // The offset is in world axes and ignores yaw: a start at (10, 0, 20) puts the target at (4,
    // 0, 32) whichever way the body faces.
    BuildTarget(start + PlayerContent::TargetFromPlayerStart);
    return body->GetComponent<Game::Players::Player>();
}

void BuildAiming() { BuildCrosshair(); }

// The death manager and its respawn point are made before the player manager, so they exist by the
// time the latter brings the body up. Passing the same start and yaw as BuildPlayer makes a
// revived player stand where the game began.
void BuildPlayerManagers(const Vector3& start, float yaw) {
    auto* deaths = GameObject::Create("PlayerDieManager")->AddComponent<Game::Players::PlayerDieManager>();
    auto* point = GameObject::Create("RessurectPoint", deaths->transform());
    point->transform()->SetPositionAndRotation(start, engine::Quat::Euler(0, yaw, 0));
    deaths->RessurectPoints.emplace_back(point);
    auto* players = GameObject::Create("PlayerManager")->AddComponent<Game::Players::PlayerManager>();
    // Only the city's fixed parts block the player's sight (the bodies looked at never do).
    players->PlayerSignlineMask = engine::LayerMask::GetMask({"Terrain", "SimpleStaticObject"});
}

}  // namespace content
