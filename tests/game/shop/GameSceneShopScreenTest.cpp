// The shop screen and its preview room in the Game scene, played by clicks: the screen frees the
// cursor and puts the HUD away while it shows; a tile shows its item on the mannequin from a copy
// of the loadout (a second tap shows the current look); the info panels name the item's values
// and jump to its ammunition or the VIP bonus it needs; the slot dialogs place a weapon or a
// superpower in the slot tapped and sell a locked slot first.

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "content/Economy.h"
#include "content/ScreenCatalogue.h"
#include "content/ShopRoom.h"
#include "content/ShopScreenContent.h"
#include "content/Weapons.h"
#include "engine/input/DevFeeder.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/BaseProfile.h"
#include "game/missions/Dialog.h"
#include "game/missions/Training.h"
#include "game/player/PlayerAbilityManager.h"
#include "game/player/PlayerManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/shop/PreviewRoom.h"
#include "game/shop/SalesManager.h"
#include "game/shop/ShopManager.h"
#include "game/ui/ShopDialogs.h"
#include "game/ui/UIGame.h"
#include "game/ui/UniversalYesNoPanel.h"
#include "game/weapons/Weapon.h"
#include "tests/support/EconomyFixture.h"
#include "tests/support/ScriptedDevices.h"

namespace {

using Game::Economy::PlayerInfoManager;
using Game::Economy::PlayerInfoType;
using Game::Shop::PreviewManager;
using Game::Shop::ShopManager;
using engine::GameObject;

class ShopScreenGameSceneTest : public economy_test::EconomyTest, protected skyline_test::ScriptedDevices {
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

    // A click in the middle of the element at the path below the economy canvas.
    void Click(const std::string& path) {
        GameObject* target = Ui(path);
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
    void ClickTile(const std::string& category, const std::string& tile) {
        Click("Shop/Categories/" + category);
        Click("Shop/Elements/" + category + "/Viewport/Content/" + tile);
    }
    static std::string TextOf(const std::string& path) {
        GameObject* go = Ui(path);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none: " + path + ">";
    }

    static PreviewManager* Room() { return PreviewManager::Instance(); }
    static ShopManager* Shop() { return ShopManager::Instance(); }
    template <class T>
    static T* Item(int id) {
        return dynamic_cast<T*>(Game::Items::ItemsManager::Instance()->GetItem(id));
    }
    static void Own(int id) {
        Game::Items::GameItem* item = Game::Items::ItemsManager::Instance()->GetItem(id);
        Game::Shop::OwnedItems::TableOf(*item).Set(id, 1);
    }
    static Game::Weapons::WeaponController* BodyWeapons() {
        return Game::Players::PlayerManager::Instance()->DefaultWeaponController.get();
    }
    static const std::string Dialog(const char* name) { return std::string("Shop/DialogPanelPlaceholder/") + name; }
};

TEST_F(ShopScreenGameSceneTest, TheScreenFreesTheCursorPutsTheHudAwayShowsTheRoomAndEscapeGoesBack) {
    ASSERT_NE(Room(), nullptr) << "the room is a real additive scene";
    EXPECT_EQ(Room()->gameObject()->scene(), engine::SceneManager::GetSceneByName("ShopRoom"));
    GameObject* room = Room()->ShopObject.get();
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->activeSelf()) << "the room is hidden while the shop is closed";
    ASSERT_NE(GameObject::Find("UI/Canvas/Game"), nullptr);
    ASSERT_TRUE(engine::VirtualInput::AxisExists("Horizontal")) << "the HUD's move stick holds the name";
    engine::LogCapture log;

