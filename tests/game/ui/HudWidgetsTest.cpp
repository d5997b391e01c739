// The HUD's small widgets on their own: a stat bar blinks on a change (later, when it was hidden),
// a stat text shows whole numbers, a world bar hides when empty or full, the value displays
// show their prefixes and follow changes through their owner-bound listeners, the warning
// banner keeps its first message and pulses between its bounds, the level-up badge shows while
// points wait, and the self-switching object counts real time.

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/TextMesh.h"
#include "engine/time/Time.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/ui/DangerIndicator.h"
#include "game/ui/HudWidgets.h"
#include "game/ui/PlayerInfoDisplay.h"
#include "game/ui/StatBar.h"
#include "content/HudWidgets.h"
#include "tests/game/ui/HudFixture.h"

namespace hud_test {
namespace {

using Game::Economy::PlayerInfoManager;
using Game::Economy::PlayerInfoType;

// Puts single widgets into small scenes, feeds them values directly or through PlayerInfoManager,
// and reads back their texts, colours, scales and active switches. Widgets that look up their
// parts or values on waking are built inactive or after those parts, since a missing part makes a
// stat bar or stat text disable itself. Changes to values reach the displays through listeners at
// once, while blinking, pulsing and the timed switch-off need frames to pass. The bar-building
// helper and the blink check serve the stat bar test; the other tests assemble their own objects.
class HudWidgetsTest : public HudTest {
protected:
    // A bar with its fill and a blink overlay (with the game's blink controller), built inactive
    // so its creation hook sees them.
    Game::UI::StatBar* Bar(engine::Transform* parent) {
        RectTransform* rt = MakeRect("Bar", parent, {0, 0, 300, 20});
        rt->gameObject()->SetActive(false);
        RectTransform* fill = MakeRect("Fill", rt, {0, 0, 300, 20});
        auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
        slider->SetFillRect(fill);
        RectTransform* blink = MakeRect("Blink", rt, {0, 0, 300, 20});
        auto* animator = blink->gameObject()->AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(content::HudWidgets::BlinkController));
        auto* bar = rt->gameObject()->AddComponent<Game::UI::StatBar>();
        // With this flag on, the bar paints its fill with BarColor when it wakes, which the test
        // checks before any value is set.
        bar->DoSetColor = true;
        bar->BarColor = {0.2f, 0.8f, 0.3f, 1};
        rt->gameObject()->SetActive(true);
        return bar;
    }
    static bool Blinking(Game::UI::StatBar* bar) {
        // Asks layer 0 of the animator for its current state by name, so it depends on the
        // controller calling that state "Blink".
        return bar->BlinkingAnimator->GetCurrentAnimatorStateInfo(0).IsName("Blink");
    }
};

TEST_F(HudWidgetsTest, AStatBarFillsColoursAndBlinksOnAChangeOrWhenShownAgain) {
    // The blink controller comes with the HUD's widgets.
    ASSERT_NE(engine::AnimatorController::Load(content::HudWidgets::BlinkController), nullptr)
        << "registered by the game's content";
    RectTransform* canvas = MakeCanvas();
    Game::UI::StatBar* bar = Bar(canvas);
    EXPECT_EQ(bar->fillImage->color(), bar->BarColor);
    ASSERT_NE(bar->blinkingImage.get(), nullptr);
    // The maximum comes first and the current value second: 50 of 200 fills a quarter of the
    // slider.
    bar->Setup(200, 50);
    EXPECT_FLOAT_EQ(bar->slider->value(), 0.25f);
    bar->SetCurrent(500);
    // The field dx holds the filled fraction. 500 of 200 would be 2.5, so it is held at 1.
    EXPECT_FLOAT_EQ(bar->dx, 1) << "clamped to the maximum";

    // A change starts the blink in the bar's own colour; BlinkRed() further down starts one in
    // red.
    bar->OnChanged(-10);
    Frames(2);
    EXPECT_TRUE(Blinking(bar));
    EXPECT_EQ(bar->blinkingImage->color().r, bar->BarColor.r) << "the blink takes the bar's colour";
    Frames(30);
    EXPECT_FALSE(Blinking(bar)) << "a blink is short";

    // Hidden: the blink waits and plays once the bar shows again.
    bar->gameObject()->SetActive(false);
    bar->BlinkRed();
    EXPECT_TRUE(bar->delayedBlink);
    bar->gameObject()->SetActive(true);
    Frames(2);
    // The waiting flag is cleared as the blink starts, so showing the bar again later does not
    // replay it.
    EXPECT_FALSE(bar->delayedBlink);
    EXPECT_TRUE(Blinking(bar));
    // Red of 1 against BarColor's 0.2 shows that the colour asked for while hidden was kept, not
    // replaced by the bar's own.
    EXPECT_EQ(bar->LastBlinkColor.r, 1);
}

TEST_F(HudWidgetsTest, AStatBarWithoutItsPartsSaysSo) {
    auto* go = GameObject::Create("Bare");
    go->AddComponent<RectTransform>();
    // The object is active, so the bar wakes as it is added and finds no slider. It logs the error
    // and disables itself instead of failing later on a missing part.
    auto* bar = go->AddComponent<Game::UI::StatBar>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't find Slider"));
    EXPECT_FALSE(bar->enabled());
    auto* textless = GameObject::Create("NoText")->AddComponent<Game::UI::StatText>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't find Text"));
    EXPECT_FALSE(textless->enabled());
}

TEST_F(HudWidgetsTest, AStatTextShowsWholeNumbers) {
    RectTransform* rt = MakeRect("Text", MakeCanvas(), {0, 0, 100, 20}, false);
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    auto* text = rt->gameObject()->AddComponent<Game::UI::StatText>();
    // 42.6 becomes 43, so the value is rounded, not cut. The maximum of 100 does not appear in the
    // text.
    text->Setup(100, 42.6f);
    EXPECT_EQ(label->text(), "43");
}

TEST_F(HudWidgetsTest, AWorldBarHidesWhenEmptyOrFullAndShowsItsPercentageBetween) {
    auto* root = GameObject::Create("Npc");
    auto* barObject = GameObject::Create("HealthBar", root->transform());
    auto* front = GameObject::Create("Front", barObject->transform());
    // A height other than 1 lets the test tell that the bar changes only the width and does not
    // reset the whole scale.
    front->transform()->SetLocalScale({1, 0.1f, 1});
    auto* label = GameObject::Create("Text", barObject->transform())->AddComponent<engine::TextMesh>();
    auto* bar = barObject->AddComponent<Game::UI::WorldStatBar>();
    bar->SpriteFrontTrf = front->transform();
    Frame();
    struct Case {
        float current;
        bool shown;
        const char* text;
    };
    // Zero and the maximum both hide the bar, and the order takes it from hidden to shown and back
    // again. No maximum is set here, so the bar has to start with one of 100. 12.4 reads as 12%
    // while the width keeps the exact 0.124.
    for (Case c : {Case{0, false, ""}, Case{100, false, ""}, Case{50, true, "50%"}, Case{100, false, ""}, Case{12.4f, true, "12%"}}) {
        bar->SetCurrent(c.current);
        EXPECT_EQ(front->activeSelf(), c.shown) << c.current;
        EXPECT_EQ(label->gameObject()->activeSelf(), c.shown) << c.current;
        // A hidden bar's text and width are not seen, so nothing is required of them.
        if (!c.shown) continue;
        EXPECT_EQ(label->text, c.text);
        EXPECT_NEAR(front->transform()->localScale().x, c.current / 100, 1e-5f);
        EXPECT_FLOAT_EQ(front->transform()->localScale().y, 0.1f) << "the height as given";
    }
}

TEST_F(HudWidgetsTest, ValueDisplaysShowTheirPrefixAndFollowChanges) {
    auto* values = GameObject::Create("Values")->AddComponent<PlayerInfoManager>();
    // Set before the display exists, so the display has to read the value when it wakes and not
    // only wait for a change.
    values->SetInfoValue(PlayerInfoType::Money, 120);
    RectTransform* canvas = MakeCanvas();
    struct Case {
        PlayerInfoType type;
        const char* prefix;
    };
    const Case cases[] = {{PlayerInfoType::Money, "金额："},        {PlayerInfoType::Gems, "宝石数："},
                          {PlayerInfoType::Experience, "经验值："}, {PlayerInfoType::LvL, "等级："},
                          {PlayerInfoType::VipLvL, "VIP等级："},    {PlayerInfoType::UpgradePoints, "升级点："},
                          {PlayerInfoType::AllReceivedGems, "已获得的宝石总数："}};
    // Wrapped in a string so that the characters are compared; two C strings would be compared by
    // address.
    for (const Case& c : cases) EXPECT_EQ(std::string(Game::UI::PlayerIntInfoDisplay::Prefix(c.type)), c.prefix);

    RectTransform* rt = MakeRect("Money", canvas, {0, 0, 200, 20}, false);
    rt->gameObject()->SetActive(false);
    auto* display = rt->gameObject()->AddComponent<Game::UI::PlayerIntInfoDisplay>();
    display->InfoType = PlayerInfoType::Money;
    display->TextLink = rt->gameObject()->AddComponent<engine::Text>();
    rt->gameObject()->SetActive(true);
    EXPECT_EQ(display->TextLink->text(), "金额：120");
    // Adds 30 to the 120 already there. The text is right without a frame passing, because the
    // listener runs inside this call.
    values->ChangeInfoValue(PlayerInfoType::Money, 30, false);
    EXPECT_EQ(display->TextLink->text(), "金额：150");

    // A destroyed display is never called again.
    const std::size_t listeners = values->ListenerCount(PlayerInfoType::Money);
    engine::DestroyImmediate(rt->gameObject());
    // Exactly one listener fewer: the display took its own away and left the others alone.
    EXPECT_EQ(values->ListenerCount(PlayerInfoType::Money), listeners - 1);
    // Would call into the destroyed display if its listener were still registered.
    values->ChangeInfoValue(PlayerInfoType::Money, 30, false);

    // Experience: the value over the need of the next level, the slider up to that need.
    RectTransform* xp = MakeRect("Experience", canvas, {0, 30, 200, 20}, false);
    xp->gameObject()->SetActive(false);
    auto* slider = xp->gameObject()->AddComponent<engine::Slider>();
    auto* xpText = MakeRect("Text", xp, {0, 0, 200, 20}, false)->gameObject()->AddComponent<engine::Text>();
    auto* experience = xp->gameObject()->AddComponent<Game::UI::PlayerExperienceDisplay>();
    experience->SliderLink = slider;
    experience->TextLink = xpText;
    xp->gameObject()->SetActive(true);
    values->SetInfoValue(PlayerInfoType::Experience, 300);
    // Asked from the display instead of written here, so a change to the level table does not
    // break the test. It has to be at least 300, or the slider would clamp the value checked
    // below.
    const int need = Game::UI::PlayerExperienceDisplay::ExperienceNeeded();
    EXPECT_EQ(xpText->text(), "300/" + std::to_string(need));
    EXPECT_FLOAT_EQ(slider->maxValue(), static_cast<float>(need));
    EXPECT_FLOAT_EQ(slider->value(), 300);
}

TEST_F(HudWidgetsTest, TheLevelUpBadgeShowsWhilePointsWait) {
    // Comes before the badge, which reads the waiting points as it wakes and hides itself when
    // there are none.
    auto* values = GameObject::Create("Values")->AddComponent<PlayerInfoManager>();
    values->SetInfoValue(PlayerInfoType::UpgradePoints, 0);
    auto* badge = GameObject::Create("LevelUped");
    badge->AddComponent<Game::UI::LevelUpedButton>();
    EXPECT_FALSE(badge->activeSelf());
    // The badge has switched off its own object and must still hear this change. Its listener
    // therefore has to stay registered while the object is inactive, or the badge could never come
    // back.
    values->SetInfoValue(PlayerInfoType::UpgradePoints, 2);
    EXPECT_TRUE(badge->activeSelf());
    values->SetInfoValue(PlayerInfoType::UpgradePoints, 0);
    EXPECT_FALSE(badge->activeSelf());
}

TEST_F(HudWidgetsTest, TheBannerKeepsItsFirstMessageAndPulsesEachFrame) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* root = MakeRect("Danger", canvas, {0, 0, 400, 50}, false);
    root->gameObject()->SetActive(false);
    RectTransform* panel = MakeRect("Panel", root, {0, 0, 400, 50});
    // The alpha of 0 lies below MinAlpha, so the first pulse starts from the minimum and not from
    // the panel's own value.
    panel->GetComponent<engine::Image>()->SetColor({1, 0, 0, 0});
    auto* text = MakeRect("Text", panel, {0, 0, 400, 50}, false)->gameObject()->AddComponent<engine::Text>();
    auto* banner = root->gameObject()->AddComponent<Game::UI::DangerIndicator>();
    banner->Panel = panel->gameObject();
    banner->Text = text;
    // Used as the alpha step of one frame, not as a length of time, so the pulse runs faster at a
    // higher frame rate.
    banner->Duration = 0.25f;
    banner->MinAlpha = 0.2f;
    banner->MaxAlpha = 0.8f;
    panel->gameObject()->SetActive(false);
    root->gameObject()->SetActive(true);

