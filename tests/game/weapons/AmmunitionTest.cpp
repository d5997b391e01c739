// The player's ammunition: the manager's containers per kind, what they read from and write to
// the owned-item table, stacks added, the display following, the stamina container, and the
// reserve two guns of a kind share.

#include <string>

#include "game/shop/ShopManager.h"
#include "tests/support/WeaponsFixture.h"

namespace weapons_test {
namespace {

namespace W = content::WeaponContent;
using Game::Shop::ShopManager;
using Game::Weapons::AmmoManager;
using Game::Weapons::AmmoTypes;
using Game::Weapons::JointAmmoContainer;

class Ammunition : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        LoadYard();
    }
    static AmmoManager* Manager() { return AmmoManager::Instance(); }
};

TEST_F(Ammunition, ACreatedContainerIsNamedAfterItsKindAndStartsFromTheStoredCount) {
    // One stored count, one kind never stored.
    ShopManager::SetBIValue(W::Rounds9mmItem, 7);
    const struct {
        int id;
        AmmoTypes type;
        int stack;
        const char* name;
        int count;
    } cases[] = {{W::Rounds9mmItem, AmmoTypes::mm9, 30, "mm9", 7}, {W::Shells12Item, AmmoTypes::cal12, 16, "cal12", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Manager()->CreateContainer(AmmoItem(c.id, c.type, c.stack));
        JointAmmoContainer* container = Container(c.type);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->gameObject()->name(), c.name);
        EXPECT_EQ(container->transform()->parent(), Manager()->transform());
        EXPECT_EQ(container->AmmoCount(), c.count);
    }
    // A second item of a kind registers no container of its own.
    Manager()->CreateContainer(AmmoItem(299, AmmoTypes::mm9, 100));
    EXPECT_EQ(Manager()->ammoContainers.size(), 2u);
    EXPECT_EQ(Container(AmmoTypes::mm9)->GameItemAmmo->ID, W::Rounds9mmItem);
    EXPECT_EQ(Manager()->transform()->childCount(), 2);
    EXPECT_EQ(Container(AmmoTypes::Rocket), nullptr);
    // A stored 0 is a count, not "nothing stored".
    ShopManager::SetBIValue(W::Rounds556Item, 0);
    Manager()->CreateContainer(AmmoItem(W::Rounds556Item, AmmoTypes::NATO556mm, 60));
    EXPECT_EQ(Container(AmmoTypes::NATO556mm)->AmmoCount(), 0);
}

TEST_F(Ammunition, StacksAreAddedInMemoryAndTheTableIsReadAgainOnUpdate) {
    Manager()->CreateContainer(AmmoItem(W::Rounds556Item, AmmoTypes::NATO556mm, 60));
    JointAmmoContainer* container = Container(AmmoTypes::NATO556mm);
    Manager()->AddAmmo(AmmoTypes::NATO556mm);
    EXPECT_EQ(container->AmmoCount(), 120);
    Manager()->AddAmmo(AmmoTypes::None);
    Manager()->AddAmmo(AmmoTypes::Rocket);  // no container: nothing but the display
    EXPECT_EQ(container->AmmoCount(), 120);
    EXPECT_EQ(ShopManager::GetBIValue(W::Rounds556Item, false), 0);
    // AddContainer: the same item gains a stack.
    Manager()->AddContainer(container->GameItemAmmo.get());
    EXPECT_EQ(container->AmmoCount(), 180);
    container->SaveAmmo();
    EXPECT_EQ(ShopManager::GetBIValue(W::Rounds556Item, false), 180);
    EXPECT_EQ(Raw("BoughtItemsValues0"), IntText(180));
    // A purchase grows the table; the container reads it back.
    ShopManager::SetBIValue(W::Rounds556Item, 240);
    Manager()->UpdateAmmo(AmmoTypes::NATO556mm);
    EXPECT_EQ(container->AmmoCount(), 240);
}

TEST_F(Ammunition, ThePlayersDisplayFollowsTheContainerOfTheGunInHand) {
    Manager()->CreateContainer(AmmoItem(W::Rounds556Item, AmmoTypes::NATO556mm, 60));
    Manager()->CreateContainer(AmmoItem(W::Rounds9mmItem, AmmoTypes::mm9, 30));
    holder->EquipWeapon(WeaponItem(W::Ak74Item, W::Ak74), W::MainSlot);
    holder->ChooseSlot(W::MainSlot);
    EXPECT_EQ(AmmoText()->text(), "30 / 60");
    Manager()->AddAmmo(AmmoTypes::NATO556mm);
    EXPECT_EQ(AmmoText()->text(), "30 / 120");
    // Another kind changes, the display stays.
    Container(AmmoTypes::mm9)->SetAmmoCount(1);
    Manager()->AddAmmo(AmmoTypes::mm9);
    EXPECT_EQ(AmmoText()->text(), "30 / 120");
    ShopManager::SetBIValue(W::Rounds556Item, 500);
    Manager()->UpdateAmmo(AmmoTypes::NATO556mm);
    EXPECT_EQ(AmmoText()->text(), "30 / 500");
}

