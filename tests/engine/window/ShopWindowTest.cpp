// The shop played with the mouse in a real window: SDL mouse events open the shop, pick a tab
// and a tile, buy the item and place it through the slot dialog; the preview room is drawn
// behind the screen while it shows.

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/Economy.h"
#include "content/ShopScreenContent.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Graphics.h"
#include "game/missions/Dialog.h"
#include "game/player/PlayerManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/shop/PreviewRoom.h"
#include "game/shop/SalesManager.h"
#include "game/shop/ShopManager.h"
#include "game/weapons/Weapon.h"
#include "content/Weapons.h"
#include "tests/engine/window/GameWindowFixture.h"
#include "tests/support/TestStore.h"

namespace window_test {
namespace {

class ShopWindow : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        DevFeeder::SetEnabled(true);
        SDL_WarpMouseGlobal(0, 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SceneManager::LoadScene("Game");
        DetachWindow();
        Frames(5);
        AttachWindow(*window());
        Draw(2);
    }
    void TearDown() override {
        DevFeeder::Reset();
        Input::SetCursorLockState(CursorLockMode::None);
        SDL_SetWindowSize(window()->native(), kWidth, kHeight);
        WindowTest::TearDown();
        PreferenceStore::SetDefault(nullptr);
    }

    // A left click at the middle of the element below the economy canvas, by SDL events (window
    // points from the top left). The display's own pointer goes there too: SDL reports where it
    // is when the cursor is freed, and a pointer left elsewhere would land that report in the
    // middle of the queued click, between its press and its release.
    void Click(const std::string& path) {
        GameObject* target = GameObject::Find(std::string(content::Economy::Canvas) + "/" + path);
        ASSERT_NE(target, nullptr) << path;
        const auto corners = static_cast<RectTransform*>(target->transform())->GetWorldCorners();
        const int x = static_cast<int>((corners[0].x + corners[2].x) / 2);
        const int y = height() - static_cast<int>((corners[0].y + corners[2].y) / 2);
        SDL_WarpMouseInWindow(window()->native(), x, y);
        MouseMotion({x, y});
        Draw();
        for (bool down : {true, false}) {
            MouseButton({x, y}, down);
            Draw();
        }
    }
    void Tap(SDL_Scancode sc) {
        for (bool down : {true, false}) {
            Key(sc, down);
            Draw();
        }
    }
};

TEST_F(ShopWindow, AWeaponIsBoughtAndPlacedInASlotWithTheMouse) {
    using Game::Economy::PlayerInfoManager;
    PlayerInfoManager::Instance()->SetInfoValue(Game::Economy::PlayerInfoType::Money, 5000);
    const Color before = PixelAt(width() * 3 / 4, height() / 2);
    // In play the cursor is captured: the shop's key opens it, and the open screen frees the cursor.
    Tap(SDL_SCANCODE_B);
    ASSERT_TRUE(Game::Shop::ShopManager::Instance()->IsOpen());
    EXPECT_FALSE(DevFeeder::cursorCaptured());
    Draw(90);  // the preview camera settles and the background fades out over the room
    Shot("shop-open");
    // The room's backdrop, not the city, fills the preview's part of the window.
    EXPECT_FALSE(Near(PixelAt(width() * 3 / 4, height() / 2), before, 0.05f));

    Click("Shop/Categories/Weapons");
    if (std::getenv("SKYLINE_SHOT_DIR")) {
        Click("Shop/Elements/Weapons/Viewport/Content/Ak74");
        Draw(90);
        Shot("shop-ak74");
    }
    // The laser rifle, whose slots are all full: bought, it asks for its slot.
    PlayerInfoManager::Instance()->SetInfoValue(Game::Economy::PlayerInfoType::Gems, 100);
    Click("Shop/Elements/Weapons/Viewport/Content/Lasergun");
    Draw(60);
    Shot("shop-lasergun");
    Click("Shop/BuyPanel/BuyButton");
    EXPECT_TRUE(Game::Shop::ShopManager::BoughtAlredy(content::WeaponContent::LasergunItem));
    EXPECT_EQ(PlayerInfoManager::Gems(), 100 - 80);
    Game::Shop::ShopDialogPanel* dialog = Game::Shop::ShopManager::Instance()->currDialogPanel.get();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->gameObject()->activeInHierarchy()) << "the purchase opened the slot dialog";
    Draw();
    Shot("shop-dialog");
    auto* weapons = Game::Players::PlayerManager::Instance()->DefaultWeaponController.get();
    const int main = weapons->FirstSlotOfType(Game::Weapons::WeaponSlotTypes::Main);
    Click(std::string("Shop/DialogPanelPlaceholder/") + content::ShopScreen::WeaponDialog + "/Box/Slot" + std::to_string(main));
    EXPECT_EQ(weapons->WeaponSet.WeaponInSlot(main),
              static_cast<Game::Items::GameItemWeapon*>(Game::Shop::ShopManager::Instance()->currentItem->GameItem.get())->Weapon);
    EXPECT_FALSE(dialog->gameObject()->activeInHierarchy());