    Click("ShopButton");
    ASSERT_NE(Ui("Shop"), nullptr);
    EXPECT_TRUE(engine::DevFeeder::pointerNeeded());
    EXPECT_EQ(GameObject::Find("UI/Canvas/Game"), nullptr) << "the HUD's controls and pause button are away";
    EXPECT_TRUE(room->activeSelf());
    EXPECT_FLOAT_EQ(Room()->PreviewCamera->depth, 2);
    // The room draws only its own layer and the game's camera leaves it out.
    const std::uint32_t roomBit = 1u << 22;
    EXPECT_EQ(Room()->PreviewCamera->cullingMask, roomBit);
    for (auto* camera : engine::FindObjectsOfType<engine::Camera>()) {
        if (camera == Room()->PreviewCamera.get()) continue;
        EXPECT_EQ(camera->cullingMask & roomBit, 0u) << camera->gameObject()->name();
    }
    // Once the camera has reached the first tile's pose the background has faded out over the room.
    Frames(120);
    EXPECT_FALSE(Room()->needToMove);
    EXPECT_LT(Shop()->Links.Background->color().a, 0.05f);

    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_EQ(Ui("Shop"), nullptr);
    EXPECT_NE(GameObject::Find("UI/Canvas/Game"), nullptr);
    EXPECT_FALSE(room->activeSelf());
    EXPECT_FLOAT_EQ(Room()->PreviewCamera->depth, -2);
    EXPECT_FALSE(GameObject::Find("UI/Canvas/Pause"));
    // The preview pad and the HUD's move stick share the name "Horizontal": the stick has it back.
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Horizontal")) << "the move stick steers again";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Texts(engine::LogLevel::Error).empty() ? "" : log.Texts(engine::LogLevel::Error)[0]);
}

// The preview pad writes "Horizontal" while the shop shows, the HUD's move stick before and after:
// closing the shop hands the name back to the stick (the HUD returns before the pad goes), and a
// game that ends with the shop open ends without a fault.
TEST_F(ShopScreenGameSceneTest, TheMoveStickHasItsAxisBackAfterTheShopAndTheGameEndsCleanWithTheShopOpen) {
    GameObject* stick = GameObject::Find("UI/Canvas/Game/Controls/Character/OnGroundControls/MoveJoystick");
    ASSERT_NE(stick, nullptr);
    ASSERT_TRUE(stick->activeInHierarchy());
    const auto stickHolds = [&] {
        auto* rect = static_cast<engine::RectTransform*>(stick->transform());
        const auto c = rect->GetWorldCorners();
        const engine::Vector2 at((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
        script->TouchBegin(3, at);
        Frame();
        script->TouchMove(3, at + engine::Vector2(60, 0));
        Frame();
        const float v = engine::VirtualInput::GetAxis("Horizontal");
        script->TouchEnd(3);
        Frame();
        return v > 0.1f;
    };
    ASSERT_TRUE(stickHolds());
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Click("ShopButton");
        ASSERT_NE(Ui("Shop"), nullptr);
        script->KeyTap(engine::KeyCode::Escape);
        Frames(2);
        ASSERT_EQ(Ui("Shop"), nullptr);
        EXPECT_TRUE(stickHolds()) << "the stick moves the player again";
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Texts(engine::LogLevel::Error).empty() ? "" : log.Texts(engine::LogLevel::Error)[0]);

    Click("ShopButton");
    ASSERT_NE(Ui("Shop"), nullptr);
    engine::World::Reset();
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0)
        << (log.Texts(engine::LogLevel::Exception).empty() ? "" : log.Texts(engine::LogLevel::Exception)[0]);
}

// A mission's dialog that starts while the shop shows takes the HUD away, its Shop and Upgrades
// buttons too; the shop's own way back still closes the screen, the dialog is then reached and
// the HUD with both buttons comes back when it ends.
TEST_F(ShopScreenGameSceneTest, ADialogStartedOverTheShopIsReachedThroughTheShopsWayBack) {
    engine::DevFeeder::SetEnabled(true);  // the keys of the desktop
    Click("ShopButton");
    ASSERT_TRUE(Shop()->IsOpen());
    auto* dialogs = Game::Missions::DialogManager::Instance();
    Game::Missions::Dialog dialog;
    dialog.DialogName = "OverTheShop";
    dialog.Replics = {{"Ann", "Hi"}};
    dialogs->StartDialog(dialog);
    Frames(3);
    EXPECT_EQ(Ui("ShopButton"), nullptr);
    EXPECT_EQ(Ui("UpgradesButton"), nullptr);
    script->KeyTap(engine::KeyCode::B);
    Frames(2);
    EXPECT_TRUE(Shop()->IsOpen()) << "the shop key left with its button";

    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(Shop()->IsOpen()) << "the shop's back closes it";
    EXPECT_EQ(GameObject::Find("UI/Canvas/Game"), nullptr) << "the dialog holds the HUD away";
    ASSERT_TRUE(dialogs->Showing());
    // Two taps: the line shown whole, then the dialog closed.
    for (int tap = 0; tap < 2; ++tap) {
        script->TouchBegin(0, {640, 360});
        Frame();
        script->TouchEnd(0);
        Frame();
    }
    EXPECT_FALSE(dialogs->Showing());
    EXPECT_NE(GameObject::Find("UI/Canvas/Game"), nullptr);
    EXPECT_NE(Ui("ShopButton"), nullptr);
    EXPECT_NE(Ui("UpgradesButton"), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Texts(engine::LogLevel::Error).empty() ? "" : log.Texts(engine::LogLevel::Error)[0]);
}

// A mission's dialog that starts and ends while the shop shows (its mission ends it; the screen
// covers its buttons and keys) gives the HUD's panel manager its play panel back, but the panel
// stays away under the screen: the shop stays on top, its buttons and keys its own. Closing the
// shop then brings the HUD back, its move stick steering again.
TEST_F(ShopScreenGameSceneTest, ADialogEndingUnderTheShopLeavesTheShopOnTopAndTheHudAwayUntilItCloses) {
    engine::DevFeeder::SetEnabled(true);  // the keys of the desktop
    auto* hud = Game::UIGame::Instance();
    ASSERT_TRUE(hud && hud->PanelManager);
    GameObject* play = GameObject::Find("UI/Canvas/Game");
    ASSERT_NE(play, nullptr);
    script->KeyTap(engine::KeyCode::B);
    Frames(2);
    ASSERT_TRUE(Shop()->IsOpen());
    auto* dialogs = Game::Missions::DialogManager::Instance();
    Game::Missions::Dialog dialog;
    dialog.DialogName = "UnderTheShop";
    dialog.Replics = {{"Ann", "Hi"}};
    dialogs->StartDialog(dialog);
    Frames(3);
    ASSERT_TRUE(dialogs->Showing());
    // Its keys do not reach it under the screen.
    script->KeyTap(engine::KeyCode::Return);
    Frames(2);
    ASSERT_TRUE(dialogs->Showing());
    dialogs->ExitFromDialog();
    Frames(3);

    EXPECT_EQ(hud->PanelManager->GetCurrentPanel(), play->GetComponent<engine::Animator>()) << "the manager has its play panel back";
    EXPECT_FALSE(play->activeSelf()) << "the play panel stays away under the shop";
    EXPECT_TRUE(Shop()->IsOpen());
    // The shop is on top: a click on a tab is the shop's, and its buttons are there as on any visit.
    Click("Shop/Categories/Clothes");
    EXPECT_NE(Ui("Shop/Elements/Clothes"), nullptr) << "the tab opened";
    EXPECT_NE(Ui("ShopButton"), nullptr);
    EXPECT_NE(Ui("UpgradesButton"), nullptr);

    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(Shop()->IsOpen());
    EXPECT_TRUE(play->activeInHierarchy()) << "closing the shop brings the HUD back";
    EXPECT_FALSE(GameObject::Find("UI/Canvas/Pause")) << "Escape was the shop's";
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Horizontal")) << "the move stick steers again";
    EXPECT_NE(Ui("ShopButton"), nullptr);
    script->KeyTap(engine::KeyCode::B);
    Frames(2);
    EXPECT_TRUE(Shop()->IsOpen()) << "the shop's key opens it again";
    EXPECT_FALSE(play->activeSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Texts(engine::LogLevel::Error).empty() ? "" : log.Texts(engine::LogLevel::Error)[0]);
}

// A tutorial step's frame and message lie over the HUD: opened during a step, the shop puts them
// away with the HUD (they would be drawn over the shop, framing a hidden control), and closing
// it brings the step back as it was.
TEST_F(ShopScreenGameSceneTest, ATutorialStepGoesAwayWithTheHudWhileTheShopShows) {
    // The tutorial spaces its steps by the wall clock's seconds: a fixed clock moved on keeps the
    // wait the same however fast the frames run.
    struct ClockBack {
        ~ClockBack() { engine::WallClock::UseSystem(); }
    } clockBack;
    engine::WallClock::Fix(engine::WallClock::Ticks(2026, 3, 4, 12, 10, 30));
    Game::BaseProfile::SetSkipTraining(false);
    Game::Missions::TrainingManager::ClearCompletedTrainingsInfo();
    engine::SceneManager::LoadScene("Game");
    Frames(3);
    auto* tutorial = Game::Missions::TrainingManager::Instance();
    ASSERT_NE(tutorial, nullptr);
    for (int i = 0; i < 600 && !tutorial->CurrentTraining(); ++i) {
        if (i == 200) engine::WallClock::Fix(engine::WallClock::Ticks(2026, 3, 4, 12, 10, 40));
        Frame();
    }
    Game::Missions::TrainingBase* step = tutorial->CurrentTraining();
    ASSERT_NE(step, nullptr) << "the first step";
    GameObject* frame = tutorial->TrainingPanel.get();
    ASSERT_TRUE(frame && frame->activeInHierarchy());

    Click("ShopButton");
    ASSERT_TRUE(Shop()->IsOpen());
    Frames(5);
    EXPECT_FALSE(frame->activeInHierarchy()) << "the step is not drawn over the shop";
    Click("Shop/Categories/Clothes");
    EXPECT_NE(Ui("Shop/Elements/Clothes"), nullptr) << "the shop takes the clicks";

    engine::DevFeeder::SetEnabled(true);
    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(Shop()->IsOpen());
    EXPECT_TRUE(frame->activeInHierarchy()) << "the step shows again";
    EXPECT_EQ(tutorial->CurrentTraining(), step);
    EXPECT_NE(GameObject::Find("UI/Canvas/Game"), nullptr);
}

// Until the room is there (it loads after the game scene) the shop is played without a preview.
TEST_F(ShopScreenGameSceneTest, WithoutTheRoomTheScreenStillSellsAndShows) {
    engine::SceneManager::UnloadSceneAsync("ShopRoom");
    Frames(2);
    ASSERT_EQ(Room(), nullptr);
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::Money, 1000);
    Click("ShopButton");
    ClickTile("Weapons", "Glock");
    EXPECT_EQ(TextOf("Shop/InfoArea/WeaponInfo/ItemName"), "Glock");
    Click("Shop/BuyPanel/BuyButton");
    EXPECT_TRUE(ShopManager::BoughtAlredy(content::WeaponContent::GlockItem));
    Frames(30);
    EXPECT_FLOAT_EQ(Shop()->Links.Background->color().a, 1) << "the screen stays opaque over the game";
    Click("Shop/BackButton");
    EXPECT_FALSE(Shop()->IsOpen());
}

