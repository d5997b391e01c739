/*
 * Gives the engine named builders for ragdolls, the get-up and NPC bodies, then builds the
 * factions manager and a small group of street people. Registering only stores builders; a body
 * looks up the ragdoll, brain and weapon templates it needs by name while it is being built, so
 * those names have to be registered by then. NPC bodies share one builder fed with a small record
 * of differences, and the bot body runs that builder first and then swaps the brains and health.
 * The street people come last: their component waits for Start, when the pools exist, and takes
 * the NPCs from there.
 */
#include "content/Npcs.h"
#include "content/HudWidgets.h"

#include "content/CameraRig.h"

#include <string>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Combat.h"
#include "content/Equipment.h"
#include "content/PlayerKickContent.h"
#include "content/Tables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/PoseClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/PoolManager.h"
#include "game/factions/FactionsManager.h"
#include "game/npc_traffic/BaseNPC.h"
#include "game/npc_traffic/NpcControllers.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/npc_traffic/TalkingObject.h"
#include "game/player/PlayerManager.h"
#include "game/ragdolls/RagdollWakeUper.h"
#include "game/weapons/Weapon.h"

namespace content {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
namespace Quat = engine::Quat;
using Game::Factions::Faction;
using Game::Factions::Relations;
using NPCType = Game::Enemy::BaseNPC::NPCControllerType;

namespace {

// ---------------------------------------------------------------- ragdolls

struct RagdollBone {
    // Looked up anywhere below the root; a bone the rig does not have gets no capsule, body or
    // joint.
    const char* name;
    // Has to name a bone listed further up in the table, because the joint takes the Rigidbody
    // that an earlier pass of the loop added to it.
    const char* parentBody;  // nullptr for the hips
    Vector3 center;          // of the capsule, in the bone's space
    float height, radius, mass;
};

// The bodies of a 70 kg ragdoll; the bones between them (spine, neck, hands, feet) ride along.
constexpr RagdollBone RagdollBones[] = {
    {"hips", nullptr, {0, 0, 0}, 0.36f, 0.14f, 15},
    {"thigh.L", "hips", {0, -0.22f, 0}, 0.45f, 0.08f, 7},
    {"thigh.R", "hips", {0, -0.22f, 0}, 0.45f, 0.08f, 7},
    {"shin.L", "thigh.L", {0, -0.2f, 0}, 0.42f, 0.07f, 4},
    {"shin.R", "thigh.R", {0, -0.2f, 0}, 0.42f, 0.07f, 4},
    {"chest", "hips", {0, 0.05f, 0}, 0.42f, 0.15f, 14},
    {"head", "chest", {0, 0.12f, 0}, 0.28f, 0.12f, 5},
    {"shoulder.L", "chest", {-0.05f, -0.15f, 0}, 0.32f, 0.06f, 3},
    {"shoulder.R", "chest", {0.05f, -0.15f, 0}, 0.32f, 0.06f, 3},
    {"forearm.L", "shoulder.L", {0, -0.14f, 0}, 0.36f, 0.05f, 2},
    {"forearm.R", "shoulder.R", {0, -0.14f, 0}, 0.36f, 0.05f, 2},
};

// Builds the rig first, then walks the bone table once, adding a capsule and a body to each listed
// bone and a joint to all but the hips. The root itself gets no Rigidbody, so when the limbs fall
// the root does not move with them.
void BuildRagdoll(GameObject& root) {
    root.SetLayer(Layers::SmallDynamic);
    BuildHumanoidRig(root);
    // Runs after the rig is built, since the layer has to reach the bones the rig created,
    // including inactive ones and those without a capsule.
    for (engine::Transform* t : root.GetComponentsInChildren<engine::Transform>(true)) t->gameObject()->SetLayer(Layers::SmallDynamic);
    for (const RagdollBone& b : RagdollBones) {
        engine::Transform* bone = root.transform()->FindDeep(b.name);
        if (!bone) continue;
        auto* capsule = bone->gameObject()->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter(b.center);
        capsule->SetHeight(b.height);
        capsule->SetRadius(b.radius);
        // The hips' capsule lies across the body along x; the others run along the bone's y, which
        // is also the axis their centres are shifted on. The string_view makes this a comparison
        // of text, not of pointers.
        capsule->SetDirection(std::string_view(b.name) == "hips" ? 0 : 1);
        auto* rb = bone->gameObject()->AddComponent<engine::Rigidbody>();
        rb->SetMass(b.mass);
        rb->SetDrag(0.1f);
        rb->SetAngularDrag(0.6f);
        // The hips are where the chain ends and need no joint. A forearm, for example, hangs from
        // the shoulder, that from the chest, and the chest from the hips.
        if (!b.parentBody) continue;
        engine::Transform* parent = root.transform()->FindDeep(b.parentBody);
        auto* joint = bone->gameObject()->AddComponent<engine::CharacterJoint>();
        joint->SetConnectedBody(parent->gameObject()->GetComponent<engine::Rigidbody>());
        // x is the axis the get-up clips also bend the thighs and shins about, so limbs swing
        // forward and back around it.
        joint->SetAxis({1, 0, 0});
        joint->SetSwingAxis({0, 0, 1});
    }
    auto* animator = root.AddComponent<engine::Animator>();
    // Off while physics moves the bones; a running Animator would write its pose over theirs.
    animator->SetEnabled(false);
    auto* status = root.AddComponent<Game::Ragdolls::RagdollStatus>();
    status->BoneSource = engine::Templates::Find(Npcs::BoneSource);
    // Placed on the hips because they carry a body and travel with the fall, while the root stays
    // where it was spawned.
    AddCharacterWaterSensor(*root.transform()->FindDeep("hips")->gameObject());
}

// A small sphere that reports overlaps without pushing anything. It is a template of its own so
// that RagdollStatus can place it on the bones it senses.
void BuildBoneSource(GameObject& root) {
    root.SetLayer(Layers::CollisionSensor);
    auto* trigger = root.AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.15f);
    trigger->SetIsTrigger(true);
}

// ---------------------------------------------------------------- the get-up

// Face down (chest) or face up (back) on the ground, then up in one movement: the hips rise from
// lying to standing while the legs fold under and straighten again.
void GetUpClip(engine::PoseClip& c, float lyingPitch) {
    // The sign follows the side the body lies on. From the chest (pitch 90) the knee is 100, so
    // halfway the thighs turn by -60 and the shins by 100; from the back (pitch -90) these become
    // 60 and -100.
    const float knee = lyingPitch > 0 ? 100.0f : -100.0f;
    // At the halfway key 40% of the pitch is left: 36 degrees of 90, or -36 of -90.
    c.Rotation("hips", 0, Quat::Euler(lyingPitch, 0, 0))
        .Rotation("hips", 0.5f, Quat::Euler(lyingPitch * 0.4f, 0, 0))
        .Rotation("hips", 1, Quat::Identity());
    for (const char* thigh : {"thigh.L", "thigh.R"})
        c.Rotation(thigh, 0, Quat::Identity()).Rotation(thigh, 0.5f, Quat::Euler(-knee * 0.6f, 0, 0)).Rotation(thigh, 1, Quat::Identity());
    for (const char* shin : {"shin.L", "shin.R"})
        c.Rotation(shin, 0, Quat::Identity()).Rotation(shin, 0.5f, Quat::Euler(knee, 0, 0)).Rotation(shin, 1, Quat::Identity());
    // The chest leans 20 degrees at 0.6, a little after the legs are folded at 0.5, and the same
    // way for both clips.
    c.Rotation("chest", 0, Quat::Identity()).Rotation("chest", 0.6f, Quat::Euler(20, 0, 0)).Rotation("chest", 1, Quat::Identity());
    // The height climbs from 0.15 through 0.5 to 0.95. With the rotations all back at identity on
    // the last key, both clips end in the same standing pose, so one Standing state can follow
    // either.
    c.Position(0, {0, 0.15f, 0}).Position(0.5f, {0, 0.5f, 0}).Position(1, {0, 0.95f, 0});
}

// Lying holds until one of the two bools is set, plays the matching clip and ends in Standing,
// which has no way out. The bool names are plain strings here, so the code that sets them has to
// use the same spelling.
void BuildWakeUpController(engine::AnimatorController& c) {
    c.AddBool("GetUpFromChest").AddBool("GetUpFromBack");
    engine::AnimatorLayer& base = c.AddLayer("Base Layer");
    base.AddState("Lying", 0);
    base.AddState("GetUpFromChest").Clip(std::string(Npcs::GetUpFromChestClip), Npcs::GetUpLength);
    base.AddState("GetUpFromBack").Clip(std::string(Npcs::GetUpFromBackClip), Npcs::GetUpLength);
    base.AddState("Standing", 0);
    base.state("Lying").AddTransition("GetUpFromChest").If("GetUpFromChest");
    base.state("Lying").AddTransition("GetUpFromBack").If("GetUpFromBack");
    // Exit time 1 is the end of the clip, so the body is not cut off halfway up.
    base.state("GetUpFromChest").AddTransition("Standing").ExitTime(1);
    base.state("GetUpFromBack").AddTransition("Standing").ExitTime(1);
}

void BuildWakeUp(GameObject& root) {
    auto* w = root.AddComponent<Game::Ragdolls::RagdollWakeUper>();
    w->WakeUpAnimController = engine::AnimatorController::Load(Npcs::WakeUpController);
    // The same constant gives the controller's states their length, so the waker's timing and the
    // animation stay together when it is changed.
    w->WakeUpFromChestAnimLength = Npcs::GetUpLength;
    w->WakeUpFromBackAnimationLength = Npcs::GetUpLength;
    // The rays look for the ground and fixed objects alone. The ragdoll's own limbs are on
    // SmallDynamic, which is left out, so they cannot be taken for the floor.
    w->RayLayerMask = engine::LayerMask::GetMask({"Terrain", "SimpleStaticObject", "ComplexStaticObject"});
}

// ---------------------------------------------------------------- bodies

struct NpcLook {
    // Sets the status's faction and also goes into the name of the badge's material.
    Faction faction;
    Game::Enemy::ActionType temperament;
    std::string_view weapons;  // the model's weapon set
    // The brain run while nothing calls for another. It needs an entry in the body's Controllers,
    // which is why the bot body replaces that table.
    NPCType quiet;
    engine::Color badge;
};

// Builds the whole body in dependency order: collider and Rigidbody, the rig, whatever is found by
// path inside the rig, then links, status and the NPC that points to all of them. The rig paths
// are used without a null check, so renaming a bone means changing them here too.
void BuildNpcBody(GameObject& root, const NpcLook& look) {
    root.SetLayer(Layers::Character);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    // Half of the 1.8 height, which puts the capsule's lower end at the root's origin; a body
    // placed at ground level then stands on it.
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(70);
    // Without this a push would tip the capsule over; turning is left to code.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    BuildHumanoidRig(root);
    engine::Transform* chest = root.transform()->Find("metarig/hips/spine/chest");
    assets::AddVisual(*chest->gameObject(), "Badge", assets::Shape::Cube,
                      assets::Material(std::string("Npc") + engine::ToString(look.faction), look.badge), {0, 0.12f, 0.12f},
                      {0.3f, 0.22f, 0.02f});
    // Plays the controller of whichever brain runs the body.
    auto* animator = root.AddComponent<engine::Animator>();
    auto* voiceSource = root.AddComponent<engine::AudioSource>();
    // Fully positional, so a voice comes from where the NPC stands and fades with distance.
    voiceSource->SetSpatialBlend(1);
    auto* voice = root.AddComponent<Game::Enemy::TalkingObject>();
    voice->audioSource = voiceSource;
    AddNpcPhrases(*voice);
    auto* links = root.AddComponent<Game::Enemy::SpecificNPCLinks>();
    links->Hips = root.transform()->Find("metarig/hips")->gameObject();
    links->Head = root.transform()->FindDeep("head")->gameObject();
    links->RightHand = root.transform()->Find(Rig::RightHandPath)->gameObject();
    links->LeftHand = root.transform()->Find(Rig::LeftHandPath)->gameObject();
    // The same capsule is also the status's MainCollider, so both refer to one collider.
    links->ModelColliders.emplace_back(capsule);
    links->SmartActionType = look.temperament;
    links->UsingWeapons = engine::Templates::Find(look.weapons);
    auto* status = root.AddComponent<Game::Enemy::HumanoidStatusNPC>();
    status->Faction = look.faction;
    // The ragdoll and the waker are separate templates, and this body holds just references to
    // them; neither is created with it.
    status->Ragdoll = engine::Templates::Find(Npcs::Ragdoll);
    status->RagdollWakeUper = engine::Templates::Find(Npcs::WakeUp);
    status->RagdollDestroyTime = Npcs::RagdollDestroyTime;
    status->MainCollider = capsule;
    auto* npc = root.AddComponent<Game::Enemy::HumanoidNPC>();
    npc->NPCRigidbody = rb;
    npc->NPCAnimator = animator;
    npc->RootModel = &root;
    npc->SpecificNpcLinks = links;
    npc->StatusNpc = status;
    npc->NPCPhrases = voice;
    npc->QuietControllerType = look.quiet;
    // Maps controller kinds to brain templates. The quiet kinds used by the three looks below,
    // Pedestrian and Simple, both have an entry.
    npc->Controllers = {{NPCType::Simple, engine::Templates::Find(Combat::SimpleController)},
                        {NPCType::Pedestrian, engine::Templates::Find(Combat::PedestrianController)},
                        {NPCType::Smart, engine::Templates::Find(Combat::SmartController)}};
    // Closes the loop between the two components. It comes last because the status has to exist
    // before the NPC that refers to it.
    status->BaseNPC = npc;
    AddCharacterWaterSensor(root);
    AddWorldHealthBar(root, *status);
}

// The one look of the three that is quiet as a pedestrian; gang members and police officers start
// from the Simple controller.
constexpr NpcLook CivilianLook{Faction::Civilian, Game::Enemy::ActionType::Coward, Combat::FistsAndBat, NPCType::Pedestrian,
                               {0.9f, 0.9f, 0.85f, 1}};
constexpr NpcLook GangLook{Faction::Gang, Game::Enemy::ActionType::Agressive, Combat::PistolAndFists, NPCType::Simple,
                           {0.7f, 0.1f, 0.6f, 1}};
constexpr NpcLook PoliceLook{Faction::Police, Game::Enemy::ActionType::Neutral, Combat::Rifle, NPCType::Simple, {0.1f, 0.15f, 0.5f, 1}};

// ---------------------------------------------------------------- factions

engine::Slider* MakeSlider(GameObject& canvas, const char* name, const Vector3& at, const engine::Color& color) {
    // Builds a bar that displays a value. Only x and y of `at` are used.
    auto* go = GameObject::Create(name, canvas.transform());
    auto* rect = go->AddComponent<engine::RectTransform>();
    // Both anchors and the pivot sit at the top left, so positions count from that corner and a
    // negative y goes down.
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({at.x, at.y});
    rect->SetSizeDelta({200, 12});
    go->AddComponent<engine::Image>()->SetColor({0.1f, 0.1f, 0.1f, 0.6f});
    auto* fill = GameObject::Create("Fill", go->transform());
    auto* fillRect = fill->AddComponent<engine::RectTransform>();
    // Both anchors start on the left edge at full height, so the fill begins with no width; the
    // slider widens it by moving the right anchor.
    fillRect->SetAnchorMin({0, 0});
    fillRect->SetAnchorMax({0, 1});
    fillRect->SetSizeDelta({0, 0});
    fill->AddComponent<engine::Image>()->SetColor(color);
    auto* slider = go->AddComponent<engine::Slider>();
    slider->SetFillRect(fillRect);
    // The bar shows a standing and must not react to taps or drags.
    slider->SetInteractable(false);
    return slider;
}

// Takes the street's people from their pools once the scene's managers stand.
class StreetPeople : public engine::Behaviour {
public:
    // Set right after AddComponent returns. That is early enough because Start, which reads it,
    // runs later.
    Vector3 Origin{0};

protected:
    // Takes four NPCs from their pools, placed around Origin. With the player starting at (0, 0,
    // 0), Origin is (4, 0, 8) and the officer, offset by (4, 0, 3), stands at (8, 0, 11).
    void Start() override {
        struct Placed {
            std::string_view kind;
            Vector3 offset;
            float yaw;
        };
        auto* pools = Game::PoolManager::Instance();
        for (const Placed& p : {Placed{Npcs::Civilian, {0, 0, 0}, 180}, Placed{Npcs::Civilian, {2, 0, 1.5f}, 200},
                                Placed{Npcs::GangMember, {-3, 0, 2}, 150}, Placed{Npcs::PoliceOfficer, {4, 0, 3}, 210}}) {
            // A kind without a registered template is left out and the others still appear. The
            // pool manager itself has to exist by now.
            if (const engine::Template* t = engine::Templates::Find(p.kind))
                pools->GetFromPool<Game::Enemy::HumanoidNPC>(*t, Origin + p.offset, Quat::Euler(0, p.yaw, 0));
        }
    }
};

}  // namespace