    // Only to be looked at: the other corners of the room.
    if (std::getenv("SKYLINE_SHOT_DIR"))
        for (const char* tab : {"Clothes", "Accessories", "PowerUps", "Vehicles", "Superpowers"}) {
            Click(std::string("Shop/Categories/") + tab);
            Draw(90);
            Shot(std::string("shop-") + tab);
        }

    Click("Shop/BackButton");
    EXPECT_FALSE(Game::Shop::ShopManager::Instance()->IsOpen());
}

// Two tiles on sale at different discounts, drawn in the window: each badge is the sale red
// around white words, and the two badges differ, as each names its own discount.
TEST_F(ShopWindow, EachSaleBadgeNamesItsDiscount) {
    auto& today = Game::Shop::SalesManager::currentSales;
    today.clear();
    today.insert_or_assign(content::WeaponContent::LasergunItem, 30);
    today.insert_or_assign(104, 10);  // the RPG (content/Economy.cpp)
    Tap(SDL_SCANCODE_B);
    ASSERT_TRUE(Game::Shop::ShopManager::Instance()->IsOpen());
    Click("Shop/Categories/Weapons");
    Draw(30);
    Shot("shop-sale");
    // The badge's pixels as drawn, read from the frame (rows from the bottom, as the UI's).
    struct Drawn {
        std::vector<std::uint8_t> pixels;
        int red = 0, white = 0;
    };
    const auto badge = [&](const char* tile) {
        Drawn d;
        GameObject* go = GameObject::Find(std::string(content::Economy::Canvas) + "/Shop/Elements/Weapons/Viewport/Content/" + tile + "/Sale");
        EXPECT_NE(go, nullptr) << tile;
        if (!go) return d;
        const auto corners = static_cast<RectTransform*>(go->transform())->GetWorldCorners();
        const int x = static_cast<int>(corners[0].x) + 1, y = static_cast<int>(corners[0].y) + 1;
        const int w = static_cast<int>(corners[2].x - corners[0].x) - 2, h = static_cast<int>(corners[2].y - corners[0].y) - 2;
        d.pixels = backend().ReadPixels(x, y, w, h);
        for (std::size_t i = 0; i + 3 < d.pixels.size(); i += 4) {
            const int r = d.pixels[i], g = d.pixels[i + 1], b = d.pixels[i + 2];
            d.red += r > 180 && g < 90 && b < 90;
            d.white += r > 200 && g > 200 && b > 200;
        }
        return d;
    };
    const Drawn laser = badge("Lasergun"), rpg = badge("RPG");
    for (const Drawn* d : {&laser, &rpg}) {
        EXPECT_GT(d->red, 100) << "the sale red";
        EXPECT_GT(d->white, 20) << "its words";
    }
    EXPECT_NE(laser.pixels, rpg.pixels) << "-30% and -10% differ";
    today.clear();
}

