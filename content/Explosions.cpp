/*
 * Builds blast content in two phases: RegisterExplosionTemplates files a builder under each
 * template name, and BuildExplosions later places objects made from some of them. The templates
 * refer to one another by name: a launcher finds its projectile, the projectile its explosion, the
 * explosion its effect. A builder puts colliders, visuals and components on the root it is given
 * and leaves the running to the game classes. AddVehicleFire hangs the same smoke, wreck and
 * explosion templates on an existing car, so registration has to come before it and before
 * BuildExplosions.
 */
#include "content/Explosions.h"

#include <string>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/EffectsContent.h"
#include "content/Tables.h"
#include "content/Vehicles.h"
#include "content/VehiclesHeavy.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/weapons/EffectArea.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/Projectile.h"

namespace content {

using assets::AddVisual;
using assets::Shape;
using engine::Color;
using engine::GameObject;
using engine::Vector3;
namespace B = Blasts;

// The puff does not start by itself, since playOnAwake is off: whoever owns the object has to play
// it. A loop emits by rate and a one-shot by a single burst at time 0; a burst of 0 adds none.
// Particles live in world space, so a moving parent leaves them behind as a trail.
engine::ParticleSystem* Puff(GameObject& parent, const char* name, Color color, float speed, float life, float size,
                             bool loop, float rate, int burst) {
    auto* go = GameObject::Create(name, parent.transform());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.loop = loop;
    ps->main.duration = loop ? 1.0f : 0.5f;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = life;
    ps->main.startSpeed = speed;
    ps->main.startSize = size;
    ps->main.startColor = color;
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = rate;
    if (burst > 0) ps->emission.bursts.push_back({0, burst});
    ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->shape.radius = size * 0.3f;
    ps->colorOverLifetime.enabled = true;
    // The colour keys multiply the start colour and fade its alpha to zero. The size curve below
    // runs from 0.6 to 1.6 of the start size, so a 1.6 particle grows from 0.96 to 2.56.
    ps->colorOverLifetime.color.keys = {{0, Color::white()}, {1, Color(1, 1, 1, 0)}};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = engine::AnimationCurve::Linear(0, 0.6f, 1, 1.6f);
    return ps;
}

namespace {

// The layer has to lie between 0 and 31, as shifting a 32-bit value further is undefined.
constexpr std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }

// Blasts reach people, vehicles, ragdoll bones, props and loose things; walls shield.
constexpr std::uint32_t AffectedLayers = Bit(Layers::Default) | Bit(Layers::ComplexStaticObject) |
                                        Bit(Layers::SmallDynamic) | Bit(Layers::BigDynamic) | Bit(Layers::Character);
// SimpleStaticObject is left out of the affected mask above, while ComplexStaticObject is in it,
// so barrels and crates take blasts rather than block them.
constexpr std::uint32_t BlockerLayers = Bit(Layers::SimpleStaticObject);


// Three one-shot bursts on children of the root, the smoke lasting longest at 1.8 seconds. Both
// the effect template and the scene's own ExplosionSFX object are filled from here, so a change
// shows in both.
void BuildFx(GameObject& root) {
    Puff(root, "Fireball", {1, 0.55f, 0.1f, 1}, 5, 0.5f, 1.6f, false, 0, 24);
    Puff(root, "Core", {1, 0.9f, 0.5f, 1}, 2, 0.25f, 2.2f, false, 0, 8);
    Puff(root, "Smoke", {0.15f, 0.14f, 0.13f, 1}, 1.5f, 1.8f, 2.4f, false, 0, 16);
}

// The effect is looked up by name when the builder runs, so B::Fx has to be registered by then.
// The two masks are the same for the three blasts; damage, range and force are what tell them
// apart.
void Blast(GameObject& root, float damage, float range, float force) {
    auto* blast = root.AddComponent<Game::Weapons::Explosion>();
    blast->AffectedLayerMask = engine::LayerMask(AffectedLayers);
    blast->ExplosionBlockerLayerMask = engine::LayerMask(BlockerLayers);
    blast->ExplosionFxPrefab = engine::Templates::Find(B::Fx);
    blast->MaxDamage = damage;
    blast->ExplosionRange = range;
    blast->MaxForce = force;
}

// A projectile body: a small sphere on "Default", swept each step so it never passes through a
// wall or a person.
engine::Rigidbody* ProjectileBody(GameObject& root, float radius, float mass, bool gravity) {
    root.SetLayer(Layers::Default);
    root.AddComponent<engine::SphereCollider>()->SetRadius(radius);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(gravity);
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    return body;
}

GameObject* Trail(GameObject& root, Color color) {
    auto* trail = GameObject::Create("Trail", root.transform());
    AddVisual(*trail, "Flame", Shape::Sphere, assets::Material("RocketFlame", color), {0, 0, -0.25f}, {0.12f, 0.12f, 0.3f});
    trail->SetActive(false);
    return trail;
}

void RocketBody(GameObject& root) {
    AddVisual(root, "Shell", Shape::Cylinder, assets::Material("RocketShell", {0.5f, 0.52f, 0.45f, 1}), {0, 0, 0},
              {0.12f, 0.25f, 0.12f}, engine::Quat::Euler(90, 0, 0));
}

// Gravity is off, so the rocket does not drop. Its range, damage and force are set here as well as
// on the RocketExplosion template (range 5, damage 100, force 2000), so a change to one set leaves
// the other as it was.
void BuildRocket(GameObject& root) {
    ProjectileBody(root, 0.1f, 5, false);
    RocketBody(root);
    auto* rocket = root.AddComponent<Game::Weapons::BallisticProjectile>();
    rocket->ExplosionPrefab = engine::Templates::Find(B::Rocket);
    rocket->Trail = Trail(root, {1, 0.6f, 0.2f, 1});
    rocket->ExplosionRange = 5;
    rocket->ExplosionDamage = 120;
    rocket->ExplosionForce = 1500;
    rocket->ProjectileDamage = 60;
    rocket->DetachedTrail = engine::Templates::Find(B::RocketSmoke);
    rocket->DetachedTrailLifeTime = 2;
}

void BuildRocketSmoke(GameObject& root) { Puff(root, "Smoke", {0.8f, 0.8f, 0.8f, 0.8f}, 0.2f, 1.2f, 0.35f, true, 40, 0); }

void BuildHomingRocket(GameObject& root) {
    ProjectileBody(root, 0.1f, 5, false);
    RocketBody(root);
    auto* rocket = root.AddComponent<Game::Weapons::HomingProjectile>();
    rocket->ExplosionPrefab = engine::Templates::Find(B::Rocket);
    rocket->Trail = Trail(root, {0.4f, 0.7f, 1, 1});
    rocket->ExplosionRange = 4;
    rocket->ExplosionDamage = 100;
    rocket->ProjectileDamage = 50;
    rocket->FirstPoint = {0, 2, 3};
    rocket->Speed = 25;
}

// The trigger gets no radius in this method; the area holds MinRadius and MaxRadius instead. At 1
// metre per second the growth from 1.5 to 3 takes 1.5 of the 5 seconds, and a tic each 0.5 seconds
// makes about 10 tics, or 80 damage for someone who stays in throughout.
void BuildFireArea(GameObject& root) {
    root.SetLayer(Layers::Default);
    auto* trigger = root.AddComponent<engine::SphereCollider>();
    trigger->SetIsTrigger(true);
    auto* fx = GameObject::Create("Flames", root.transform());
    Puff(*fx, "Flames", {1, 0.45f, 0.05f, 1}, 1.2f, 0.6f, 0.6f, true, 30, 0);
    Puff(*fx, "Smoke", {0.2f, 0.18f, 0.16f, 1}, 1.5f, 1.5f, 1.2f, true, 8, 0);
    // Has to run before the GetComponent below, since nothing else in this method puts an AreaVFX
    // on the flames object.
    AddFireAreaLook(*fx, *trigger);
    auto* visual = fx->GetComponent<Game::Weapons::AreaVFX>();
    auto* area = root.AddComponent<Game::Weapons::DamageOverTimeArea>();
    area->TriggerCollider = trigger;
    area->EffectDuration = 5;
    // Narrower than the blast mask: Default and ComplexStaticObject are absent, so projectiles,
    // barrels and crates are not in the fire's reach.
    area->AffectedLayers = engine::LayerMask(Bit(Layers::Character) | Bit(Layers::SmallDynamic) | Bit(Layers::BigDynamic));
    area->VisualEffects = visual;
    area->MinRadius = 1.5f;
    area->MaxRadius = 3;
    area->GrowPerSecond = 1;
    area->TicPeriod = 0.5f;
    area->DamagePerTic = 8;
    area->DamageType = Game::Damage::DamageType::Energy;
}

// Unlike the rockets it falls under gravity, and its launcher passes a curve rate of 0.25 where
// theirs pass 0. Besides its explosion it names the FireArea template, a separate object with a
// duration of its own.
void BuildGrenade(GameObject& root) {
    ProjectileBody(root, 0.08f, 5, true);
    AddVisual(root, "Shell", Shape::Sphere, assets::Material("GrenadeShell", {0.25f, 0.3f, 0.2f, 1}), {0, 0, 0},
              {0.16f, 0.16f, 0.16f});
    auto* grenade = root.AddComponent<Game::Weapons::EffectAreaProjectile>();
    grenade->ExplosionPrefab = engine::Templates::Find(B::Grenade);
    grenade->Trail = Trail(root, {1, 0.9f, 0.6f, 1});
    grenade->ExplosionRange = 4;
    grenade->ExplosionDamage = 60;
    grenade->ProjectileDamage = 20;
    grenade->AreaEffectPrefab = engine::Templates::Find(B::FireArea);
    grenade->ReturnToPoolDelay = 1;
}

// A tube on the shoulder; the muzzle a metre out along it, clear of the carrier's capsule.
Game::Weapons::RangeWeaponProjectile* Launcher(GameObject& root, const char* name, Color color, std::string_view projectile,
                                               float speed, float curve, float delay) {
    auto* model = GameObject::Create("Model", root.transform());
    AddVisual(*model, "Tube", Shape::Cylinder, assets::Material(std::string(name) + "Tube", color), {0, 0.08f, 0.25f},
              {0.14f, 0.45f, 0.14f}, engine::Quat::Euler(90, 0, 0));
    auto* muzzle = GameObject::Create("Muzzle", root.transform());
    muzzle->transform()->SetLocalPosition({0, 0.08f, B::MuzzleReach});
    auto* gun = root.AddComponent<Game::Weapons::RangeWeaponProjectile>();
    gun->Name = name;
    gun->Type = Game::Weapons::WeaponTypes::Heavy;
    gun->RangedWeaponType = Game::Weapons::RangedWeaponType::RocketLauncher;
    gun->Projectile = engine::Templates::Find(projectile);
    gun->ProjectileSpeedRate = speed;
    gun->CurveRate = curve;
    gun->AttackDelay = delay;
    gun->Damage = 60;
    gun->WeaponDamageType = Game::Damage::DamageType::Explosion;
    // The magazine starts full at 4, and the reserve of 40 is ten more loads, 44 shots in all.
    gun->AmmoCartridgeCapacity = gun->ammoInCartridgeCount = 4;
    gun->AmmoOutOfCartridgeCount = 40;
    gun->RechargeDelay = 2;
    gun->SoundAttack = engine::Resources::LoadAudioClip("Sounds/ShotgunShot");
    return gun;
}

void BuildRocketLauncher(GameObject& root) {
    Launcher(root, "RocketLauncher", {0.3f, 0.35f, 0.25f, 1}, B::RocketProjectile, 60, 0, 0.8f)->AmmoType =
        Game::Weapons::AmmoTypes::Rocket;
}
void BuildHomingLauncher(GameObject& root) {
    Launcher(root, "HomingLauncher", {0.25f, 0.3f, 0.4f, 1}, B::HomingRocket, 20, 0, 1)->AmmoType =
        Game::Weapons::AmmoTypes::HomingRocket;
}
void BuildGrenadeLauncher(GameObject& root) {
    Launcher(root, "GrenadeLauncher", {0.35f, 0.3f, 0.2f, 1}, B::GrenadeProjectile, 18, 0.25f, 0.6f)->AmmoType =
        Game::Weapons::AmmoTypes::Grenade;
}

void BuildSmoke(GameObject& root, Color color, float rate, float size, bool fire) {
    Puff(root, "Smoke", color, 1.5f, 2, size, true, rate, 0);
    if (fire) Puff(root, "Fire", {1, 0.45f, 0.05f, 1}, 1, 0.5f, 0.7f, true, 25, 0);
}

// A burnt-out shell with four wheels that fly off and come back when it goes back to its pool.
void BuildWreck(GameObject& root, const Vector3& size, float mass) {
    // The collider covers the shell but not the roof. For a car of height 1.4 the box runs from
    // 0.14 to 0.98 and the roof from 0.91 to 1.33, so the two visuals overlap and show no gap.
    root.SetLayer(Layers::BigDynamic);
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetCenter({0, size.y * 0.4f, 0});
    box->SetSize({size.x, size.y * 0.6f, size.z});
    root.AddComponent<engine::Rigidbody>()->SetMass(mass);
    auto charred = assets::Material("Charred", {0.09f, 0.08f, 0.07f, 1});
    AddVisual(root, "Shell", Shape::Cube, charred, {0, size.y * 0.4f, 0}, {size.x, size.y * 0.6f, size.z});
    AddVisual(root, "Roof", Shape::Cube, charred, {0, size.y * 0.8f, -size.z * 0.05f}, {size.x * 0.85f, size.y * 0.3f, size.z * 0.45f});
    auto* wreck = root.AddComponent<Game::Vehicles::DestroyedCar>();
    auto tyre = assets::Material("Tyre", {0.05f, 0.05f, 0.05f, 1});
    for (int i = 0; i < 4; ++i) {
        // Odd wheels go right and the first two go to the front: 0 is front left, 1 front right, 2
        // rear left, 3 rear right. For a car of 1.9 by 4.4 they stand at x 1.05 or -1.05 and z 1.4
        // or -1.4.
        const float side = i % 2 ? 1.0f : -1.0f;
        auto* wheel = GameObject::Create(i % 2 ? "WheelR" : "WheelL", root.transform());
        wheel->SetLayer(Layers::SmallDynamic);
        wheel->transform()->SetLocalPosition({side * (size.x / 2 + 0.1f), 0.35f, (i < 2 ? 1.0f : -1.0f) * (size.z / 2 - 0.8f)});
        wheel->AddComponent<engine::SphereCollider>()->SetRadius(0.33f);
        auto* body = wheel->AddComponent<engine::Rigidbody>();
        body->SetMass(20);
        AddVisual(*wheel, "Tyre", Shape::Cylinder, tyre, {0, 0, 0}, {0.7f, 0.25f, 0.7f}, engine::Quat::Euler(0, 0, 90));
        (side < 0 ? wreck->LeftWheels : wreck->RightWheels).emplace_back(body);
    }
    wreck->WheelPushStrength = 2000;
}

// BuildTankShape comes first because the three Find calls below look for the children it makes, by
// name. The status sits on the root itself, whereas a car keeps it on its "Body" child, which is
// where AddVehicleFire looks.
void BuildTank(GameObject& root) {
    BuildTankShape(root);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(30000);
    body->SetCenterOfMass({0, 0.8f, 0});
    auto* tank = root.AddComponent<Game::Vehicles::DrivableTank>();
    tank->VehicleControllerPrefab = engine::Templates::Find(VehicleTemplates::CarController);
    tank->Tower = root.transform()->Find("Tower");
    tank->MainGun = root.transform()->Find("Tower/MainGun");
    tank->MainGunOut = root.transform()->Find("Tower/MainGun/MainGunOut");
    auto* status = root.AddComponent<Game::Vehicles::VehicleStatus>();
    status->IsArmored = true;
    status->Health.Setup(1500, 1500);
    status->HitEffect = Game::Damage::HitEffectType::Sparks;
    auto* smokePoint = GameObject::Create("SmokePoint", root.transform());
    smokePoint->transform()->SetLocalPosition({0, 2.2f, -1.5f});
    status->SmokePoint = smokePoint->transform();
    status->CarSmokes = {{Game::Vehicles::VehicleStatus::SmokeState::Low, engine::Templates::Find(B::SmokeLow)},
                         {Game::Vehicles::VehicleStatus::SmokeState::Medium, engine::Templates::Find(B::SmokeMedium)},
                         {Game::Vehicles::VehicleStatus::SmokeState::Critical, engine::Templates::Find(B::SmokeCritical)}};
    status->DestroyReplace = engine::Templates::Find(B::TankWreck);
    status->Explosion = engine::Templates::Find(B::Vehicle);
    status->ReplacementDestroyTime = 20;
}

// Props that give way to a hard hit or a blast.
void BuildBarrel(GameObject& root) {
    // The object sits on a static layer with no Rigidbody; the mass goes to PseudoDynamicObject
    // instead. The capsule is 0.9 high with its centre at 0.45, so the barrel stands with its foot
    // at the root's origin.
    root.SetLayer(Layers::ComplexStaticObject);
    auto* c = root.AddComponent<engine::CapsuleCollider>();
    c->SetRadius(0.3f);
    c->SetHeight(0.9f);
    c->SetCenter({0, 0.45f, 0});
    AddVisual(root, "Drum", Shape::Cylinder, assets::Material("BarrelRed", {0.6f, 0.12f, 0.08f, 1}), {0, 0.45f, 0},
              {0.6f, 0.45f, 0.6f});
    root.AddComponent<Game::PseudoDynamicObject>()->BodyMass = 40;
}

void BuildCrate(GameObject& root) {
    root.SetLayer(Layers::ComplexStaticObject);
    auto* box = root.AddComponent<engine::BoxCollider>();
    box->SetCenter({0, 0.4f, 0});
    box->SetSize({0.8f, 0.8f, 0.8f});
    AddVisual(root, "Box", Shape::Cube, assets::Material("CrateWood", {0.55f, 0.4f, 0.2f, 1}), {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f});
    root.AddComponent<Game::PseudoDynamicObject>()->BodyMass = 25;
}

}  // namespace

