// The Game scene's screens as a player reads and taps them: every label stands out from the button
// it sits on (the text's colour against the colour its button's image shows, its tint over its
// own colour), and the screens that cover the HUD (pause, yes/no, death) lie over every HUD
// control, so a tap where one lies never reaches what is under it.

#include <cmath>
#include <string>

#include "engine/ui/UIAll.h"
#include "game/ui/UIGame.h"
#include "tests/game/ui/HudFixture.h"

namespace hud_test {
namespace {

using engine::Color;

// WCAG's relative luminance and contrast ratio, on the colours as drawn (alpha over black: the
// HUD's panels lie over the city, whose shade varies; a faded button reads as darker).
float Luminance(Color c) {
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r * c.a) + 0.7152f * channel(c.g * c.a) + 0.0722f * channel(c.b * c.a);
}
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

class GameSceneLabels : public HudTest {
protected:
    static Vector2 CentreOf(const char* path) {
        auto* rect = dynamic_cast<engine::RectTransform*>(engine::GameObject::Find(path)->transform());
        const auto c = rect->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    // Found whether active or not.
    static engine::GameObject* Below(const char* root, const char* path) {
        engine::GameObject* go = engine::GameObject::Find(root);
        engine::Transform* t = go ? go->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    void Tap(Vector2 at) {
        Press(0, at);
        Lift(0, at);
    }
};

TEST_F(GameSceneLabels, EveryButtonLabelStandsOutFromItsButton) {
    engine::SceneManager::LoadScene("Game");
    Frames(5);
    int checked = 0;
    for (auto* text : engine::FindObjectsOfType<engine::Text>(true)) {
        engine::Transform* parent = text->transform()->parent();
        if (!parent || text->text().empty()) continue;
        auto* button = parent->gameObject()->GetComponent<engine::Button>();
        auto* image = parent->gameObject()->GetComponent<engine::Image>();
        if (!button || !image) continue;
        const Color tint = button->colors().normalColor;
        const Color back(image->color().r * tint.r, image->color().g * tint.g, image->color().b * tint.b,
                         image->color().a * tint.a);
        EXPECT_GE(Contrast(text->color(), back), 3.0f) << parent->gameObject()->name() << ": \"" << text->text() << "\"";
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

// Open, each covering screen takes the tap at the Shop button's place (the Shop screen stays shut)
// and is drawn above the canvases of the Shop button and the quest timer.
TEST_F(GameSceneLabels, CoveringScreensLieOverEveryHudControl) {
    engine::SceneManager::LoadScene("Game");
    Frames(5);
    const Vector2 shopButton = CentreOf("EconomyCanvas/ShopButton");
    auto* shopScreen = Below("EconomyCanvas", "Shop");
    ASSERT_NE(shopScreen, nullptr);
    auto orderOf = [](engine::GameObject* go) {
        int order = 0;
        for (engine::Transform* t = go->transform(); t; t = t->parent())
            if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>(); canvas && (canvas->overrideSorting() || canvas->isRootCanvas())) {
                order = canvas->sortingOrder();
                break;
            }
        return order;
    };
    const int hudTop = std::max(orderOf(engine::GameObject::Find("EconomyCanvas/ShopButton")),
                                std::max(orderOf(engine::GameObject::Find("QuestCanvas")), orderOf(engine::GameObject::Find("FactionsCanvas"))));
    // The object shown while each is open, below the HUD's canvas.
    for (const char* path : {"Pause", "YesNoPanel/Content", "Dead"}) {
        SCOPED_TRACE(path);
        engine::GameObject* cover = Below("UI/Canvas", path);
        ASSERT_NE(cover, nullptr);
        const bool wasActive = cover->activeSelf();
        cover->SetActive(true);
        Frame();
        EXPECT_GT(orderOf(cover), hudTop);
        Tap(shopButton);
        EXPECT_FALSE(shopScreen->activeSelf()) << "the tap went through to the Shop button";
        cover->SetActive(wasActive);
        Frame();
    }
    // With nothing over it, the same tap opens the shop.
    Tap(shopButton);
    EXPECT_TRUE(shopScreen->activeSelf());
}

// The HUD root's level timer, score and progress bar belong to timed levels, and nothing in the
// city sets them: no "00:00.0" with an empty bar stands at the top of the playing HUD.
TEST_F(GameSceneLabels, TheLevelTimerAndProgressAreNotShownInTheCity) {
    engine::SceneManager::LoadScene("Game");
    Frames(5);
    auto* hud = Game::UIGame::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->Timer->gameObject()->activeInHierarchy());
    EXPECT_FALSE(hud->Score->gameObject()->activeInHierarchy());
    EXPECT_FALSE(hud->ProgeressBar->gameObject()->activeInHierarchy());
    for (auto* text : engine::FindObjectsOfType<engine::Text>())
        EXPECT_NE(text->text(), "00:00.0") << text->gameObject()->name();
}

}  // namespace
}  // namespace hud_test
