// The economy in the Game scene, driven as a player would: money is earned, an item is bought by
// clicks on the shop's tile and buy button, a level is gained, its point is spent on Health with
// a click and the player's health maximum follows; after a reload, and after a restart of the
// whole run, the stored texts read back.

#include <memory>
#include <string>

#include "content/Economy.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/WallClock.h"
#include "game/core/BaseProfile.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/progress/LevelManager.h"
#include "game/shop/ShopManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIGame.h"
#include "tests/support/EconomyFixture.h"
#include "tests/support/ScriptedDevices.h"

namespace {

using Game::Economy::PlayerInfoManager;
using Game::Economy::PlayerInfoType;
using Game::Shop::ShopManager;

class EconomyGameSceneTest : public economy_test::EconomyTest, protected skyline_test::ScriptedDevices {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        engine::AppInfo::SetScreen(1280, 720, 0);
        engine::Input::SetSource(script);
        // Today's sales already drawn, and none: the prices below are the list prices.
        Game::BaseProfile::StoreValue(engine::WallClock::TodayFileTime(), "SalesUpdateTime");
    }

    // A click in the middle of the element at the path below the economy canvas.
    void Click(const std::string& path) {
        engine::GameObject* target = engine::GameObject::Find(std::string(content::Economy::Canvas) + "/" + path);
        ASSERT_NE(target, nullptr) << path;
        auto* rect = dynamic_cast<engine::RectTransform*>(target->transform());
        ASSERT_NE(rect, nullptr) << path;
        const auto corners = rect->GetWorldCorners();
        const engine::Vector2 centre((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
        script->MouseMoveTo(centre);
        script->MouseDown(0);
        Frame();
        script->MouseMoveTo(centre);
        script->MouseUp(0);
        Frame();
    }

    static Game::Players::Player* ScenePlayer() { return Game::Players::PlayerManager::Instance()->Player.get(); }

    // Experience falls back to 0 at a level-up, a drop the full save stores when the scene goes.
    void ExpectStoredProgress(int experience = 0) {
        const struct {
            const char* key;
            int value;
        } stored[] = {{"MoneyPlayerInfo", 200},        {"LvLPlayerInfo", 2},      {"UpgradePointsPlayerInfo", 0},
                      {"ExperiencePlayerInfo", experience},     {"Health", 1},             {"BoughtItemsKeysLength", 1},
                      {"BoughtItemsKeys0", 102},       {"BoughtItemsValuesLength", 1}, {"BoughtItemsValues0", 1}};
        for (const auto& s : stored) EXPECT_EQ(Raw(s.key), IntText(s.value)) << s.key;
    }
};

TEST_F(EconomyGameSceneTest, EarnBuyLevelUpUpgradeAndReadItAllBack) {
    engine::SceneManager::LoadScene("Game");
    Frames(3);
    ASSERT_NE(engine::SceneManager::GetSceneByName("ShopRoom"), nullptr);
    EXPECT_FLOAT_EQ(ScenePlayer()->Health.Max, 100);

    // Earned the way pick-ups and quest rewards pay: with the VIP bonus (none at VIP level 0).
    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Money, 1000, true);
    EXPECT_EQ(PlayerInfoManager::Money(), 1000);

    Click("ShopButton");
    Click("Shop/Categories/Weapons");
    Click("Shop/Elements/Weapons/Viewport/Content/Glock");
    EXPECT_EQ(ShopManager::Instance()->currentItem->gameObject()->name(), "Glock");
    EXPECT_TRUE(engine::GameObject::Find(std::string(content::Economy::Canvas) + "/Shop/BuyPanel/BuyButton"));
    Click("Shop/BuyPanel/BuyButton");
    EXPECT_EQ(PlayerInfoManager::Money(), 200);
    EXPECT_TRUE(ShopManager::BoughtAlredy(102));
    EXPECT_EQ(engine::GameObject::Find(std::string(content::Economy::Canvas) + "/Shop/BuyPanel"), nullptr);  // owned: no more sale

    Game::Economy::LevelManager::Instance()->AddExperience(1200, true);
    EXPECT_EQ(PlayerInfoManager::Level(), 2);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    EXPECT_TRUE(engine::GameObject::Find("Player/LevelUpEffect"));

    Click("UpgradesButton");
    EXPECT_EQ(engine::GameObject::Find(std::string(content::Economy::Canvas) + "/Shop"), nullptr);
    Click("Upgrades/Elements/PersonagePage/Health");
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_FLOAT_EQ(ScenePlayer()->Health.Max, 150);
    EXPECT_FLOAT_EQ(ScenePlayer()->Health.Current, 150);
    ExpectStoredProgress(1200);

    // A reload of the scene: the values live on, the new scene reads the rest back.
    engine::SceneManager::LoadScene("Game");
    Frames(2);
    ExpectStoredProgress();
    EXPECT_TRUE(ShopManager::BoughtAlredy(102));
    EXPECT_FLOAT_EQ(ScenePlayer()->Health.Max, 150);

    // A new run over the same store reads everything back.
    engine::World::Reset();
    engine::Input::SetSource(script);
    engine::SceneManager::LoadScene("Game");
    Frames(2);
    EXPECT_EQ(PlayerInfoManager::Money(), 200);
    EXPECT_EQ(PlayerInfoManager::Level(), 2);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_TRUE(ShopManager::BoughtAlredy(102));
    EXPECT_FLOAT_EQ(ScenePlayer()->Health.Max, 150);
    ExpectStoredProgress();
}

// Opening the pause panel stores every value at once, in each Game scene anew.
TEST_F(EconomyGameSceneTest, OpeningThePausePanelStoresEveryValue) {
    for (int load = 0; load < 2; ++load) {
        engine::SceneManager::LoadScene("Game");
        Frame();
        const int money = PlayerInfoManager::Instance()->GetInfoValue(PlayerInfoType::Money);
        PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::Money, 7, false);
        EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(money)) << "below the threshold nothing is stored yet";
        Game::UIGame::Instance()->Pause();
        EXPECT_EQ(Raw("MoneyPlayerInfo"), IntText(money + 7)) << "load " << load;
        Game::UIGame::Instance()->Resume();
    }
}

}  // namespace
