/*
 * Builds twelve small demo scenes for the camera modes, input presets and enemies.
 * RegisterKitDemoScenes registers the clips, the zombie's controller and the enemy templates by
 * name, then a build function for each scene, which receives the scene it is to fill. Each build
 * function lays out the arena, puts in a dummy or the full player, builds the camera rig around
 * that body and adds the help screen. The body comes before the rig, because the rig needs its
 * transform as the target. The scene names and indexes stand both in KitDemo::Scenes and in the
 * registration, and the two have to agree.
 */
#include "content/KitDemoScenes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Assets.h"
#include "content/CameraRig.h"
#include "content/Economy.h"
#include "content/Npcs.h"
#include "content/PlayerBody.h"
#include "content/Tables.h"
#include "content/Weapons.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseClip.h"
#include "engine/navigation/NavigationAll.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/camera_input/CameraEvent.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/CursorLocking.h"
#include "game/camera_input/KitCameraModes.h"
#include "game/camera_input/KitDemo.h"
#include "game/camera_input/KitInputPresets.h"
#include "game/camera_input/StrategyCameraModes.h"
#include "game/camera_input/TouchControls.h"
#include "game/core/PoolManager.h"
#include "game/damage/KitDemoEnemies.h"
#include "game/missions/GameEventManager.h"
#include "game/player/KitDemoActors.h"
#include "game/player/Player.h"
#include "game/weapons/TargetManager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Modes;

// Half the side of the square arena: the ground runs from -40 to 40 on x and z, and the walls are
// centred on that edge.
constexpr float ArenaHalf = 40;

// The size goes to the collider and to the visual separately, so the block's own scale stays 1.
// The position is the block's centre, not its foot.
GameObject* Block(GameObject* parent, const std::string& name, const Vector3& centre, const Vector3& size,
                  const std::shared_ptr<engine::Material>& look) {
    auto* block = GameObject::Create(name, parent->transform());
    block->SetLayer(Layers::SimpleStaticObject);
    block->transform()->SetPosition(centre);
    block->AddComponent<engine::BoxCollider>()->SetSize(size);
    assets::AddVisual(*block, name + "Look", assets::Shape::Cube, look, Vector3(0), size);
    return block;
}

// Ground, four walls and a few pillars, lit, with a walkable mesh over them.
void Arena(engine::Scene& scene) {
    auto* root = GameObject::Create("Arena");
    // One unit thick and centred at -0.5, so its top is at height 0, where the bodies are placed.
    auto* floor = Block(root, "Floor", {0, -0.5f, 0}, {ArenaHalf * 2, 1, ArenaHalf * 2},
                        assets::TexturedMaterial("KitArenaFloor", "Sidewalk"));
    // Block has put it on the static object layer; the ground belongs on the terrain layer
    // instead.
    floor->SetLayer(Layers::Terrain);
    const auto wall = assets::Material("KitArenaWall", {0.55f, 0.55f, 0.6f, 1});
    // Centred at 1.5 and 3 high, each wall stands on the ground. Being 1 thick it reaches from
    // 39.5 to 40.5, half of it inside the edge.
    Block(root, "WallNorth", {0, 1.5f, ArenaHalf}, {ArenaHalf * 2, 3, 1}, wall);
    Block(root, "WallSouth", {0, 1.5f, -ArenaHalf}, {ArenaHalf * 2, 3, 1}, wall);
    Block(root, "WallEast", {ArenaHalf, 1.5f, 0}, {1, 3, ArenaHalf * 2}, wall);
    Block(root, "WallWest", {-ArenaHalf, 1.5f, 0}, {1, 3, ArenaHalf * 2}, wall);
    const auto pillar = assets::Material("KitArenaPillar", {0.7f, 0.45f, 0.3f, 1});
    for (int i = 0; i < 4; ++i) {
        // The low bit of i picks the side on x and the next one the side on z: 0 gives (-15, -15),
        // 1 gives (15, -15), 2 gives (-15, 15) and 3 gives (15, 15).
        const float x = (i % 2 ? 1.0f : -1.0f) * 15, z = (i / 2 ? 1.0f : -1.0f) * 15;
        Block(root, "Pillar" + std::to_string(i + 1), {x, 2, z}, {2, 4, 2}, pillar);
    }
    auto* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->shadows = engine::LightShadows::Soft;
    sun->transform()->SetRotation(engine::Quat::Euler(50, -30, 0));

    // Collected after all blocks stand, since the mesh is built from what the scene holds now.
    // Bodies added later are not part of it, and neither would be a block added after this call.
    engine::NavSourceCollector sources;
    sources.CollectScene(engine::LayerMask(Layers::StaticMask()));
    if (auto mesh = engine::NavMeshBuilder::Build(Agents::HumanoidSettings(), sources.sources(), sources.bounds()))
        engine::NavMesh::AddNavMeshData(mesh, &scene);
}

