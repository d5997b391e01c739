// The HUD root and its helpers: pausing, the exit question, level results and their records, the
// shared yes/no panel, back buttons, the tooltip, the menu's pre-setter and the reload button.

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/base/Log.h"
#include "game/core/GameplayUtils.h"
#include "game/core/MApplication.h"
#include "game/player/PlayerManager.h"
#include "game/ui/LevelsProfile.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/MenuPreSetter.h"
#include "game/ui/ReloadButton.h"
#include "game/ui/UIDescriptor.h"
#include "game/ui/UIGame.h"
#include "game/ui/UniversalYesNoPanel.h"
#include "game/ui/WinnerStarsController.h"
#include "game/weapons/Weapon.h"
#include "tests/game/ui/HudFixture.h"

namespace hud_test {
namespace {

using engine::Animator;
using engine::LogLevel;
using Game::GameplayUtils;

// Builds whole HUD scenes in code, drives them with scripted key taps and stepped frames, then
// reads the widgets, the log and the stored level records. HudRootTest wires one complete HUD on
// an inactive canvas and wakes it as a unit, while the tests written on HudTest build just the
// objects they need; both take their animated panels from MakeView. The current level, the level
// records, the time scale and the development-build flag live outside the HUD objects, so a test
// sets what it relies on. References are assigned before the objects wake, and frames are stepped
// before results that depend on them are read.
Animator* MakeView(const std::string& name, engine::Transform* parent, bool active) {
    auto* go = GameObject::Create(name, parent);
    auto* animator = go->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load("MenuPanel"));
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    go->SetActive(active);
    return animator;
}

// A HUD canvas with its panel manager, the game, pause, loss and win panels, the yes/no panel
// and UIGame, woken together.
class HudRootTest : public HudTest {
protected:
    // Must work when run twice in one test: the loss test destroys the canvas and calls it by hand
    // to get a second HUD. Each member is therefore assigned afresh and nothing here depends on
    // the members being null.
    void SetUp() override {
        HudTest::SetUp();
        // Results are stored under the current level, so with level 1 set here the tests read
        // record 1 for the stars and record 2 for the level a win opens.
        Game::MApplication::SetCurrentLevel(1);
        canvas = MakeCanvas();
        // Switched off before the first component is added. Otherwise the panel manager and UIGame
        // would wake as they are added, with FirstOpen, PanelManager and the panels still unset.
        canvas->gameObject()->SetActive(false);
        panels = canvas->gameObject()->AddComponent<Game::MenuPanelManager>();
        gameView = MakeView("Game", canvas, true);
        panels->FirstOpen = gameView;

        auto* yesNo = GameObject::Create("YesNoPanel", canvas);
        dialog = yesNo->AddComponent<Game::UniversalYesNoPanel>();
        dialog->Content = GameObject::Create("Content", yesNo->transform());
        dialog->HeaderContent = GameObject::Create("Header", dialog->Content->transform());
        dialog->HeaderText = dialog->HeaderContent->AddComponent<engine::Text>();
        dialog->MessageText = GameObject::Create("Message", dialog->Content->transform())->AddComponent<engine::Text>();
        dialog->YesButton = GameObject::Create("Yes", dialog->Content->transform())->AddComponent<engine::Button>();
        // Starts hidden, so a later active Content shows that a question really opened it.
        dialog->Content->SetActive(false);

        hud = canvas->gameObject()->AddComponent<Game::UIGame>();
        hud->PanelManager = panels;
        hud->PausePanel = MakeView("Pause", canvas, false);
        hud->LoosePanel = MakeView("Loose", canvas, false);
        hud->WinPanel = MakeView("Win", canvas, false);
        auto* stars = hud->WinPanel->gameObject()->AddComponent<Game::WinnerStarsController>();
        // The stars sit under the win panel and are created active, so a result of two stars has
        // to switch one of them off.
        for (int i = 0; i < 3; ++i) stars->Stars.push_back(GameObject::Create("Star", hud->WinPanel->transform()));
        hud->Timer = GameObject::Create("Timer", canvas)->AddComponent<engine::Text>();
        GameplayUtils::PauseGame();  // a paused game: UIGame resumes it when it wakes
        canvas->gameObject()->SetActive(true);
        Frame();
    }

