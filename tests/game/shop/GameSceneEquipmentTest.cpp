// Equipment in the Game scene: every kind the shop sells does what it says once bought through
// the shop's buy operation; outfits are drawn on the body and its ragdoll; weapons move between
// slots or go to the slot dialog; a power-up runs down and stands still while the shop is open;
// after a reload the loadout is worn and carried again. Also the weapon counter's camera and push.

#include <string>

#include "content/Economy.h"
#include "content/Equipment.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/camera_input/CameraManager.h"
#include "game/core/TimeManager.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerAbilityManager.h"
#include "game/player/PlayerManager.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/progress/StuffHelper.h"
#include "game/shop/AmmoShop.h"
#include "game/shop/ShopManager.h"
#include "game/shop/StuffManager.h"
#include "game/ui/PowerUpTimeStatus.h"
#include "game/vehicles/GarageManager.h"
#include "game/weapons/AmmoManager.h"
#include "game/weapons/JointAmmoContainer.h"
#include "game/weapons/Weapon.h"
#include "tests/support/EconomyFixture.h"
#include "tests/support/ScriptedDevices.h"

namespace {

using Game::Economy::PlayerInfoManager;
using Game::Items::GameItem;
using Game::Items::SkinSlot;
using Game::Shop::Loadout;
using Game::Shop::ShopManager;
using Game::Shop::StuffHelper;
using Game::Shop::StuffManager;

// Catalogue IDs (content/Economy.cpp).
enum Id {
    Bat = 101, Glock = 102, Ak74 = 103, Shotgun = 105, Rounds9mm = 201, HeroSuit = 301, StreetJacket = 302, Cap = 401, Shades = 402,
    Helmet = 404, HeroMask = 405, SuperLanding = 504, StarterPack = 601, Vip1 = 701, CashBag = 702, WeaponSlotBonus = 703,
    Adrenaline = 801, Disguise = 802, Sedan = 901,
};
// The player's weapon slots (content/Weapons.cpp): fists, melee, additional, main, heavy,
// universal, and the universal slot the bonus unlocks.
constexpr int MeleeSlot = 1, AdditionalSlot = 2, MainSlot = 3, UniversalSlot = 5, LockedSlot = 6;

class EquipmentGameSceneTest : public economy_test::EconomyTest, protected skyline_test::ScriptedDevices {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        engine::AppInfo::SetScreen(1280, 720, 0);
        engine::Input::SetSource(script);
        engine::WallClock::Fix(engine::WallClock::Ticks(2026, 5, 10, 12));
        Load();
    }
    void TearDown() override {
        engine::WallClock::UseSystem();
        EconomyTest::TearDown();
    }
    void Load() {
        engine::SceneManager::LoadScene("Game");
        Frames(3);
        PlayerInfoManager::SetMoney(200000);
        PlayerInfoManager::SetGems(5000);
    }