// Makes one camera mode as a named child of the rig, with its config on the same object. KitRig
// uses the returned pointer to pick the mode to start in.
template <class Mode, class Cfg>
Mode* KitMode(GameObject* rig, const char* name) {
    auto* go = GameObject::Create(name, rig->transform());
    auto* mode = go->AddComponent<Mode>();
    // As the rig's own modes: the mode runs its config's step.
    go->AddComponent<Cfg>()->SetEnabled(false);
    return mode;
}

// Modes without a preset of their own, such as LookAt, Debug and Dead, get the third person one.
Game::InputPreset PresetFor(Modes::Type mode) {
    switch (mode) {
        case Modes::Type::RTS: return Game::InputPreset::RTS;
        case Modes::Type::RPG: return Game::InputPreset::RPG;
        case Modes::Type::Orbit: return Game::InputPreset::Orbit;
        case Modes::Type::FPS: return Game::InputPreset::FPS;
        default: return Game::InputPreset::ThirdPerson;
    }
}

// The game's rig with every kit mode and preset beside it, started in `start`.
GameObject* KitRig(const Vector3& at, engine::Transform* target, Modes::Type start, Game::InputPreset preset) {
    // The children "CameraManager", "CameraInput" and "DeadCamera" are looked up below without a
    // null check, so BuildCameraRig must go on making them under these names.
    GameObject* rig = BuildCameraRig(at, target);
    Game::CameraMode* modes[] = {
        KitMode<Game::FPSCameraMode, Game::FPSConfig>(rig, "FPSCamera"),
        KitMode<Game::DebugCameraMode, Game::DebugConfig>(rig, "DebugCamera"),
        KitMode<Game::OrbitCameraMode, Game::OrbitConfig>(rig, "OrbitCamera"),
        KitMode<Game::LookAtCameraMode, Game::LookAtConfig>(rig, "LookAtCamera"),
        KitMode<Game::RTSCameraMode, Game::RTSConfig>(rig, "RTSCamera"),
        KitMode<Game::RPGCameraMode, Game::RPGConfig>(rig, "RPGCamera"),
    };
    auto* manager = rig->transform()->Find("CameraManager")->gameObject()->GetComponent<Game::CameraManager>();
    // Looks only through the six modes added here. For ThirdPerson none matches, and the manager
    // keeps the start mode that the rig came with.
    for (Game::CameraMode* m : modes)
        if (m->Type() == start) manager->ActivateModeOnStart = m;
    // The dead camera is one of the rig's own modes and not in the list above, so it is fetched by
    // name.
    if (start == Modes::Type::Dead)
        manager->ActivateModeOnStart = rig->transform()->Find("DeadCamera")->gameObject()->GetComponent<Game::CameraMode>();
    auto* input = rig->transform()->Find("CameraInput")->gameObject();
    // All inputs sit side by side on the object that holds the InputManager, and the preset set
    // below says which scheme to start with.
    input->AddComponent<Game::FPSInput>();
    input->AddComponent<Game::OrbitInput>();
    input->AddComponent<Game::RTSInput>();
    input->AddComponent<Game::RPGInput>();
    input->AddComponent<Game::CustomInput>();
    input->GetComponent<Game::InputManager>()->InputPreset = preset;
    // The help's keys: Tab captures the cursor, Escape frees it.
    auto* lock = input->GetComponent<Game::Kit::CursorLocking>();
    lock->LockKey = engine::KeyCode::Tab;
    lock->UnlockKey = engine::KeyCode::Escape;
    return rig;
}