// The order runs from what is looked up to what looks it up: effect, explosions, projectiles,
// launchers, and smoke and wrecks before the tank. Keep it when adding a template, so that a Find
// in a builder meets a registered name. The tank also needs the CarController template, which is
// not registered here.
void RegisterExplosionTemplates() {
    using engine::Templates;
    Templates::Register(std::string(B::Fx), [](GameObject& r) {
        BuildFx(r);
        AddExplosionLook(r);
    });
    Templates::Register(std::string(B::Vehicle), [](GameObject& r) { Blast(r, 150, 8, 4000); });
    Templates::Register(std::string(B::Rocket), [](GameObject& r) { Blast(r, 100, 5, 2000); });
    Templates::Register(std::string(B::Grenade), [](GameObject& r) { Blast(r, 60, 4, 1200); });
    Templates::Register(std::string(B::RocketSmoke), BuildRocketSmoke);
    Templates::Register(std::string(B::RocketProjectile), BuildRocket);
    Templates::Register(std::string(B::HomingRocket), BuildHomingRocket);
    Templates::Register(std::string(B::FireArea), BuildFireArea);
    Templates::Register(std::string(B::GrenadeProjectile), BuildGrenade);
    Templates::Register(std::string(B::RocketLauncher), BuildRocketLauncher);
    Templates::Register(std::string(B::HomingLauncher), BuildHomingLauncher);
    Templates::Register(std::string(B::GrenadeLauncher), BuildGrenadeLauncher);
    Templates::Register(std::string(B::SmokeLow), [](GameObject& r) { BuildSmoke(r, {0.75f, 0.75f, 0.75f, 0.6f}, 6, 0.6f, false); });
    Templates::Register(std::string(B::SmokeMedium), [](GameObject& r) { BuildSmoke(r, {0.35f, 0.35f, 0.35f, 0.8f}, 12, 0.9f, false); });
    Templates::Register(std::string(B::SmokeCritical), [](GameObject& r) { BuildSmoke(r, {0.1f, 0.1f, 0.1f, 0.9f}, 20, 1.2f, true); });
    Templates::Register(std::string(B::CarWreck), [](GameObject& r) { BuildWreck(r, {1.9f, 1.4f, 4.4f}, 1000); });
    Templates::Register(std::string(B::TankWreck), [](GameObject& r) { BuildWreck(r, {3.2f, 2.0f, 6.4f}, 20000); });
    Templates::Register(std::string(B::Tank), BuildTank);
    Templates::Register(std::string(B::Barrel), BuildBarrel);
    Templates::Register(std::string(B::Crate), BuildCrate);
}