    // Adds up the stars' own active switches, each counting as 0 or 1. The result is the number of
    // stars lit by the last accepted Complete().
    int ShownStars() const {
        int n = 0;
        for (auto& s : hud->WinPanel->GetComponent<Game::WinnerStarsController>()->Stars) n += s->activeSelf();
        return n;
    }

    // These are plain pointers into the scene and own nothing. Destroying the canvas or loading
    // the menu leaves them invalid until SetUp() assigns them again, so a test must not follow
    // them after that.
    RectTransform* canvas = nullptr;
    Game::MenuPanelManager* panels = nullptr;
    Animator* gameView = nullptr;
    Game::UniversalYesNoPanel* dialog = nullptr;
    Game::UIGame* hud = nullptr;
};

TEST_F(HudRootTest, PauseStopsGameTimeAndTellsItsListeners) {
    EXPECT_EQ(Game::UIGame::Instance(), hud);
    // SetUp() paused the game just before waking the HUD, so a scale of 1 here shows that waking
    // it resumed the game.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    int saved = 0;
    hud->OnPausePanelOpen.Add([&] { ++saved; });
    hud->Pause();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Log, "pause"));
    EXPECT_TRUE(GameplayUtils::OnPause());
    // Game time is noted after the pause and compared ten frames later. An unchanged value shows
    // that the clock itself stands still, beyond what the OnPause() flag says.
    const float before = engine::Time::time();
    Frames(10);
    EXPECT_FLOAT_EQ(engine::Time::time(), before);
    hud->Resume();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(HudRootTest, TheExitQuestionLeadsToTheMenu) {
    Strings seen;
    hud->OnExitInMenu.Add([&] { seen.push_back("exit"); });
    // Asking does not leave yet: it opens the shared yes/no panel and pauses. The exit listeners
    // and the scene load wait for YesClick().
    hud->ExitInMenu();
    EXPECT_TRUE(dialog->Content->activeSelf());
    EXPECT_EQ(dialog->HeaderText->text(), "退出游戏");
    EXPECT_EQ(dialog->MessageText->text(), "你确定吗?");
    EXPECT_TRUE(GameplayUtils::OnPause());

    // Measured on the real clock because the question has frozen game time, which could not show
    // the half-second wait.
    const float real = engine::Time::realtimeSinceStartup();
    // Held through a Ptr because it is tested after its object has been destroyed. A Ptr turns
    // empty then, while a plain pointer could not be asked.
    engine::Ptr<GameObject> content = dialog->Content;
    dialog->YesClick();  // outside a frame the load happens at once
    EXPECT_EQ(seen, Strings{"exit"});
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - real, 0.5f, 1e-4f);  // the blocking wait
    EXPECT_FALSE(content);  // gone with the game's scene
    Frame();
    // An ASSERT, since the next line follows the scene pointer and would crash without a scene.
    ASSERT_TRUE(engine::SceneManager::GetActiveScene());
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Menu");
}

TEST_F(HudRootTest, TheQuestionKeepsAPauseItDidNotMake) {
    // Pausing before the question is the point of this test: the panel finds the game already
    // paused and must leave it so when it closes.
    hud->Pause();
    hud->ExitInMenu();
    // The flag tells whether the panel itself froze time, not whether time was frozen beforehand.
    // It is false here after an earlier Pause() and true in the next test, where the question
    // stops a running game.
    EXPECT_FALSE(dialog->timeWasFrozen());
    dialog->NoClick();  // no "no" action; the game stays paused
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_FALSE(dialog->Content->activeSelf());
}