Game::HelpScreen* Help() {
    auto* help = GameObject::Create("Help")->AddComponent<Game::HelpScreen>();
    // Asks the camera manager anew on each call, so it follows a change of target. With no
    // manager, no target or no Human on the target the answer is false.
    help->TargetDead = [] {
        auto* manager = Game::CameraManager::Instance();
        engine::Transform* t = manager ? manager->CameraTarget.get() : nullptr;
        auto* body = t ? t->GetComponent<Game::Humanoid::Human>() : nullptr;
        return body && body->IsDead();
    };
    return help;
}

// A bright ring with soft edges, clear inside and out: what the target projector casts.
std::shared_ptr<engine::Texture2D> RingTexture() {
    const int n = 64;
    auto t = std::make_shared<engine::Texture2D>(n, n);
    t->name = "KitTargetRing";
    // Clamping repeats the border pixels outside the texture. They are clear, so nothing is cast
    // beyond the ring.
    t->wrapMode = engine::TextureWrapMode::Clamp;
    std::vector<engine::Color> px(static_cast<std::size_t>(n * n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to the range -1 to 1: x = 0 gives about -0.98 and x = 63 about
            // 0.98, so the ring is centred exactly.
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Full at radius 0.8 and falling in a straight line to nothing 0.12 away on both
            // sides, at 0.68 and 0.92. A radius of 0.74 gives 0.5. The border pixels lie beyond
            // 0.98 and are clear.
            const float a = std::clamp(1.0f - std::abs(r - 0.8f) / 0.12f, 0.0f, 1.0f);
            px[static_cast<std::size_t>(y * n + x)] = engine::Color(1, 1, 1, a);
        }
    t->SetPixels(px);
    t->Apply();
    return t;
}

// The target ring: a projector with a material of its own.
void Projector() {
    auto* ring = GameObject::Create("RTSProjector");
    auto* projector = ring->AddComponent<engine::Projector>();
    // Copied so that the ring texture goes on this projector's material alone, not on the one that
    // assets::Material hands out.
    projector->material = std::make_shared<engine::Material>(*assets::Material("KitTargetRing", engine::Color::white()));
    projector->material->SetMainTexture(RingTexture());
    projector->fieldOfView = 30;
    // A quarter turn about x points the projector straight down at the ground.
    ring->transform()->SetRotation(engine::Quat::Euler(90, 0, 0));
    ring->AddComponent<Game::RTSProjector>();
}

// A dummy character: a capsule on a kinematic body.
GameObject* Dummy(const Vector3& at) {
    auto* dummy = GameObject::Create("DummyPlayer");
    dummy->SetLayer(Layers::Character);
    dummy->SetTag(std::string(Tags::Player));
    dummy->transform()->SetPosition(at);
    auto* capsule = dummy->AddComponent<engine::CapsuleCollider>();
    // Centred at 1 with a height of 2, so the object's origin is at the feet and a position at
    // height 0 stands on the floor.
    capsule->SetCenter({0, 1, 0});
    capsule->SetHeight(2);
    capsule->SetRadius(0.4f);
    // Kinematic, so gravity and collisions don't move it; its position changes only when code sets
    // it.
    dummy->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    assets::AddVisual(*dummy, "Body", assets::Shape::Capsule, assets::Material("KitDummy", {0.2f, 0.5f, 0.9f, 1}), {0, 1, 0},
                      {0.8f, 1, 0.8f});
    dummy->AddComponent<Game::DummyPlayer>();
    return dummy;
}

// The body of all the "DummyDemo" scenes, which differ only in the start mode. The input preset
// follows from that mode.
void DummyScene(engine::Scene& scene, Modes::Type start) {
    Arena(scene);
    auto* dummy = Dummy({0, 0, 0});
    GameObject::Create("TargetManager")->AddComponent<Game::TargetManager>();
    KitRig({0, 0, 0}, dummy->transform(), start, PresetFor(start));
    auto* menu = GameObject::Create("DummyDemo")->AddComponent<Game::DummyDemo>();
    menu->player = dummy->transform();
    Help();
}

// The managed player body with what it needs around it.
Game::Players::Player* PlayerWorld(const Vector3& at) {
    // The pool, the event manager and the player's values are set up before the body, and the
    // weapon display after it, because it takes the finished player.
    GameObject::Create("PoolManager")->AddComponent<Game::PoolManager>();
    GameObject::Create("GameEventManager")->AddComponent<Game::Missions::GameEventManager>();
    AddPlayerValues();
    Game::Players::Player* player = BuildPlayer(at, 0);
    BuildAiming();
    BuildWeaponDisplay(*player);
    BuildFactions();
    return player;
}

// The player, the rig and the player's managers are all given the same starting point; a change to
// one should be made to all three.
void BuildDemoMain(engine::Scene& scene) {
    Arena(scene);
    Game::Players::Player* player = PlayerWorld({0, 0, 0});
    KitRig({0, 0, 0}, player->transform(), Modes::Type::ThirdPerson, Game::InputPreset::ThirdPerson);
    BuildPlayerManagers({0, 0, 0}, 0);
    Projector();
    GameObject::Create("DemoMain")->AddComponent<Game::Players::DemoMain>()->Player = player;
    Help();
}

void BuildMultiplayerDemo(engine::Scene& scene) {
    Arena(scene);
    Game::Players::Player* first = PlayerWorld({0, 0, 0});
    KitRig({0, 0, 0}, first->transform(), Modes::Type::ThirdPerson, Game::InputPreset::ThirdPerson);
    BuildPlayerManagers({0, 0, 0}, 0);
    auto* parent = GameObject::Create("Players");
    // Passing true keeps the player's world position while it moves under the common parent.
    first->transform()->SetParent(parent->transform(), true);
    // The other players are plain copies of the player template. If it isn't registered the loop
    // doesn't run and the scene has only the first player.
    const engine::Template* body = engine::Templates::Find(std::string(PlayerContent::Template));
    for (int i = 1; body && i < 3; ++i) {
        GameObject* other = engine::Instantiate(*body, parent->transform());
        // Puts the two copies at x 4 and x 8, both 2 ahead of the first player on z, so the three
        // bodies don't start inside one another.
        other->transform()->SetPosition({4.0f * static_cast<float>(i), 0, 2});
    }
    auto* menu = GameObject::Create("MultiplayerDemo")->AddComponent<Game::Players::MultiplayerDemo>();
    // The menu is given the parent rather than a list, which is why the first player is moved
    // under it as well.
    menu->playersParent = parent->transform();
    Help();
}

void BuildTestCustomInput(engine::Scene& scene) {
    Arena(scene);
    auto* dummy = Dummy({0, 0, 0});
    GameObject::Create("TargetManager")->AddComponent<Game::TargetManager>();
    // The view starts as an orbit but takes the custom preset, so PresetFor is not used here.
    KitRig({0, 0, 0}, dummy->transform(), Modes::Type::Orbit, Game::InputPreset::Custom);
    GameObject::Create("TestCustomInput")->AddComponent<Game::TestCustomInput>();
    Help();
}

// --- the wave ---

void ZombieBody(GameObject& root, bool worm) {
    // Fills a template's root as a zombie or a worm. Both share the layer, capsule, body and
    // agent; only the sizes, the look and the way they are animated differ.
    root.SetLayer(Layers::Character);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    // The zombie's capsule, 1.8 high and centred at 0.9, reaches from the ground to its full
    // height, so the root's origin lies at its feet.
    capsule->SetCenter({0, worm ? 0.4f : 0.9f, 0});
    capsule->SetHeight(worm ? 0.8f : 1.8f);
    capsule->SetRadius(worm ? 0.5f : 0.35f);
    // Kinematic because the agent moves the body over the walkable mesh; physics acting on it as
    // well would work against that.
    root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    root.AddComponent<engine::NavMeshAgent>();
    const auto skin = assets::Material(worm ? "KitWormSkin" : "KitZombieSkin", worm ? engine::Color(0.55f, 0.35f, 0.3f, 1)
                                                                                     : engine::Color(0.35f, 0.55f, 0.3f, 1));
    if (worm) {
        // Three segments on a chain of bones the clips bend.
        engine::Transform* parent = root.transform();
        const float sizes[] = {0.8f, 0.7f, 0.55f};
        for (int i = 0; i < 3; ++i) {
            // The names "wormSegment1" to "wormSegment3" are the ones RegisterWormClips keys its
            // rotations on, so both places must change together.
            auto* bone = GameObject::Create("wormSegment" + std::to_string(i + 1), parent);
            // The first offset is from the root, the others from the segment before. From the root
            // they lie at z 0.4, -0.15 and -0.7, each 0.05 lower than the last. A turn of one
            // segment carries those behind it along.
            bone->transform()->SetLocalPosition(i == 0 ? Vector3(0, 0.4f, 0.4f) : Vector3(0, -0.05f, -0.55f));
            assets::AddVisual(*bone, "Look", assets::Shape::Sphere, skin, Vector3(0), Vector3(sizes[i]));
            parent = bone->transform();
        }
        auto* clips = root.AddComponent<engine::Animation>();
        // Nothing plays by itself; the CaveWorm is given the clip names below and chooses among
        // them.
        clips->SetPlayAutomatically(false);
        // The first three are one-second loops, while the collapse below runs once over 1.5
        // seconds.
        for (const char* name : {"KitWormIdle", "KitWormMove", "KitWormAttack"}) clips->AddClip({name, 1.0f, true});
        clips->AddClip({"KitWormDead", 1.5f, false});
        auto* ai = root.AddComponent<Game::Damage::CaveWorm>();
        ai->ClipIdle = "KitWormIdle";
        ai->ClipMove = "KitWormMove";
        ai->ClipAttack = "KitWormAttack";
        ai->ClipDead = "KitWormDead";
    } else {
        assets::AddVisual(root, "Body", assets::Shape::Capsule, skin, {0, 0.9f, 0}, {0.7f, 0.9f, 0.7f});
        assets::AddVisual(root, "Arms", assets::Shape::Cube, skin, {0, 1.3f, 0.35f}, {0.8f, 0.15f, 0.6f});
        auto* animator = root.AddComponent<engine::Animator>();
        // Loaded by the name under which RegisterKitDemoScenes registers BuildZombieController.
        animator->SetRuntimeAnimatorController(engine::AnimatorController::Load("KitZombie"));
        root.AddComponent<Game::Damage::Zombie>();
    }
}

void BuildZombieController(engine::AnimatorController& c) {
    c.AddFloat("Speed").AddBool("Injured").AddBool("Die");
    auto& base = c.AddLayer("Base Layer");
    base.AddState("Idle", 2.0f).Loop();
    base.AddState("Walk", 1.2f).Loop();
    base.AddState("Dead", 1.5f);
    // Above 0.1 the zombie walks and below it stands. At exactly 0.1 neither condition holds, so
    // it stays in the state it is in.
    base.state("Idle").AddTransition("Walk").Greater("Speed", 0.1f).Duration(0.2f);
    base.state("Walk").AddTransition("Idle").Less("Speed", 0.1f).Duration(0.2f);
    // Reachable from any state, so death interrupts a walk as well. No transition leads out of
    // Dead, and the state does not loop.
    base.AddAnyStateTransition("Dead").If("Die");
}

void BuildZombieDemo(engine::Scene& scene) {
    Arena(scene);
    // The player starts at z -20, with the gate at -5 and the spawner at 25, so the straight way
    // towards the spawner leads through the gate.
    Game::Players::Player* player = PlayerWorld({0, 0, -20});
    KitRig({0, 0, -20}, player->transform(), Modes::Type::RTS, Game::InputPreset::RTS);
    BuildPlayerManagers({0, 0, -20}, 0);
    Projector();
    // The player walks where the views click.
    player->gameObject()->AddComponent<Game::Players::AIController>();

    auto* spawner = GameObject::Create("ZombieSpawner");
    spawner->transform()->SetPosition({0, 0, 25});
    auto* spawn = spawner->AddComponent<Game::ZombieSpawner>();
    // Both templates are found by name and are registered in RegisterKitDemoScenes, which has to
    // run before this scene is built.
    spawn->ZombiePrefab = engine::Templates::Find(std::string(KitDemo::ZombieTemplate));
    spawn->WormPrefab = engine::Templates::Find(std::string(KitDemo::WormTemplate));
    // Walking through the gate calls the wave once.
    auto* gate = GameObject::Create(std::string(KitDemo::SpawnVolume));
    gate->SetLayer(Layers::CameraEvent);
    gate->transform()->SetPosition({0, 1.5f, -5});
    auto* box = gate->AddComponent<engine::BoxCollider>();
    // Around the gate's centre this covers x from -10 to 10, height 0 to 3 and z from -6 to -4.
    // Being a trigger it lets bodies through.
    box->SetSize({20, 3, 2});
    box->SetIsTrigger(true);
    auto* event = gate->AddComponent<Game::CameraEvent>();
    event->Type = Game::Events::EventType::CustomMessage;
    event->CustomObject = spawner;
    // The message is matched by its text, so this must stay the same as the name the spawner
    // answers to.
    event->StringParam0 = "SpawnHellOnce";
    event->RestoreOnExit = false;

    auto* hud = GameObject::Create("ZombieHUD");
    hud->AddComponent<engine::Text>();
    hud->AddComponent<Game::ZombieHUD>();
    auto* bar = GameObject::Create("HealthBar")->AddComponent<Game::HealthBar>();
    auto* splash = GameObject::Create("BloodScreenSplash");
    // A material of its own, since the splash changes while the scene runs and the shared one
    // should not. Its alpha of 0 keeps the splash unseen at first.
    splash->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>(*assets::Material("KitBloodSplash", {0.7f, 0, 0, 0})));
    splash->AddComponent<Game::BloodScreenSplash>();
    // The player's hits show on the bar and the splash.
    engine::Ptr<Game::HealthBar> barRef = bar;
    // Bound to the player because the callback keeps a plain pointer to it. The bar may go
    // earlier, so it is held by a handle and checked.
    player->DamageEvent.AddBound(player, [player, barRef](float, Game::Damage::HitEntity*) {
        // The bar takes percent: 45 of 60 health gives 75. A maximum of 0 would divide by zero, so
        // the player's Max has to be above it.
        if (auto* b = barRef.get()) b->SetHealth(player->Health.Current / player->Health.Max * 100);
        if (auto* s = Game::BloodScreenSplash::Instance()) s->Hit();
    });
    Help();
}