// Bought by clicks: the tile turns from its price to the owned mark and the balance follows.
TEST_F(ShopScreenGameSceneTest, ABoughtTileShowsOwnedAndTheBalanceFollows) {
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::Money, 1000);
    Click("ShopButton");
    EXPECT_EQ(TextOf("Shop/Money"), "1000 $");
    ClickTile("Clothes", "StreetJacket");
    const std::string tile = "Shop/Elements/Clothes/Viewport/Content/StreetJacket/";
    EXPECT_EQ(TextOf(tile + "Price"), "400 $");
    EXPECT_EQ(Ui(tile + "Owned"), nullptr);
    Click("Shop/BuyPanel/BuyButton");
    EXPECT_NE(Ui(tile + "Owned"), nullptr);
    EXPECT_EQ(Ui(tile + "Price"), nullptr);
    EXPECT_EQ(TextOf("Shop/Money"), "600 $");
    EXPECT_EQ(TextOf("Shop/Gems"), std::to_string(PlayerInfoManager::Gems()) + " gems");
}

// A tile on sale shows the badge of its discount, drawn with the discount's words; a tile that is
// not on sale shows none.
TEST_F(ShopScreenGameSceneTest, ATileOnSaleShowsItsDiscountsBadge) {
    auto* sales = Game::Shop::SalesManager::Instance();
    ASSERT_NE(sales, nullptr);
    ASSERT_EQ(sales->SalesSprites.size(), 3u) << "badges for 10, 20 and 30 %";
    auto& today = Game::Shop::SalesManager::currentSales;
    today.clear();
    today.insert_or_assign(302, 10);  // the street jacket
    today.insert_or_assign(301, 30);  // the hero suit
    Click("ShopButton");
    Click("Shop/Categories/Clothes");
    const std::string tiles = "Shop/Elements/Clothes/Viewport/Content/";
    const auto badge = [&](const char* tile) {
        GameObject* go = Ui(tiles + tile + "/Sale");
        return go ? go->GetComponent<engine::Image>() : nullptr;
    };
    // Pixels near white: the badge's words.
    const auto written = [](const engine::SpriteRef& sprite) {
        int count = 0;
        for (const engine::Color& c : sprite->texture->GetPixels()) count += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
        return count;
    };
    engine::Image* jacket = badge("StreetJacket");
    engine::Image* suit = badge("HeroSuit");
    ASSERT_NE(jacket, nullptr);
    ASSERT_NE(suit, nullptr);
    EXPECT_EQ(jacket->sprite(), sales->SalesSprites[0]);
    EXPECT_EQ(suit->sprite(), sales->SalesSprites[2]);
    EXPECT_EQ(jacket->color(), engine::Color(1, 1, 1, 1)) << "the badge shows in its own colours";
    // The tile's price is the one Buy charges, though the tiles were made before the day's draw.
    const auto price = [&](const char* tile) {
        GameObject* go = Ui(tiles + tile + "/Price");
        return go && go->GetComponent<engine::Text>() ? go->GetComponent<engine::Text>()->text() : std::string("(none)");
    };
    const auto charged = [](int id) {
        return std::to_string(Game::Shop::ShopManager::SalePrice(Game::Items::ItemsManager::Instance()->GetItem(id)));
    };
    const std::string jacketSale = charged(302), suitSale = charged(301);
    EXPECT_EQ(price("StreetJacket").rfind(jacketSale + " ", 0), 0u) << price("StreetJacket") << " against " << jacketSale;
    EXPECT_EQ(price("HeroSuit").rfind(suitSale + " ", 0), 0u) << price("HeroSuit") << " against " << suitSale;
    EXPECT_EQ(Ui(tiles + "StreetJacket/Sale/Label"), nullptr) << "no generic words over it";
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GT(written(sales->SalesSprites[i]), 20) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(sales->SalesSprites[i]->texture->GetPixels(), sales->SalesSprites[j]->texture->GetPixels())
                << "each names its own discount";
    }

    // Not on sale: no badge.
    today.clear();
    Click("Shop/Categories/Weapons");
    Click("Shop/Categories/Clothes");
    EXPECT_EQ(badge("StreetJacket"), nullptr);
    EXPECT_EQ(badge("HeroSuit"), nullptr);
    const auto full = [](int id) { return std::to_string(Game::Items::ItemsManager::Instance()->GetItem(id)->ShopVariables.price); };
    EXPECT_NE(full(301), suitSale) << "a discount that shows";
    EXPECT_EQ(price("HeroSuit").rfind(full(301) + " ", 0), 0u) << price("HeroSuit");
}

