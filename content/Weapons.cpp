/*
 * Provides what guns need in the game: their templates, the flashes and hit effects, the animator
 * layer that raises the arm and shoots, the weapon display, and practice dummies to fire at. A gun
 * builder shapes a model from boxes and cylinders, then passes a row of GunValues through AddGun
 * and adjusts what the row cannot express. The animator side registers its arm poses first and
 * then builds states that name them. BuildWeapons sets up the scene around a player and puts off
 * handing out the start weapons, which go to the player's WeaponController if the stored loadout
 * is empty.
 */
#include "content/Weapons.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/GunGrips.h"
#include "content/ComboContent.h"
#include "content/EffectsContent.h"
#include "content/Tables.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/damage/HitEntity.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/HitEffects.h"
#include "game/weapons/ShootingAssistant.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"

namespace content {

using assets::AddVisual;
using assets::Shape;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Game::Weapons::AmmoTypes;
using Game::Weapons::RangedWeaponType;
using Game::Weapons::WeaponNameList;
using Game::Weapons::WeaponSlotTypes;
using Game::Weapons::WeaponTypes;
namespace W = WeaponContent;

namespace {

// ---------------------------------------------------------------- icons

// A 64 x 32 silhouette: the body, the barrel and the grip as boxes (x, y, w, h in pixels).
struct Box {
    // Rows count upwards from the bottom: the Glock's grip starts at y 4 and lies beneath its body
    // at y 16.
    int x, y, w, h;
};

// Paints the boxes in one flat colour over a transparent 64 x 32 picture, so where boxes overlap
// nothing changes. Parts beyond the right or top edge are cut off by the loops' conditions; x and
// y themselves must not be negative, as they go straight into the index. The pixel at x 3, y 2 is
// entry 2 * 64 + 3 = 131.
engine::SpriteRef Icon(const std::string& name, Color color, std::initializer_list<Box> boxes) {
    constexpr int w = 64, h = 32;
    auto texture = std::make_shared<engine::Texture2D>(w, h);
    texture->name = name + "Icon";
    std::vector<Color> pixels(w * h, Color::clear());
    for (const Box& b : boxes)
        for (int y = b.y; y < b.y + b.h && y < h; ++y)
            for (int x = b.x; x < b.x + b.w && x < w; ++x) pixels[static_cast<std::size_t>(y * w + x)] = color;
    texture->SetPixels(0, 0, w, h, pixels);
    texture->Apply();
    auto sprite = engine::UISprite::Create(name + "Icon", "", engine::Rect(0, 0, w, h));
    // A SpriteRef points to a const sprite, so the texture is put in through a cast, here, before
    // the sprite is handed to anyone.
    std::const_pointer_cast<engine::UISprite>(sprite)->texture = texture;
    return sprite;
}

}  // namespace

engine::SpriteRef FistsIcon() {
    // Drawn on the first call and kept for good; later calls return the same sprite. The gun
    // builders, by contrast, draw their icons each time they run.
    static const engine::SpriteRef icon = Icon("Fists", {0.95f, 0.78f, 0.62f, 1},
                                               {{22, 4, 22, 16}, {20, 18, 28, 10}, {14, 8, 9, 9}, {44, 8, 6, 14}});
    return icon;
}

namespace {

// Callers give the bare name and the folder is added here, so "BulletHit" loads
// "Sounds/BulletHit".
engine::AudioClipPtr Clip(const char* name) { return engine::Resources::LoadAudioClip(std::string("Sounds/") + name); }

// ---------------------------------------------------------------- guns

GameObject* Point(GameObject& parent, const char* name, const Vector3& local) {
    // An empty object that marks a place and direction on a gun. Unlike a visual it has no
    // geometry, and it keeps the identity rotation unless the caller turns it.
    auto* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(local);
    return go;
}

// The model: a receiver box, a barrel along +z and a grip; the muzzle at the barrel's end.
GameObject* Model(GameObject& root, const char* material, Color color, Vector3 receiver, float barrelLength, float barrelWidth) {
    // The gun's origin is where the hand holds it, 0.04 ahead of the receiver's rear face. For the
    // Glock, with a receiver 0.17 long and a barrel of 0.03, the receiver runs from -0.04 to 0.13
    // and the muzzle comes out at 0.16.
    auto* model = GameObject::Create("Model", root.transform());
    auto metal = assets::Material(material, color);
    AddVisual(*model, "Receiver", Shape::Cube, metal, {0, 0.03f, receiver.z * 0.5f - 0.04f}, receiver);
    // The cylinder's axis is its Y; the turn of 90 degrees about X lays it along the gun's +Z, so
    // the length belongs in the Y scale.
    AddVisual(*model, "Barrel", Shape::Cylinder, metal, {0, 0.05f, receiver.z - 0.04f + barrelLength * 0.5f},
              {barrelWidth, barrelLength, barrelWidth}, engine::Quat::Euler(90, 0, 0));
    AddVisual(*model, "Grip", Shape::Cube, assets::Material("GunGrip", {0.1f, 0.08f, 0.06f, 1}), {0, -0.05f, 0},
              {0.03f, 0.1f, 0.045f}, engine::Quat::Euler(15, 0, 0));
    // Hung on the root rather than on the model, so hiding or turning the model leaves the muzzle
    // in place.
    Point(root, "Muzzle", {0, 0.05f, receiver.z - 0.04f + barrelLength});
    return model;
}

// Rows are written by position, without field names. The five floats stand side by side, so two
// swapped numbers still compile: in the Glock's row 20, 0.25, 1, 1, 1.2 are damage, delay,
// scatter, kick and recharge delay, in that order.
struct GunValues {
    const char* name;
    WeaponTypes type;
    RangedWeaponType rangedType;
    AmmoTypes ammo;
    WeaponNameList listName;
    float damage, delay, scatter, kick, rechargeDelay;
    int capacity;
    const char* shot;
};

// Works for any component type that has the ranged weapon's fields, which lets the minigun and the
// lasergun use their own classes. The gun is returned so that the builder can add to these values
// or replace them afterwards, as the laser weapons do with the tracer.
template <class Gun>
Gun* AddGun(GameObject& root, const GunValues& v) {
    auto* gun = root.AddComponent<Gun>();
    gun->Name = v.name;
    gun->Type = v.type;
    gun->RangedWeaponType = v.rangedType;
    gun->AmmoType = v.ammo;
    gun->WeaponNameInList = v.listName;
    gun->Damage = v.damage;
    gun->AttackDelay = v.delay;
    gun->ScatterAngle = v.scatter;
    gun->FireKickPower = v.kick;
    gun->RechargeDelay = v.rechargeDelay;
    gun->AmmoCartridgeCapacity = v.capacity;
    // A new gun starts with a full cartridge.
    gun->ammoInCartridgeCount = v.capacity;
    // The player's reserve is the shared container; what others carry is set where they get it.
    gun->AmmoOutOfCartridgeCount = 0;
    gun->SoundAttack = Clip(v.shot);
    gun->SoundHit = Clip("BulletHit");
    gun->RechargeSound = Clip("GunReload");
    // Found by name, which is why the tracer's template is registered before the guns.
    gun->Tracer = engine::Templates::Find(W::Tracer);
    return gun;
}

void BuildGlock(GameObject& root) {
    Model(root, "GunMetal", {0.12f, 0.12f, 0.14f, 1}, {0.032f, 0.04f, 0.17f}, 0.03f, 0.022f);
    // A damage of 20 at one shot per 0.25 s comes to 80 a second, and the 12 rounds are gone after
    // about three seconds.
    auto* gun = AddGun<Game::Weapons::RangedWeapon>(
        root, {"Glock", WeaponTypes::Pistol, RangedWeaponType::Pistol, AmmoTypes::mm9, WeaponNameList::Glock, 20, 0.25f, 1,
               1, 1.2f, 12, "PistolShot"});
    gun->image = Icon("Glock", {0.85f, 0.85f, 0.9f, 1}, {{8, 16, 34, 9}, {42, 18, 8, 5}, {10, 4, 9, 13}});
    AddSpecialWeaponCombos(root);
}

void BuildShotgun(GameObject& root) {
    Model(root, "ShotgunWood", {0.35f, 0.2f, 0.1f, 1}, {0.05f, 0.07f, 0.45f}, 0.3f, 0.035f);
    auto* gun = AddGun<Game::Weapons::RangedWeapon>(
        root, {"Shotgun", WeaponTypes::Shotgun, RangedWeaponType::Shotgun, AmmoTypes::cal12, WeaponNameList::Shotgun, 12,
               0.8f, 6, 4, 1.6f, 6, "ShotgunShot"});
    // GunValues has no column for this, so it is set on the finished component; the other guns
    // keep the class's own default.
    gun->ShotgunBulletsCount = 8;
    gun->image = Icon("Shotgun", {0.9f, 0.7f, 0.45f, 1}, {{2, 15, 30, 8}, {30, 18, 32, 4}, {4, 6, 8, 10}});
    // The receiver's underside is at -0.005 and it runs forward to 0.41, so the left hand's point
    // at y -0.03 and z 0.3 lies just beneath its front part.
    AddLeftHandGrip(root, {0, -0.03f, 0.3f}, {-0.3f, -0.25f, 0.1f});
}

void BuildAk74(GameObject& root) {
    auto* model = Model(root, "RifleMetal", {0.2f, 0.2f, 0.18f, 1}, {0.05f, 0.08f, 0.5f}, 0.22f, 0.025f);
    // Added to the model that Model returned, so the magazine goes wherever the rest of the
    // rifle's geometry goes. It sits at z 0.18, behind the left hand's point at 0.26.
    AddVisual(*model, "Magazine", Shape::Cube, assets::Material("RifleMag", {0.25f, 0.15f, 0.08f, 1}), {0, -0.06f, 0.18f},
              {0.03f, 0.12f, 0.05f}, engine::Quat::Euler(-15, 0, 0));
    auto* gun = AddGun<Game::Weapons::RangedWeapon>(
        root, {"Ak74", WeaponTypes::Rifle, RangedWeaponType::AssaultRifle, AmmoTypes::NATO556mm, WeaponNameList::Ak74, 25,
               0.1f, 2, 1.5f, 1.5f, 30, "RifleShot"});
    gun->image = Icon("Ak74", {0.8f, 0.8f, 0.7f, 1}, {{2, 16, 36, 8}, {38, 18, 24, 4}, {22, 4, 6, 12}, {8, 8, 6, 9}});
    AddLeftHandGrip(root, {0, -0.03f, 0.26f}, {-0.3f, -0.25f, 0.08f});
}

// Does not use Model: the barrels have to be a separate object that can spin while the housing and
// handle stay still. For the same reason it places its own "Muzzle" point.
void BuildMinigun(GameObject& root) {
    auto* model = GameObject::Create("Model", root.transform());
    auto metal = assets::Material("MinigunMetal", {0.3f, 0.3f, 0.32f, 1});
    AddVisual(*model, "Housing", Shape::Cube, metal, {0, 0.04f, 0.12f}, {0.14f, 0.14f, 0.32f});
    AddVisual(*model, "Handle", Shape::Cube, assets::Material("GunGrip", {0.1f, 0.08f, 0.06f, 1}), {0, 0.15f, 0.1f},
              {0.03f, 0.06f, 0.18f});
    // The barrels turn about the gun's forward axis.
    auto* axis = Point(root, "SpinAxis", {0, 0.04f, 0.3f});
    // The gun takes the axis from this point's Y, and 90 degrees about X turns that Y onto the
    // gun's forward Z. Without the turn the barrels would tumble about the vertical.
    axis->transform()->SetLocalRotation(engine::Quat::Euler(90, 0, 0));
    auto* barrels = GameObject::Create("Barrels", model->transform());
    // At the same height, 0.04, as the spin axis, so the cluster turns in place instead of
    // swinging around a point beside it.
    barrels->transform()->SetLocalPosition({0, 0.04f, 0.55f});
    for (int i = 0; i < 6; ++i) {
        // Six barrels, 60 degrees apart on a circle of radius 0.04. The one with index 1 lands at
        // about (0.02, 0.035), index 3 at (-0.04, 0).
        const float a = static_cast<float>(i) * 60 * engine::Mathf::Deg2Rad;
        AddVisual(*barrels, ("Barrel" + std::to_string(i)).c_str(), Shape::Cylinder, metal,
                  {0.04f * std::cos(a), 0.04f * std::sin(a), 0}, {0.022f, 0.25f, 0.022f}, engine::Quat::Euler(90, 0, 0));
    }
    Point(root, "Muzzle", {0, 0.04f, 0.82f});
    auto* gun = AddGun<Game::Weapons::MinigunRangedWeapon>(
        root, {"Minigun", WeaponTypes::Heavy, RangedWeaponType::Minigun, AmmoTypes::mm762, WeaponNameList::Minigun, 15, 0.05f,
               3, 0.6f, 3, 100, "MinigunShot"});
    gun->BigGun = true;
    // The fields below tie the gun to the objects built above: the model, the cluster that turns
    // and the point that gives the axis. They can be set only now, since AddGun fills in just what
    // the guns have in common.
    gun->WeaponObjects = {model};
    gun->RotatedObject = barrels;
    gun->RotationAxisY = axis->transform();
    gun->RotateToShooting = 10;
    gun->CrankingCounter = 5;
    gun->image = Icon("Minigun", {0.7f, 0.75f, 0.8f, 1}, {{2, 10, 26, 14}, {28, 12, 34, 3}, {28, 16, 34, 3}, {28, 20, 34, 3}});
    // The left hand goes to the handle on top of the housing, at height 0.15 and towards its front
    // end, not beneath the gun as with the shotgun and the rifles.
    AddLeftHandGrip(root, {0, 0.15f, 0.16f}, {-0.3f, 0, 0});
}

void BuildBlaster(GameObject& root) {
    auto* model = Model(root, "BlasterShell", {0.85f, 0.85f, 0.9f, 1}, {0.05f, 0.07f, 0.22f}, 0.08f, 0.04f);
    AddVisual(*model, "Coil", Shape::Sphere, assets::Material("BlasterCoil", {0.2f, 0.7f, 1, 1}), {0, 0.07f, 0.08f},
              {0.045f, 0.045f, 0.045f});
    auto* gun = AddGun<Game::Weapons::RangedWeapon>(
        root, {"Blaster", WeaponTypes::Pistol, RangedWeaponType::Lasergun, AmmoTypes::None, WeaponNameList::Blaster, 30,
               0.35f, 0, 1, 1, 1, "LaserShot"});
    // With ammunition type None the gun draws on energy, here 10 for a shot; the capacity of 1 in
    // the row above is merely a filled-in column of the table.
    gun->EnergyCost = 10;
    gun->ShotSfx = Game::Weapons::ShotSFXType::Laser;
    // AddGun has just set the ordinary bullet tracer, so it is cleared again before the laser's
    // own is added. Doing this ahead of AddGun would have no effect.
    gun->Tracer = nullptr;
    AddLaserTracer(root);
    gun->image = Icon("Blaster", {0.4f, 0.8f, 1, 1}, {{6, 14, 32, 11}, {38, 17, 14, 5}, {10, 4, 9, 11}});
}

void BuildLasergun(GameObject& root) {
    auto* model = Model(root, "LaserShell", {0.15f, 0.25f, 0.2f, 1}, {0.06f, 0.09f, 0.45f}, 0.2f, 0.03f);
    AddVisual(*model, "Cell", Shape::Cube, assets::Material("LaserCell", {0.3f, 1, 0.4f, 1}), {0, 0.1f, 0.15f},
              {0.04f, 0.03f, 0.2f});
    // A different class from the blaster's, with its own field for the energy a shot takes, 5
    // here. The tracer is swapped in the same way, and the alternative laser effect gives it a
    // look apart from the blaster's.
    auto* gun = AddGun<Game::Weapons::EnergyAmmoRangedWeapon>(
        root, {"Lasergun", WeaponTypes::Rifle, RangedWeaponType::Lasergun, AmmoTypes::None, WeaponNameList::Lasergun, 40, 0.5f,
               0, 2, 1, 1, "PlasmaShot"});
    gun->EnergyPerShot = 5;
    gun->ShotSfx = Game::Weapons::ShotSFXType::AlternativeLaser;
    gun->Tracer = nullptr;
    AddLaserTracer(root);
    gun->image = Icon("Lasergun", {0.4f, 1, 0.5f, 1}, {{2, 14, 40, 10}, {42, 17, 20, 4}, {14, 4, 8, 11}});
    AddLeftHandGrip(root, {0, -0.04f, 0.25f}, {-0.3f, -0.25f, 0.08f});
}

// The trace's template: what a gun names as its tracer (the scene's trace group draws it).
void BuildTracer(GameObject&) {}

// ---------------------------------------------------------------- the shot presentation

// A bright dot that stays solid to half its radius, then fades: flashes and traces read as sparks
// where the default soft dot would be a faint haze at a few metres.
std::shared_ptr<engine::Material> SparkLook() {
    // The lambda runs once, on the first call, and the material is then shared by the sparks of
    // all shot effects. A change made to it at run time would show in every one of them.
    static std::shared_ptr<engine::Material> look = [] {
        constexpr int n = 32;
        auto texture = std::make_shared<engine::Texture2D>(n, n);
        texture->name = "ShotSpark";
        // Clamping keeps the opposite edge from bleeding in when the picture is filtered at its
        // border.
        texture->wrapMode = engine::TextureWrapMode::Clamp;
        std::vector<Color> pixels(n * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres are mapped to the range -1 to 1, hence the half pixel: column 0
                // gives -0.97 and column 31 gives 0.97, so the dot is exactly centred.
                const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // The alpha is 1 up to r = 0.5, then falls evenly: r = 0.75 gives 0.5 and r = 1
                // gives 0. The corners reach r = 1.37, where the formula goes negative and the
                // clamp holds it at 0.
                pixels[static_cast<std::size_t>(y * n + x)] = Color(1, 1, 1, std::clamp(2 - 2 * r, 0.0f, 1.0f));
            }
        texture->SetPixels(pixels);
        texture->Apply();
        auto material = std::make_shared<engine::Material>(engine::Shader::Find("Particles/Standard Unlit"));
        material->name = "ShotSpark";
        material->SetMainTexture(texture);
        return material;
    }();
    return look;
}

// Makes a system that is silent by itself: it does not play on waking, does not loop and has an
// emission rate of 0, so particles appear only when some code asks for them. Callers may still
// change the shape and gravity of the system they get back.
engine::ParticleSystem* Burst(GameObject& parent, const char* name, Color color, float speed, float life, float size,
                              float angle) {
    auto* go = GameObject::Create(name, parent.transform());
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = life;
    ps->main.startSpeed = speed;
    ps->main.startSize = size;
    ps->main.startColor = color;
    // Simulated in world space, so particles already in the air fly on and are not dragged along
    // when the gun or the effect's object moves.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0;
    ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
    ps->shape.radius = 0.01f;
    ps->shape.angle = angle;
    ps->colorOverLifetime.enabled = true;
    // This gradient multiplies the start colour: white leaves the hue alone, and the alpha running
    // from 1 to 0 fades the particle out over its life.
    ps->colorOverLifetime.color.keys = {{0, Color::white()}, {1, Color(1, 1, 1, 0)}};
    return ps;
}

engine::ParticleSystem* Spark(GameObject& parent, const char* name, Color color, float speed, float life, float size,
                              float angle) {
    auto* ps = Burst(parent, name, color, speed, life, size, angle);
    // The one difference from Burst is this renderer with the shared solid dot. The hit effects
    // call Burst directly and keep the default look.
    ps->gameObject()->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(SparkLook());
    return ps;
}

Game::Weapons::GunSFX* ShotGroup(GameObject& parent, const char* name, Color color) {
    auto* go = GameObject::Create(name, parent.transform());
    // Large enough to show around the shooter's own shoulder from the camera behind it.
    Spark(*go, "Flash", color, 0.5f, 0.07f, 0.5f, 10);
    // The flash at speed 0.5 moves under 0.04 in its 0.07 s and so stays at the muzzle, while
    // these sparks cover about 1 metre in their 0.12 s.
    Spark(*go, "Sparks", color, 8, 0.12f, 0.1f, 20);
    // Added last, when both systems already hang beneath this object; keep that order, since it is
    // the group's parts that it plays.
    return go->AddComponent<Game::Weapons::GunSFX>();
}

// Builds one "WeaponManager" object with the effects as its children. The light and the three shot
// groups are handed to the manager through its fields; the trace and the two hit effects are
// complete components of their own.
void BuildShotPresentation() {
    auto* root = GameObject::Create("WeaponManager");
    auto* manager = root->AddComponent<Game::Weapons::WeaponManager>();
    auto* flash = GameObject::Create("FlashLight", root->transform());
    auto* light = flash->AddComponent<engine::Light>();
    light->type = engine::LightType::Point;
    light->color = {1, 0.8f, 0.45f, 1};
    light->range = 5;
    manager->FlashLight = light;
    // The three groups differ in colour alone. The blaster and the lasergun choose the second and
    // third through their ShotSfx values.
    manager->GunShotSfx = ShotGroup(*root, "GunShotSfx", {1, 0.85f, 0.4f, 1});
    manager->LaserShotSfx = ShotGroup(*root, "LaserShotSfx", {0.4f, 0.8f, 1, 1});
    manager->AlternativeLaserShotSfx = ShotGroup(*root, "AlternativeLaserShotSfx", {0.4f, 1, 0.5f, 1});
    // Bright flecks racing along the shot at spread speeds, so they string out into a dashed line
    // from the muzzle toward the target.
    auto* trace = GameObject::Create("TraceSfx", root->transform());
    // Speeds run from 50 to 225 in steps of 25. When they die after 0.18 s the slowest fleck has
    // gone 9 metres and the fastest about 40, which is what stretches them into a line; the cone
    // angle of 0 keeps them on the shot's direction.
    for (int i = 0; i < 8; ++i)
        Spark(*trace, ("Trace" + std::to_string(i)).c_str(), {1, 0.95f, 0.6f, 1}, 50 + 25.0f * static_cast<float>(i), 0.18f,
              0.15f, 0);
    trace->AddComponent<Game::Weapons::TraceSFX>();
    // What a hit shows: blood on bodies, sparks on the rest (the hit entity picks).
    auto* blood = GameObject::Create("BloodHitEffect", root->transform());
    for (int i = 0; i < 8; ++i) {
        // The angle of 0 has no say here, because the shape is replaced by a small sphere on the
        // next lines and the drops leave in all directions. At speed 3 and full gravity a drop
        // flies about 1.3 metres and falls about 1 in its 0.45 s.
        auto* ps = Burst(*blood, ("Drop" + std::to_string(i)).c_str(), {0.75f, 0.04f, 0.04f, 1}, 3, 0.45f, 0.22f, 0);
        ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
        ps->shape.radius = 0.05f;
        ps->main.gravityModifier = 1;
    }
    AddBloodSplashes(*blood->AddComponent<Game::Weapons::BloodHitEffect>());
    auto* sparks = GameObject::Create("SparksHitEffect", root->transform());
    for (int i = 0; i < 6; ++i) {
        auto* ps = Burst(*sparks, ("Spark" + std::to_string(i)).c_str(), {1, 0.85f, 0.4f, 1}, 5, 0.25f, 0.15f, 0);
        ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
        ps->shape.radius = 0.02f;
        // Half gravity and a shorter life than the blood's, so the sparks shoot out nearly
        // straight and are gone before they visibly drop.
        ps->main.gravityModifier = 0.5f;
    }
    sparks->AddComponent<Game::Weapons::SparksHitEffect>();
}

// ---------------------------------------------------------------- the HUD

// An element by its top-left corner, offset from the parent's top-left corner.
engine::RectTransform* TopLeftElement(const char* name, engine::Transform* parent, Vector2 offset, Vector2 size) {
    // Anchors and pivot all sit at the top-left corner, so the offset is measured from there with
    // y pointing up: {20, -112} means 20 to the right and 112 down. The parent's size does not
    // matter.
    auto* rt = GameObject::Create(name, parent)->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

// ---------------------------------------------------------------- the range

void BuildDummy(engine::Transform* range, const W::Dummy& d, const Vector3& at) {
    // Makes a standing target in one of two forms, a single capsule or separate head, trunk and
    // legs. The position given is in world space, though the dummy is a child of the range.
    auto* dummy = GameObject::Create(std::string(d.name), range);
    dummy->SetLayer(Layers::Character);
    dummy->transform()->SetPosition(at);
    auto cloth = assets::Material("DummyCloth", {0.85f, 0.75f, 0.35f, 1});
    auto* entity = dummy->AddComponent<Game::Damage::HitEntity>();
    entity->Faction = Game::Factions::Faction::Gang;
    // Faction and health are filled in before the parts are made and before Initialization is
    // called at the end; the parts copy the faction from here.
    entity->Health = Game::Stats::CharacterStat("Health", 500, 0);
    if (!d.hitBoxes) {
        auto* capsule = dummy->AddComponent<engine::CapsuleCollider>();
        // A capsule 1.8 high centred at 0.9 stands with its foot at the dummy's own position.
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetHeight(1.8f);
        capsule->SetRadius(0.3f);
        AddVisual(*dummy, "Body", Shape::Capsule, cloth, {0, 0.9f, 0}, {0.6f, 0.9f, 0.6f});
    } else {
        // The trunk on the body itself; head and legs forward to it.
        auto* trunk = dummy->AddComponent<engine::BoxCollider>();
        // The trunk spans heights 0.8 to 1.5. The legs fill 0 to 0.8 right below it, and the head
        // runs from 1.54 to 1.86, so the parts do not overlap and a hit belongs to one of them.
        trunk->SetCenter({0, 1.15f, 0});
        trunk->SetSize({0.55f, 0.7f, 0.35f});
        AddVisual(*dummy, "Trunk", Shape::Cube, cloth, {0, 1.15f, 0}, {0.55f, 0.7f, 0.35f});
        // Makes a part with its own collider, look and damage factor. It keeps no health: hits are
        // passed on to the dummy's entity, which therefore has to exist before this is called.
        auto box = [&](const char* name, Vector3 centre, Vector3 size, float counter, Shape shape) {
            auto* part = GameObject::Create(name, dummy->transform());
            part->SetLayer(Layers::Character);
            part->transform()->SetLocalPosition(centre);
            if (shape == Shape::Sphere) {
                // Only the x size is used, so a round part must be given the same size on all
                // three axes, or its collider will not match what is seen.
                part->AddComponent<engine::SphereCollider>()->SetRadius(size.x * 0.5f);
            } else {
                part->AddComponent<engine::BoxCollider>()->SetSize(size);
            }
            AddVisual(*part, "Geo", shape, assets::Material("DummyHead", {0.95f, 0.85f, 0.55f, 1}), {0, 0, 0}, size);
            auto* hitBox = part->AddComponent<Game::Damage::BodyPartDamageReciever>();
            hitBox->RerouteEntity = entity;
            hitBox->DamageCounter = counter;
            hitBox->Faction = entity->Faction;
            // Aimed at, a part is aimed at its own middle.
            hitBox->SetNpcShootVectorOffset(Vector3(0));
        };
        box("Head", {0, 1.7f, 0}, {0.32f, 0.32f, 0.32f}, W::HeadDamageCounter, Shape::Sphere);
        box("Legs", {0, 0.4f, 0}, {0.45f, 0.8f, 0.3f}, W::LegDamageCounter, Shape::Cube);
    }
    // Comes last, once health, faction and hit boxes are in place.
    entity->Initialization(true);
}

// ---------------------------------------------------------------- the start guns

void GiveStartWeapons(Game::Weapons::WeaponController* holder) {
    // Runs one step after the scene is built, so either the holder or the item manager may be
    // absent, and then nothing is given. In the stored loadout an id of 0 means an empty slot: a
    // single other id is enough to leave the player's weapons as they are.
    auto* items = Game::Items::ItemsManager::Instance();
    if (!holder || !items) return;
    // Only a fresh (or wiped) profile starts with them: otherwise the stored loadout holds.
    for (const auto& [key, id] : Game::PlayerStoreProfile::CurrentLoadout().Weapons)
        if (id != 0) return;
    // The cast gives null both for a missing item and for one that is not a weapon; that entry is
    // passed over and the remaining ones are still equipped.
    for (const W::StartWeapon& w : W::StartWeapons)
        if (auto* item = dynamic_cast<Game::Items::GameItemWeapon*>(items->GetItem(w.item))) holder->EquipWeapon(item, w.slot);
}

// ---------------------------------------------------------------- the arm poses

// The right arm of the shooting states: the upper arm raised ahead from its hanging rest pose and
// a little out, so the gun and its flash show beside the head from the camera behind the body;
// the forearm in line; the hand turned back so the gun in it points ahead. Reloading holds the
// gun low before the chest; lowering holds the arm at rest.
void RegisterArmPoses() {
    // The hand gets the inverse of the upper arm's rotation. With the forearm straight the two
    // cancel out, so the hand, and the gun in it, keeps the body's own direction however high the
    // arm is raised. Changing AimUpperArm therefore needs no change here.
    engine::PoseClip::Register(std::string(W::AimPose), [](engine::PoseClip& c) {
        c.Rotation("upper_arm.R", 0, W::AimUpperArm).Rotation("hand.R", 0, engine::Quat::Inverse(W::AimUpperArm));
    });
    engine::PoseClip::Register(std::string(W::LoweredPose), [](engine::PoseClip& c) {
        // The forearm is reset too, because the reload pose bends it.
        for (const char* bone : {"upper_arm.R", "forearm.R", "hand.R"}) c.Rotation(bone, 0, engine::Quat::Identity());
    });
    engine::PoseClip::Register(std::string(W::ReloadPose), [](engine::PoseClip& c) {
        // The upper arm comes 35 degrees forward and 20 inwards or outwards by its yaw, and the
        // elbow then bends another 70. The hand undoes the product of both, in the same order as
        // the bones are chained, which leaves just the 30 degrees of yaw that turn the gun across
        // the chest.
        const engine::Quaternion upper = engine::Quat::Euler(-35, -20, 0);
        const engine::Quaternion fore = engine::Quat::Euler(-70, 0, 0);
        c.Rotation("upper_arm.R", 0, upper)
            .Rotation("forearm.R", 0, fore)
            .Rotation("hand.R", 0, engine::Quat::Inverse(upper * fore) * engine::Quat::Euler(0, -30, 0));
    });
}

}  // namespace

void RegisterWeaponTemplates() {
    // The tracer goes first, as AddGun looks it up for each gun, including those that clear it
    // afterwards.
    engine::Templates::Register(std::string(W::Tracer), BuildTracer);
    engine::Templates::Register(std::string(W::Glock), BuildGlock);
    engine::Templates::Register(std::string(W::Shotgun), BuildShotgun);
    engine::Templates::Register(std::string(W::Ak74), BuildAk74);
    engine::Templates::Register(std::string(W::Minigun), BuildMinigun);
    engine::Templates::Register(std::string(W::Blaster), BuildBlaster);
    engine::Templates::Register(std::string(W::Lasergun), BuildLasergun);
}

// Adds a layer in which the arm hangs, aims, shoots, reloads or is lowered. Aiming follows the
// strafe flag and a gun in hand, shooting and reloading may start from any state, and both lead
// back to aiming or, failing that, to lowering.
void AddShootingStates(engine::AnimatorController& c) {
    namespace Names = Game::Players::AnimatorNames;
    // The states below name these poses as clips, so the poses are registered first.
    RegisterArmPoses();
    c.AddFloat(Game::Weapons::ShootingAssistant::ShootSpeed, 1);
    engine::AnimatorLayer& layer = c.AddLayer(std::string(W::ShootingLayer));
    layer.AddState(std::string(W::NotShootingState), 1).Loop();
    // Aiming a gun between shots holds the shooting pose, so the arm does not drop after every
    // shot; only a gun in hand raises it.
    layer.AddState(std::string(W::AimGunState)).Clip(std::string(W::AimPose), 1).Loop();
    // The conditions of one transition must all hold: the body is strafing and the ranged type is
    // something other than None. Strafing with bare hands thus leaves the arm alone.
    layer.state(W::NotShootingState)
        .AddTransition(std::string(W::AimGunState))
        .If(Names::Strafe)
        .NotEqual(Names::RangedWeaponType, static_cast<int>(RangedWeaponType::None))
        .Duration(0.1f);
    // The arm comes down through a short state that holds it at rest, so it is left hanging
    // rather than where the last raised pose put it (the layer writes no pose when not shooting).
    layer.AddState(std::string(W::LowerGunState)).Clip(std::string(W::LoweredPose), 0.15f);
    // Left at the end of its clip, after 0.15 s, without a condition. The transition added next
    // lets a new aim cut the lowering short.
    layer.state(W::LowerGunState).AddTransition(std::string(W::NotShootingState)).ExitTime(1);
    layer.state(W::LowerGunState)
        .AddTransition(std::string(W::AimGunState))
        .If(Names::Strafe)
        .NotEqual(Names::RangedWeaponType, static_cast<int>(RangedWeaponType::None))
        .Duration(0.1f);
    // This and the next transition together mean "or": the arm comes down when strafing ends or
    // when the gun is put away. Put into one transition, both would have to happen at once.
    layer.state(W::AimGunState).AddTransition(std::string(W::LowerGunState)).IfNot(Names::Strafe).Duration(0.15f);
    layer.state(W::AimGunState)
        .AddTransition(std::string(W::LowerGunState))
        .Equals(Names::RangedWeaponType, static_cast<int>(RangedWeaponType::None))
        .Duration(0.15f);
    // Maps the ranged types to the shooting states. A type that is in no row has no way into a
    // shooting state, so a new kind of gun needs an entry here.
    const struct {
        const char* state;
        float length;
        std::vector<RangedWeaponType> kinds;
    } states[] = {
        {"ShootPistol", 1, {RangedWeaponType::Pistol, RangedWeaponType::Revolver}},
        {"ShootShotgun", 1, {RangedWeaponType::Shotgun}},
        {"ShootRifle", 1, {RangedWeaponType::SemiRiffle, RangedWeaponType::AssaultRifle}},
        {"ShootLauncher", 1, {RangedWeaponType::Launcher, RangedWeaponType::RocketLauncher}},
        {"ShootLaser", 1, {RangedWeaponType::Lasergun, RangedWeaponType::FireEyes}},
        {"ShootMinigun", 1, {RangedWeaponType::Minigun}},
    };
    for (const auto& s : states) {
        // The states hold the same aiming pose and differ by name and by the types that lead to
        // them. Their playback speed comes from the ShootSpeed parameter, 1 by default, and each
        // has a ShootingAssistant attached.
        layer.AddState(s.state)
            .Clip(std::string(W::AimPose), s.length)
            .Loop()
            .SpeedParameter(Game::Weapons::ShootingAssistant::ShootSpeed)
            .AddBehaviour<Game::Weapons::ShootingAssistant>();
        // One transition per type, since conditions within a transition add up: a pistol and a
        // revolver in the same one could never both match. Barring the move to itself keeps a held
        // trigger from restarting the state over and over.
        for (RangedWeaponType kind : s.kinds)
            layer.AddAnyStateTransition(s.state)
                .If(Names::RangedWeaponShoot)
                .Equals(Names::RangedWeaponType, static_cast<int>(kind))
                .CanTransitionToSelf(false);
        // At once, so no request is carried out after the gun stopped asking; still aiming, the
        // arm stays up.
        layer.state(s.state)
            .AddTransition(std::string(W::AimGunState))
            .IfNot(Names::RangedWeaponShoot)
            .If(Names::Strafe);
        // The fallback for when the body is no longer strafing. It lacks that condition itself, so
        // it has to stay after the transition to aiming, which is tried first.
        layer.state(s.state).AddTransition(std::string(W::LowerGunState)).IfNot(Names::RangedWeaponShoot);
    }
    layer.AddState(std::string(W::RechargeState)).Clip(std::string(W::ReloadPose), 1).Loop();
    // Reachable from any state, so a reload also interrupts shooting. As above, a flag that stays
    // set must not restart it.
    layer.AddAnyStateTransition(std::string(W::RechargeState)).If(Names::RangedWeaponRecharge).CanTransitionToSelf(false);
    layer.state(W::RechargeState)
        .AddTransition(std::string(W::AimGunState))
        .IfNot(Names::RangedWeaponRecharge)
        .If(Names::Strafe)
        .Duration(0.1f);
    // Again the unconditional way out comes second, after the one that returns to aiming.
    layer.state(W::RechargeState).AddTransition(std::string(W::LowerGunState)).IfNot(Names::RangedWeaponRecharge).Duration(0.1f);
}

void BuildWeaponSlots(GameObject& body, Game::Weapons::WeaponController& holder) {
    // One hand holds whatever is drawn, so the six slots share this placeholder. The path has to
    // match the rig's right hand, and the body must have been built before this runs.
    engine::Transform* placeholder = body.transform()->Find(std::string(Rig::RightHandPath) + "/WeaponsPlaceholder");
    for (WeaponSlotTypes type : {WeaponSlotTypes::None, WeaponSlotTypes::Melee, WeaponSlotTypes::Additional,
                                 WeaponSlotTypes::Main, WeaponSlotTypes::Heavy, WeaponSlotTypes::Universal}) {
        // Slots are appended in the order listed, which fixes their positions in the list; putting
        // a new type in the middle would shift the ones after it.
        Game::Weapons::WeaponSlot slot;
        slot.WeaponSlotType = type;
        slot.Placeholder = placeholder;
        holder.WeaponSet.Slots.push_back(slot);
    }
    holder.AudioSource = body.GetComponent<engine::AudioSource>();
}

// Creates the background, picture and ammunition count and gives the last two to the player's
// weapon controller. A player without a controller gets no display.
void BuildWeaponDisplay(Game::Players::Player& player) {
    auto* holder = player.GetComponent<Game::Weapons::WeaponController>();
    if (!holder) return;
    engine::Transform* parent = nullptr;
    // Uses the game's own panel if it is already in the scene; otherwise a canvas is made for
    // these elements alone. The panel therefore has to be built before this call to be used.
    if (GameObject* game = GameObject::Find(std::string(W::HudPanel))) {
        parent = game->transform();
    } else {
        auto* canvasObject = GameObject::Create(std::string(W::Canvas));
        canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>()->SetSortingOrder(11);
        parent = canvasObject->transform();
    }
    // Under the health bar at the top left, clear of the touch controls.
    auto* back = TopLeftElement("WeaponBack", parent, {20, -112}, {284, 56})->gameObject()->AddComponent<engine::Image>();
    back->SetColor({0.05f, 0.05f, 0.08f, 0.55f});
    back->SetRaycastTarget(false);
    // Made after the background so that it is drawn on top of it. The background covers x 20 to
    // 304; the picture starts 8 inside its left edge and the count, from 132 to 296, ends 8 before
    // the right one.
    auto* icon = TopLeftElement("WeaponImage", parent, {28, -116}, {96, 48})->gameObject()->AddComponent<engine::Image>();
    // None of the three elements takes touches, so they do not block controls beneath them.
    icon->SetRaycastTarget(false);
    icon->preserveAspect = true;
    auto* text = TopLeftElement("AmmoText", parent, {132, -112}, {164, 56})->gameObject()->AddComponent<engine::Text>();
    text->SetRaycastTarget(false);
    text->SetFontSize(30);
    text->alignment = engine::TextAnchor::MiddleRight;
    text->SetEnabled(false);
    holder->AmmoText = text;
    holder->WeaponImage = icon;
}

void BuildWeapons(const Vector3& playerStart, Game::Players::Player& player) {
    // Sets up the scene's side of weapons, in order: ammunition, effects, dummies, start weapons.
    // The dummies stand relative to the player's start, so moving the start moves the range with
    // it.
    GameObject::Create("AmmoManager")->AddComponent<Game::Weapons::AmmoManager>();
    BuildShotPresentation();
    auto* holder = player.GetComponent<Game::Weapons::WeaponController>();
    auto* range = GameObject::Create(std::string(W::Range));
    for (const W::Dummy& d : W::Dummies) BuildDummy(range->transform(), d, playerStart + d.fromStart);
    // In the first frame: the catalogue and the body are up by then.
    if (holder) {
        // The call runs later, so it captures a handle and not the raw pointer. If the controller
        // is gone by then the handle yields null, and GiveStartWeapons returns at once.
        const engine::Ptr<Game::Weapons::WeaponController> handle(holder);
        holder->Invoke([handle] { GiveStartWeapons(handle.get()); }, 0);
    }
}

}  // namespace content