// Real keys over a mission's dialog: the HUD's Shop and Upgrades buttons are not drawn and B and
// U open nothing; once the dialog is skipped (its key) both are drawn and B opens the shop.
TEST_F(ShopWindow, OverADialogTheScreenButtonsAreAwayAndTheirKeysDoNothing) {
    // Past the loading screen's fade.
    DetachWindow();
    Frames(260);
    AttachWindow(*window());
    Draw(2);
    GameObject* shopButton = GameObject::Find(std::string(content::Economy::Canvas) + "/ShopButton");
    ASSERT_NE(shopButton, nullptr);
    const auto corners = static_cast<RectTransform*>(shopButton->transform())->GetWorldCorners();
    const int x = static_cast<int>((corners[0].x + corners[2].x) / 2), y = static_cast<int>(corners[0].y) + 4;
    // The button's red, drawn along its lower edge (its label sits in the middle).
    const auto buttonDrawn = [&] {
        const Color c = PixelAt(x, y);
        return c.r > 0.2f && c.r > 2.5f * c.g && c.r > 2.5f * c.b;
    };
    ASSERT_TRUE(buttonDrawn()) << PixelAt(x, y).r << " " << PixelAt(x, y).g << " " << PixelAt(x, y).b << " at " << x << ", " << y;

    Game::Missions::Dialog dialog;
    dialog.DialogName = "Keys";
    dialog.Replics = {{"Ann", "One line"}};
    Game::Missions::DialogManager::Instance()->StartDialog(dialog);
    Draw(3);
    Shot("dialog-without-shop-button");
    EXPECT_FALSE(buttonDrawn());
    Tap(SDL_SCANCODE_B);
    Tap(SDL_SCANCODE_U);
    EXPECT_FALSE(Game::Shop::ShopManager::Instance()->IsOpen());
    EXPECT_EQ(GameObject::Find(std::string(content::Economy::Canvas) + "/Upgrades"), nullptr);

    Tap(SDL_SCANCODE_BACKSPACE);  // the dialog's skip
    ASSERT_FALSE(Game::Missions::DialogManager::Instance()->Showing());
    Draw(2);
    EXPECT_TRUE(buttonDrawn());
    Tap(SDL_SCANCODE_B);
    EXPECT_TRUE(Game::Shop::ShopManager::Instance()->IsOpen());
}

// The gems dialog over the shop, by real events: its dimming covers the Shop and Upgrades buttons
// beside the screen too (drawn after it), and their clicks and keys wait until it closes.
TEST_F(ShopWindow, TheGemsDialogDimsTheScreenButtonsAndHoldsTheirClicksAndKeys) {
    // Past the loading screen's fade.
    DetachWindow();
    Frames(260);
    AttachWindow(*window());
    Draw(2);
    Tap(SDL_SCANCODE_B);
    ASSERT_TRUE(Game::Shop::ShopManager::Instance()->IsOpen());
    Draw(90);  // the preview camera settles and the background fades out over the room
    GameObject* shopButton = GameObject::Find(std::string(content::Economy::Canvas) + "/ShopButton");
    ASSERT_NE(shopButton, nullptr);
    const auto corners = static_cast<RectTransform*>(shopButton->transform())->GetWorldCorners();
    const int x = static_cast<int>((corners[0].x + corners[2].x) / 2), y = static_cast<int>(corners[0].y) + 4;
    const float bright = PixelAt(x, y).r;
    ASSERT_GT(bright, 0.3f) << "the button's red along its lower edge";

    Click("Shop/GetGems");
    const std::string dialog = std::string(content::Economy::Canvas) + "/Shop/DialogPanelPlaceholder/" + content::ShopScreen::GemsDialog;
    ASSERT_TRUE(GameObject::Find(dialog) && GameObject::Find(dialog)->activeInHierarchy());
    Draw(2);
    Shot("gems-dialog");
    EXPECT_LT(PixelAt(x, y).r, bright * 0.6f) << "dimmed with the screen";
    // Found only while shown.
    const auto upgrades = [] { return GameObject::Find(std::string(content::Economy::Canvas) + "/Upgrades") != nullptr; };
    Click("UpgradesButton");
    Tap(SDL_SCANCODE_U);
    EXPECT_FALSE(upgrades());
    EXPECT_TRUE(Game::Shop::ShopManager::Instance()->IsOpen());
    EXPECT_NE(GameObject::Find(dialog), nullptr);

    Click("Shop/DialogPanelPlaceholder/" + std::string(content::ShopScreen::GemsDialog) + "/Box/Close");
    Draw(2);
    EXPECT_GT(PixelAt(x, y).r, bright * 0.9f);
    Tap(SDL_SCANCODE_U);
    EXPECT_TRUE(upgrades());
}