// A tab's or tile's back and the equip button's face are one colour over the whole element: a
// picture with see-through parts stretched there showed a frame and a box floating behind the
// label.
TEST_F(ShopScreenGameSceneTest, TheBacksOfTabsAndTilesAndTheEquipButtonAreFilledEdgeToEdge) {
    Click("ShopButton");
    Click("Shop/Categories/Clothes");
    ShopManager* shop = ShopManager::Instance();
    ASSERT_NE(shop, nullptr);
    const auto holes = [](const engine::SpriteRef& sprite) {
        int count = 0;
        if (sprite && sprite->texture)
            for (const engine::Color& c : sprite->texture->GetPixels()) count += c.a < 0.99f;
        return count;
    };
    struct Case {
        const char* what;
        engine::SpriteRef sprite;
    } cases[] = {
        {"a tab", shop->ShopIcons.ShopButtonOff},
        {"the open tab", shop->ShopIcons.ShopCategoryOn},
        {"the tapped tile", shop->ShopIcons.ShopItemOn},
        {"the equip button", shop->ShopIcons.Equip},
        {"the shown tab's back", Ui("Shop/Categories/Clothes")->GetComponent<engine::Image>()->sprite()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.sprite && c.sprite->texture);
        EXPECT_EQ(holes(c.sprite), 0);
    }
}

// A hat that also takes the Glass slot: previewed, it takes the worn glasses off the mannequin
// but not off the player; a second tap shows the player as they look now.
TEST_F(ShopScreenGameSceneTest, ASkinIsPreviewedOnACopyOfTheLoadoutAndASecondTapShowsTheCurrentLook) {
    auto* cap = Item<Game::Items::GameItemSkin>(401);
    ASSERT_NE(cap, nullptr);
    cap->OccupiedSlots = {Game::Items::SkinSlot::Hat, Game::Items::SkinSlot::Glass};
    Game::PlayerStoreProfile::CurrentLoadout().Skin["GlassID"] = 402;
    Click("ShopButton");

    // A tab selects its first tile, here the cap: shown on the mannequin.
    Click("Shop/Categories/Accessories");
    ASSERT_EQ(Shop()->currentItem->gameObject()->name(), "Cap");
    const auto& preview = Room()->PreviewLoadout;
    EXPECT_EQ(preview.SkinID("HatID"), 401);
    EXPECT_EQ(preview.SkinID("GlassID"), 401);
    EXPECT_EQ(Game::PlayerStoreProfile::CurrentLoadout().SkinID("GlassID"), 402) << "the player's loadout is untouched";
    EXPECT_EQ(Game::PlayerStoreProfile::CurrentLoadout().SkinID("HatID"), 0);
    EXPECT_EQ(Room()->PreviewDummy->transform()->parent()->gameObject()->name(), "WardrobeStand");
    EXPECT_EQ(Room()->cameraTargetTransform->gameObject()->name(), "CameraWardrobeHead");

    Click("Shop/Elements/Accessories/Viewport/Content/Cap");
    EXPECT_EQ(preview.SkinID("HatID"), 0) << "the second tap shows the current look";
    EXPECT_EQ(preview.SkinID("GlassID"), 402);
    Click("Shop/Elements/Accessories/Viewport/Content/Cap");
    EXPECT_EQ(preview.SkinID("HatID"), 401) << "a third tap shows it again";

    // Clothes: every slot of the suit, and the mannequin takes the suit's pose.
    Click("Shop/Categories/Clothes");
    ASSERT_EQ(Shop()->currentItem->gameObject()->name(), "HeroSuit");
    for (const char* key : {"BodyID", "ArmsID", "UpperLegsID"}) EXPECT_EQ(preview.SkinID(key), 301) << key;
    // The mannequin wears it; the player's body does not.
    engine::MeshRenderer* body = Room()->previewHelper->SlotRenderers.BodyRenderer.get();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->gameObject()->activeSelf());
    EXPECT_EQ(body->GetComponent<engine::MeshFilter>()->sharedMesh(), Item<Game::Items::GameItemClothes>(301)->SkinMesh);
    EXPECT_EQ(Game::PlayerStoreProfile::CurrentLoadout().SkinID("BodyID"), 0);
    Frames(2);
    auto* animator = Room()->PreviewDummy->GetComponent<engine::Animator>();
    EXPECT_EQ(animator->GetInteger("AnimationType"), static_cast<int>(Game::Shop::PrevewAnimationController::PreviewAnimType::Body));
}