TEST_F(HudRootTest, TheYesNoPanelShowsWhatItIsGiven) {
    Strings ran;
    // The empty header hides the header object instead of showing a blank one, and the last
    // argument, true, makes the Yes button unclickable. The second offer passes a header and
    // false, and must undo both.
    dialog->DisplayOffer("", "Buy?", [&] { ran.push_back("yes"); }, [&] { ran.push_back("no"); }, true);
    EXPECT_FALSE(dialog->HeaderContent->activeSelf());
    EXPECT_FALSE(dialog->YesButton->interactable());
    EXPECT_TRUE(dialog->timeWasFrozen());
    // A second question while the first still holds its pause: the pause is released once.
    dialog->DisplayOffer("Shop", "Really?", [&] { ran.push_back("sure"); }, nullptr, false);
    EXPECT_TRUE(dialog->HeaderContent->activeSelf());
    EXPECT_EQ(dialog->HeaderText->text(), "Shop");
    EXPECT_TRUE(dialog->YesButton->interactable());
    // One answer has to end the pause although two questions were shown. If the second offer had
    // recorded the game as already paused, the game would stay frozen here.
    dialog->NoClick();
    EXPECT_TRUE(ran.empty());  // the second question has no "no" action
    EXPECT_FALSE(GameplayUtils::OnPause());

    // The short form takes one text and the yes action, with no header, no action and no button
    // flag to pass.
    dialog->DisplayOffer("Sure?", [&] { ran.push_back("plain yes"); });
    dialog->YesClick();
    dialog->YesClick();  // forgotten after the first
    EXPECT_EQ(ran, Strings{"plain yes"});
}

TEST_F(HudRootTest, ALevelResultIsShownOnceAndStoredAsTheBest) {
    // Level 1 already holds three stars, so the two-star win below can show that a worse result is
    // displayed but does not replace the better record.
    Game::LevelsProfile::SetLevelInfo(1, {3, true});
    hud->Complete(true, 2);
    EXPECT_TRUE(Game::UIGame::IsCompleted());
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_EQ(panels->GetCurrentPanel(), hud->WinPanel.get());
    EXPECT_EQ(ShownStars(), 2);
    EXPECT_EQ(Game::LevelsProfile::GetLevelInfo(1).StarsCount, 3);  // not lowered
    // Winning level 1 also opens level 2, with no stars of its own yet.
    const Game::LevelInfo next = Game::LevelsProfile::GetLevelInfo(2);
    EXPECT_TRUE(next.IsAvailable);
    EXPECT_EQ(next.StarsCount, 0);

    // The first result stands. A later three-star win must not raise the two stars shown, and a
    // later loss must not replace the win panel.
    hud->Complete(true, 3);  // once per scene
    hud->Loose();
    EXPECT_EQ(ShownStars(), 2);
    EXPECT_EQ(panels->GetCurrentPanel(), hud->WinPanel.get());
    EXPECT_EQ(Game::LevelsProfile::GetLevelInfo(1).StarsCount, 3);
}

TEST_F(HudRootTest, AWinRaisesTheStarsAndALossOpensItsPanel) {
    hud->Complete(true, 3);
    EXPECT_EQ(Game::LevelsProfile::GetLevelInfo(1).StarsCount, 3);
    // Reads the stored entry by its raw key, which LevelsProfile builds from the level number and
    // the field name. Changing that format would leave progress saved under the old keys unread.
    EXPECT_EQ(engine::Prefs::GetString("v1_3_LevelInfo_1_LevelInfo.StarsCount").empty(), false);

    // A new HUD (a new scene) may complete again.
    engine::DestroyImmediate(canvas->gameObject());
    // Builds a second HUD on a new canvas. IsCompleted() is asked through the class, so the next
    // check shows that the finished state does not carry over from the destroyed HUD.
    SetUp();
    EXPECT_FALSE(Game::UIGame::IsCompleted());
    hud->Loose();
    EXPECT_EQ(panels->GetCurrentPanel(), hud->LoosePanel.get());
    // The stars come from the win on the first HUD: the record outlives the HUD, and a loss does
    // not lower it.
    EXPECT_EQ(Game::LevelsProfile::GetLevelInfo(1).StarsCount, 3);
}

TEST_F(HudRootTest, TheTimerReadsMinutesSecondsAndTenths) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Tenths are cut, not rounded: 65.49 is one minute and 5.49 seconds and reads 01:05.4, and
    // 599.99 stays at 09:59.9 instead of jumping to 10:00.0. Minutes run past 59 with no hours
    // field, so 3600 reads 60:00.0. A negative or NaN time reads as zero.
    const Case cases[] = {
        {0, "00:00.0"},   {5.25f, "00:05.2"}, {65.49f, "01:05.4"}, {599.99f, "09:59.9"},
        {3600, "60:00.0"}, {-3, "00:00.0"},  {std::nanf(""), "00:00.0"},
    };
    for (const Case& c : cases) {
        // Names the failing time in the output, as the checks share one line.
        SCOPED_TRACE(c.seconds);
        hud->SetTime(c.seconds);
        EXPECT_EQ(hud->Timer->text(), c.text);
    }
}

