// The HUD's widgets in the Game scene, driven by scripted taps and keys: the health and stamina
// displays follow the hero, the value displays follow the money, the warning banner pulses, a
// weapon slot is chosen on the weapon panel (a locked one offers its unlock; not while driving),
// and the mini-map follows the hero and the car he drives, its full map zoomed by the wheel.

#include <string>

#include "content/Vehicles.h"
#include "content/world/City.h"
#include "engine/input/DevFeeder.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/core/GameplayUtils.h"
#include "game/core/HudNotices.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/progress/GameItem.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/ShopManager.h"
#include "game/ui/DangerIndicator.h"
#include "game/ui/HudWidgets.h"
#include "game/ui/MiniMap.h"
#include "game/ui/PlayerInfoDisplay.h"
#include "game/ui/StatBar.h"
#include "game/ui/UniversalYesNoPanel.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"
#include "tests/support/GameSceneFixture.h"

namespace camera_test {
namespace {

using Game::Economy::PlayerInfoManager;
using Game::Economy::PlayerInfoType;

class GameSceneHudWidgets : public GameSceneOnFoot {
protected:
    // Found whether shown or not.
    static GameObject* Hud(const std::string& path) {
        GameObject* game = GameObject::Find("UI/Canvas/Game");
        Transform* t = game ? game->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    static std::string TextOf(const std::string& path) {
        GameObject* go = Hud(path);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    GameObject* WeaponPanel() { return Game::Weapons::WeaponManager::Instance()->chooseWeaponPanel.get(); }
    Game::Weapons::WeaponController* Weapons() { return player->WeaponController(); }
    void GetIn(Game::Vehicles::DrivableCar* car) {
        player->transform()->SetPosition(car->transform()->position() + Vector3(1.65f, 0, 2.5f));
        ASSERT_TRUE(Until([&] { return hub->GetInVehicleButton->activeInHierarchy(); }, 2));
        Tap(hub->GetInVehicleButton.get());
        ASSERT_TRUE(Until([&] { return hub->sitInVehicle; }, 6));
    }
};

TEST_F(GameSceneHudWidgets, TheWeaponDisplayShowsTheWeaponInHandFromTheStart) {
    // The first start of the city and one from the menu, as a player comes to it.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        if (start == 1) {
            SceneManager::LoadScene("Menu");
            Frames(5);
            SceneManager::LoadScene("Game");
            Frames(20);
        }
        auto* icon = Hud("WeaponImage") ? Hud("WeaponImage")->GetComponent<engine::Image>() : nullptr;
        ASSERT_NE(icon, nullptr);
        Game::Weapons::Weapon* weapon = Game::Players::Player::Current()->WeaponController()->CurrentWeapon();
        ASSERT_NE(weapon, nullptr) << "the hero starts with a gun in hand";
        ASSERT_NE(weapon->image, nullptr) << weapon->gameObject()->name();
        EXPECT_EQ(icon->sprite(), weapon->image);
        // Rounds show for a gun, not for the fists.
        EXPECT_EQ(Hud("AmmoText")->GetComponent<engine::Text>()->enabled(), dynamic_cast<Game::Weapons::RangedWeapon*>(weapon) != nullptr);
    }
}

TEST_F(GameSceneHudWidgets, TheStatAndValueDisplaysFollowPlay) {
    auto* bar = Hud("HpBar")->GetComponent<Game::UI::StatBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(TextOf("HpBar/HpText"), engine::FormatValue(player->Health.Current, "F0"));
    const int blinks = bar->BlinkRequests;
    player->Health.Change(-30);
    EXPECT_NEAR(bar->dx, player->Health.Current / player->Health.Max, 1e-4f);
    EXPECT_EQ(TextOf("HpBar/HpText"), engine::FormatValue(player->Health.Current, "F0"));
    EXPECT_EQ(bar->BlinkRequests, blinks + 1) << "a change blinks the bar";

    // Spent stamina shows on its text and bar.
    auto* staminaBar = Hud("StaminaBar")->GetComponent<Game::UI::StatBar>();
    player->stats.stamina.Change(-40);
    EXPECT_EQ(TextOf("StaminaBar/StaminaText"), engine::FormatValue(player->stats.stamina.Current, "F0"));
    EXPECT_NEAR(staminaBar->dx, player->stats.stamina.Current / player->stats.stamina.Max, 1e-4f);

    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::Money, 120);
    EXPECT_EQ(TextOf("PlayerValues/Money"), "金额：120");
    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Gems, 5, false);
    EXPECT_EQ(TextOf("PlayerValues/Gems"), "宝石数：" + std::to_string(PlayerInfoManager::Gems()));