void BuildMobileDemo(engine::Scene& scene) {
    Arena(scene);
    auto* dummy = Dummy({0, 0, 0});
    GameObject::Create("TargetManager")->AddComponent<Game::TargetManager>();
    // Moves as a third person camera but reads the FPS preset, so mode and preset are given
    // separately here.
    GameObject* rig = KitRig({0, 0, 0}, dummy->transform(), Modes::Type::ThirdPerson, Game::InputPreset::FPS);
    // Set on the InputManager that came with the rig, so KitRig has to run first.
    rig->transform()->Find("CameraInput")->gameObject()->GetComponent<Game::InputManager>()->MobileInput = true;
    auto* host = GameObject::Create("MobileControls", rig->transform())->AddComponent<Game::MobileControls>();
    host->LoadLayout(Game::MobileControls::Layout::ThirdPerson);
    auto* menu = GameObject::Create("DummyDemo")->AddComponent<Game::DummyDemo>();
    menu->player = dummy->transform();
    Help();
}

}  // namespace

// The list is made on the first call and returned by reference. Its names and indexes 20 to 31
// must match those that RegisterKitDemoScenes gives the scene manager.
const std::vector<KitDemo::Scene>& KitDemo::Scenes() {
    static const std::vector<Scene> scenes = {
        {"DummyDemo", 20},      {"DummyDemoRTS", 21},   {"DummyDemoRPG", 22},     {"DummyDemoOrbit", 23},
        {"DummyDemoLookAt", 24}, {"DummyDemoFPS", 25},  {"DummyDemoDebug", 26},   {"DemoMain", 27},
        {"MultiplayerDemo", 28}, {"TestCustomInput", 29}, {"ZombieDemo", 30},     {"MobileDemo", 31},
    };
    return scenes;
}

