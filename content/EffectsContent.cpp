#include "content/EffectsContent.h"

#include <memory>
#include <string>

#include "content/Assets.h"
#include "content/Explosions.h"
#include "content/Tables.h"
#include "content/UiBuild.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/NeedsPointer.h"
#include "engine/ui/UIAll.h"
#include "game/core/GameplayUtils.h"
#include "game/core/StashManager.h"
#include "game/ui/BackButton.h"
#include "game/ui/HudWidgets.h"
#include "game/weapons/EffectArea.h"
#include "game/weapons/HitEffects.h"
#include "game/weapons/LaserTracer.h"
#include "game/weapons/VisualEffects.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"

namespace content {

using assets::AddVisual;
using assets::Shape;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace E = EffectsContent;

namespace {

std::shared_ptr<engine::Material> GlowLook() {
    static std::shared_ptr<engine::Material> look = [] {
        auto material = std::make_shared<engine::Material>(engine::Shader::Find("Particles/Standard Unlit"));
        material->name = "EffectGlow";
        return material;
    }();
    return look;
}

// A looping or one-shot particle system in world space on a child of `parent`: a blast's puff,
// shorter, from a small sphere, keeping its size, drawn as plain particles.
engine::ParticleSystem* Particles(GameObject& parent, const char* name, Color color, float speed, float life, float size,
                                  float rate, int burst, bool loop) {
    auto* ps = Puff(parent, name, color, speed, life, size, loop, rate, burst);
    if (!loop) ps->main.duration = 0.3f;
    ps->shape.radius = 0.1f;
    ps->sizeOverLifetime.enabled = false;
    ps->gameObject()->AddComponent<engine::ParticleSystemRenderer>();
    return ps;
}

// A burst of drops that falls and fades; the splash switches itself off once it has faded.
void BuildBloodSplash(GameObject& root, Color color, int drops, float size) {
    auto* ps = Particles(root, "Drops", color, 2.5f, 0.8f, size, 0, drops, false);
    ps->main.gravityModifier = 1;
    ps->main.startDelay = 0.02f;
    ps->gameObject()->AddComponent<Game::Weapons::FadeOutParticles>();
    root.AddComponent<Game::Weapons::DelayedDisableObject>()->Delay = E::BloodLookTime;
}

void BuildLaserLine(GameObject& root) {
    auto* line = root.AddComponent<engine::LineRenderer>();
    line->useWorldSpace = true;
    line->startWidth = 0.06f;
    line->endWidth = 0.03f;
    line->startColor = Color(0.5f, 1, 0.6f, 1);
    line->endColor = Color(0.3f, 0.9f, 1, 0.8f);
    line->shadowCastingMode = engine::ShadowCastingMode::Off;
    line->SetSharedMaterial(GlowLook());
}

// Two glowing lenses on a band; each lens is a muzzle.
void BuildFireEyes(GameObject& root) {
    auto* model = GameObject::Create("Model", root.transform());
    auto band = assets::Material("FireEyesBand", {0.15f, 0.12f, 0.12f, 1});
    auto lens = assets::Material("FireEyesLens", {1, 0.35f, 0.1f, 1});
    AddVisual(*model, "Band", Shape::Cube, band, {0, 0.05f, 0.02f}, {0.16f, 0.04f, 0.05f});
    AddVisual(*model, "LeftLens", Shape::Sphere, lens, {-0.04f, 0.05f, 0.05f}, {0.035f, 0.035f, 0.035f});
    AddVisual(*model, "RightLens", Shape::Sphere, lens, {0.04f, 0.05f, 0.05f}, {0.035f, 0.035f, 0.035f});
    auto* first = GameObject::Create("Muzzle", root.transform());
    first->transform()->SetLocalPosition({-0.04f, 0.05f, 0.08f});
    auto* second = GameObject::Create("SecondMuzzle", root.transform());
    second->transform()->SetLocalPosition({0.04f, 0.05f, 0.08f});
    auto* gun = root.AddComponent<Game::Weapons::FireEyes>();
    gun->Name = "FireEyes";
    gun->Type = Game::Weapons::WeaponTypes::Pistol;
    gun->RangedWeaponType = Game::Weapons::RangedWeaponType::FireEyes;
    gun->AmmoType = Game::Weapons::AmmoTypes::None;
    gun->Damage = 25;
    gun->AttackDelay = 0.3f;
    gun->AmmoCartridgeCapacity = 1;
    gun->ammoInCartridgeCount = 1;
    gun->AmmoOutOfCartridgeCount = 0;
    gun->EnergyCost = 5;
    gun->ShotSfx = Game::Weapons::ShotSFXType::Laser;
    gun->SoundAttack = engine::Resources::LoadAudioClip("Sounds/LaserShot");
    gun->SoundHit = engine::Resources::LoadAudioClip("Sounds/BulletHit");
    gun->Muzzle = first->transform();
    gun->SecondMuzzle = second->transform();
    AddLaserTracer(root);
}

// A permanent damage area of the city: a sphere trigger on "Default" hurting bodies inside.
Game::Weapons::DamageOverTimeArea* PermanentArea(GameObject& parent, std::string_view name, const Vector3& at, float radius) {
    auto* go = GameObject::Create(std::string(name), parent.transform());
    go->SetLayer(Layers::Default);
    go->transform()->SetPosition(at);
    auto* trigger = go->AddComponent<engine::SphereCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetRadius(radius);
    auto* area = go->AddComponent<Game::Weapons::DamageOverTimeArea>();
    area->TriggerCollider = trigger;
    area->EffectDuration = 0;
    area->AffectedLayers = engine::LayerMask(1u << Layers::Character);
    area->MinRadius = area->MaxRadius = radius;
    area->TicPeriod = E::AreaTicPeriod;
    area->DamagePerTic = E::AreaDamagePerTic;
    area->DamageType = Game::Damage::DamageType::Energy;
    return area;
}

}  // namespace

void RegisterEffectTemplates() {
    using engine::Templates;
    const Color shades[] = {{0.7f, 0.03f, 0.03f, 1}, {0.55f, 0.02f, 0.02f, 1}, {0.8f, 0.08f, 0.05f, 1}};
    for (int i = 0; i < 3; ++i)
        Templates::Register(std::string(E::BloodSplashes[i]), [color = shades[i], i](GameObject& r) {
            BuildBloodSplash(r, color, 10 + 4 * i, 0.12f + 0.03f * static_cast<float>(i));
        });
    Templates::Register(std::string(E::LaserLine), BuildLaserLine);
    Templates::Register(std::string(E::FireEyes), BuildFireEyes);
}

void AddBloodSplashes(Game::Weapons::BloodHitEffect& blood) {
    blood.BloodSFXPrefabs.clear();
    for (std::string_view name : E::BloodSplashes)
        if (const engine::Template* t = engine::Templates::Find(name)) blood.BloodSFXPrefabs.push_back(t);
}

void AddLaserTracer(GameObject& gun) {
    const bool twoEyes = gun.GetComponent<Game::Weapons::FireEyes>() != nullptr;
    Game::Weapons::LaserTracer* tracer = twoEyes ? gun.AddComponent<Game::Weapons::FireEyesTracer>()
                                                 : gun.AddComponent<Game::Weapons::LaserTracer>();
    tracer->LaserPrefab = engine::Templates::Find(E::LaserLine);
}

void AddFireAreaLook(GameObject& look, engine::SphereCollider& trigger) {
    // The flames and smoke spread over a unit sphere scaled flat to the area's radius; the
    // particles keep their size.
    for (auto* ps : look.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->shape.radius = 1;
        ps->main.scalingMode = engine::ParticleSystemScalingMode::Shape;
    }
    auto* fx = look.AddComponent<Game::Weapons::AreaVFX>();
    fx->GameObjects = {engine::Ptr<GameObject>(&look)};
    fx->SampleCollider = &trigger;
    fx->ScaleMultiplier = {1, 0.3f, 1};
}

void AddExplosionLook(GameObject& look) {
    for (auto* ps : look.GetComponentsInChildren<engine::ParticleSystem>(true))
        ps->gameObject()->AddComponent<Game::Weapons::EmitOnEnable>();
}

void BuildDamageAreas(const Vector3& playerStart) {
    auto* root = GameObject::Create(std::string(E::Areas));
    // The wreck burns: its fire objects are the look, switched on and off with the area.
    auto* wreck = PermanentArea(*root, E::BurningWreck, playerStart + E::BurningWreckFromStart, E::BurningWreckRadius);
    AddVisual(*wreck->gameObject(), "Hulk", Shape::Cube, assets::Material("BurntHulk", {0.12f, 0.1f, 0.09f, 1}),
              {0, 0.6f, 0}, {1.8f, 1.2f, 4.2f});
    auto* fire = GameObject::Create("Fire", wreck->transform());
    for (auto* ps : {Particles(*fire, "Flames", {1, 0.45f, 0.05f, 1}, 1.2f, 0.7f, 0.7f, 30, 0, true),
                     Particles(*fire, "Smoke", {0.15f, 0.14f, 0.13f, 1}, 1.5f, 2, 1.4f, 8, 0, true)}) {
        ps->main.playOnAwake = true;
        ps->shape.radius = 1.2f;
        ps->transform()->SetLocalPosition({0, 1.2f, 0});
    }
    auto* wreckLook = wreck->gameObject()->AddComponent<Game::Weapons::BaseGameObjectsVFX>();
    wreckLook->GameObjects = {engine::Ptr<GameObject>(fire)};
    wreckLook->EffectDuration = 0;
    wreck->VisualEffects = wreckLook;
    // The spill bubbles green gas while it is there.
    auto* spill = PermanentArea(*root, E::ChemicalSpill, playerStart + E::ChemicalSpillFromStart, E::ChemicalSpillRadius);
    AddVisual(*spill->gameObject(), "Puddle", Shape::Cylinder, assets::Material("ChemicalPuddle", {0.3f, 0.85f, 0.2f, 1}),
              {0, 0.02f, 0}, {2 * E::ChemicalSpillRadius, 0.02f, 2 * E::ChemicalSpillRadius});
    auto* gas = Particles(*spill->gameObject(), "Gas", {0.4f, 1, 0.3f, 0.7f}, 0.6f, 2.5f, 0.8f, 12, 0, true);
    gas->shape.radius = E::ChemicalSpillRadius * 0.8f;
    auto* spillLook = spill->gameObject()->AddComponent<Game::Weapons::BaseParticlesVFX>();
    spillLook->ParticleEffects = {engine::Ptr<engine::ParticleSystem>(gas)};
    spillLook->EffectDuration = 0;
    spill->VisualEffects = spillLook;
    // They switch with their sectors, as the city's props do.
    if (auto* stash = Game::StashManager::Instance())
        for (auto* area : {wreck, spill}) stash->ObjectsToManage.emplace_back(area->gameObject());
}

void BuildChooseWeaponPanel() {
    GameObject* game = GameObject::Find("UI/Canvas/Game");
    // Found by object: the scene is still being built, so the manager has not registered yet.
    GameObject* managerObject = GameObject::Find("WeaponManager");
    auto* manager = managerObject ? managerObject->GetComponent<Game::Weapons::WeaponManager>() : nullptr;
    if (!game || !manager) return;
    auto* panelRt = GameObject::Create("ChooseWeaponPanel", game->transform())->AddComponent<engine::RectTransform>();
    panelRt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panelRt->SetPivot({0.5f, 0.5f});
    panelRt->SetSizeDelta({520, 300});
    // Opaque: over the whole HUD while it shows, the crosshair in the middle of the view and the
    // action grid included, none of which may show through among its slots.
    panelRt->gameObject()->AddComponent<engine::Image>()->SetColor({0.05f, 0.05f, 0.08f, 1});
    CoverHud(*panelRt->gameObject());
    auto* closeRt = GameObject::Create("Close", panelRt)->AddComponent<engine::RectTransform>();
    closeRt->SetAnchors({0.5f, 0}, {0.5f, 0});
    closeRt->SetPivot({0.5f, 0});
    closeRt->SetSizeDelta({180, 60});
    closeRt->SetAnchoredPosition({0, 20});
    auto* closeImage = closeRt->gameObject()->AddComponent<engine::Image>();
    closeImage->SetColor({0.3f, 0.3f, 0.35f, 0.9f});
    auto* close = closeRt->gameObject()->AddComponent<engine::Button>();
    close->SetTargetGraphic(closeImage);
    closeRt->gameObject()->AddComponent<Game::BackButton>();  // Escape, the pad's B and Back
    // Labelled with a key of the table (the scene's texts are localised by key afterwards).
    auto* labelRt = GameObject::Create("Text", closeRt)->AddComponent<engine::RectTransform>();
    labelRt->SetAnchors({0, 0}, {1, 1});
    labelRt->SetSizeDelta({0, 0});
    auto* label = labelRt->gameObject()->AddComponent<engine::Text>();
    label->SetText("Resume");
    label->SetFontSize(26);
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->SetRaycastTarget(false);
    // The panel opens and closes itself: not in a vehicle, paused while it shows, the mouse free.
    auto* choose = panelRt->gameObject()->AddComponent<Game::UI::ChooseWeaponPanel>();
    panelRt->gameObject()->AddComponent<engine::NeedsPointer>();
    const engine::Ptr<Game::UI::ChooseWeaponPanel> panelHandle(choose);
    close->onClick.AddBound(choose, [panelHandle] {
        if (auto* p = panelHandle.get()) p->ClosePanel();
    });
    manager->chooseWeaponPanel = panelRt->gameObject();
    panelRt->gameObject()->SetActive(false);
    // Beside the weapon icon at the top left: opens the panel and pauses the game.
    auto* openRt = GameObject::Create("ChooseWeaponButton", game->transform())->AddComponent<engine::RectTransform>();
    openRt->SetAnchors({0, 1}, {0, 1});
    openRt->SetPivot({0, 1});
    openRt->SetSizeDelta({56, 56});
    openRt->SetAnchoredPosition({312, -112});
    auto* openImage = openRt->gameObject()->AddComponent<engine::Image>();
    openImage->SetColor({0.2f, 0.25f, 0.35f, 0.8f});
    auto* open = openRt->gameObject()->AddComponent<engine::Button>();
    open->SetTargetGraphic(openImage);
    // Its picture: the slots it opens, as three small places side by side.
    for (int i = 0; i < 3; ++i) {
        auto* slotRt = GameObject::Create("Slot" + std::to_string(i + 1), openRt)->AddComponent<engine::RectTransform>();
        slotRt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        slotRt->SetSizeDelta({18, 18});
        slotRt->SetAnchoredPosition({-16.0f + 16.0f * static_cast<float>(i), 0});
        auto* slotImage = slotRt->gameObject()->AddComponent<engine::Image>();
        slotImage->SetSprite(ui_build::OutlineSprite());
        slotImage->SetRaycastTarget(false);
    }
    open->onClick.AddBound(manager, [panelHandle] {
        if (auto* p = panelHandle.get()) p->OpenPanel();
    });
    // The desktop's key for it (captured play has no pointer to tap it with).
    open->gameObject()->AddComponent<engine::KeyShortcut>()->Keys = {engine::KeyCode::Y};
}

}  // namespace content