// Leaves the car untouched when it has no "Body" child or that child has no VehicleStatus, so the
// status has to be in place before the call. The smoke point hangs on the car's root and not on
// the body. The heavy flag changes nothing but the wreck.
void AddVehicleFire(GameObject& car, bool heavy) {
    engine::Transform* body = car.transform()->Find("Body");
    auto* status = body ? body->GetComponent<Game::Vehicles::VehicleStatus>() : nullptr;
    if (!status) return;
    auto* smokePoint = GameObject::Create("SmokePoint", car.transform());
    smokePoint->transform()->SetLocalPosition({0, 1.0f, 1.6f});
    status->SmokePoint = smokePoint->transform();
    using State = Game::Vehicles::VehicleStatus::SmokeState;
    status->CarSmokes = {{State::Low, engine::Templates::Find(B::SmokeLow)},
                         {State::Medium, engine::Templates::Find(B::SmokeMedium)},
                         {State::Critical, engine::Templates::Find(B::SmokeCritical)}};
    status->DestroyReplace = engine::Templates::Find(heavy ? B::TankWreck : B::CarWreck);
    status->Explosion = engine::Templates::Find(B::Vehicle);
    status->ReplacementDestroyTime = 15;
    status->HitEffect = Game::Damage::HitEffectType::Sparks;
    // Enough for a rifle's magazine to take it through every smoke stage.
    status->Health.Setup(300, 300);
}

