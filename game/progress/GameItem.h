#pragma once
// Everything the player can own is a shop item: a component on an object of the item catalogue,
// its values set in the scene. The base holds the catalogue key, the kind, the shop's values and
// how the preview room shows it; the kinds add their fields and override the virtual operations
// (in the order declared here). Ownership and prices are the shop's, equipping the equipment
// manager's, the power-up clock the power-up timers'. The operations that act on the weapons,
// vehicles and the player body are defined with the shop (game/shop/ItemEffects.cpp); the data
// here is what every layer from the weapons up reads.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/Graphic.h"
#include "game/progress/ItemsTypes.h"
#include "game/shop/ShopScreen.h"
#include "game/core/WeaponEnums.h"

namespace Game {
namespace Items {

struct ShopVariables {
    bool isDivision = false;  // a category header; its child items are the category's items
    bool HideInShop = false;
    int price = 0;            // in money, or in gems when gemPrice
    bool gemPrice = false;    // also picks the owned-item table that holds the item
    bool InstantEquip = false;  // equipped whenever it is obtained
    std::string Name;
    engine::SpriteRef ItemIcon;
    std::string Description;
    int MaxAmount = 1;       // most units one may own; 1 a single purchase, 0 no limit
    int PerStackAmount = 1;  // units one purchase adds
    int playerLvl = 1;       // level needed to buy
    int VipLvl = 0;          // VIP level needed to buy
};

struct PreviewVariables {
    const engine::Template* PreviewModel = nullptr;
    PreviewCameraPositions CameraPosition = PreviewCameraPositions::Weaponry;
    float AdditionalCameraDistance = 0;
    PreviewDummyPositions DummyPosition = PreviewDummyPositions::Weaponry;
    PreviewItemPositions ItemPosition = PreviewItemPositions::None;
    engine::Vector3 PositionOffset{0, 0, 0};
    Shop::PrevewAnimationController::PreviewAnimType PreviewAnimation = Shop::PrevewAnimationController::PreviewAnimType::None;
};

// What an item is compared with when the shop looks for an item of a kind: a template, an
// ammunition or bonus kind, a number.
using ItemParameters = std::vector<std::any>;

class GameItem : public engine::Behaviour {
public:
    int ID = 0;
    ItemsTypes Type = ItemsTypes::None;
    Items::ShopVariables ShopVariables;
    Items::PreviewVariables PreviewVariables;

    virtual bool CanBeBought() const { return true; }
    virtual bool CanBeEquiped() const { return true; }
    // Once, when the catalogue is assembled.
    virtual void Init() {}
    // When the item is selected in the shop.
    virtual void UpdateItem() {}
    // After the item has been given.
    virtual void OnBuy() {}
    virtual void OnEquip() {}
    virtual void OnUnequip() {}
    // Whether this item is the one the parameters describe (false by default).
    virtual bool SameParametrWithOther(const ItemParameters& parametrs) const;
};

class GameItemWeapon : public GameItem {
public:
    const engine::Template* Weapon = nullptr;  // the weapon template

    // Catalogue-wide, for the shop's comparison bars: the largest damage (at most 300) and the
    // smallest non-zero attack delay of the weapon templates.
    static inline float maxDamage = 0;
    static inline float minAttackDelay = 0;
    static constexpr float MaxDamageCap = 300;

    GameItemWeapon() { Type = ItemsTypes::Weapon; }
    void Init() override;
    // Parameter 0 is the same weapon template.
    bool SameParametrWithOther(const ItemParameters& parametrs) const override;
};

class GameItemAmmo : public GameItem {
public:
    Weapons::AmmoTypes AmmoType = Weapons::AmmoTypes::None;
    const engine::Template* ammoPrefab = nullptr;

    GameItemAmmo() { Type = ItemsTypes::PatronContainer; }
    // Registers the ammunition kind with the ammunition manager.
    void Init() override;
    // Parameter 0 is the same ammunition kind.
    bool SameParametrWithOther(const ItemParameters& parametrs) const override;
};

class GameItemAbility;

class GameItemSkin : public GameItem {
public:
    std::vector<SkinSlot> OccupiedSlots;
    std::vector<engine::Ptr<GameItemAbility>> RelatedAbilitys;
};

class GameItemAccessory;

class GameItemClothes : public GameItemSkin {
public:
    std::vector<std::shared_ptr<engine::Material>> SkinMaterials;
    std::shared_ptr<engine::Mesh> SkinMesh;
    std::vector<engine::Ptr<GameItemAccessory>> RelatedAccesories;
    bool HideByDefault = false;

    GameItemClothes() { Type = ItemsTypes::Clothes; }
};

class GameItemAccessory : public GameItemSkin {
public:
    const engine::Template* ModelPrefab = nullptr;

    GameItemAccessory() { Type = ItemsTypes::Accessory; }
    // Parameter 0 is the same model template.
    bool SameParametrWithOther(const ItemParameters& parametrs) const override;
};

class GameItemPack : public GameItem {
public:
    std::vector<engine::Ptr<GameItem>> PackedItems;

    GameItemPack() { Type = ItemsTypes::Pack; }
    // A pack is never looked up by its parameters.
    bool SameParametrWithOther(const ItemParameters&) const override { return false; }
};

class GameItemBonus : public GameItem {
public:
    BonusTypes BonusType = BonusTypes::VIP;
    int BonusValue = 1;