// A previewed gun sits in the mannequin's hand and pulls its left hand onto the fore grip; the
// next tile's model replaces it.
TEST_F(ShopScreenGameSceneTest, AWeaponIsHeldWithTheLeftHandOnItsForeGrip) {
    Click("ShopButton");
    ClickTile("Weapons", "Ak74");
    Game::Shop::PreviewStuffHelper* helper = Room()->previewHelper.get();
    ASSERT_NE(helper, nullptr);
    engine::Transform* hold = helper->PreviewWeaponPlaceholder.get();
    ASSERT_EQ(hold->childCount(), 1);
    GameObject* rifle = hold->GetChild(0)->gameObject();
    EXPECT_EQ(rifle->layer(), Room()->ShopObject->layer()) << "drawn by the room's camera";
    for (engine::Transform* part : rifle->transform()->children()) EXPECT_EQ(part->gameObject()->layer(), Room()->ShopObject->layer());
    auto* target = rifle->GetComponentInChildren<Game::Shop::PreviewHandTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(Room()->PreviewDummy->GetComponent<Game::Shop::PreviewIKHandler>()->DoIKAnimation);
    Frames(30);
    engine::Transform* leftHand = Room()->PreviewDummy->transform()->Find("metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L");
    ASSERT_NE(leftHand, nullptr);
    auto gap = [&] { return engine::Vec3::Distance(leftHand->position(), target->LeftHandTargetOnPlayer->position()); };
    EXPECT_LT(gap(), 0.02f) << "the left hand is on the fore grip";
    // The grip moved: with the hand IK off the hand stays in its pose, with it on it follows.
    auto* handler = Room()->PreviewDummy->GetComponent<Game::Shop::PreviewIKHandler>();
    handler->TurnThisShitOff();
    target->transform()->SetLocalPosition(target->transform()->localPosition() + engine::Vector3(0, 0.08f, 0));
    Frames(3);
    EXPECT_GT(gap(), 0.06f);
    handler->TurnThisShitOn();
    Frames(3);
    EXPECT_LT(gap(), 0.02f);

    Click("Shop/Elements/Weapons/Viewport/Content/Bat");
    Frame();
    EXPECT_EQ(hold->childCount(), 1) << "the rifle's model is gone, the bat's is held";
    EXPECT_EQ(hold->GetChild(0)->gameObject()->GetComponentInChildren<Game::Shop::PreviewHandTarget>(), nullptr);
    EXPECT_FALSE(Room()->PreviewDummy->GetComponent<Game::Shop::PreviewIKHandler>()->DoIKAnimation);
}

TEST_F(ShopScreenGameSceneTest, TheTurntableSpinsWhileDraggedAndEasesBackWhenReleased) {
    Click("ShopButton");
    Game::Shop::PreviewRotator* turntable = Room()->rotator.get();
    ASSERT_NE(turntable, nullptr);
    EXPECT_FLOAT_EQ(turntable->rotationSpeed, turntable->normalRotationSpeed);
    // The pad over the preview writes "Horizontal" while dragged.
    GameObject* pad = Ui("Shop/PreviewPad");
    ASSERT_NE(pad, nullptr);
    auto* rect = static_cast<engine::RectTransform*>(pad->transform());
    const auto corners = rect->GetWorldCorners();
    engine::Vector2 at((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    script->MouseMoveTo(at);
    script->MouseDown(0);
    Frame();
    at.x += 40;
    script->MouseMoveTo(at);
    Frame();
    EXPECT_GT(std::abs(turntable->rotationSpeed), 1.0f) << "dragging spins it";
    const float dragged = turntable->rotationSpeed;
    script->MouseUp(0);
    Frames(2);
    EXPECT_NEAR(turntable->rotationSpeed, engine::Mathf::Lerp(dragged, turntable->normalRotationSpeed, turntable->x), 1e-3f);
    EXPECT_LT(std::abs(turntable->rotationSpeed), std::abs(dragged));
    Frames(110);
    EXPECT_FLOAT_EQ(turntable->rotationSpeed, turntable->normalRotationSpeed) << "after 100 frames it turns slowly again";
}

TEST_F(ShopScreenGameSceneTest, TheInfoPanelsNameTheItemsValuesAndJump) {
    Click("ShopButton");
    ClickTile("Weapons", "Glock");
    const std::string info = "Shop/InfoArea/";
    EXPECT_EQ(TextOf(info + "WeaponInfo/ItemName"), "Glock");
    EXPECT_EQ(TextOf(info + "WeaponInfo/DamageType"), "伤害类型: 子弹伤害");
    EXPECT_EQ(TextOf(info + "WeaponInfo/DefenceIgnorence"), "防御: 0%");
    EXPECT_EQ(TextOf(info + "WeaponInfo/AmmoTypeContainer/AmmoTypeText"), "mm9");
    EXPECT_EQ(Ui(info + "DefaultInfo"), nullptr) << "one panel at a time";
    EXPECT_EQ(Ui("Shop/BlockedItemPanel"), nullptr);

    // A weapon past the damage cap fills the bar; its defence ignorance reads in whole percents
    // (0.3f times 100 is 30.000002).
    constexpr int RpgItem = 104;  // content/Economy.cpp
    auto* rpg = dynamic_cast<Game::Items::GameItemWeapon*>(Game::Items::ItemsManager::Instance()->GetItem(RpgItem));
    ASSERT_NE(rpg, nullptr);
    rpg->Weapon->GetPrototypeComponent<Game::Weapons::Weapon>()->DefenceIgnorence = 0.3f;
    Click("Shop/Elements/Weapons/Viewport/Content/RPG");
    auto* damage = Ui(info + "WeaponInfo/Damage")->GetComponent<engine::Slider>();
    EXPECT_GT(damage->maxValue(), 0);
    EXPECT_FLOAT_EQ(damage->value(), damage->maxValue());
    EXPECT_EQ(TextOf(info + "WeaponInfo/DefenceIgnorence"), "防御: 30%");
    Click("Shop/Elements/Weapons/Viewport/Content/Glock");

    // The ammunition jump selects the rounds; their panel counts what the container holds.
    Click(info + "WeaponInfo/AmmoTypeContainer/BuyAmmo");
    EXPECT_EQ(Shop()->currentItem->gameObject()->name(), "Rounds9mm");
    EXPECT_EQ(TextOf(info + "AmmoInfo/AmmoType"), "弹药类型: mm9");
    EXPECT_EQ(TextOf(info + "AmmoInfo/AmmoAmount").rfind("当前数量: ", 0), 0u);
    EXPECT_EQ(Ui(info + "WeaponInfo"), nullptr);

    // Too low a level: the blocked-item panel names it; too low a VIP level: the VIP tile's icon
    // and its jump.
    Item<Game::Items::GameItem>(content::WeaponContent::BlasterItem)->ShopVariables.VipLvl = 1;
    ClickTile("Weapons", "Blaster");
    ASSERT_NE(Ui("Shop/BlockedItemPanel"), nullptr);
    EXPECT_EQ(TextOf("Shop/BlockedItemPanel/LvlText"), "4");
    ASSERT_NE(Ui("Shop/BlockedItemPanel/VIPImage"), nullptr);
    EXPECT_EQ(Ui("Shop/BlockedItemPanel/VIPImage")->GetComponent<engine::Image>()->sprite(), Item<Game::Items::GameItem>(701)->ShopVariables.ItemIcon);
    EXPECT_EQ(Ui(info + "WeaponInfo/LvlRequirement")->GetComponent<engine::Text>()->color(),
              Shop()->Links.InfoPanelManager->ReqNotSatisfiedColor);
    Click("Shop/BlockedItemPanel/GetVip");
    EXPECT_EQ(Shop()->currentItem->gameObject()->name(), "Vip1");

    // A panel given an item of another kind logs and shows no values of its own.
    const struct {
        const char* panel;
        const char* warning;
    } wrongKinds[] = {{"AmmoInfo", "Пытался показать инфо о патронах для неизвестного типа предмета."},
                      {"PowerUpInfo", "Пытался показать инфо PowerUp'а для неизвестного типа предмета."},
                      {"WeaponInfo", "Пытался показать инфо оружия для неизвестного типа предмета."}};
    for (const auto& w : wrongKinds) {
        auto* panels = Shop()->Links.InfoPanelManager.get();
        for (const auto& panel : panels->InfoPanelsPrefabs)
            if (panel->gameObject()->name() == w.panel) panel->ShowInfo(Item<Game::Items::GameItem>(701));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, w.warning)) << w.panel;
    }
}