// In play the cursor is captured; B opens the shop and frees it, and the first click then is the
// control's, on the very next frame as after the screen has settled. The back button closes the
// shop and play captures the cursor again before the next round.
TEST_F(ShopWindow, TheFirstClickAfterTheKeyOpenedTheShopIsTheControls) {
    // Past the loading screen's fade.
    DetachWindow();
    Frames(260);
    AttachWindow(*window());
    // Mouse look, as the game's window has it in play.
    DevFeeder::SetCaptureCursor(true);
    Draw(2);
    ASSERT_TRUE(DevFeeder::cursorCaptured());
    const std::string dialog = std::string(content::Economy::Canvas) + "/Shop/DialogPanelPlaceholder/" + content::ShopScreen::GemsDialog;
    const auto shown = [&] { return GameObject::Find(dialog) && GameObject::Find(dialog)->activeInHierarchy(); };
    for (int settle : {0, 2, 30}) {
        SCOPED_TRACE(settle);
        Tap(SDL_SCANCODE_B);
        ASSERT_TRUE(Game::Shop::ShopManager::Instance()->IsOpen());
        EXPECT_FALSE(DevFeeder::cursorCaptured());
        Draw(settle);
        Click("Shop/GetGems");
        EXPECT_TRUE(shown()) << "the first click opened the gems dialog";
        Click("Shop/DialogPanelPlaceholder/" + std::string(content::ShopScreen::GemsDialog) + "/Box/Close");
        EXPECT_FALSE(shown());
        Click("Shop/BackButton");
        Draw(2);
        ASSERT_FALSE(Game::Shop::ShopManager::Instance()->IsOpen());
        ASSERT_TRUE(DevFeeder::cursorCaptured()) << "back in play the cursor is captured again";
    }
}

// Real keys: the shop opened with B, a mission's dialog starts and ends under it (its mission ends
// it). The window still shows the shop alone: where the HUD's mini-map would show through the
// preview's part of the screen the picture is as it was before the dialog; Escape closes the shop
// and the HUD is drawn there again.
TEST_F(ShopWindow, ADialogEndingUnderTheShopLeavesTheHudAwayUntilTheShopCloses) {
    // Past the loading screen's fade.
    DetachWindow();
    Frames(260);
    AttachWindow(*window());
    Draw(2);
    GameObject* map = GameObject::Find("UI/Canvas/Game/MiniMap");
    ASSERT_NE(map, nullptr);
    const auto corners = static_cast<RectTransform*>(map->transform())->GetWorldCorners();
    const int x0 = static_cast<int>(corners[0].x) + 4, y0 = static_cast<int>(corners[0].y) + 4;
    const int w = static_cast<int>(corners[2].x - corners[0].x) - 8, h = static_cast<int>(corners[2].y - corners[0].y) - 8;
    // The mean difference of the map's square from a picture of it, 0 to 1.
    const auto square = [&] { return backend().ReadPixels(x0, y0, w, h); };
    const auto differs = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (i % 4 != 3) sum += std::abs(int(a[i]) - int(b[i]));
        return sum / (a.size() * 0.75 * 255);
    };
    const std::vector<std::uint8_t> hud = square();

    Tap(SDL_SCANCODE_B);
    ASSERT_TRUE(Game::Shop::ShopManager::Instance()->IsOpen());
    Draw(90);  // the preview settles and the background fades out over the room
    const std::vector<std::uint8_t> shop = square();
    ASSERT_GT(differs(shop, hud), 0.05) << "the shop covers the map's square";

    auto* dialogs = Game::Missions::DialogManager::Instance();
    Game::Missions::Dialog dialog;
    dialog.DialogName = "UnderTheShop";
    dialog.Replics = {{"Ann", "One line"}};
    dialogs->StartDialog(dialog);
    Draw(3);
    dialogs->ExitFromDialog();
    Draw(10);
    Shot("shop-after-a-dialog");
    EXPECT_TRUE(Game::Shop::ShopManager::Instance()->IsOpen());
    EXPECT_LT(differs(square(), shop), 0.02) << "nothing of the HUD shows under the shop";

    Tap(SDL_SCANCODE_ESCAPE);
    Draw(10);
    Shot("hud-after-the-shop");
    EXPECT_FALSE(Game::Shop::ShopManager::Instance()->IsOpen());
    EXPECT_LT(differs(square(), hud), 0.05) << "the HUD's map is drawn again";
}

}  // namespace
}  // namespace window_test