    // Upgrade points show the badge beside the upgrades button.
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::UpgradePoints, 0);
    EXPECT_FALSE(Hud("LevelUped")->activeSelf());
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::UpgradePoints, 1);
    EXPECT_TRUE(Hud("LevelUped")->activeSelf());

    // A person hurt shows the bar over the head; one at full health does not.
    auto* npc = FindObjectOfType<Game::Enemy::HumanoidStatusNPC>();
    ASSERT_NE(npc, nullptr);
    auto* worldBar = npc->GetComponentInChildren<Game::UI::WorldStatBar>(true);
    ASSERT_NE(worldBar, nullptr);
    EXPECT_FALSE(worldBar->isSetActive);
    npc->Health.Change(-npc->Health.Max / 2);
    EXPECT_TRUE(worldBar->isSetActive);
    EXPECT_NEAR(worldBar->percentage, 0.5f, 0.01f);

    // The warning banner pulses while shown.
    Game::HudNotices::Get().DangerShown.Invoke("Too high");
    auto* banner = Game::UI::DangerIndicator::Instance();
    ASSERT_EQ(banner->gameObject(), Hud("Danger"));
    EXPECT_TRUE(banner->Panel->activeSelf());
    const float a0 = banner->PanelAlpha();
    Frame();
    EXPECT_NE(banner->PanelAlpha(), a0);
    Game::HudNotices::Get().DangerHidden.Invoke();
    EXPECT_FALSE(banner->Panel->activeSelf());
}

// Before the first VIP level the badge beside the gems shows nothing (no empty box); bought, it
// shows the VIP bonus's icon in that icon's own colours.
TEST_F(GameSceneHudWidgets, TheVipBadgeShowsItsIconOnlyOnceThereIsALevel) {
    auto* badge = Hud("PlayerValues/VipLevel")->GetComponent<engine::Image>();
    ASSERT_NE(badge, nullptr);
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::VipLvL, 0);
    Frame();
    EXPECT_FALSE(badge->enabled() && badge->gameObject()->activeInHierarchy()) << "an empty box at level 0";

    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::VipLvL, 1);
    Frame();
    auto* shop = Game::Shop::ShopManager::Instance();
    auto* vip = shop->GetShopItemByType<Game::Items::GameItemBonus>(Game::Items::ItemsTypes::Bonus, {Game::Items::BonusTypes::VIP, 1});
    ASSERT_NE(vip, nullptr);
    EXPECT_TRUE(badge->enabled());
    EXPECT_EQ(badge->overrideSprite(), vip->ShopVariables.ItemIcon);
    const engine::Color c = badge->color();
    EXPECT_TRUE(c.r > 0.99f && c.g > 0.99f && c.b > 0.99f && c.a > 0.99f) << "the icon tinted " << c.r << " " << c.g << " " << c.b << " " << c.a;
}

