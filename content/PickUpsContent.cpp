/*
 * Registers the templates of things the player can collect and then sets up their managers and
 * respawn points in the scene. A template is one shared body, built by BuildPickUp, plus the value
 * that tells its kind apart, such as an ammunition type or a weapon item. The PickUps name
 * functions tie the halves together: registration and lookup both build the name from the same
 * enum value. RegisterPickUpTemplates therefore has to run before BuildPickUps, which finds the
 * templates by those names and hands them to the managers and respawners.
 */
#include "content/PickUpsContent.h"

#include "content/Assets.h"
#include "content/Tables.h"
#include "content/Weapons.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "game/core/StashManager.h"
#include "game/missions/GameEventManager.h"
#include "game/npc_traffic/ObjectRespawner.h"
#include "game/shop/CollectionPickUpsManager.h"
#include "game/shop/PickUp.h"
#include "game/shop/PickUpManager.h"
#include "game/shop/QuestPickUp.h"

namespace content {

using engine::GameObject;
using Game::Economy::CollectionPickUpsManager;
using Game::Weapons::AmmoTypes;
using Game::Weapons::WeaponNameList;
using HealthPackType = Game::Economy::IPickUpDrops::HealthPackType;
using QwestPickupType = Game::GlobalComponent::Qwest::QwestPickupType;

namespace PickUps {
// These functions are the one place where the names are made. Changing a prefix here changes
// registration and lookup together, while a name typed out elsewhere would stop matching.
std::string Bullets(AmmoTypes type) { return "PickupBullets" + std::string(engine::ToString(type)); }
// Takes the enum's number because callers loop over 0 to 2; the cast does not check the range.
std::string Health(int packType) { return "PickupHealth" + std::string(engine::ToString(static_cast<HealthPackType>(packType))); }
std::string Collectible(CollectionPickUpsManager::CollectionTypes type) { return "Collectible" + std::string(engine::ToString(type)); }
std::string Weapon(WeaponNameList weapon) { return "PickupWeapon" + std::string(engine::ToString(weapon)); }
std::string QuestItem(QwestPickupType type) { return "QuestItem" + std::string(engine::ToString(type)); }
}  // namespace PickUps

namespace {

engine::AudioClipPtr Clip(const std::string& name) { return engine::Resources::LoadAudioClip("Sounds/" + name); }

// The shipped weapons a dying body can drop: their item, weapon name and ammunition (none for
// the bat and the energy guns).
struct Gun {
    // Becomes the weapon pick-up's GameItemWeaponId.
    int item;
    // Goes into the template's name and is the key beside it in the manager's WeaponPickUps.
    WeaponNameList name;
    // None means that no ammunition template is registered or listed for this weapon.
    AmmoTypes ammo;
};
// Drives registration as well as the manager's lists, so a weapon added here turns up in both. No
// ammunition type appears twice; two guns sharing one would register the same bullets name again
// and list it twice.
constexpr Gun Guns[] = {
    {WeaponContent::BatItem, WeaponNameList::Bat, AmmoTypes::None},
    {WeaponContent::GlockItem, WeaponNameList::Glock, AmmoTypes::mm9},
    {WeaponContent::ShotgunItem, WeaponNameList::Shotgun, AmmoTypes::cal12},
    {WeaponContent::Ak74Item, WeaponNameList::Ak74, AmmoTypes::NATO556mm},
    {WeaponContent::MinigunItem, WeaponNameList::Minigun, AmmoTypes::mm762},
    {WeaponContent::BlasterItem, WeaponNameList::Blaster, AmmoTypes::None},
    {WeaponContent::LasergunItem, WeaponNameList::Lasergun, AmmoTypes::None},
};

// The order decides which collectible an anchor gets, as BuildPickUps deals them out in turn.
constexpr CollectionPickUpsManager::CollectionTypes Kinds[] = {
    CollectionPickUpsManager::CollectionTypes::Brulox, CollectionPickUpsManager::CollectionTypes::Valdoran,
    CollectionPickUpsManager::CollectionTypes::Zirvane};

// The shared body: a kinematic root with the kind, the two triggers and the spinning visual.
template <class Kind>
Kind* BuildPickUp(GameObject& root, const engine::Color& color, assets::Shape shape, const engine::Vector3& size) {
    // Returns the kind component so that the caller can set the field that makes the pick-up
    // specific.
    root.SetLayer(Layers::QwestPoints);
    auto* body = root.AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the pick-up stays where it was placed and cannot be knocked
    // away.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    // The two triggers need child objects of their own because a layer belongs to a whole object
    // and they use different ones.
    auto* sensorSide = GameObject::Create("Trigger");
    sensorSide->transform()->SetParent(root.transform(), false);
    sensorSide->SetLayer(Layers::QwestPoints);
    auto* a = sensorSide->AddComponent<engine::SphereCollider>();
    // Centred 0.6 up, the sphere reaches from 0.2 below the root to 1.4 above it.
    a->SetRadius(0.8f);
    a->SetCenter({0, 0.6f, 0});
    a->SetIsTrigger(true);
    auto* carSide = GameObject::Create("CarTrigger");
    carSide->transform()->SetParent(root.transform(), false);
    carSide->SetLayer(Layers::CollisionSensor);
    auto* b = carSide->AddComponent<engine::SphereCollider>();
    // Wider than the other trigger, reaching from 0.6 below the root to 1.8 above it.
    b->SetRadius(1.2f);
    b->SetCenter({0, 0.6f, 0});
    b->SetIsTrigger(true);
    // An empty pivot between root and visual. Turning it spins the visual alone and leaves the
    // root and both triggers still; it sits at the triggers' height.
    auto* center = GameObject::Create("RotateCenter");
    center->transform()->SetParent(root.transform(), false);
    center->transform()->SetLocalPosition({0, 0.6f, 0});
    // The root's name is part of the material's name, which keeps differently coloured pick-ups
    // from asking for one material.
    const auto material = assets::Material("PickUp" + std::string(root.name()), color);
    GameObject* visual = assets::AddVisual(*center, "Visual", shape, material, {0, 0, 0}, size);
    visual->GetComponent<engine::MeshRenderer>()->shadowCastingMode = engine::ShadowCastingMode::Off;
    auto* kind = root.AddComponent<Kind>();
    kind->RotateCenter = center->transform();
    return kind;
}

void Register(const std::string& name, engine::TemplateBuilder build) { engine::Templates::Register(name, std::move(build)); }

}  // namespace

// Stores builders without creating any object. The lambdas capture their values by copy, since
// they run long after the loop variables are gone.
void RegisterPickUpTemplates() {
    Register(std::string(PickUps::Money), [](GameObject& root) {
        BuildPickUp<Game::Economy::MoneyPickup>(root, {0.2f, 0.85f, 0.3f, 1}, assets::Shape::Cube, {0.5f, 0.25f, 0.05f});
    });
    Register(std::string(PickUps::Energy), [](GameObject& root) {
        BuildPickUp<Game::Economy::EnergyPickup>(root, {0.2f, 0.6f, 1, 1}, assets::Shape::Capsule, {0.25f, 0.4f, 0.25f});
    });
    for (const Gun& g : Guns) {
        // The bat, the blaster and the laser gun skip this step but still get a weapon template
        // below.
        if (g.ammo != AmmoTypes::None)
            Register(PickUps::Bullets(g.ammo), [ammo = g.ammo](GameObject& root) {
                BuildPickUp<Game::Economy::BulletsPickup>(root, {0.8f, 0.65f, 0.2f, 1}, assets::Shape::Cube, {0.3f, 0.3f, 0.3f})->BulletType = ammo;
            });
        Register(PickUps::Weapon(g.name), [item = g.item](GameObject& root) {
            BuildPickUp<Game::Economy::WeaponPickup>(root, {0.35f, 0.35f, 0.4f, 1}, assets::Shape::Cube, {0.7f, 0.2f, 0.12f})->GameItemWeaponId = item;
        });
    }
    for (int t = 0; t < 3; ++t)
        Register(PickUps::Health(t), [t](GameObject& root) {
            // The cube grows with the pack type: 0.25, 0.35 and 0.45 for types 0, 1 and 2.
            const float s = 0.25f + 0.1f * static_cast<float>(t);
            BuildPickUp<Game::Economy::HealthPickup>(root, {0.95f, 0.2f, 0.2f, 1}, assets::Shape::Cube, {s, s, s})->HealthPackType =
                static_cast<HealthPackType>(t);
        });
    for (auto kind : Kinds)
        Register(PickUps::Collectible(kind), [kind](GameObject& root) {
            // Indexed by the enum's own value, not by the position in Kinds, so a further
            // collection type needs a colour here too.
            const engine::Color colors[] = {{0.9f, 0.5f, 0.1f, 1}, {0.6f, 0.2f, 0.9f, 1}, {0.1f, 0.9f, 0.8f, 1}};
            auto* c = BuildPickUp<Game::Economy::CollectionPickup>(root, colors[static_cast<int>(kind)], assets::Shape::Sphere, {0.5f, 0.5f, 0.5f});
            c->CollectionType = kind;
            c->collectionPickupSound = Clip("GetCollectionItem");
        });
    // Goes through the enum's own table, so a new quest item type gets a template without a change
    // here. BuildPickUps walks the same table to find them.
    for (const auto& member : engine::enumTable<QwestPickupType>.members)
        Register(PickUps::QuestItem(member.value), [type = member.value](GameObject& root) {
            BuildPickUp<Game::Economy::QuestPickUp>(root, {1, 0.9f, 0.3f, 1}, assets::Shape::Cube, {0.35f, 0.45f, 0.1f})->type = type;
        });
}

namespace {

// A respawn point under an anchor (which stays as it is): switched on by the stash with its
// sector, not before; what it places stands under the anchor.
Game::ObjectRespawner* MakeRespawner(GameObject* anchor, const engine::Template* prefab) {
    // Gives the anchor a child to carry the respawner, so the anchor's own components and active
    // state are untouched.
    auto* go = GameObject::Create("Respawner");
    // Switched off before the respawner is added, so the component cannot start placing things
    // while it is still being set up.
    go->SetActive(false);
    // Passing false keeps the local position, so the new object lands on the anchor instead of
    // staying at the world's origin.
    go->transform()->SetParent(anchor->transform(), false);
    auto* placeholder = GameObject::Create("Placeholder");
    placeholder->transform()->SetParent(go->transform(), false);
    auto* point = go->AddComponent<Game::ObjectRespawner>();
    point->ObjectPrefab = prefab;
    point->RespawnTime = PickUps::RespawnTime;
    // Handing the object to the stash is what gets it switched on later. In a scene without a
    // stash the point is still made but stays inactive.
    if (auto* stash = Game::StashManager::Instance()) stash->ObjectsToManage.emplace_back(go);
    return point;
}

}  // namespace

// Needs the templates registered and the scene's anchors in place. The anchor containers and the
// event hub are optional, and a missing one just skips its part.
void BuildPickUps() {
    auto* manager = GameObject::Create("PickUpManager")->AddComponent<Game::Economy::PickUpManager>();
    // The list comes to twelve entries: money, four kinds of ammunition, three health packs,
    // energy and three collectibles. Weapons go into a list of their own below, paired with their
    // names.
    manager->Pickups.push_back(engine::Templates::Find(PickUps::Money));
    for (const Gun& g : Guns)
        if (g.ammo != AmmoTypes::None) manager->Pickups.push_back(engine::Templates::Find(PickUps::Bullets(g.ammo)));
    for (int t = 0; t < 3; ++t) manager->Pickups.push_back(engine::Templates::Find(PickUps::Health(t)));
    manager->Pickups.push_back(engine::Templates::Find(PickUps::Energy));
    for (auto kind : Kinds) manager->Pickups.push_back(engine::Templates::Find(PickUps::Collectible(kind)));
    for (const Gun& g : Guns) manager->WeaponPickUps.push_back({g.name, engine::Templates::Find(PickUps::Weapon(g.name))});
    manager->MoneyPickupSound = Clip("PickupMoney");
    manager->BulletsPickupSound = Clip("PickupBullets");
    manager->HealthPackPickupSound = Clip("PickupHealth");
    manager->QuestItemPickupSound = Clip("PickupQuestItem");
    manager->WeaponItemPickupSound = Clip("PickupWeapon");

    // The hub registers when it wakes, which in the Game scene is not yet.
    GameObject* hubObject = GameObject::Find("GameEventManager");
    // Found through its object because the hub's own registration has not happened yet; a scene
    // without the hub skips this.
    if (auto* hub = hubObject ? hubObject->GetComponent<Game::Missions::GameEventManager>() : nullptr) {
        // Emptied first so that entries already there are not kept beside the new ones. The new
        // list follows the order of the enum's table.
        hub->questPickUps.clear();
        for (const auto& member : engine::enumTable<QwestPickupType>.members)
            hub->questPickUps.push_back(engine::Templates::Find(PickUps::QuestItem(member.value)));
    }

    auto* collections = GameObject::Create("CollectionPickUpsManager")->AddComponent<CollectionPickUpsManager>();
    if (GameObject* container = GameObject::Find("Anchors/Collectibles")) {
        collections->collectionsContainer = container->transform();
        int k = 0;
        // Each respawner goes under its anchor and not under the container, so childCount stays
        // the same while the loop runs.
        for (int i = 0; i < container->transform()->childCount(); ++i) {
            GameObject* anchor = container->transform()->GetChild(i)->gameObject();
            // Deals the kinds out in turn: anchors 0, 1 and 2 get Brulox, Valdoran and Zirvane,
            // and anchor 3 begins again with Brulox.
            MakeRespawner(anchor, engine::Templates::Find(PickUps::Collectible(Kinds[k++ % 3])));
        }
    }
    // The first point holds a gun, which gets its ammunition laid out beside it from its second
    // spawn on; the others hold money.
    if (GameObject* points = GameObject::Find("Anchors/PickUps"))
        for (int i = 0; i < points->transform()->childCount(); ++i)
            MakeRespawner(points->transform()->GetChild(i)->gameObject(),
                          engine::Templates::Find(i == 0 ? PickUps::Weapon(WeaponNameList::Glock) : std::string(PickUps::Money)));
}

}  // namespace content