// A laser rifle for a full main slot, by clicks: the equip button opens the slot dialog, where only
// the main and the universal slots take it; the locked slot is sold first, at the price the
// purchase charges (the day's sale taken off), and then takes the rifle.
TEST_F(ShopScreenGameSceneTest, AWeaponGoesIntoTheSlotTappedAndALockedSlotIsBoughtFirst) {
    Game::Weapons::WeaponController* weapons = BodyWeapons();
    ASSERT_NE(weapons, nullptr);
    const int mainSlot = weapons->FirstSlotOfType(Game::Weapons::WeaponSlotTypes::Main);
    const int pistolSlot = weapons->FirstSlotOfType(Game::Weapons::WeaponSlotTypes::Additional);
    int locked = -1;
    for (std::size_t i = 0; i < weapons->WeaponSet.Slots.size(); ++i)
        if (weapons->WeaponSet.Slots[i].BuyToUnlock) locked = static_cast<int>(i);
    ASSERT_GE(locked, 0) << "the scene body has a locked slot";
    auto* slotItem = Item<Game::Items::GameItem>(703);
    // Every slot the laser rifle may take is full, so it must be placed by hand.
    auto* laser = Item<Game::Items::GameItemWeapon>(content::WeaponContent::LasergunItem);
    auto* rifle = Item<Game::Items::GameItemWeapon>(content::WeaponContent::Ak74Item);
    for (std::size_t i = 0; i < weapons->WeaponSet.Slots.size(); ++i) {
        const auto type = weapons->WeaponSet.Slots[i].WeaponSlotType;
        if ((type == Game::Weapons::WeaponSlotTypes::Main || type == Game::Weapons::WeaponSlotTypes::Universal) &&
            weapons->WeaponSet.Slots[i].Available() && weapons->WeaponSlotIsEmpty(static_cast<int>(i)))
            weapons->EquipWeapon(rifle, static_cast<int>(i));
    }
    Own(content::WeaponContent::LasergunItem);
    Game::Shop::SalesManager::currentSales.insert_or_assign(703, 20);
    ASSERT_EQ(ShopManager::SalePrice(slotItem), 800);
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::Money, 1500);
    Click("ShopButton");
    ClickTile("Weapons", "Lasergun");
    Click("Shop/EquipButton");
    ASSERT_NE(Shop()->currDialogPanel.get(), nullptr);
    ASSERT_TRUE(Shop()->currDialogPanel->gameObject()->activeInHierarchy()) << "the equip button opened the slot dialog";
    const std::string dialog = Dialog(content::ShopScreen::WeaponDialog) + "/Box/Slot";
    ASSERT_NE(Ui(dialog + std::to_string(locked)), nullptr) << "the locked slot has its button";
    auto slot = [&](int index) { return Ui(dialog + std::to_string(index))->GetComponent<Game::Shop::DialogWeaponSlotHelper>(); };
    EXPECT_TRUE(slot(mainSlot)->Button->interactable());
    EXPECT_TRUE(slot(locked)->Button->interactable());
    EXPECT_FALSE(slot(pistolSlot)->Button->interactable()) << "a rifle is refused by the pistol slot";
    EXPECT_EQ(slot(pistolSlot)->ButtonIcon->color(), slot(pistolSlot)->NotAvailavleColor);
    EXPECT_TRUE(slot(locked)->BuyFirst);
    EXPECT_EQ(slot(locked)->ItemIcon->sprite(), Shop()->ShopIcons.LockedSlotSprite);
    EXPECT_TRUE(slot(mainSlot)->ItemIcon->gameObject()->activeSelf()) << "a full slot shows what it holds";

    // The locked slot: the offer first, naming what the purchase will take.
    Click(dialog + std::to_string(locked));
    Game::UniversalYesNoPanel* question = Game::UniversalYesNoPanel::Instance();
    ASSERT_TRUE(question->Content->activeSelf());
    EXPECT_EQ(question->HeaderText->text(), "买吗?");
    EXPECT_EQ(question->MessageText->text(), "你确定要买吗 WeaponSlot for 800 游戏?");
    EXPECT_TRUE(question->YesButton->interactable());
    question->YesClick();
    EXPECT_TRUE(ShopManager::BoughtAlredy(703));
    EXPECT_EQ(PlayerInfoManager::Money(), 1500 - 800) << "the price named is the price paid";
    EXPECT_FALSE(slot(locked)->BuyFirst) << "the dialog redrew with the slot open";
    EXPECT_FALSE(slot(locked)->ItemIcon->gameObject()->activeSelf()) << "open and empty: no lock, no icon";

    Click(dialog + std::to_string(locked));
    EXPECT_EQ(weapons->WeaponSet.WeaponInSlot(locked), laser->Weapon);
    EXPECT_EQ(Game::PlayerStoreProfile::CurrentLoadout().WeaponID(Game::Shop::Loadout::KeyFromWeaponSlot(locked)),
              content::WeaponContent::LasergunItem);
    EXPECT_EQ(Ui(Dialog(content::ShopScreen::WeaponDialog)), nullptr) << "the dialog closed";
}