// Two shotguns of the cal12 kind share the one reserve: what one reloads the other no longer has.
TEST_F(Ammunition, TwoGunsOfAKindShareOneReserve) {
    Manager()->CreateContainer(AmmoItem(W::Shells12Item, AmmoTypes::cal12, 16));
    holder->EquipWeapon(WeaponItem(W::ShotgunItem, W::Shotgun), W::MainSlot);
    holder->EquipWeapon(WeaponItem(W::ShotgunItem, W::Shotgun), W::UniversalSlot);
    holder->ChooseSlot(W::MainSlot);
    RangedWeapon* first = CurrentGun();
    first->ammoInCartridgeCount = 0;
    first->RechargeFinish();
    EXPECT_EQ(Container(AmmoTypes::cal12)->AmmoCount(), 10);
    holder->ChooseSlot(W::UniversalSlot);
    RangedWeapon* second = CurrentGun();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->AmmoContainer.get(), first->AmmoContainer.get());
    EXPECT_EQ(second->AmmoCountText(), "6 / 10");
    second->ammoInCartridgeCount = 0;
    second->RechargeFinish();
    EXPECT_EQ(first->ReserveCount(), 4);
    EXPECT_EQ(AmmoText()->text(), "6 / 4");
}

TEST_F(Ammunition, PrePlacedContainersAreListedAndReadOnFirstUse) {
    // Made before the manager is first used: a plain one and the player's stamina one.
    auto* plain = GameObject::Create("Rounds", Manager()->transform())->AddComponent<JointAmmoContainer>();
    plain->GameItemAmmo = AmmoItem(W::Rounds762Item, AmmoTypes::mm762, 200);
    ShopManager::SetBIValue(W::Rounds762Item, 333);
    auto* energy = GameObject::Create("Battery", Manager()->transform())->AddComponent<Game::Weapons::EnergyAmmoContainer>();
    energy->IsPlayer = true;
    energy->GameItemAmmo = AmmoItem(206, AmmoTypes::Battery, 1);
    Manager()->inited = false;
    EXPECT_EQ(Container(AmmoTypes::mm762), plain);
    EXPECT_EQ(plain->AmmoCount(), 333);
    // The stamina container counts the player's stamina, truncated.
    body->stats.stamina.Current = 57.8f;
    EXPECT_EQ(Container(AmmoTypes::Battery), energy);
    EXPECT_EQ(energy->AmmoCount(), 57);
    energy->SaveAmmo();
    EXPECT_EQ(ShopManager::GetBIValue(206, false), 57);
    energy->IsPlayer = false;
    energy->SetAmmoCount(4);
    EXPECT_EQ(energy->AmmoCount(), 4);
}

// In the Game scene the catalogue registers a container per kind as it assembles; what the guns
// saved comes back at the next start, and a purchase re-reading the table does not return spent
// rounds.
class GameSceneAmmunition : public WeaponsTest {};

TEST_F(GameSceneAmmunition, SavedReservesSurviveAStartAndAPurchase) {
    SceneManager::LoadScene("Game");
    Frames(3);
    holder = Game::Players::PlayerManager::Instance()->Player->GetComponent<WeaponController>();
    RangedWeapon* pistol = dynamic_cast<RangedWeapon*>(holder->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    auto* container = pistol->AmmoContainer.get();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->AmmoCount(), 30);
    pistol->ammoInCartridgeCount = 2;
    pistol->RechargeFinish();  // 10 rounds move and the rest is saved
    EXPECT_EQ(container->AmmoCount(), 20);
    EXPECT_EQ(ShopManager::GetBIValue(W::Rounds9mmItem, false), 20);
    // A purchase of one stack adds to what is stored and the container reads it: 20 + 30.
    auto* rounds = Game::Items::ItemsManager::Instance()->GetItem(W::Rounds9mmItem);
    ASSERT_NE(rounds, nullptr);
    ShopManager::Instance()->Give(rounds, true);
    EXPECT_EQ(container->AmmoCount(), 50);
    EXPECT_EQ(holder->AmmoText->text(), "12 / 50");
    pistol->ammoInCartridgeCount = 0;
    pistol->RechargeFinish();
    EXPECT_EQ(ShopManager::GetBIValue(W::Rounds9mmItem, false), 38);
    // A new run over the same store starts from the stored count, not one stack.
    World::Reset();
    Input::SetSource(script);
    SceneManager::LoadScene("Game");
    Frames(3);
    EXPECT_EQ(Container(AmmoTypes::mm9)->AmmoCount(), 38);
    EXPECT_EQ(Container(AmmoTypes::NATO556mm)->AmmoCount(), 60);  // never stored: one stack
    holder = Game::Players::PlayerManager::Instance()->Player->GetComponent<WeaponController>();
    EXPECT_EQ(holder->AmmoText->text(), "12 / 38");
}

}  // namespace
}  // namespace weapons_test