    banner->Activate("Too high!");
    // Ignored while the banner is up; the message changes only after Deactivate().
    banner->Activate("Another");
    EXPECT_EQ(text->text(), "Too high!");
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // Below the minimum: set to it and rising by Duration a frame; above the maximum: falling.
    std::vector<float> alphas;
    for (int i = 0; i < 6; ++i) {
        Frame();
        alphas.push_back(banner->PanelAlpha());
    }
    // The bounds are checked before the step, so the alpha may pass them by part of a step. From 0
    // it is set to 0.2 and rises to 0.45, 0.7 and 0.95; that is above 0.8, so it is set to 0.8 and
    // falls to 0.55, 0.3 and 0.05. The next frame starts again from 0.2.
    const std::vector<float> expected{0.45f, 0.7f, 0.95f, 0.55f, 0.3f, 0.05f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-4f) << i;
    Frame();
    EXPECT_NEAR(banner->PanelAlpha(), 0.45f, 1e-4f) << "rising again from the minimum";

    banner->Deactivate();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    const float still = banner->PanelAlpha();
    Frames(3);
    EXPECT_FLOAT_EQ(banner->PanelAlpha(), still) << "no pulse while hidden";
    // Hiding the banner frees it for a new message, so this one is accepted.
    banner->Activate("Again");
    EXPECT_EQ(text->text(), "Again");
}

TEST_F(HudWidgetsTest, TheSelfSwitchingObjectCountsRealTimeWhileTheGameStandsStill) {
    auto* go = GameObject::Create("Hint");
    go->AddComponent<Game::UI::TurnOffIn10sec>();
    engine::Time::SetTimeScale(0);
    // The object is on after 4.9 seconds and off after 5.1, so the delay is about five seconds,
    // whatever the type's name says. With the time scale at 0, only the real clock can have
    // counted them.
    Run(4.9f);
    EXPECT_TRUE(go->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(go->activeSelf());
    // A count carried over from the first time would have run out already, and the object would go
    // off well before another 4.9 seconds.
    go->SetActive(true);
    Run(4.9f);
    EXPECT_TRUE(go->activeSelf()) << "each enabling starts the count again";
    Run(0.2f);
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
}  // namespace hud_test