// A body swapped in with fewer slots: the slots it lacks take nothing.
TEST_F(ShopScreenGameSceneTest, ASlotTheCurrentBodyLacksIsUnavailable) {
    auto* players = Game::Players::PlayerManager::Instance();
    auto* small = GameObject::Create("SmallBody")->AddComponent<Game::Weapons::WeaponController>();
    small->WeaponSet.Slots.resize(3);
    const engine::Ptr<Game::Weapons::WeaponController> before = players->WeaponController;
    players->WeaponController = small;
    Own(content::WeaponContent::ShotgunItem);
    Click("ShopButton");
    Shop()->OpenDialogPanel(Item<Game::Items::GameItem>(content::WeaponContent::ShotgunItem));
    const int universal = BodyWeapons()->FirstSlotOfType(Game::Weapons::WeaponSlotTypes::Universal);
    ASSERT_GE(universal, 3);
    auto* helper = Ui(Dialog(content::ShopScreen::WeaponDialog) + "/Box/Slot" + std::to_string(universal))
                       ->GetComponent<Game::Shop::DialogSlotHelper>();
    EXPECT_FALSE(helper->Button->interactable());
    players->WeaponController = before;
    Shop()->UpdateDialogPanel(nullptr);
    EXPECT_TRUE(helper->Button->interactable());
}

TEST_F(ShopScreenGameSceneTest, TheLockedSlotsOfferCannotBeTakenWithoutTheMoney) {
    Game::Weapons::WeaponController* weapons = BodyWeapons();
    int locked = -1;
    for (std::size_t i = 0; i < weapons->WeaponSet.Slots.size(); ++i)
        if (weapons->WeaponSet.Slots[i].BuyToUnlock) locked = static_cast<int>(i);
    ASSERT_GE(locked, 0);
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::Money, 10);
    Own(content::WeaponContent::ShotgunItem);
    Click("ShopButton");
    Shop()->OpenDialogPanel(Item<Game::Items::GameItem>(content::WeaponContent::ShotgunItem));
    Click(Dialog(content::ShopScreen::WeaponDialog) + "/Box/Slot" + std::to_string(locked));
    Game::UniversalYesNoPanel* question = Game::UniversalYesNoPanel::Instance();
    ASSERT_TRUE(question->Content->activeSelf());
    EXPECT_FALSE(question->YesButton->interactable());
    question->NoClick();
    EXPECT_FALSE(ShopManager::BoughtAlredy(703));
}

// By clicks: an owned superpower's equip button opens the dialog; active superpowers go to active
// slots, passive ones to passive slots; the slot tapped takes it.
TEST_F(ShopScreenGameSceneTest, ASuperpowerGoesIntoASlotOfItsKind) {
    using Game::Players::PlayerAbilityManager;
    const struct {
        int id;
        const char* tile;
        bool active;
    } powers[] = {{501, "SuperFlight", true}, {504, "SuperLanding", false}};
    Click("ShopButton");
    for (const auto& p : powers) {
        auto* power = Item<Game::Items::GameItemAbility>(p.id);
        Own(p.id);
        ClickTile("Superpowers", p.tile);
        Click("Shop/EquipButton");
        ASSERT_NE(Shop()->currDialogPanel.get(), nullptr);
        ASSERT_TRUE(Shop()->currDialogPanel->gameObject()->activeInHierarchy()) << p.tile << ": equip opens the slot dialog";
        const std::string box = Dialog(content::ShopScreen::SuperpowerDialog) + "/Box/";
        ASSERT_NE(Ui(box + "Active2"), nullptr);
        ASSERT_NE(Ui(box + "Passive4"), nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Ui(box + "Active" + std::to_string(i))->GetComponent<engine::Button>()->interactable(), p.active) << p.id;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Ui(box + "Passive" + std::to_string(i))->GetComponent<engine::Button>()->interactable(), !p.active) << p.id;
        Click(box + (p.active ? "Active1" : "Passive3"));
        const auto& slots = p.active ? std::vector<engine::Ptr<Game::Items::GameItemAbility>>(PlayerAbilityManager::ActiveAbilities.begin(),
                                                                                             PlayerAbilityManager::ActiveAbilities.end())
                                     : std::vector<engine::Ptr<Game::Items::GameItemAbility>>(PlayerAbilityManager::PasiveAbilities.begin(),
                                                                                             PlayerAbilityManager::PasiveAbilities.end());
        EXPECT_EQ(slots[p.active ? 1 : 3].get(), power) << p.id;
        EXPECT_EQ(Ui(Dialog(content::ShopScreen::SuperpowerDialog)), nullptr);
        // Opened again, the slot shows the power's icon.
        Shop()->OpenDialogPanel(power);
        auto* helper = Ui(box + (p.active ? "Active1" : "Passive3"))->GetComponent<Game::Shop::DialogSlotHelper>();
        EXPECT_EQ(helper->ItemIcon->sprite(), power->ShopVariables.ItemIcon);
        Shop()->CloseDialogPanel();
    }
}

}  // namespace

// Every weapon the shop sells, equipped by its tile, the equip button and (when the dialog asks)
// a free slot, joins the body ready to use: nothing is logged as missing (a gun without its
// muzzle point was).
TEST_F(ShopScreenGameSceneTest, EachWeaponEquippedFromTheShopJoinsTheBodyWithoutAnError) {
    const struct {
        const char* tile;
        int id;
    } weapons[] = {{"Bat", content::WeaponContent::BatItem},   {"Glock", content::WeaponContent::GlockItem},
                   {"RPG", 104},                                {"Minigun", content::WeaponContent::MinigunItem},
                   {"Lasergun", content::WeaponContent::LasergunItem}};
    Game::Weapons::WeaponController* body = BodyWeapons();
    ASSERT_NE(body, nullptr);
    for (const auto& w : weapons) {
        SCOPED_TRACE(w.tile);
        // Room for it: the slots emptied.
        for (std::size_t i = 0; i < body->WeaponSet.Slots.size(); ++i) body->UnEquipWeapon(static_cast<int>(i));
        Own(w.id);
        engine::LogCapture log;
        Click("ShopButton");
        ClickTile("Weapons", w.tile);
        Click("Shop/EquipButton");
        if (Shop()->currDialogPanel && Shop()->currDialogPanel->gameObject()->activeInHierarchy()) {
            const std::string slots = Dialog(content::ShopScreen::WeaponDialog) + "/Box/Slot";
            int free = -1;
            for (std::size_t i = 0; i < body->WeaponSet.Slots.size() && free < 0; ++i)
                if (GameObject* slot = Ui(slots + std::to_string(i)))
                    if (auto* helper = slot->GetComponent<Game::Shop::DialogWeaponSlotHelper>(); helper && helper->Button->interactable() && !helper->BuyFirst)
                        free = static_cast<int>(i);
            ASSERT_GE(free, 0) << "the dialog offers a free slot";
            Click(slots + std::to_string(free));
        }
        Frames(3);
        int held = -1;
        for (std::size_t i = 0; i < body->WeaponSet.Slots.size(); ++i)
            if (body->WeaponSet.WeaponInSlot(static_cast<int>(i)) == Item<Game::Items::GameItemWeapon>(w.id)->Weapon) held = static_cast<int>(i);
        EXPECT_GE(held, 0) << "the weapon is in a slot";
        script->KeyTap(engine::KeyCode::Escape);
        Frames(3);
        // Back in play, taken in hand.
        if (held >= 0) body->ChooseSlot(held);
        Frames(3);
        ASSERT_NE(body->CurrentWeapon(), nullptr);
        EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{});
    }
}