// Has to run before anything builds or pools these bodies. The order inside matters less, since a
// builder resolves other templates when it runs, not when it is registered.
void RegisterNpcTemplates() {
    // The sign of the pitch is the whole difference between the two clips: 90 lies on the chest,
    // -90 on the back.
    engine::PoseClip::Register(std::string(Npcs::GetUpFromChestClip), [](engine::PoseClip& c) { GetUpClip(c, 90); });
    engine::PoseClip::Register(std::string(Npcs::GetUpFromBackClip), [](engine::PoseClip& c) { GetUpClip(c, -90); });
    engine::AnimatorController::Register(std::string(Npcs::WakeUpController), BuildWakeUpController);
    engine::Templates::Register(std::string(Npcs::BoneSource), BuildBoneSource);
    engine::Templates::Register(std::string(Npcs::Ragdoll), BuildRagdoll);
    // The same ragdoll as the NPCs', with an outfit holder added so the player's clothes have a
    // place on it.
    engine::Templates::Register(std::string(Npcs::PlayerRagdoll), [](GameObject& root) {
        BuildRagdoll(root);
        AddOutfitHolder(root);
        MarkIgnoredByCamera(root);  // the camera follows the player's ragdoll through its limbs
    });
    engine::Templates::Register(std::string(Npcs::WakeUp), BuildWakeUp);
    // Supplies the brains and weapon sets that the three bodies below look up when they are built.
    RegisterCombatTemplates();
    engine::Templates::Register(std::string(Npcs::Civilian), [](GameObject& r) { BuildNpcBody(r, CivilianLook); });
    engine::Templates::Register(std::string(Npcs::GangMember), [](GameObject& r) { BuildNpcBody(r, GangLook); });
    engine::Templates::Register(std::string(Npcs::PoliceOfficer), [](GameObject& r) { BuildNpcBody(r, PoliceLook); });
}