TEST_F(HudRootTest, DevelopmentKeysTakeAScreenshotAndBreak) {
    // The probe answers that no debugger is attached, so the outcome does not depend on how the
    // tests are started.
    engine::Debug::SetDebuggerProbe([] { return false; });
    engine::AppInfo::SetDevelopmentBuild(true);
    script->KeyTap(engine::KeyCode::KeypadPeriod);
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Debug break requested"));
    engine::AppInfo::SetDevelopmentBuild(false);
    // Contains() would still find the line logged by the first tap, so the log is emptied before
    // checking that the same key does nothing outside a development build.
    log.Clear();
    script->KeyTap(engine::KeyCode::KeypadPeriod);
    Frames(2);
    EXPECT_FALSE(log.Contains(LogLevel::Log, "Debug break requested"));

    // The development flag is still off here, so unlike the break key the screenshot key is not
    // tied to it.
    script->KeyTap(engine::KeyCode::Keypad0);
    Frame();
    EXPECT_TRUE(log.ContainsPrefix(LogLevel::Log, "Screenshot saved to location: "));
    // The probe, the break and the build flag are global and would reach later tests. The checks
    // above are EXPECTs, which do not leave the function, so this restoring runs even when one
    // fails.
    engine::Debug::SetDebuggerProbe({});
    engine::Debug::ClearBreak();
    engine::AppInfo::SetDevelopmentBuild(true);
}

TEST_F(HudRootTest, SetCanvasScalesWithTheScreen) {
    hud->setCanvas(1920, 1080);
    EXPECT_TRUE(log.Contains(LogLevel::Log, "Setting CanvasScaler properties..."));
    auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
    // Stops the test here if no scaler was set up, because the lines below follow the pointer.
    ASSERT_TRUE(scaler);
    EXPECT_EQ(scaler->uiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->referenceResolution(), Vector2(1920, 1080));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.5f);
}

// ---------------------------------------------------------------- back buttons and the tooltip