// The worm's clips: a slow sway at rest, a crawl that waves the chain, a rear and strike, and a
// collapse.
void RegisterWormClips() {
    // Keys one full sine turn on each segment at five times from 0 to 1. Each segment runs a
    // quarter turn ahead of the one before: at 25 degrees the first goes 0, 25, 0, -25, 0 and the
    // second 25, 0, -25, 0, 25. The last key equals the first, so the clip loops without a jump.
    auto wave = [](engine::PoseClip& c, float degrees, bool vertical) {
        for (int i = 0; i < 3; ++i) {
            const std::string bone = "wormSegment" + std::to_string(i + 1);
            for (int k = 0; k <= 4; ++k) {
                const float t = static_cast<float>(k) / 4;
                const float a = degrees * std::sin((t + 0.25f * static_cast<float>(i)) * 6.2831853f);
                // Turning about x lifts and lowers the segments, turning about y swings them
                // sideways.
                c.Rotation(bone, t, vertical ? engine::Quat::Euler(a, 0, 0) : engine::Quat::Euler(0, a, 0));
            }
        }
    };
    engine::PoseClip::Register("KitWormIdle", [wave](engine::PoseClip& c) { wave(c, 6, false); });
    engine::PoseClip::Register("KitWormMove", [wave](engine::PoseClip& c) { wave(c, 25, false); });
    engine::PoseClip::Register("KitWormAttack", [wave](engine::PoseClip& c) { wave(c, 35, true); });
    engine::PoseClip::Register("KitWormDead", [](engine::PoseClip& c) {
        for (int i = 0; i < 3; ++i) {
            const std::string bone = "wormSegment" + std::to_string(i + 1);
            // The segments are chained and turn about the same axis, so the angles add up: the
            // first rolls 80 degrees, the second ends at 100 and the third at 120.
            c.Rotation(bone, 0, engine::Quat::Euler(0, 0, 0)).Rotation(bone, 1, engine::Quat::Euler(0, 0, i == 0 ? 80.0f : 20.0f));
        }
    });
}