    GameItemBonus() { Type = ItemsTypes::Bonus; }
    // Money: the player's money + BonusValue stays within the money maximum; VIP: the VIP level
    // is below BonusValue; WeaponSlot: always.
    bool CanBeBought() const override;
    // One parameter: the same bonus kind; two: the same kind and parameter 1 = BonusValue.
    bool SameParametrWithOther(const ItemParameters& parametrs) const override;
};

class GameItemVehicle : public GameItem {
public:
    const engine::Template* VehiclePrefab = nullptr;

    // Catalogue-wide: the largest top speed and acceleration of the vehicle templates.
    static inline float maxSpeed = 0;
    static inline float maxAcceleration = 0;

    GameItemVehicle() { Type = ItemsTypes::Vehicle; }
    void Init() override;
    // Parameter 0 is the same vehicle template.
    bool SameParametrWithOther(const ItemParameters& parametrs) const override;
};

// A superpower: switched on and off on the current player.
class GameItemAbility : public GameItem {
public:
    std::vector<engine::Ptr<GameItemSkin>> RelatedSkins;
    bool IsActive = false;  // an active (button) or passive superpower

    GameItemAbility() { Type = ItemsTypes::Ability; }
    bool SameParametrWithOther(const ItemParameters&) const override { return true; }
    virtual void Enable() {}
    virtual void Disable() {}
};

class GameItemFly : public GameItemAbility {
public:
    engine::Ptr<engine::GameObject> FlyButton;
    bool ExplosionInvulnerInFly = false;
    bool CollisionInvulnerInFly = false;

    void Enable() override { Switch(true); }
    // Also resets the animation controller and leaves super flight.
    void Disable() override;

private:
    void Switch(bool on);
};

class GameItemRope : public GameItemAbility {
public:
    engine::Ptr<engine::GameObject> ShotRopeButton;
    bool UseInFly = false;

    void Enable() override { Switch(true); }
    void Disable() override { Switch(false); }

private:
    void Switch(bool on);
};

class GameItemSuperKick : public GameItemAbility {
public:
    engine::Ptr<engine::GameObject> KickButton;

    void Enable() override { Switch(true); }
    void Disable() override { Switch(false); }

private:
    void Switch(bool on);
};

class GameItemSuperLanding : public GameItemAbility {
public:
    bool SuperLandingExplosion = false;

    void Enable() override { Switch(true); }
    void Disable() override { Switch(false); }

private:
    void Switch(bool on);
};

class GameItemWallClimb : public GameItemAbility {
public:
    void Enable() override;
    // Also resets the animation controller.
    void Disable() override;
};

// A timed power-up: while active it runs down its duration in 3 s steps of the physics clock;
// used up, it switches off and a real-time cooldown starts, after which the next selection in the
// shop refills the duration from the charges owned. Its clock lives in the profile ("duration" +
// ID, seconds left; "cdStart" + ID, file time), so it survives restarts. Every power-up stands
// still while the shop screen is open. The operations reach up to the shop and are defined with
// it (game/shop/PowerUps.cpp).
class GameItemPowerUp : public GameItem {
public:
    static constexpr float UpdateStep = 3;

    int Duration = 60;          // seconds of effect per owned charge
    long long Cooldawn = 600;   // seconds of real time between the end of a run and the refill
    long long cdStartTime = 0;  // file time the current cooldown started
    int RemainingDuration = 0;
    int RemainingCooldawn = 0;
    bool isActive = false;
    bool Paused = false;
    float remainingUpdateCD = UpdateStep;

    GameItemPowerUp() { Type = ItemsTypes::PowerUp; }
    static std::string DurationKey(int id) { return "duration" + std::to_string(id); }
    static std::string CooldownKey(int id) { return "cdStart" + std::to_string(id); }

    // Time left, or else off cooldown.
    bool CanBeEquiped() const override;
    // Owned only: the clock read back from the profile (a missing key throws to the caller); the
    // cooldown left; refilled when neither running nor cooling down.
    void UpdateItem() override;
    // Usable at once: the cooldown counted as over, the duration refilled, both stored.
    void OnBuy() override;
    // Joins the running power-ups (nothing when already running).
    virtual void Activate();
    // Only while running: the cooldown starts now, both keys stored, off the running list.
    virtual void Deactivate();
    // Owned charges x Duration, stored.
    void ResetDuration();
    void Pause() { Paused = true; }
    void Сontinue() { Paused = false; }

protected:
    // Pause and Сontinue join the shop's opening and closing callbacks, bound to this item.
    void Start() override;
    // The countdown.
    void FixedUpdate() override;
    // A running item that goes leaves the running list, its time left as last stored.
    void OnDestroy() override;

private:
    void StoreClock() const;
    bool boundToShop = false;
};

// A power-up that swaps the player's body for another while it runs.
class GameItemPlayerChanger : public GameItemPowerUp {
public:
    const engine::Template* NewPlayerPrefab = nullptr;

    // The power-up's activation; every other running player changer stops; the body is swapped.
    void Activate() override;
    // The power-up's deactivation, then the scene body comes back.
    void Deactivate() override;
    // Parameter 0 is the same body template.
    bool SameParametrWithOther(const ItemParameters& parametrs) const override;
};

}  // namespace Items
}  // namespace Game
