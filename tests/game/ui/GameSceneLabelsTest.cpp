// Every label of the Game scene's screens stands out from the button or panel it sits on: the
// text's colour against the colour its button's image shows (its tint over its own colour).

#include <cmath>
#include <string>

#include "engine/ui/UIAll.h"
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

class GameSceneLabels : public HudTest {};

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

}  // namespace
}  // namespace hud_test
