// The gems dialog in the Game scene, played by clicks: the button beside the shop's gems opens it
// over the screen with the selected tile; its free offer plays a rewarded video (off the device
// watched at once) for 100 gems and closes, and a gem-priced tile the player could not pay for
// then offers its buy button.

#include <string>

#include "content/Economy.h"
#include "content/ShopScreenContent.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/AppInfo.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/UIAll.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/ShopManager.h"
#include "tests/support/EconomyFixture.h"
#include "tests/support/ScriptedDevices.h"

namespace {

using engine::GameObject;
using Game::Economy::PlayerInfoManager;
using Game::Economy::PlayerInfoType;

class GemsDialogGameSceneTest : public economy_test::EconomyTest, protected skyline_test::ScriptedDevices {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        engine::AppInfo::SetScreen(1280, 720, 0);
        engine::Input::SetSource(script);
        engine::SceneManager::LoadScene("Game");
        Frames(3);
    }
    void TearDown() override {
        engine::DevFeeder::Reset();
        EconomyTest::TearDown();
    }

    static GameObject* Ui(const std::string& path) { return GameObject::Find(std::string(content::Economy::Canvas) + "/" + path); }
    static bool Shown(const std::string& path) {
        GameObject* go = Ui(path);
        return go && go->activeInHierarchy();
    }
    // A click in the middle of the element: what lies on top there takes it.
    void Click(const std::string& path) {
        GameObject* target = Ui(path);
        ASSERT_TRUE(target && target->activeInHierarchy()) << path;
        const engine::Rect r = target->GetComponent<engine::RectTransform>()->worldRect();
        const engine::Vector2 centre(r.x + r.width / 2, r.y + r.height / 2);
        script->MouseMoveTo(centre);
        script->MouseDown(0);
        Frame();
        script->MouseMoveTo(centre);
        script->MouseUp(0);
        Frame();
    }

    const std::string dialog = std::string("Shop/DialogPanelPlaceholder/") + content::ShopScreen::GemsDialog;
    const std::string boots = "Shop/Elements/Clothes/Viewport/Content/GoldBoots";
};

TEST_F(GemsDialogGameSceneTest, TheButtonBesideTheGemsOpensTheOffersAndTheFreeOneGivesAHundredGems) {
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::Gems, 10);
    Click("ShopButton");
    Click("Shop/Categories/Clothes");
    Click(boots);  // 25 gems: more than the player has
    ASSERT_TRUE(Shown("Shop/BuyPanel"));
    EXPECT_FALSE(Shown("Shop/BuyPanel/BuyButton"));
    EXPECT_FALSE(Shown(dialog)) << "closed until asked for";

    Click("Shop/GetGems");
    ASSERT_TRUE(Shown(dialog));
    EXPECT_EQ(Game::Shop::ShopManager::Instance()->currDialogPanel.get(), Game::Shop::ShopManager::Instance()->BuyGemsPanel.get());
    // The dialog covers the shop: a click on the buy panel's video below reaches its backdrop.
    Click("Shop/BuyPanel/RewardButton");
    EXPECT_FALSE(Shown(boots + "/Owned"));
    EXPECT_TRUE(Shown(dialog));
    // The Shop and Upgrades buttons beside the shop lie under its backdrop too: dimmed, and a
    // click there or their key does not switch the screen under the dialog.
    Click("UpgradesButton");
    EXPECT_FALSE(Shown("Upgrades"));
    EXPECT_TRUE(Shown(dialog));
    EXPECT_FALSE(engine::KeyShortcut::Uncovered(*Ui("ShopButton")->transform()));

    Click(dialog + "/Box/FreeGems");
    Frames(3);
    EXPECT_EQ(PlayerInfoManager::Gems(), 110);
    EXPECT_FALSE(Shown(dialog));
    EXPECT_TRUE(Shown("Shop/Categories")) << "back on the shop";
    EXPECT_TRUE(Shown("Shop/BuyPanel/BuyButton")) << "the boots are affordable now";
    Click("Shop/BuyPanel/BuyButton");
    EXPECT_EQ(PlayerInfoManager::Gems(), 85);

    // Its close button puts it away without a video.
    Click("Shop/GetGems");
    ASSERT_TRUE(Shown(dialog));
    Click(dialog + "/Box/Close");
    EXPECT_FALSE(Shown(dialog));
    EXPECT_EQ(PlayerInfoManager::Gems(), 85);
}

}  // namespace