namespace {

engine::Transform* FindDeep(engine::Transform* t, const std::string& name) {
    if (!t || t->gameObject()->name() == name) return t;
    for (engine::Transform* child : t->children())
        if (engine::Transform* found = FindDeep(child, name)) return found;
    return nullptr;
}

void AddRenderers(engine::Transform* root, std::vector<engine::Renderer*>& out) {
    if (!root) return;
    for (engine::Renderer* r : root->gameObject()->GetComponentsInChildren<engine::Renderer>(false))
        if (r->enabled()) out.push_back(r);
}

}  // namespace

// What a tile shows in the preview room (the mannequin with what it holds, the head under a hat,
// the orb on the counter, the vehicle with the mannequin beside it) lies inside the preview's
// area, right of the tiles and above the buy and equip buttons, at every window size and however
// the turntable stands. A camera that kept its angle of view and its place for a wider window put
// the raised bat behind the tiles at 1024x768.
TEST_F(ShopScreenGameSceneTest, WhatThePreviewShowsLiesInsideThePreviewAreaAtEveryWindowSize) {
    using Game::Items::PreviewCameraPositions;
    Click("ShopButton");
    ASSERT_NE(Ui("Shop/PreviewPad"), nullptr);
    auto* pad = static_cast<engine::RectTransform*>(Ui("Shop/PreviewPad")->transform());
    engine::GameObject* dummy = Room()->PreviewDummy.get();
    ASSERT_NE(dummy, nullptr);
    auto* turntable = Room()->ShopObject->GetComponent<Game::Shop::PreviewRotator>();
    ASSERT_NE(turntable, nullptr);

    // One tile for each way of showing: the camera's pose, the pose played and the model shown.
    struct Way {
        Game::Shop::ShopCategory* category;
        Game::Shop::ShopItem* tile;
    };
    std::vector<Way> ways;
    std::vector<std::tuple<int, int, const void*>> seen;
    for (auto& [type, categories] : Shop()->ShopStuff)
        for (auto& c : categories)
            for (auto& t : c.tiles) {
                Game::Items::GameItem* item = t ? t->GameItem.get() : nullptr;
                if (!item) continue;
                const auto& v = item->PreviewVariables;
                const std::tuple<int, int, const void*> key{static_cast<int>(v.CameraPosition), static_cast<int>(v.PreviewAnimation), v.PreviewModel};
                if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
                seen.push_back(key);
                ways.push_back({c.category.get(), t.get()});
            }
    ASSERT_GE(ways.size(), 8u) << "five weapon poses, clothes, a hat, a superpower, a vehicle";

    for (const Way& way : ways) {
        Game::Items::GameItem* item = way.tile->GameItem.get();
        SCOPED_TRACE(item->gameObject()->name());
        engine::AppInfo::SetScreen(1280, 720, 0);
        Shop()->ChangeCategory(way.category);
        // A tab shows its first tile at once; a second tap would show the look without the item.
        if (Shop()->currentItem.get() != way.tile) Shop()->SelectItem(way.tile);
        Frames(40);  // the pose blends in, the camera heads for its place
        engine::Transform* target = Room()->cameraTargetTransform.get();
        ASSERT_NE(target, nullptr);
        Room()->PreviewCamera->transform()->SetPositionAndRotation(target->position(), target->rotation());
        Room()->needToMove = false;

        const PreviewCameraPositions pose = item->PreviewVariables.CameraPosition;
        std::vector<engine::Renderer*> subject;
        if (pose == PreviewCameraPositions::WardrobeHead)
            AddRenderers(FindDeep(dummy->transform(), "head"), subject);
        else if (pose != PreviewCameraPositions::Сounter)
            AddRenderers(dummy->transform(), subject);
        if (engine::GameObject* shown = Room()->currentPreviewObject.get()) AddRenderers(shown->transform(), subject);
        ASSERT_FALSE(subject.empty());

        for (const content::ScreenSize size : content::ScreenSizes) {
            engine::AppInfo::SetScreen(size.width, size.height, 0);
            Frames(2);
            const auto area = pad->GetWorldCorners();
            ASSERT_GT(area[2].x - area[0].x, 100) << size.width << "x" << size.height;
            for (int angle = 0; angle < 360; angle += 45) {
                for (const auto& t : turntable->RotatableTransforms)
                    if (t) t->SetLocalRotation(engine::Quat::Euler(0, static_cast<float>(angle), 0));
                Frame();
                for (engine::Renderer* r : subject) {
                    const engine::Bounds b = r->bounds();
                    for (int i = 0; i < 8; ++i) {
                        const engine::Vector3 corner = b.center + engine::Vector3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                                                                                  i & 4 ? b.extents.z : -b.extents.z);
                        const engine::Vector3 p = Room()->PreviewCamera->WorldToScreenPoint(corner);
                        const bool inside = p.z > 0 && p.x >= area[0].x - 1 && p.x <= area[2].x + 1 && p.y >= area[0].y - 1 && p.y <= area[2].y + 1;
                        ASSERT_TRUE(inside) << size.width << "x" << size.height << ", turned " << angle << ": " << r->gameObject()->name()
                                            << " at (" << p.x << ", " << p.y << "), the area (" << area[0].x << ", " << area[0].y << ") to ("
                                            << area[2].x << ", " << area[2].y << ")";
                    }
                }
            }
        }
    }
}