TEST_F(HudTest, TheBackKeyClicksBackButtonsWhileTheyAreOn) {
    auto* go = GameObject::Create("Back");
    int clicks = 0;
    go->AddComponent<engine::Button>()->onClick.Add([&] { ++clicks; });
    go->AddComponent<Game::BackButton>();
    Frame();
    script->KeyTap(engine::KeyCode::Escape);
    // The tap is played over two frames, and the count of exactly 1 shows that one tap gives one
    // click, not one per frame.
    Frames(2);
    EXPECT_EQ(clicks, 1);
    // The switch is set through the class, not on this button, and the same tap then leaves the
    // count at 1.
    Game::BackButton::ChangeBackButtonsStatus(false);
    script->KeyTap(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(HudTest, TheTooltipOpensTowardTheScreenCentreAndHidesInRealTime) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* tip = MakeRect("Tooltip", canvas, {0, 0, 200, 60}, false);
    tip->SetPivot({0.5f, 0.5f});
    auto* descriptor = tip->gameObject()->AddComponent<Game::UIDescriptor>();
    descriptor->Container = GameObject::Create("Container", tip);
    descriptor->DescriptionText = descriptor->Container->AddComponent<engine::Text>();
    descriptor->Container->SetActive(false);

    struct Case {
        const char* where;
        Vector2 at;  // the element's centre
        Vector2 offset;
    };
    // The offset is half the tooltip plus half the element, so the two touch without overlapping:
    // 200/2 + 80/2 = 140 across and 60/2 + 40/2 = 50 up or down. The signs point away from the
    // nearer screen edges, so an element at the lower right gets its tooltip to the left and
    // above.
    const Case cases[] = {
        {"lower left", {100, 100}, {140, 50}},
        {"upper right", {1200, 650}, {-140, -50}},
        {"lower right", {1200, 100}, {-140, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        RectTransform* element = MakeRect(c.where, canvas, {c.at.x, c.at.y, 80, 40});
        element->SetPivot({0.5f, 0.5f});
        descriptor->ShowInfo(element, "Double money", 2);
        EXPECT_TRUE(descriptor->Container->activeSelf());
        // The tooltip moves under the element it describes, which is why the position below is
        // relative to that element and not to the canvas.
        EXPECT_EQ(descriptor->transform()->parent(), element);
        EXPECT_EQ(descriptor->transform()->localPosition(), engine::Vector3(c.offset.x, c.offset.y, 0));
        EXPECT_EQ(descriptor->DescriptionText->text(), "Double money");
    }
    engine::Time::SetTimeScale(0);  // paused: real seconds still count
    // ShowInfo was given 2 seconds. Fifty frames of 0.02 make 1.0 second, so it is still open; the
    // next sixty bring the total to 2.2 and it closes.
    Frames(50, 0.02f);
    EXPECT_TRUE(descriptor->Container->activeSelf());
    Frames(60, 0.02f);
    EXPECT_FALSE(descriptor->Container->activeSelf());
}

TEST_F(HudTest, TheMenuOpensTheLevelListAfterALevel) {
    auto* root = GameObject::Create("Menu");
    root->SetActive(false);
    auto* menu = root->AddComponent<Game::MenuPanelManager>();
    Animator* main = MakeView("Main", root->transform(), false);
    Animator* levels = MakeView("Levels", root->transform(), false);
    // The main panel is the manager's usual first one, so ending on the level list shows that the
    // pre-setter overrode it.
    menu->FirstOpen = main;
    auto* preSetter = root->AddComponent<Game::MenuPreSetter>();
    preSetter->MenuPanelManager = menu;
    preSetter->LevelsPanel = levels;
    // Stands for a level left while paused; the menu has to set the scale back to 1 or its game
    // time would stand still.
    engine::Time::SetTimeScale(0);
    Game::MApplication::SetMenuState(Game::Constants::MenuState::Levels);
    root->SetActive(true);
    Frame();
    EXPECT_EQ(menu->GetCurrentPanel(), levels);
    // The request is used up once read, so it does not linger for a later menu.
    EXPECT_EQ(Game::MApplication::MenuState(), Game::Constants::MenuState::None);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

// ---------------------------------------------------------------- the reload button


TEST_F(HudTest, TheReloadButtonShowsOnlyWhenAReloadMakesSense) {
    // A row names a situation, makes its change to a gun that could reload, and says whether the
    // button should then show.
    struct Case {
        const char* what;
        std::function<void(Game::Players::Player&, Game::Players::AnimationController&, Game::Weapons::RangedWeapon&,
                           Game::Weapons::JointAmmoContainer&)>
            change;
        bool shown;
    };
    using Gun = Game::Weapons::RangedWeapon;
    using Ammo = Game::Weapons::JointAmmoContainer;
    using Anim = Game::Players::AnimationController;
    // The first row changes nothing and proves that the starting state shows the button. An
    // endless gun ignores an empty container, and a gun without a container falls back on its own
    // AmmoOutOfCartridgeCount. The "own reserve" row sets no count, so it relies on a new gun
    // starting with rounds there.
    const Case cases[] = {
        {"a half-empty gun with spare rounds", [](Game::Players::Player&, Anim&, Gun&, Ammo&) {}, true},
        {"swimming", [](Game::Players::Player& p, Anim&, Gun&, Ammo&) { p.IsSwiming = true; }, false},
        {"in the air", [](Game::Players::Player&, Anim& a, Gun&, Ammo&) { a.AnimOnGround = false; }, false},
        {"walking to a car", [](Game::Players::Player& p, Anim&, Gun&, Ammo&) { p.MoveToCar = true; }, false},
        {"body switched off", [](Game::Players::Player& p, Anim&, Gun&, Ammo&) { p.SetEnabled(false); }, false},
        {"reloading", [](Game::Players::Player&, Anim&, Gun& g, Ammo&) { g.IsRecharging = true; }, false},
        {"cartridge full", [](Game::Players::Player&, Anim&, Gun& g, Ammo&) { g.ammoInCartridgeCount = 10; }, false},
        {"no spare rounds", [](Game::Players::Player&, Anim&, Gun&, Ammo& a) { a.ammoCount = 0; }, false},
        {"no spare rounds, endless", [](Game::Players::Player&, Anim&, Gun& g, Ammo& a) { a.ammoCount = 0; g.IsFiniteAmmo = false; }, true},
        {"own reserve", [](Game::Players::Player&, Anim&, Gun& g, Ammo&) { g.AmmoContainer = nullptr; }, true},
        {"own reserve empty", [](Game::Players::Player&, Anim&, Gun& g, Ammo&) { g.AmmoContainer = nullptr; g.AmmoOutOfCartridgeCount = 0; }, false},
        {"not a gun", [](Game::Players::Player&, Anim&, Gun& g, Ammo&) { g.Archetype = Game::Weapons::WeaponArchetype::Melee; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's objects, so a change such as a disabled player cannot carry
        // over into the next row.
        engine::World::Reset();
        auto* body = GameObject::Create("Player");
        auto* player = body->AddComponent<Game::Players::Player>();
        auto* animation = body->AddComponent<Anim>();
        auto* weapons = body->AddComponent<Game::Weapons::WeaponController>();
        auto* gun = GameObject::Create("Pistol", body->transform())->AddComponent<Gun>();
        auto* ammo = GameObject::Create("mm9")->AddComponent<Ammo>();
        ammo->ammoCount = 30;
        gun->AmmoCartridgeCapacity = 10;
        gun->ammoInCartridgeCount = 4;
        gun->AmmoContainer = ammo;
        weapons->SetCurrentWeapon(gun);
        // Applied last, because the setup above would overwrite it: a row that sets ammoCount to 0
        // would get its 30 rounds back.
        c.change(*player, *animation, *gun, *ammo);
        EXPECT_EQ(Game::ReloadButton::ShouldShow(player, animation, weapons), c.shown);
    }
}

TEST_F(HudTest, TheReloadButtonReloadsTheCurrentGun) {
    auto* body = GameObject::Create("Player");
    auto* manager = GameObject::Create("PlayerManager")->AddComponent<Game::Players::PlayerManager>();
    manager->Player = body->AddComponent<Game::Players::Player>();
    manager->AnimationController = body->AddComponent<Game::Players::AnimationController>();
    manager->WeaponController = body->AddComponent<Game::Weapons::WeaponController>();
    auto* gun = GameObject::Create("Pistol", body->transform())->AddComponent<Game::Weapons::RangedWeapon>();
    auto* ammo = GameObject::Create("mm9")->AddComponent<Game::Weapons::JointAmmoContainer>();
    // The gun holds 2 of 8 and could take 6 more, but only 3 are spare. The reload must therefore
    // end at 2 + 3 = 5 with the container at 0.
    ammo->ammoCount = 3;
    gun->AmmoContainer = ammo;
    gun->AmmoCartridgeCapacity = 8;
    gun->ammoInCartridgeCount = 2;
    gun->RechargeDelay = 0.5f;
    manager->WeaponController->SetCurrentWeapon(gun);

    // The component sits on a holder apart from the object it shows and hides. Hiding its own
    // object would stop its updates, and it could not show the button again.
    auto* holder = GameObject::Create("ReloadButton");
    auto* reload = holder->AddComponent<Game::ReloadButton>();
    reload->Button = GameObject::Create("Reload");
    Frame();
    EXPECT_TRUE(reload->Button->activeSelf());

    reload->Reload();
    // Reload() starts the reload at once, but the rounds arrive only after RechargeDelay.
    EXPECT_TRUE(gun->IsRecharging);
    Frame();
    EXPECT_FALSE(reload->Button->activeSelf());  // hidden while reloading
    // These frames have to outlast the 0.5-second delay; a longer delay needs more of them.
    Frames(30);
    EXPECT_FALSE(gun->IsRecharging);
    EXPECT_EQ(gun->ammoInCartridgeCount, 5);  // every spare round, below capacity
    EXPECT_EQ(ammo->ammoCount, 0);
    // The button's visibility is refreshed as frames run, so one more passes after the reload
    // before it is read.
    Frame();
    EXPECT_FALSE(reload->Button->activeSelf());  // nothing left to load
}

}  // namespace
}  // namespace hud_test