// Starts from the common body and then overrides parts of it, so a change in BuildNpcBody reaches
// bots as well.
void BuildBotBody(GameObject& root, Faction faction, std::string_view weapons, float health, const engine::Color& badge) {
    BuildNpcBody(root, NpcLook{faction, Game::Enemy::ActionType::Agressive, weapons, NPCType::Bot, badge});
    auto* npc = root.GetComponent<Game::Enemy::HumanoidNPC>();
    const engine::Template* brain = engine::Templates::Find(Combat::BotController);
    // Replaces the table instead of adding to it: the common one has no Bot entry, and a Smart
    // entry left as it was would hand a fighting bot to another brain.
    npc->Controllers = {{NPCType::Bot, brain}, {NPCType::Smart, brain}};
    auto* status = root.GetComponent<Game::Enemy::HumanoidStatusNPC>();
    // Both values are set so the bot starts at full health under its new maximum.
    status->Health.Max = health;
    status->Health.Current = health;
}

void BuildFactions() {
    auto* canvasObject = GameObject::Create(std::string(Npcs::Canvas));
    canvasObject->AddComponent<engine::RectTransform>();
    canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(5);
    // Each bar is 12 high, so this one covers 66 to 78 below the top edge and the next 82 to 94,
    // leaving a gap of 4.
    auto* main = MakeSlider(*canvasObject, "CopRelationSlider", {360, -66, 0}, {0.2f, 0.4f, 1, 1});
    auto* sub = MakeSlider(*canvasObject, "CopRelationSubSlider", {360, -82, 0}, {1, 0.3f, 0.2f, 1});

    // The scene's manager (made beside the player) is set up before it wakes after the build.
    GameObject* go = GameObject::Find(std::string(Npcs::Factions));
    // Reuses the manager's object and component where they exist and creates what is missing, so
    // the scene does not end up with a second manager.
    if (!go) go = GameObject::Create(std::string(Npcs::Factions));
    auto* factions = go->GetComponent<Game::Factions::FactionsManager>();
    if (!factions) factions = go->AddComponent<Game::Factions::FactionsManager>();
    factions->CopRelationSlider = main;
    factions->CopRelationSubSlider = sub;
    // Where the player starts: liked by nobody in particular, the gangs a little wary.
    factions->PlayerDefaultRelations = {
        {Faction::Civilian, 0}, {Faction::Police, 0}, {Faction::Gang, -2}, {Faction::Military, 0},
        {Faction::Rednecks, -2}, {Faction::Mafia, -4}, {Faction::Yakuza, -4},
    };
    // Between NPC factions, one line per pair. The rules read off it:
    //  - the police protects civilians and soldiers: a crime against them is a crime against the
    //    police, and the player's standing with them falls and recovers with the police's;
    //  - police officers stand by each other, so hitting one is a crime too;
    //  - gangs fight the law and each other; a gang's own members are foes to each other by the
    //    manager's first rule, whatever this table says.
    factions->NpcRelationsList = {
        {Faction::Police, Faction::Civilian, Relations::Friendly},
        {Faction::Police, Faction::Military, Relations::Friendly},
        {Faction::Police, Faction::Police, Relations::Friendly},
        {Faction::Military, Faction::Civilian, Relations::Friendly},
        {Faction::Gang, Faction::Police, Relations::Hostile},
        {Faction::Gang, Faction::Military, Relations::Hostile},
        {Faction::Gang, Faction::Civilian, Relations::Neutral},
        {Faction::Gang, Faction::Mafia, Relations::Hostile},
        {Faction::Gang, Faction::Yakuza, Relations::Hostile},
        {Faction::Mafia, Faction::Yakuza, Relations::Hostile},
        {Faction::Rednecks, Faction::Police, Relations::Neutral},
    };
}

void BuildNpcs(const Vector3& playerStart) {
    BuildFactions();
    // Nobody is spawned here; this leaves a component behind whose Start does it once the scene
    // runs.
    GameObject::Create("StreetPeople")->AddComponent<StreetPeople>()->Origin = playerStart + Npcs::FromPlayerStart;
}

}  // namespace content