void RegisterKitDemoScenes() {
    RegisterWormClips();
    // The help's Chinese reaches beyond the atlas's common set.
    for (auto mode : {Modes::Type::ThirdPerson, Modes::Type::RTS, Modes::Type::RPG, Modes::Type::LookAt, Modes::Type::Orbit,
                      Modes::Type::Dead})
        engine::GuiSystem::RequestGlyphs(Game::HelpScreen::Text(mode));
    engine::GuiSystem::RequestGlyphs(Game::HelpScreen::RespawnHint);
    engine::AnimatorController::Register("KitZombie", BuildZombieController);
    // The two templates share one builder; the flag picks the zombie or the worm.
    engine::Templates::Register(std::string(KitDemo::ZombieTemplate), [](GameObject& root) { ZombieBody(root, false); });
    engine::Templates::Register(std::string(KitDemo::WormTemplate), [](GameObject& root) { ZombieBody(root, true); });
    // The order matters: the index counts up from 20 through this table, so a row's place has to
    // match its index in KitDemo::Scenes.
    const std::pair<const char*, Modes::Type> dummies[] = {
        {"DummyDemo", Modes::Type::ThirdPerson}, {"DummyDemoRTS", Modes::Type::RTS},       {"DummyDemoRPG", Modes::Type::RPG},
        {"DummyDemoOrbit", Modes::Type::Orbit},  {"DummyDemoLookAt", Modes::Type::LookAt}, {"DummyDemoFPS", Modes::Type::FPS},
        {"DummyDemoDebug", Modes::Type::Debug},
    };
    int index = 20;
    for (const auto& [name, mode] : dummies) {
        // A plain copy, since a structured binding can't be captured by a lambda before C++20. It
        // is captured by value because the lambda runs long after this loop and its table are
        // gone.
        const Modes::Type start = mode;
        engine::SceneManager::Register(name, index++, [start](engine::Scene& s) { DummyScene(s, start); });
    }
    // These indexes go on by hand from the seven rows above, which use 20 to 26. Another row in
    // that table would take 27 as well, so the numbers from here on would have to move.
    engine::SceneManager::Register("DemoMain", 27, BuildDemoMain);
    engine::SceneManager::Register("MultiplayerDemo", 28, BuildMultiplayerDemo);
    engine::SceneManager::Register("TestCustomInput", 29, BuildTestCustomInput);
    engine::SceneManager::Register("ZombieDemo", 30, BuildZombieDemo);
    engine::SceneManager::Register("MobileDemo", 31, BuildMobileDemo);
}

}  // namespace content