    // A click in the middle of the element at the path below the economy canvas.
    void Click(const std::string& path) {
        engine::GameObject* target = engine::GameObject::Find(std::string(content::Economy::Canvas) + "/" + path);
        ASSERT_NE(target, nullptr) << path;
        const auto corners = static_cast<engine::RectTransform*>(target->transform())->GetWorldCorners();
        const engine::Vector2 centre((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
        script->MouseMoveTo(centre);
        script->MouseDown(0);
        Frame();
        script->MouseUp(0);
        Frame();
    }

    static GameItem* Item(int id) { return Game::Items::ItemsManager::Instance()->GetItem(id); }
    template <class T>
    static T* ItemAs(int id) {
        return dynamic_cast<T*>(Item(id));
    }
    static ShopManager* Shop() { return ShopManager::Instance(); }
    static void Buy(int id) { Shop()->Buy(Item(id)); }
    static Game::Players::PlayerManager* Players() { return Game::Players::PlayerManager::Instance(); }
    static Game::Weapons::WeaponController* Holder() { return Players()->DefaultWeaponController.get(); }
    static const engine::Template* InSlot(int slot) { return Holder()->WeaponSet.Slots[static_cast<std::size_t>(slot)].WeaponPrefab; }
    static const engine::Template* WeaponOf(int id) { return ItemAs<Game::Items::GameItemWeapon>(id)->Weapon; }
    static int Worn(const char* key) { return Game::PlayerStoreProfile::CurrentLoadout().SkinID(key); }
    static StuffHelper* Body() { return Players()->DefaultStuffHelper.get(); }
    static StuffHelper* Ragdoll() { return Players()->DefaultRagdollStuffHelper.get(); }
    // The mesh a clothes slot shows; null while hidden.
    static const engine::Mesh* Drawn(StuffHelper* helper, SkinSlot slot) {
        engine::MeshRenderer* renderer = helper->SlotRenderers.GetRenderer(slot);
        if (!renderer || !renderer->gameObject()->activeSelf()) return nullptr;
        return renderer->GetComponent<engine::MeshFilter>()->sharedMesh().get();
    }
    static const engine::Mesh* MeshOf(int id) { return ItemAs<Game::Items::GameItemClothes>(id)->SkinMesh.get(); }
    static int Hanging(StuffHelper* helper, SkinSlot slot) { return helper->GetPlaceholder(slot)->childCount(); }
    static Game::UI::PowerUpTimeStatusPanel* Strip() { return engine::FindObjectOfType<Game::UI::PowerUpTimeStatusPanel>(); }
};

// One of each kind, bought through the shop's buy operation (abilities and power-ups then
// equipped as the shop's equip button does), each checked for what it did.
TEST_F(EquipmentGameSceneTest, EveryKindTheShopSellsTakesEffect) {
    auto* rounds = Game::Weapons::AmmoManager::Instance()->GetContainer(Game::Weapons::AmmoTypes::mm9);
    ASSERT_NE(rounds, nullptr);
    ASSERT_EQ(InSlot(MeleeSlot), nullptr);
    ASSERT_FALSE(Holder()->WeaponSet.Slots[LockedSlot].Available());

    Buy(Bat);
    EXPECT_EQ(InSlot(MeleeSlot), WeaponOf(Bat));
    EXPECT_EQ(Game::PlayerStoreProfile::CurrentLoadout().WeaponID("WeaponSlot1"), Bat);

    // The rounds go into their container at once; the pack gives another stack of them.
    Buy(Rounds9mm);
    EXPECT_EQ(ShopManager::GetBIValue(Rounds9mm, false), 30);
    EXPECT_EQ(rounds->AmmoCount(), 30);
    Buy(StarterPack);
    EXPECT_EQ(ShopManager::GetBIValue(Rounds9mm, false), 60);
    EXPECT_EQ(rounds->AmmoCount(), 60);

    Buy(StreetJacket);
    EXPECT_EQ(Worn("BodyID"), StreetJacket);
    for (StuffHelper* helper : {Body(), Ragdoll()}) EXPECT_EQ(Drawn(helper, SkinSlot::Body), MeshOf(StreetJacket));
    Buy(Cap);
    EXPECT_EQ(Worn("HatID"), Cap);
    for (StuffHelper* helper : {Body(), Ragdoll()}) EXPECT_EQ(Hanging(helper, SkinSlot::Hat), 1);

    Buy(SuperLanding);
    StuffManager::EquipAbility(ItemAs<Game::Items::GameItemAbility>(SuperLanding), 0);
    EXPECT_TRUE(StuffManager::AlredyEquiped(Item(SuperLanding)));
    EXPECT_TRUE(Players()->DefaulAnimationController->useSuperheroLandings);

    Buy(Vip1);
    EXPECT_EQ(PlayerInfoManager::VipLevel(), 1);
    const int money = PlayerInfoManager::Money();
    Buy(CashBag);
    EXPECT_EQ(PlayerInfoManager::Money(), money + 5000);
    Buy(WeaponSlotBonus);
    EXPECT_TRUE(Holder()->WeaponSet.Slots[LockedSlot].Available());

    Buy(Adrenaline);
    Shop()->Equip(Item(Adrenaline), false);
    EXPECT_TRUE(ItemAs<Game::Items::GameItemPowerUp>(Adrenaline)->isActive);
    // So many buys complete the buying achievement, whose panel holds the game until its OK.
    if (auto* completion = Game::GlobalComponent::Qwest::QwestCompletePanel::Instance(); completion->Showing()) {
        engine::GameObject::Find("UI/Canvas/MissionComplete/Box/Close")->GetComponent<engine::Button>()->onClick.Invoke();
        for (int i = 0; i < 60 && completion->Showing(); ++i) Frame();
    }
    Run(2.1f);
    EXPECT_EQ(Strip()->ShownCount(), 1u) << "the strip shows its tile";

    Buy(Disguise);
    Shop()->Equip(Item(Disguise), false);
    Frames(2);
    EXPECT_NE(Players()->Player.get(), Players()->DefaulPlayer.get()) << "the second body is in";

    Buy(Sedan);
    auto* garage = Game::Vehicles::GarageManager::Instance();
    EXPECT_EQ(garage->MainVehiclePrefab(), ItemAs<Game::Items::GameItemVehicle>(Sedan)->VehiclePrefab);
    ASSERT_NE(garage->MainVehicle(), nullptr);
    EXPECT_TRUE(garage->MainVehicle()->activeInHierarchy());
    EXPECT_EQ(Raw("MainVehicle"), IntText(Sedan));
    EXPECT_TRUE(StuffManager::AlredyEquiped(Item(Sedan)));
}

// Outfits: what sits in a new piece's slots comes off (with its related pieces), an accessory is
// drawn at its first slot only, and a second equip takes a piece off again.
TEST_F(EquipmentGameSceneTest, PuttingOnAPieceTakesOffWhatSitsInItsSlots) {
    for (int id : {StreetJacket, HeroSuit, Cap, Shades, Helmet}) ShopManager::BoughtItemsCoins().Set(id, 1);

    StuffManager::EquipItem(Item(StreetJacket), false);
    EXPECT_EQ(StuffManager::GetSkinConflicts(Item(HeroSuit)), std::vector<GameItem*>{}) << "the jacket starts at Body too";
    StuffManager::EquipItem(Item(HeroSuit), false);
    for (const char* key : {"BodyID", "ArmsID", "UpperLegsID"}) EXPECT_EQ(Worn(key), HeroSuit) << key;
    EXPECT_EQ(Worn("MaskID"), HeroMask) << "the suit's mask comes with it";
    EXPECT_FALSE(StuffManager::AlredyEquiped(Item(StreetJacket)));
    for (StuffHelper* helper : {Body(), Ragdoll()}) {
        EXPECT_EQ(Drawn(helper, SkinSlot::Body), MeshOf(HeroSuit));
        EXPECT_EQ(Drawn(helper, SkinSlot::Arms), nullptr) << "drawn once, at its first slot";
        EXPECT_EQ(Hanging(helper, SkinSlot::Mask), 1);
    }

    StuffManager::EquipItem(Item(Cap), false);
    StuffManager::EquipItem(Item(Shades), false);
    StuffManager::EquipItem(Item(Helmet), false);
    EXPECT_EQ(Worn("HatID"), Helmet);
    EXPECT_EQ(Worn("GlassID"), Helmet);
    EXPECT_FALSE(StuffManager::AlredyEquiped(Item(Cap)));
    EXPECT_FALSE(StuffManager::AlredyEquiped(Item(Shades)));
    EXPECT_EQ(Hanging(Body(), SkinSlot::Hat), 1);
    EXPECT_EQ(Hanging(Body(), SkinSlot::Glass), 0) << "an accessory hangs at its first slot only";

    // Tapped again: off, with the mask.
    StuffManager::EquipItem(Item(HeroSuit), false);
    for (const char* key : {"BodyID", "ArmsID", "UpperLegsID", "MaskID"}) EXPECT_EQ(Worn(key), 0) << key;
    EXPECT_EQ(Drawn(Body(), SkinSlot::Body), nullptr);
    EXPECT_EQ(Hanging(Ragdoll(), SkinSlot::Mask), 0);
    const std::string stored = Raw("Loadout");
    EXPECT_NE(stored.find("\"HatID\":" + std::to_string(Helmet)), std::string::npos) << stored;
}

// A holder's default clothes are drawn where nothing is worn in their slots, hidden with
// HideByDefault; worn clothes win.
TEST_F(EquipmentGameSceneTest, DefaultClothesShowWhereTheirSlotsAreEmpty) {
    auto* jacket = ItemAs<Game::Items::GameItemClothes>(StreetJacket);
    Body()->DefaultClotheses = {jacket};
    StuffManager::UpdateClothes();
    EXPECT_EQ(Drawn(Body(), SkinSlot::Body), MeshOf(StreetJacket));
    jacket->HideByDefault = true;
    StuffManager::UpdateClothes();
    EXPECT_EQ(Drawn(Body(), SkinSlot::Body), nullptr);
    jacket->HideByDefault = false;
    ShopManager::BoughtItemsCoins().Set(HeroSuit, 1);
    StuffManager::EquipItem(Item(HeroSuit), false);
    EXPECT_EQ(Drawn(Body(), SkinSlot::Body), MeshOf(HeroSuit));
}

// A weapon moves to another slot, is taken off by choosing its own, and goes to the slot dialog
// when bought with the shop open while its slots are full.
TEST_F(EquipmentGameSceneTest, WeaponsMoveBetweenSlotsOrGoToTheSlotDialog) {
    auto* glock = ItemAs<Game::Items::GameItemWeapon>(Glock);
    ASSERT_EQ(InSlot(AdditionalSlot), glock->Weapon) << "a start weapon";
    // The shotgun out of the universal slot: its own (main) slot holds the rifle.
    StuffManager::UnequipWeapon(Loadout::KeyFromWeaponSlot(UniversalSlot));
    EXPECT_TRUE(StuffManager::CanEquipInstantly(Item(Shotgun), false)) << "the universal slot is free";
    StuffManager::EquipWeapon(glock, UniversalSlot, false);
    EXPECT_EQ(InSlot(AdditionalSlot), nullptr);
    EXPECT_EQ(InSlot(UniversalSlot), glock->Weapon);
    EXPECT_EQ(Game::PlayerStoreProfile::CurrentLoadout().WeaponID("WeaponSlot5"), Glock);
    EXPECT_FALSE(StuffManager::CanEquipInstantly(Item(Shotgun), false)) << "main and universal are full, the last slot locked";
    StuffManager::EquipWeapon(glock, UniversalSlot, false);
    EXPECT_EQ(InSlot(UniversalSlot), nullptr) << "its own slot chosen again takes it off";
    EXPECT_FALSE(StuffManager::AlredyEquiped(glock));

    StuffManager::EquipWeapon(glock, UniversalSlot, false);
    Click("ShopButton");
    ASSERT_TRUE(Shop()->IsOpen());
    Buy(Shotgun);
    EXPECT_FALSE(StuffManager::AlredyEquiped(Item(Shotgun)));
    ASSERT_NE(Shop()->currDialogPanel.get(), nullptr);
    EXPECT_TRUE(Shop()->currDialogPanel->gameObject()->activeInHierarchy()) << "the player picks the slot";
    EXPECT_EQ(Shop()->currDialogPanel->currItem.get(), Item(Shotgun));
}

// Charges times Duration, run down 3 s at a time and stored; standing still while the shop is
// open; tapped again it stops and the cooldown starts; used up and cooling down it cannot be
// equipped until the cooldown is over, when the shop's selection refills it.
TEST_F(EquipmentGameSceneTest, APowerUpRunsDownStandsStillInTheShopAndCoolsDown) {
    auto* boost = ItemAs<Game::Items::GameItemPowerUp>(Adrenaline);
    Buy(Adrenaline);
    EXPECT_EQ(Raw("duration801"), IntText(180)) << "three charges of 60 s";
    EXPECT_EQ(boost->RemainingCooldawn, 0);
    EXPECT_FALSE(Game::TimeManager::OnCoolDown(boost->cdStartTime, boost->Cooldawn));
    Shop()->Equip(boost, false);
    Run(3.05f);
    EXPECT_EQ(Raw("duration801"), IntText(177));
    EXPECT_EQ(Strip()->ShownCount(), 1u);

    Shop()->Enable();
    Run(6.1f);
    EXPECT_EQ(boost->RemainingDuration, 177) << "paused while the shop is open";
    Shop()->Disable();
    Run(3.05f);
    EXPECT_EQ(boost->RemainingDuration, 174);

    Shop()->Equip(boost, false);
    EXPECT_FALSE(boost->isActive);
    EXPECT_EQ(StuffManager::ActivePowerUps.size(), 0u);
    Run(2.1f);
    EXPECT_EQ(Strip()->ShownCount(), 0u) << "the tile goes with it";
    EXPECT_TRUE(boost->CanBeEquiped()) << "time is left";

    boost->RemainingDuration = 0;
    EXPECT_FALSE(boost->CanBeEquiped()) << "used up and cooling down";
    engine::WallClock::Advance(601 * engine::TicksPerSecond);
    EXPECT_TRUE(boost->CanBeEquiped());
    boost->UpdateItem();
    EXPECT_EQ(boost->RemainingDuration, 180) << "refilled after the cooldown";
    EXPECT_EQ(Raw("duration801"), IntText(180));
}

// The running power-up's clock, the weapons and the outfit come back with the scene; the start
// weapons are not given over a stored loadout; no dead handle stays among the running power-ups.
TEST_F(EquipmentGameSceneTest, AfterAReloadTheLoadoutIsWornAndCarriedAgain) {
    ASSERT_NE(InSlot(AdditionalSlot), nullptr);
    StuffManager::UnequipWeapon(Loadout::KeyFromWeaponSlot(AdditionalSlot));
    Buy(Bat);
    Buy(HeroSuit);
    Buy(Helmet);
    Buy(Adrenaline);
    Shop()->Equip(Item(Adrenaline), false);
    Run(3.05f);
    ASSERT_EQ(StuffManager::ActivePowerUps.size(), 1u);

    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        engine::SceneManager::LoadScene("Game");
        Frames(3);
        EXPECT_EQ(StuffManager::ActivePowerUps.size(), 0u) << "the run before ended with its scene";
        EXPECT_EQ(Raw("duration801"), IntText(177)) << "its time as last stored";
        EXPECT_EQ(InSlot(AdditionalSlot), nullptr) << "the stored loadout holds, no start weapon over it";
        EXPECT_EQ(InSlot(MeleeSlot), WeaponOf(Bat));
        EXPECT_NE(Holder()->WeaponSet.Slots[MeleeSlot].WeaponInstance.get(), nullptr);
        EXPECT_EQ(InSlot(MainSlot), WeaponOf(Ak74)) << "a start weapon kept in the loadout";
        // Put on over the fists, the bat and then the rifle were taken in hand, as on the first
        // start: the hero stands with the rifle, not bare-fisted.
        EXPECT_EQ(Holder()->CurrentSlotIndex(), MainSlot);
        Game::Weapons::Weapon* inHand = Holder()->CurrentWeapon();
        ASSERT_NE(inHand, nullptr);
        EXPECT_EQ(inHand, Holder()->WeaponSet.Slots[MainSlot].WeaponInstance.get());
        EXPECT_TRUE(inHand->gameObject()->activeInHierarchy());
        EXPECT_TRUE(Holder()->AmmoText->enabled()) << "its rounds on the weapon HUD";
        for (StuffHelper* helper : {Body(), Ragdoll()}) {
            EXPECT_EQ(Drawn(helper, SkinSlot::Body), MeshOf(HeroSuit));
            EXPECT_EQ(Hanging(helper, SkinSlot::Mask), 1);
            EXPECT_EQ(Hanging(helper, SkinSlot::Hat), 1);
        }
    }
}

// The counter looks at its offer and back; a pushed model slides out and back to x = 0.
TEST_F(EquipmentGameSceneTest, TheWeaponCounterLooksAtItsShelfAndSlidesTheModelBack) {
    auto* counter = engine::FindObjectOfType<Game::Shop::AmmoShop>();
    ASSERT_NE(counter, nullptr);
    auto* cameras = Game::CameraManager::Instance();
    Game::CameraMode* before = cameras->GetCurrentCameraMode();
    engine::Transform* target = cameras->CameraTarget.get();
    engine::GameObject* model = counter->Weapons[0].WeaponObject.get();

    // Nothing pushed: leaving only restores the camera.
    counter->InitCamera();
    EXPECT_EQ(cameras->GetCurrentCameraMode()->Type(), Game::Modes::Type::Shop);
    EXPECT_EQ(cameras->CameraTarget.get(), model->transform());
    counter->DeInitShop();
    EXPECT_EQ(cameras->GetCurrentCameraMode(), before);
    EXPECT_EQ(cameras->CameraTarget.get(), target);

    counter->InitCamera();
    counter->MoveWeapon(model, true);
    Frames(20);
    EXPECT_NEAR(model->transform()->localPosition().x, counter->PushStrength, 0.1f + 1e-4f);
    counter->DeInitShop();
    Frames(20);
    EXPECT_NEAR(model->transform()->localPosition().x, 0, 0.1f + 1e-4f);
    EXPECT_EQ(cameras->GetCurrentCameraMode(), before);
    EXPECT_EQ(cameras->CameraTarget.get(), target);

    counter->MoveWeapon(model, true);
    Frame();
    counter->MoveWeaponImmediatly(model, false);
    Frames(3);
    EXPECT_EQ(model->transform()->localPosition().x, 0) << "the slide was stopped first";

    // The counter's volume: the player stepping in looks at the shelf, stepping out looks back.
    engine::Transform* body = Players()->Player->transform();
    const engine::Vector3 away = body->position();
    body->SetPosition(counter->transform()->Find("CounterVolume")->position() - engine::Vector3(0, 1, 0));
    Frames(5);
    EXPECT_EQ(cameras->GetCurrentCameraMode()->Type(), Game::Modes::Type::Shop);
    body->SetPosition(away);
    Frames(5);
    EXPECT_EQ(cameras->GetCurrentCameraMode(), before);
}

}  // namespace