// Needs the templates registered first, as the results of Find are dereferenced at once.
void BuildExplosions(const Vector3& playerStart) {
    auto* sfx = GameObject::Create(std::string(B::Sfx));
    BuildFx(*sfx);
    sfx->AddComponent<Game::Weapons::ExplosionSFX>();
    auto* props = GameObject::Create(std::string(B::Props));
    for (int i = 0; i < 6; ++i) {
        // Even numbers make barrels and odd ones crates, 1.5 metres apart: six props span 7.5
        // metres, from 12 to 4.5 metres on the -x side of the start.
        const Vector3 at = playerStart + B::PropsFromPlayerStart + Vector3(1.5f * static_cast<float>(i), 0, 0);
        GameObject* prop = engine::Instantiate(*engine::Templates::Find(i % 2 ? B::Crate : B::Barrel), at,
                                               engine::Quat::Identity(), props->transform());
        prop->SetName(i % 2 ? "Crate" : "Barrel");
    }
    // The tank comes from the pool, so without a registered PoolManager the scene has no parked
    // tank. The turn of 90 degrees about y points it along +x.
    if (auto* pools = Game::PoolManager::Registered())
        pools->GetFromPool(*engine::Templates::Find(B::Tank), playerStart + B::TankFromPlayerStart, engine::Quat::Euler(0, 90, 0));
}

}  // namespace content
