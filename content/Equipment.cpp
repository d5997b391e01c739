/*
 * Dresses the player body and adds equipment features to the scene around it. FillOutfitHolder
 * hangs hidden renderers and empty anchors on named bones and stores them in a StuffHelper, while
 * a per-frame behaviour mirrors right-side garments to the left limbs. BuildEquipment then adds
 * the power-up strip, a second weapon slot tied to an item, the garage and a weapon counter. The
 * strip, slot and counter steps find their surroundings by name or type and return quietly when
 * these are absent, so the HUD, items, player and entrance must already exist.
 * RegisterEquipmentTemplates must come before BuildEquipment, because the strip looks up its tile
 * template once.
 */
#include "content/Equipment.h"

#include <string>
#include <vector>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Economy.h"
#include "content/GarageContent.h"
#include "content/Tables.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/OtherCameraModes.h"
#include "game/core/PlayerBody.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/player/Player.h"
#include "game/progress/StuffHelper.h"
#include "game/shop/AmmoShop.h"
#include "game/shop/SalesManager.h"
#include "game/ui/PowerUpTimeStatus.h"
#include "game/weapons/Weapon.h"

namespace content {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using Game::Items::SkinSlot;

namespace {

// The left twin of a paired clothes slot (arms, legs, feet) shows what the right one shows.
class PairedClothes : public engine::Behaviour {
public:
    // Both sides are handles that LateUpdate tests on each pass, so a pair with a missing side is
    // skipped.
    struct Pair {
        engine::Ptr<engine::MeshRenderer> source;
        engine::Ptr<engine::MeshRenderer> twin;
    };
    // Filled by FillOutfitHolder, with only those paired slots whose right and left bones were
    // both found.
    std::vector<Pair> Pairs;

protected:
    // Polls instead of being notified, so code that changes clothes has to touch only the right
    // renderer. Running late in the frame lets the twin pick up a change made during that frame's
    // Update.
    void LateUpdate() override {
        for (const Pair& p : Pairs) {
            engine::MeshRenderer* source = p.source.get();
            engine::MeshRenderer* twin = p.twin.get();
            if (!source || !twin) continue;
            // The object's own flag is compared, not its state in the hierarchy: the twin hangs on
            // a different bone, and a parent being switched off must not be copied as if the
            // garment were taken off.
            const bool shown = source->gameObject()->activeSelf();
            if (twin->gameObject()->activeSelf() != shown) twin->gameObject()->SetActive(shown);
            // A hidden garment is not kept up to date; its mesh and materials are copied on the
            // pass where it is shown again.
            if (!shown) continue;
            auto* from = source->GetComponent<engine::MeshFilter>();
            auto* to = twin->GetComponent<engine::MeshFilter>();
            // Written only on a difference, so an unchanged outfit costs comparisons alone. Both
            // sides share one mesh, with no copy made.
            if (from && to && to->sharedMesh() != from->sharedMesh()) to->SetSharedMesh(from->sharedMesh());
            if (twin->sharedMaterials() != source->sharedMaterials()) twin->SetSharedMaterials(source->sharedMaterials());
        }
    }
};

// A hidden renderer on the bone, shaped for a unit mesh.
engine::MeshRenderer* SlotRenderer(Transform& bone, const std::string& name, const Vector3& at, const Vector3& size) {
    // As a child of the bone the garment follows the animation, and position and size are in the
    // bone's local space. A unit mesh in the Head slot comes out 0.25 wide, 0.28 high and 0.26
    // deep.
    auto* go = GameObject::Create(name, &bone);
    go->SetLayer(bone.gameObject()->layer());
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale(size);
    go->AddComponent<engine::MeshFilter>();
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    // Nothing is worn at first. The left twin starts hidden in the same way and appears once its
    // source does.
    go->SetActive(false);
    return renderer;
}

// Unlike a slot renderer, an anchor stays active and keeps unit scale, so an object parented to it
// is not stretched.
Transform* Anchor(Transform& bone, const std::string& name, const Vector3& at) {
    auto* go = GameObject::Create(name, &bone);
    go->SetLayer(bone.gameObject()->layer());
    go->transform()->SetLocalPosition(at);
    return go->transform();
}

// The same offset and size serve both sides of a pair. No mirroring is done, and the rows need
// none because their x offsets are all 0.
struct SlotPlace {
    SkinSlot slot;
    const char* bone;  // the right one for a pair
    Vector3 at, size;
    bool paired;
};
// The External rows are larger boxes on the same bones, so an outer garment encloses the inner
// one: ExternalBody is 0.5 by 0.56 by 0.31 around Body's 0.44 by 0.5 by 0.25.
const SlotPlace SlotPlaces[] = {
    {SkinSlot::Head, "head", {0, 0.12f, 0.01f}, {0.25f, 0.28f, 0.26f}, false},
    {SkinSlot::Face, "head", {0, 0.11f, 0.11f}, {0.17f, 0.14f, 0.04f}, false},
    {SkinSlot::Body, "chest", {0, 0.02f, 0}, {0.44f, 0.5f, 0.25f}, false},
    {SkinSlot::Arms, "upper_arm.R", {0, -0.15f, 0}, {0.13f, 0.32f, 0.13f}, true},
    {SkinSlot::Forearms, "forearm.R", {0, -0.135f, 0}, {0.11f, 0.28f, 0.11f}, true},
    {SkinSlot::Hands, "hand.R", {0, -0.06f, 0}, {0.085f, 0.135f, 0.055f}, true},
    {SkinSlot::Thighs, "thigh.R", {0, -0.225f, 0}, {0.17f, 0.46f, 0.17f}, true},
    {SkinSlot::Shins, "shin.R", {0, -0.2f, 0}, {0.14f, 0.41f, 0.14f}, true},
    {SkinSlot::Foots, "foot.R", {0, -0.03f, 0.06f}, {0.12f, 0.09f, 0.27f}, true},
    {SkinSlot::ExternalBody, "chest", {0, 0.02f, -0.01f}, {0.5f, 0.56f, 0.31f}, false},
    {SkinSlot::ExternalFoots, "foot.R", {0, -0.02f, 0.06f}, {0.14f, 0.12f, 0.3f}, true},
};

// Returns a reference so that the caller can assign the renderer straight into the holder's field.
engine::Ptr<engine::MeshRenderer>& RendererField(Game::Shop::SlotRenderer& r, SkinSlot slot) {
    switch (slot) {
        case SkinSlot::Head: return r.HeadRenderer;
        case SkinSlot::Face: return r.FaceRenderer;
        case SkinSlot::Body: return r.BodyRenderer;
        case SkinSlot::Arms: return r.ArmsRenderer;
        case SkinSlot::Forearms: return r.ForearmsRenderer;
        case SkinSlot::Hands: return r.HandsRenderer;
        case SkinSlot::Thighs: return r.ThighsRenderer;
        case SkinSlot::Shins: return r.ShinsRenderer;
        case SkinSlot::Foots: return r.FootsRenderer;
        case SkinSlot::ExternalBody: return r.ExternalBodyRenderer;
        // ExternalFoots has no case of its own and lands here, as would a slot newly added to the
        // table. Give such a slot its own case, or it overwrites this field.
        default: return r.ExternalFootsRenderer;
    }
}

// Swaps the last character, so "upper_arm.R" becomes "upper_arm.L". Call it only for names ending
// in the side letter: "head" would turn into "heaL".
std::string Twin(const std::string& bone) { return bone.substr(0, bone.size() - 1) + "L"; }

// ---------------------------------------------------------------- the HUD strip

void BuildTile(GameObject& go) {
    // Children are created in drawing order: the icon lies over the back, the filler over the
    // icon, and the timer on top, where the filler cannot dim it.
    auto* rect = go.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({64, 64});
    auto* back = go.AddComponent<engine::Image>();
    back->SetColor({0.1f, 0.1f, 0.14f, 0.8f});
    auto* tile = go.AddComponent<Game::UI::PowerUpTimeStatusItem>();
    tile->myRectTransform = rect;
    auto* iconRect = GameObject::Create("Icon", go.transform())->AddComponent<engine::RectTransform>();
    iconRect->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is relative to the parent: 64 - 12 leaves a 52 unit icon
    // with a margin of 6 on each side.
    iconRect->SetSizeDelta({-12, -12});
    tile->ShowedImage = iconRect->gameObject()->AddComponent<engine::Image>();
    tile->ShowedImage->SetRaycastTarget(false);
    tile->ShowedImage->SetColor({0.9f, 0.75f, 0.25f, 1});
    auto* fillRect = GameObject::Create("Filler", go.transform())->AddComponent<engine::RectTransform>();
    fillRect->SetAnchors({0, 0}, {1, 1});
    fillRect->SetSizeDelta({0, 0});
    tile->Filler = fillRect->gameObject()->AddComponent<engine::Image>();
    tile->Filler->SetType(engine::Image::Type::Filled);
    tile->Filler->SetFillMethod(engine::Image::FillMethod::Radial360);
    // Half-transparent black, so the filled sector darkens the icon without hiding it.
    tile->Filler->SetColor({0, 0, 0, 0.55f});
    tile->Filler->SetRaycastTarget(false);
    auto* textRect = GameObject::Create("Timer", go.transform())->AddComponent<engine::RectTransform>();
    // Stretched along the bottom edge only; with the pivot at the bottom the 24 units of height
    // grow upwards.
    textRect->SetAnchors({0, 0}, {1, 0});
    textRect->SetPivot({0.5f, 0});
    textRect->SetSizeDelta({0, 24});
    tile->TimerText = textRect->gameObject()->AddComponent<engine::Text>();
    tile->TimerText->SetRaycastTarget(false);
    tile->TimerText->alignment = engine::TextAnchor::MiddleCenter;
}

void BuildStrip() {
    GameObject* hud = GameObject::Find("UI/Canvas/Game");
    if (!hud) return;
    // Under the weapon display at the top left.
    auto* rect = GameObject::Create(std::string(Equipment::PowerUpStrip), hud->transform())->AddComponent<engine::RectTransform>();
    // Anchor and pivot are both the top left corner, so the position below counts from there and
    // -176 means 176 units down.
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetAnchoredPosition({20, -176});
    rect->SetSizeDelta({64, 64});
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    image->SetColor({0, 0, 0, 0.3f});
    image->SetRaycastTarget(false);
    auto* grid = rect->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {64, 64};
    grid->spacing = {6, 0};
    auto* fitter = rect->gameObject()->AddComponent<engine::AspectRatioFitter>();
    // The height stays as set and the width is the height times the fitter's ratio: at 64 high, a
    // ratio of 2 gives 128. The panel receives the fitter below so that it can reach that ratio.
    fitter->aspectMode = engine::AspectRatioFitter::AspectMode::HeightControlsWidth;
    auto* strip = rect->gameObject()->AddComponent<Game::UI::PowerUpTimeStatusPanel>();
    strip->ContentContainer = rect;
    strip->StatusItemPrefab = engine::Templates::Find(Equipment::PowerUpTile);
    strip->RatioFitter = fitter;
    strip->GridLayoutGroup = grid;
    strip->image = image;
    // The backdrop starts switched off, as the strip has no tiles yet; the panel holds a reference
    // to it.
    image->SetEnabled(false);
}

// ---------------------------------------------------------------- the weapon counter

// The counter's volume: the player stepping in looks at the shelf, stepping out looks back.
class CounterTrigger : public engine::Behaviour {
public:
    engine::Ptr<Game::Shop::AmmoShop> Counter;
    // True from the first player collider entering until one leaves. It keeps a body with several
    // colliders from starting the camera again for each of them.
    bool inside = false;

protected:
    void OnTriggerEnter(engine::Collider* other) override {
        if (inside || !IsPlayer(other)) return;
        inside = true;
        if (auto* counter = Counter.get()) counter->InitCamera();
    }
    void OnTriggerExit(engine::Collider* other) override {
        if (!inside || !IsPlayer(other)) return;
        inside = false;
        if (auto* counter = Counter.get()) counter->DeInitShop();
    }

private:
    // Accepts colliders on limbs as well as on the body's root, by walking up the hierarchy. The
    // body is looked up on each call, and while there is none nothing counts as the player.
    static bool IsPlayer(engine::Collider* other) {
        Transform* body = Game::PlayerBody::Transform();
        return other && body && other->transform()->IsChildOf(body);
    }
};

void BuildCounter() {
    GameObject* entrance = GameObject::Find("Anchors/ShopEntrance");
    if (!entrance) return;
    auto* counterObject = GameObject::Create(std::string(Equipment::Counter), entrance->transform());
    // Just inside the entrance, off the sidewalk.
    counterObject->transform()->SetLocalPosition({0, 0, 3});
    auto* counter = counterObject->AddComponent<Game::Shop::AmmoShop>();
    // The rig's "ShopCamera" (its modes register when they wake).
    counter->cameraMode = engine::FindObjectOfType<Game::ShopCameraMode>(true);
    auto* shelf = assets::AddVisual(*counterObject, "Shelf", assets::Shape::Cube, assets::Material("CounterShelf", {0.35f, 0.25f, 0.15f, 1}),
                                    {0, 0.5f, 0}, {2.4f, 1, 0.6f});
    // Prices are per weapon and for its bullets: the Glock costs 800 with a bullet price of 50.
    // The Bat is melee and has a bullet price of 0.
    const struct {
        Game::Weapons::WeaponNameList name;
        Game::Weapons::WeaponArchetype archetype;
        float damage, speed;
        int price, bullets;
    } offers[] = {{Game::Weapons::WeaponNameList::Glock, Game::Weapons::WeaponArchetype::Ranged, 20, 0.3f, 800, 50},
                  {Game::Weapons::WeaponNameList::Shotgun, Game::Weapons::WeaponArchetype::Ranged, 60, 1, 1800, 60},
                  {Game::Weapons::WeaponNameList::Bat, Game::Weapons::WeaponArchetype::Melee, 35, 0.8f, 300, 0}};
    // Three places 0.8 apart, at -0.8, 0 and 0.8, centred on the 2.4 wide shelf. A fourth offer
    // would start at 1.6, past the shelf's end at 1.2.
    float x = -0.8f;
    for (const auto& o : offers) {
        auto* slot = GameObject::Create(engine::ToString(o.name) + "Place", counterObject->transform());
        // The shelf's top is at 0.5 + 0.5 = 1 and the model is 0.1 high, so a centre at 1.05 rests
        // it on the surface.
        slot->transform()->SetLocalPosition({x, 1.05f, 0});
        x += 0.8f;
        auto* model = assets::AddVisual(*slot, "Model", assets::Shape::Cube, assets::Material("ItemGunMetal", {0.2f, 0.2f, 0.22f, 1}),
                                        {0, 0, 0}, {0.3f, 0.1f, 0.12f});
        Game::Shop::WeaponInSale sale;
        sale.WeaponName = o.name;
        sale.WeaponArchetype = o.archetype;
        // The display model is handed over with the offer, linking the entry in the list to the
        // object on the shelf.
        sale.WeaponObject = model;
        sale.Damage = o.damage;
        sale.AttackSpeed = o.speed;
        sale.Price = o.price;
        sale.BulletPrice = o.bullets;
        counter->Weapons.push_back(sale);
    }
    (void)shelf;
    auto* volume = GameObject::Create("CounterVolume", counterObject->transform());
    volume->SetLayer(Layers::CollisionSensor);
    // The volume spans z from -1.8 to -0.6, on the entrance side, while the shelf's front is at
    // -0.3. The player therefore triggers it by standing before the shelf.
    volume->transform()->SetLocalPosition({0, 1, -1.2f});
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->SetSize({2.4f, 2, 1.2f});
    box->SetIsTrigger(true);
    volume->AddComponent<CounterTrigger>()->Counter = counter;
}

// ---------------------------------------------------------------- the locked slot, the garage, the sales

void LockWeaponSlot() {
    // Inactive objects are included in this search and in the item search below, so an item that
    // is switched off is still found. If several items carry the ID, the last one wins.
    auto* items = engine::FindObjectOfType<Game::Items::ItemsManager>(true);
    Game::Items::GameItem* unlock = nullptr;
    if (items)
        for (auto* item : items->GetComponentsInChildren<Game::Items::GameItem>(true))
            if (item->ID == Equipment::WeaponSlotItem) unlock = item;
    auto* body = engine::FindObjectOfType<Game::Players::Player>();
    auto* holder = body ? body->GetComponent<Game::Weapons::WeaponController>() : nullptr;
    // The check for an empty list also protects the back() call below, which needs at least one
    // slot.
    if (!holder || !unlock || holder->WeaponSet.Slots.empty()) return;
    // A second universal slot, usable once the bonus is bought.
    Game::Weapons::WeaponSlot slot;
    slot.WeaponSlotType = Game::Weapons::WeaponSlotTypes::Universal;
    // Shares the last slot's placeholder, so a weapon in either slot uses the same mount.
    slot.Placeholder = holder->WeaponSet.Slots.back().Placeholder;
    slot.BuyToUnlock = unlock;
    // Appended at the end, which keeps the indices of the existing slots. A second call would
    // append another slot.
    holder->WeaponSet.Slots.push_back(slot);
}

void BuildGarage() { BuildGarageContent(); }

}  // namespace

void AddOutfitHolder(GameObject& root) { FillOutfitHolder(root, *root.AddComponent<Game::Shop::StuffHelper>()); }

// Call once per body: each call creates new children and another PairedClothes. It takes the
// holder as a parameter so that a body which already has one can be filled without adding a
// second.
void FillOutfitHolder(GameObject& root, Game::Shop::StuffHelper& holder) {
    Game::Shop::StuffHelper* helper = &holder;
    Transform* rig = root.transform();
    auto bone = [rig](const std::string& name) { return rig->FindDeep(name); };
    auto* pairs = root.AddComponent<PairedClothes>();
    for (const SlotPlace& p : SlotPlaces) {
        Transform* right = bone(p.bone);
        // A rig lacking the bone simply goes without this slot, and the holder's field is left
        // untouched.
        if (!right) continue;
        const std::string name = std::string(engine::ToString(p.slot)) + "Clothes";
        engine::MeshRenderer* renderer = SlotRenderer(*right, name, p.at, p.size);
        // Only the right or single renderer is given to the holder; the left one is known to
        // PairedClothes alone.
        RendererField(helper->SlotRenderers, p.slot) = renderer;
        if (!p.paired) continue;
        if (Transform* left = bone(Twin(p.bone))) pairs->Pairs.push_back({renderer, SlotRenderer(*left, name, p.at, p.size)});
    }
    // Each row names the holder's field by member pointer, so one loop creates and stores the
    // anchors. A new anchor needs just a new row.
    const struct {
        engine::Ptr<Transform> Game::Shop::StuffHelper::*field;
        const char* bone;
        const char* name;
        Vector3 at;
    } anchors[] = {
        {&Game::Shop::StuffHelper::HatPlaceholder, "head", "HatPlaceholder", {0, 0.27f, 0}},
        {&Game::Shop::StuffHelper::GlassPlaceholder, "head", "GlassPlaceholder", {0, 0.14f, 0.12f}},
        {&Game::Shop::StuffHelper::MaskPlaceholder, "head", "MaskPlaceholder", {0, 0.1f, 0.12f}},
        {&Game::Shop::StuffHelper::LeftBraceletPlaceholder, "forearm.L", "LeftBraceletPlaceholder", {0, -0.22f, 0}},
        {&Game::Shop::StuffHelper::RightBraceletPlaceholder, "forearm.R", "RightBraceletPlaceholder", {0, -0.22f, 0}},
        {&Game::Shop::StuffHelper::LeftHucklePlaceholder, "hand.L", "LeftHucklePlaceholder", {0, -0.09f, 0.03f}},
        {&Game::Shop::StuffHelper::RightHucklePlaceholder, "hand.R", "RightHucklePlaceholder", {0, -0.09f, 0.03f}},
        {&Game::Shop::StuffHelper::LeftPalmPlaceholder, "hand.L", "LeftPalmPlaceholder", {0, -0.06f, -0.03f}},
        {&Game::Shop::StuffHelper::RightPalmPlaceholder, "hand.R", "RightPalmPlaceholder", {0, -0.06f, -0.03f}},
        {&Game::Shop::StuffHelper::LeftToePlaceholder, "foot.L", "LeftToePlaceholder", {0, -0.03f, 0.16f}},
        {&Game::Shop::StuffHelper::RightToePlaceholder, "foot.R", "RightToePlaceholder", {0, -0.03f, 0.16f}},
    };
    for (const auto& a : anchors)
        if (Transform* b = bone(a.bone)) helper->*a.field = Anchor(*b, a.name, a.at);
    // These fields take the bones themselves, with no child object in between, so moving one of
    // them moves the rig.
    helper->LeftUpperArm = bone("upper_arm.L");
    helper->LeftForeArm = bone("forearm.L");
    helper->RightUpperArm = bone("upper_arm.R");
    helper->RightForeArm = bone("forearm.R");
    helper->Spine = bone("spine");
    helper->Chest = bone("chest");
}

void RegisterEquipmentTemplates() { engine::Templates::Register(std::string(Equipment::PowerUpTile), BuildTile); }

// The counter also looks for the shop camera mode while being built, so the camera rig has to be
// in the scene by then.
void BuildEquipment() {
    BuildStrip();
    LockWeaponSlot();
    BuildGarage();
    BuildCounter();
}

}  // namespace content