TEST_F(GameSceneHudWidgets, ASlotIsChosenOnTheWeaponPanel) {
    GameObject* panel = WeaponPanel();
    const int slots = static_cast<int>(Weapons()->WeaponSet.Slots.size());
    ASSERT_GE(slots, 5);
    // The key opens it (the desktop's way), paused, the pointer free.
    script->KeyDown(KeyCode::Y);
    Frame();
    script->KeyUp(KeyCode::Y);
    Frame();
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_TRUE(Game::GameplayUtils::OnPause());
    EXPECT_TRUE(engine::DevFeeder::pointerNeeded());

    // One button per slot; the main gun's slot is chosen and the panel closes.
    const int main = Weapons()->FirstSlotOfType(Game::Weapons::WeaponSlotTypes::Main);
    GameObject* button = panel->transform()->Find("Slot" + std::to_string(main + 1))->gameObject();
    auto* helper = button->GetComponent<Game::UI::UIWeaponHelper>();
    EXPECT_TRUE(button->GetComponent<engine::Button>()->interactable());
    EXPECT_FALSE(helper->WaterMark->activeSelf());
    EXPECT_EQ(helper->WeaponIcon->sprite(), Weapons()->WeaponSet.Slots[main].WeaponInstance->image);
    Tap(button);
    EXPECT_EQ(Weapons()->CurrentSlotIndex(), main);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(Game::GameplayUtils::OnPause());

    // The last slot is locked until its unlock is bought: a tap offers it.
    auto* last = panel->transform()->Find("Slot" + std::to_string(slots))->GetComponent<Game::UI::UIWeaponHelper>();
    ASSERT_TRUE(last->IsLocked());
    Tap(GameObject::Find("UI/Canvas/Game/ChooseWeaponButton"));
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_TRUE(last->Button->interactable()) << "a locked slot can be tapped";
    EXPECT_TRUE(last->WaterMark->activeSelf());
    Tap(last->gameObject());
    auto* question = Game::UniversalYesNoPanel::Instance();
    EXPECT_TRUE(question->gameObject()->activeInHierarchy()) << "the unlock is offered";
    EXPECT_TRUE(panel->activeSelf()) << "the panel stays for the answer";
    EXPECT_EQ(Weapons()->CurrentSlotIndex(), main);
}

TEST_F(GameSceneHudWidgets, TheMapFollowsTheHeroAndTheCarAndTheWheelZoomsTheFullMap) {
    auto* map = Game::UI::MiniMap::Instance();
    EXPECT_EQ(map->Target.get(), player->gameObject());
    Frame();
    const Vector3 hero = player->transform()->position();
    EXPECT_NEAR(map->transform()->position().x, hero.x, 1e-3f);
    EXPECT_NEAR(map->transform()->position().z, hero.z, 1e-3f);

    // Driving, the map follows the car; the weapon panel does not open and the on-foot weapon
    // display is hidden.
    const Vector3 start = content::city::DefaultLayout().FindAnchor("", "PlayerStart")->position;
    auto* car = CarNear(content::ParkedNearStart(start));
    ASSERT_NE(car, nullptr);
    GetIn(car);
    EXPECT_EQ(map->Target.get(), car->gameObject());
    WeaponPanel()->GetComponent<Game::UI::ChooseWeaponPanel>()->OpenPanel();
    EXPECT_FALSE(WeaponPanel()->activeSelf()) << "not in a vehicle";
    Frame();
    EXPECT_FALSE(Hud("WeaponBack")->activeSelf());
    ASSERT_TRUE(Until([&] { return hub->GetOutVehicleButton->activeInHierarchy(); }, 6));
    Tap(hub->GetOutVehicleButton.get());
    ASSERT_TRUE(Until([&] { return !hub->inVehicle; }, 4));
    EXPECT_EQ(map->Target.get(), player->gameObject()) << "reset to the body on getting out";
    Frame();
    EXPECT_TRUE(Hud("WeaponBack")->activeSelf());

    // The corner opens the full map; the wheel zooms it in.
    Tap(Hud("MiniMap"));
    ASSERT_TRUE(map->IsFullScreen);
    EXPECT_TRUE(Hud("FullMap")->activeSelf());
    EXPECT_FLOAT_EQ(map->MiniMapCamera->orthographicSize, map->FullMapOrthographicSize);
    script->MouseScroll({0, 2});
    Frame();
    const float zoomed = map->MiniMapCamera->orthographicSize;
    EXPECT_LT(zoomed, map->FullMapOrthographicSize) << "the wheel away from the user zooms in";
    Frames(3);
    EXPECT_FLOAT_EQ(map->MiniMapCamera->orthographicSize, zoomed) << "for the frame of the wheel only";
    Tap(Hud("FullMap/Close"));
    EXPECT_FALSE(map->IsFullScreen);
    EXPECT_FLOAT_EQ(map->MiniMapCamera->orthographicSize, map->MiniMapOrthographicSize);
}

}  // namespace
}  // namespace camera_test
